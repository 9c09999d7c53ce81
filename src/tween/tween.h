#pragma once
// A tween binds a segment sequence to a target. CTween<T> is the engine object; CTweenBase<T> is
// the base of the code-built kinds and adds an id, loop settings and a completion callback.
//
// Nothing advances by itself: the owner (or a player) calls UpdateTween once per frame.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tween/lerper.h"
#include "tween/target.h"
#include "tween/tween_data.h"
#include "tween/tween_interface.h"
#include "tween/tween_pool.h"

namespace Platform {
class Node;
}

namespace Halvane::Tween {

// An error line about a tween definition that cannot work.
void LogTweenProblem(const std::string& problem);
// Why a tween definition cannot play, naming the tween and the node it is on; empty when it
// can. `kind` names the property ("move", "fade", ...); `type` is none for a tween that was
// given its target directly.
std::string DescribeUnplayable(const std::string& id, Platform::Node* go,
                               std::optional<TargetType> type, bool hasTarget, bool hasRecords,
                               const char* kind);

template <class T>
class CTween {
 public:
  // The target comes from the factory for `type` on `go`.
  CTween(TargetType type, Platform::Node* go, std::string id)
      : CTween(TweenTargetFactory<T>().Create(type, go), std::move(id)) {}
  // Owns the target.
  CTween(std::unique_ptr<ITweenTarget<T>> target, std::string id)
      : m_target(target.get()), m_ownedTarget(std::move(target)), Id(std::move(id)) {}
  // Uses a target that outlives the tween.
  CTween(ITweenTarget<T>* target, std::string id) : m_target(target), Id(std::move(id)) {}
  // These start playing at once.
  CTween(ITweenTarget<T>* target, std::vector<TweenLerpData> lerpData, LoopData loopData)
      : CTween(target, std::string()) {
    Play(std::move(lerpData), loopData);
  }
  CTween(ITweenTarget<T>* target, std::vector<TweenLerpData> lerpData)
      : CTween(target, std::move(lerpData), LoopData(0)) {}
  CTween(ITweenTarget<T>* target, TweenLerpData lerpData)
      : CTween(target, std::vector<TweenLerpData>{std::move(lerpData)}, LoopData(0)) {}

  ~CTween() { TweenPool::Instance().Unregister(m_handle); }

  // The lerper refers to m_values; the pool knows the tween by its handle.
  CTween(const CTween&) = delete;
  CTween& operator=(const CTween&) = delete;

  // The property's current value, read from the target.
  const TweenValues& Values() {
    if (m_target) m_target->GetTargetData(m_values);
    return m_values.TargetData;
  }
  // Stores the values in the holder and has the target apply them.
  void Values(const TweenValues& values) {
    m_values.TargetData = values;
    if (m_target) m_target->SetTargetData(m_values);
  }

  bool HasTarget() const { return m_target != nullptr; }
  bool IsPlaying() const { return m_lerper.has_value(); }
  // Where the pool keeps this tween while it plays on a scene node.
  PoolHandle Handle() const { return m_handle; }

  // Replaces any running sequence; nothing is written until the next update.
  void Play(std::vector<TweenLerpData> lerpData, LoopData loopData) {
    Drop();
    if (!m_target) return;
    m_lerper.emplace(m_values, std::move(lerpData), loopData);
    Attach();
  }
  void Play(TweenLerpData lerpData, LoopData loopData) {
    Play(std::vector<TweenLerpData>{std::move(lerpData)}, loopData);
  }

  void Pause() {
    m_isPaused = true;
    TweenPool::Instance().SetPaused(m_handle, true);
  }
  void Resume() {
    m_isPaused = false;
    TweenPool::Instance().SetPaused(m_handle, false);
  }
  // The property keeps the value it has.
  void Stop() { Drop(); }
  // Jumps to the end of the last segment.
  void FastForward() {
    if (!m_lerper) return;
    Unpool();
    if (m_lerper->Count() > 0) {
      m_lerper->FastForward();
      SetValues();
    }
    Drop();
  }

  // True while the tween plays (and while it is paused). The last update lands exactly on the
  // end value of the segment it finishes on.
  bool UpdateTween(float dt) {
    if (m_isPaused) return true;
    // A pooled tween is playing: the frame that only moves its values reads nothing beyond the
    // first fields and its slot.
    if (m_pooled && TweenPool::Instance().StepOne(m_handle, m_cursor, dt)) return true;
    if (!m_lerper) return false;
    return Step(dt);
  }

  void SetValues() {
    Sync();
    if (m_target) m_target->SetTargetData(m_values);
  }

 private:
  // The lerper's own step: every event, and every frame of a tween the pool cannot write.
  [[gnu::noinline]] bool Step(float dt) {
    Unpool();
    if (m_lerper->Lerping(dt)) {
      SetValues();
      Seed();
      return true;
    }
    Finish();
    return false;
  }

  // Out of the way of the frame step, which then needs fewer registers saved.
  [[gnu::noinline, gnu::cold]] void Finish() {
    // A sequence without segments ends here and writes nothing.
    if (m_lerper->Count() > 0) {
      m_lerper->SetDone();
      SetValues();
    }
    Drop();
  }

