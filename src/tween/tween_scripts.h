#pragma once
// Tween definitions placed on scene nodes: one node script per tween, found and set up by the
// chainer that registers them and played by id. Apart from TweenChainer they run nothing by
// themselves; every field but the run-time tween comes from the scene data.
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/node_script.h"
#include "tween/chainer.h"
#include "tween/kinds.h"
#include "tween/target.h"
#include "tween/tween.h"
#include "tween/tween_data.h"
#include "tween/tween_interface.h"
#include "tween/tween_types.h"

namespace Platform {
class Image;
struct Sprite;
}  // namespace Platform

namespace Halvane::Tween {

struct TweenCommonData {
  // The node to animate: the other target when it is set and still there, else `go`.
  Platform::Node* GetTweenObject(Platform::Node* go) const;
  void Reflect(Platform::FieldVisitor& v);

  std::string m_id;  // the id chainers play it by
  Platform::Node* m_otherTarget = nullptr;
};

// What the six definitions share: the id, the target type, the loop and the tween that Setup
// builds. Playing before any Setup sets the definition up first.
template <class Kind>
class TweenScript : public Platform::NodeScript, public ITween {
 public:
  const std::string& TweenId() const override { return m_tweenData.m_id; }
  bool IsPlaying() const override { return m_tween && m_tween->IsPlaying(); }
  // Builds a new tween on the node as the fields are now; a former one is dropped.
  void Setup() override {
    const bool reported = m_tween && m_tween->Reported();
    m_tween = Build(m_tweenData.GetTweenObject(GetNode()));
    if (reported) m_tween->MarkReported();
  }
  void Play() override {
    if (!m_tween) Setup();
    m_tween->Play();
  }
  void Stop() override {
    if (m_tween) m_tween->Stop();
  }
  void FastForward() override {
    if (m_tween) m_tween->FastForward();
  }
  // These definitions have no completion callback of their own: the chunk reports completion.
  bool UpdateTween(float dt) final { return m_tween && m_tween->UpdateTween(dt); }
  PoolHandle BatchHandle() const final { return m_tween ? m_tween->BatchHandle() : PoolHandle{}; }

  // The tween Setup built; null before.
  Kind* GetTween() const { return m_tween.get(); }

  TweenCommonData m_tweenData;
  TargetType m_type = TargetType::Image;
  LoopData m_loopData;

 protected:
  virtual std::unique_ptr<Kind> Build(Platform::Node* go) = 0;

 private:
  std::unique_ptr<Kind> m_tween;
};

class TweenMove : public TweenScript<CTweenMove> {
 public:
  void Reflect(Platform::FieldVisitor& v) override;
  std::vector<MoveData> m_moveData;

 protected:
  std::unique_ptr<CTweenMove> Build(Platform::Node* go) override;
};

class TweenScale : public TweenScript<CTweenScale> {
 public:
  void Reflect(Platform::FieldVisitor& v) override;
  std::vector<ScaleData> m_scaleData;

 protected:
  std::unique_ptr<CTweenScale> Build(Platform::Node* go) override;
};

class TweenRotation : public TweenScript<CTweenRotation> {
 public:
  void Reflect(Platform::FieldVisitor& v) override;
  std::vector<RotationData> m_rotationData;

 protected:
  std::unique_ptr<CTweenRotation> Build(Platform::Node* go) override;
};

class TweenFade : public TweenScript<CTweenFade> {
 public:
  void Reflect(Platform::FieldVisitor& v) override;
  std::vector<FadeData> m_fadeData;
  bool m_shouldFlipOnStart = false;

 protected:
  std::unique_ptr<CTweenFade> Build(Platform::Node* go) override;
};

class TweenColor : public TweenScript<CTweenColor> {
 public:
  void Reflect(Platform::FieldVisitor& v) override;
  std::vector<ColorData> m_colorData;

 protected:
  std::unique_ptr<CTweenColor> Build(Platform::Node* go) override;
};

class TweenNumber : public TweenScript<CTweenNumber> {
 public:
  void Reflect(Platform::FieldVisitor& v) override;
  NumberData m_numData;

 protected:
  std::unique_ptr<CTweenNumber> Build(Platform::Node* go) override;
};

struct SpriteAnimData {
  void Reflect(Platform::FieldVisitor& v);

  const Platform::Sprite* m_sprite = nullptr;
  float m_duration = 0.f;  // seconds the frame lasts
  float m_maxSize = 0.f;   // above 0: the larger side of the image is limited to this
};

// Frame-by-frame animation of an image's sprite; its own tween target. Frame i is shown while
// segment i runs.
class TweenSpriteAnim : public Platform::NodeScript,
                        public ITween,
                        public ITweenTarget<TweenAnimData> {
 public:
  const std::string& TweenId() const override { return m_tweenData.m_id; }
  bool IsPlaying() const override { return m_tween && m_tween->IsPlaying(); }
  void Setup() override;
  void Play() override;
  void Stop() override;
  void FastForward() override;
  bool UpdateTween(float dt) override;
  void Replay();

  TweenAnimData& GetTargetData(TweenAnimData& data) override;
  void SetTargetData(const TweenAnimData& data) override;

  void Actions(Platform::ActionList& list) override;
  void Reflect(Platform::FieldVisitor& v) override;

  TweenCommonData m_tweenData;
  std::vector<SpriteAnimData> m_clips;
  std::vector<Platform::Vec2> m_clipPositions;  // may be shorter than m_clips
  LoopData m_loopData;

 private:
  std::unique_ptr<CTween<TweenAnimData>> m_tween;
  Platform::Image* m_image = nullptr;
  bool m_reported = false;
};

// Registers every tween definition on its node and below before the first frame, plays the
// configured ids, and advances them every frame.
class TweenChainer : public Platform::NodeScript {
 public:
  void Start() override;
  void Update(float dt) override;

  // Every running chunk jumps to its end (no callbacks), then the start ids play again.
  void Replay();
  void Play(const std::string& tweenId);
  void Stop();
  void FastForward();

  // Null before the first frame.
  CTweenChainer* GetChainer() const { return m_tweener.get(); }

  void Actions(Platform::ActionList& list) override;
  void Reflect(Platform::FieldVisitor& v) override;

  TweenerType m_tweenerType = TweenerType::Simultaneous;
  std::vector<std::string> m_playOnAwake;

 private:
  std::unique_ptr<CTweenChainer> m_tweener;
};

}  // namespace Halvane::Tween
