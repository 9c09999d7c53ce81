#pragma once
// Stand-ins for the scene side of tweens: a target that keeps its property in memory and records
// every write, and a tween with a fixed running time.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tween/target.h"
#include "tween/tween_interface.h"

namespace Halvane::Tween::Testing {

template <class T>
class FakeTarget : public ITweenTarget<T> {
 public:
  explicit FakeTarget(std::vector<float> initial) : value(std::move(initial)) {}

  T& GetTargetData(T& data) override {
    ++reads;
    data.TargetData = value;
    return data;
  }
  void SetTargetData(const T& data) override {
    value = data.TargetData;
    writes.push_back(value);
    indices.push_back(data.CurIdx);
  }

  std::vector<float> value;
  int reads = 0;
  std::vector<std::vector<float>> writes;
  std::vector<int> indices;  // segment index at each write
};

// Hands a FakeTarget to a tween that owns it while the test keeps watching it.
template <class T>
std::pair<std::unique_ptr<ITweenTarget<T>>, FakeTarget<T>*> MakeTarget(std::vector<float> value) {
  auto target = std::make_unique<FakeTarget<T>>(std::move(value));
  FakeTarget<T>* view = target.get();
  return {std::move(target), view};
}

// Runs while less than `duration` seconds have passed since Play.
class FakeTween : public ITween {
 public:
  FakeTween(std::string id, float duration) : m_id(std::move(id)), m_duration(duration) {}

  const std::string& TweenId() const override { return m_id; }
  bool IsPlaying() const override { return m_playing; }
  void Setup() override { ++setups; }
  void Play() override {
    ++plays;
    m_playing = true;
    elapsed = 0.f;
  }
  void Stop() override {
    ++stops;
    m_playing = false;
  }
  void FastForward() override {
    ++fastForwards;
    if (m_playing) elapsed = m_duration;
    m_playing = false;
  }
  bool UpdateTween(float dt) override {
    ++updates;
    if (!m_playing) return false;
    elapsed += dt;
    if (elapsed >= m_duration) m_playing = false;
    if (onUpdate) onUpdate();
    return m_playing;
  }

  float elapsed = 0.f;
  int setups = 0;
  int plays = 0;
  int stops = 0;
  int fastForwards = 0;
  int updates = 0;
  std::function<void()> onUpdate;  // runs inside UpdateTween, like a tween's own callback

 private:
  std::string m_id;
  float m_duration;
  bool m_playing = false;
};

}  // namespace Halvane::Tween::Testing