  void Drop() {
    m_lerper.reset();
    if (m_attached) TweenPool::Instance().Detach(m_handle);
    m_attached = false;
    m_pooled = false;
  }

  // A target the pool can write, fed by segments of the property's full length, plays from
  // the pool; any other keeps to the lerper.
  void Attach() {
    const DirectTarget direct = m_target->DirectWrite(m_values);
    if (direct.kind == DirectKind::None) return;
    for (const TweenLerpData& segment : m_lerper->Segments())
      if (segment.Start().size() != LanesOf(direct.kind)) return;
    TweenPool::Instance().Attach(m_handle, direct);
    m_attached = true;
    Seed();
  }

  // Hands the running segment to the pool after the lerper moved it on.
  void Seed() {
    if (!m_attached) return;
    const TweenLerpData* segment = m_lerper->Current();
    if (!segment || !(segment->Waiting() || segment->Interpolating())) {
      TweenPool::Instance().Unseed(m_handle);
      m_pooled = false;
      return;
    }
    TweenPool::Instance().Seed(m_handle, segment->Ease(), segment->Waiting(),
                               segment->Start().data(), segment->End().data(), segment->Elapsed(),
                               segment->Limit());
    m_pooled = true;
  }

  // The pool has stepped the segment since the lerper last did: bring the lerper up to it.
  void Sync() {
    if (!m_pooled) return;
    TweenLerpData* segment = m_lerper->Current();
    segment->Resume(TweenPool::Instance().Elapsed(m_handle));
    m_values.TargetData = segment->Values();
  }
  // The lerper takes over until Seed: the slot's time is stale from here.
  void Unpool() {
    Sync();
    m_pooled = false;
  }

 private:
  // What a frame reads comes first.
  bool m_isPaused = false;
  bool m_pooled = false;    // the pool holds the running segment
  bool m_attached = false;  // the pool writes the property
  PoolHandle m_handle = TweenPool::Instance().Register();
  TweenPool::Cursor m_cursor;
  ITweenTarget<T>* m_target = nullptr;
  T m_values;
  std::optional<TweenLerper> m_lerper;
  std::unique_ptr<ITweenTarget<T>> m_ownedTarget;

 public:
  std::string Id;
};

template <class T>
class CTweenBase : public ITween {
 public:
  CTweenBase(std::string id, TargetType type, Platform::Node* go, LoopData loop = LoopData(0))
      : m_tween(type, go, std::move(id)), m_loop(loop) {}
  CTweenBase(std::string id, std::unique_ptr<ITweenTarget<T>> target, LoopData loop = LoopData(0))
      : m_tween(std::move(target), std::move(id)), m_loop(loop) {}

  const std::string& TweenId() const override { return m_tween.Id; }
  bool IsPlaying() const override { return m_tween.IsPlaying(); }
  PoolHandle BatchHandle() const final { return m_tween.Handle(); }
  void Setup() override {}
  // Each kind builds its segments here.
  void Play() override {}
  void Stop() override { m_tween.Stop(); }
  void FastForward() override { m_tween.FastForward(); }
  // Every false answer calls the completion callback, also on a tween that had already finished
  // or never started: owners stop updating after the first false.
  // Final: a chunk steps the steady frames of this tween through its handle, past this call.
  bool UpdateTween(float dt) final {
    if (m_tween.UpdateTween(dt)) return true;
    Completed();
    return false;
  }

  CTweenBase& SetLoop(LoopData data) {
    m_loop = data;
    return *this;
  }
  CTweenBase& SetLoop(int count, Loop loop) { return SetLoop(LoopData(count, loop)); }
  CTweenBase& SetCompleteCallback(OnCompleteCallback callback) {
    m_callback = std::move(callback);
    return *this;
  }
  CTweenBase& Start() {
    Play();
    return *this;
  }

  // For pausing and resuming, and for reading the property.
  CTween<T>& Tween() { return m_tween; }

  // Whether the reason this tween cannot play has been logged. A definition that rebuilds its
  // tween carries this over, so its problem is logged once however often it is set up.
  bool Reported() const { return m_reported; }
  void MarkReported() { m_reported = true; }

 protected:
  // The kinds call this once their records are in place.
  void CheckDefinition(Platform::Node* go, std::optional<TargetType> type, bool hasRecords,
                       const char* kind) {
    m_problem = DescribeUnplayable(TweenId(), go, type, m_tween.HasTarget(), hasRecords, kind);
  }
  // False for a definition that cannot work: its problem is logged the first time, and the
  // tween stays idle, so whoever waits on it sees it finished at the next update.
  bool Playable() {
    if (m_problem.empty()) return true;
    if (!m_reported) LogTweenProblem(m_problem);
    m_reported = true;
    m_tween.Stop();
    return false;
  }

  CTween<T> m_tween;
  LoopData m_loop;
  OnCompleteCallback m_callback;

 private:
  [[gnu::noinline, gnu::cold]] void Completed() {
    if (m_callback) m_callback();
  }

  std::string m_problem;
  bool m_reported = false;
};

}  // namespace Halvane::Tween
