#pragma once
// The six code-built tween kinds. Each builds one segment per record, in order, every time it is
// played: the property is read once, and each segment starts where the previous one ends. The
// record arrays are never changed, so a tween can be played any number of times.
//
// Forms with a target type and a scene node look the target up on the node; forms without an id
// use the node's name. Forms without a loop play once.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "tween/target.h"
#include "tween/tween.h"
#include "tween/tween_data.h"

namespace Platform {
class Node;
}

namespace Halvane::Tween {

// The id of a tween built without one. Defined beside the scene-node targets.
std::string TweenNodeName(Platform::Node* go);

class CTweenMove : public CTweenBase<TweenMoveData> {
 public:
  CTweenMove(std::string id, std::unique_ptr<ITweenTarget<TweenMoveData>> target,
             std::vector<MoveData> moveData, LoopData loop = LoopData(0));

  CTweenMove(std::string id, TargetType type, Platform::Node* go, std::vector<MoveData> moveData,
             LoopData loop = LoopData(0))
      : CTweenBase(std::move(id), type, go, loop), m_data(std::move(moveData)) {
    CheckDefinition(go, type, !m_data.empty(), "move");
  }
  CTweenMove(std::string id, Platform::Node* go, Platform::Vec2 pos, float duration, Easing ease,
             TargetType type)
      : CTweenMove(std::move(id), type, go, {MoveData(pos, duration, TweenType::To, ease, 0.f)}) {}
  CTweenMove(Platform::Node* go, Platform::Vec2 pos, const RangeData& range, Easing ease,
             TargetType type)
      : CTweenMove(TweenNodeName(go), type, go, {MoveData(pos, range, TweenType::To, ease)}) {}
  CTweenMove(Platform::Node* go, Platform::Vec2 pos, float duration, Easing ease, TargetType type)
      : CTweenMove(TweenNodeName(go), go, pos, duration, ease, type) {}
  CTweenMove(Platform::Node* go, std::vector<MoveData> moves, TargetType type)
      : CTweenMove(TweenNodeName(go), type, go, std::move(moves)) {}
  CTweenMove(TargetType type, Platform::Node* go, MoveData moveData)
      : CTweenMove(TweenNodeName(go), type, go, {std::move(moveData)}) {}

  void Play() override;

 private:
  std::vector<MoveData> m_data;
};

class CTweenScale : public CTweenBase<TweenScaleData> {
 public:
  CTweenScale(std::string id, std::unique_ptr<ITweenTarget<TweenScaleData>> target,
              std::vector<ScaleData> data, LoopData loop = LoopData(0));

  CTweenScale(std::string id, TargetType type, Platform::Node* go, std::vector<ScaleData> data,
              LoopData loop = LoopData(0))
      : CTweenBase(std::move(id), type, go, loop), m_data(std::move(data)) {
    CheckDefinition(go, type, !m_data.empty(), "scale");
  }
  CTweenScale(std::string id, Platform::Node* go, Platform::Vec2 scale, float duration, float delay,
              Easing ease, TargetType type)
      : CTweenScale(std::move(id), type, go, {ScaleData(scale, duration, ease, delay)}) {}
  CTweenScale(Platform::Node* go, Platform::Vec2 scale, float duration, float delay, Easing ease,
              TargetType type)
      : CTweenScale(TweenNodeName(go), go, scale, duration, delay, ease, type) {}
  CTweenScale(Platform::Node* go, Platform::Vec2 scale, float duration, LoopData loop, float delay,
              Easing ease, TargetType type)
      : CTweenScale(TweenNodeName(go), type, go, {ScaleData(scale, duration, ease, delay)}, loop) {}
  CTweenScale(TargetType type, Platform::Node* go, ScaleData data)
      : CTweenScale(TweenNodeName(go), type, go, {std::move(data)}) {}

  void Play() override;

 private:
  std::vector<ScaleData> m_data;
};

// A start above 180 degrees is taken as the same angle below 0, so that a To segment towards a
// small angle turns the short way.
class CTweenRotation : public CTweenBase<TweenRotationData> {
 public:
  CTweenRotation(std::string id, std::unique_ptr<ITweenTarget<TweenRotationData>> target,
                 std::vector<RotationData> data, LoopData loop = LoopData(0));

  CTweenRotation(std::string id, TargetType type, Platform::Node* go,
                 std::vector<RotationData> data, LoopData loop = LoopData(0))
      : CTweenBase(std::move(id), type, go, loop), m_data(std::move(data)) {
    CheckDefinition(go, type, !m_data.empty(), "rotation");
  }
  CTweenRotation(std::string id, TargetType type, Platform::Node* go, RotationData data)
      : CTweenRotation(std::move(id), type, go, std::vector<RotationData>{std::move(data)}) {}
  CTweenRotation(TargetType type, Platform::Node* go, RotationData data)
      : CTweenRotation(TweenNodeName(go), type, go, std::move(data)) {}
  CTweenRotation(Platform::Node* go, float rotation, float duration, Easing ease, TargetType type)
      : CTweenRotation(type, go, RotationData(rotation, duration, ease, 0.f)) {}

  void Play() override;

 private:
  std::vector<RotationData> m_data;
};

// With m_shouldFlipOnStart, playing first puts the alpha at the opposite end of the last
// record's: a fade-in starts from invisible, a fade-out from fully visible.
class CTweenFade : public CTweenBase<TweenFadeData> {
 public:
  CTweenFade(std::string id, std::unique_ptr<ITweenTarget<TweenFadeData>> target,
             std::vector<FadeData> fadeData, LoopData loop = LoopData(0),
             bool shouldFlipOnStart = false);

  CTweenFade(std::string id, TargetType type, Platform::Node* go, std::vector<FadeData> fadeData,
             LoopData loopData, bool shouldFlipOnStart)
      : CTweenBase(std::move(id), type, go, loopData),
        m_data(std::move(fadeData)),
        m_shouldFlipOnStart(shouldFlipOnStart) {
    CheckDefinition(go, type, !m_data.empty(), "fade");
  }
  CTweenFade(std::string id, TargetType type, Platform::Node* go, std::vector<FadeData> fadeData,
             bool shouldFlipOnStart)
      : CTweenFade(std::move(id), type, go, std::move(fadeData), LoopData(0), shouldFlipOnStart) {}
  CTweenFade(TargetType type, Platform::Node* go, std::vector<FadeData> fadeData,
             bool shouldFlipOnStart)
      : CTweenFade(TweenNodeName(go), type, go, std::move(fadeData), shouldFlipOnStart) {}
  CTweenFade(TargetType type, Platform::Node* go, FadeData fadeData)
      : CTweenFade(type, go, std::vector<FadeData>{std::move(fadeData)}, false) {}
  CTweenFade(Platform::Node* go, float alpha, float duration, TargetType type,
             bool shouldFlipOnStart)
      : CTweenFade(type, go, {FadeData(alpha, duration, Easing::Linear, 0.f)}, shouldFlipOnStart) {}
  CTweenFade(Platform::Node* go, float alpha, float duration, float delay, Easing ease,
             TargetType type)
      : CTweenFade(type, go, FadeData(alpha, duration, ease, delay)) {}
  CTweenFade(Platform::Node* go, float alpha, float duration, LoopData loopData, float delay,
             Easing ease, TargetType type)
      : CTweenFade(TweenNodeName(go), type, go, {FadeData(alpha, duration, ease, delay)}, loopData,
                   false) {}

  void Play() override;

 private:
  std::vector<FadeData> m_data;
  bool m_shouldFlipOnStart = false;
};

class CTweenColor : public CTweenBase<TweenColorData> {
 public:
  CTweenColor(std::string id, std::unique_ptr<ITweenTarget<TweenColorData>> target,
              std::vector<ColorData> data, LoopData loop = LoopData(0));

  CTweenColor(std::string id, TargetType type, Platform::Node* go, std::vector<ColorData> data,
              LoopData loop = LoopData(0))
      : CTweenBase(std::move(id), type, go, loop), m_data(std::move(data)) {
    CheckDefinition(go, type, !m_data.empty(), "colour");
  }
  CTweenColor(Platform::Node* go, Platform::Color color, float duration, float delay, Easing ease,
              TargetType type)
      : CTweenColor(TweenNodeName(go), type, go,
                    {ColorData(color, TweenData(TweenType::To, ease, duration, delay))}) {}

  void Play() override;

 private:
  std::vector<ColorData> m_data;
};

// Counts from m_from to m_to; the property is not read.
class CTweenNumber : public CTweenBase<TweenNumberData> {
 public:
  CTweenNumber(std::string id, std::unique_ptr<ITweenTarget<TweenNumberData>> target,
               NumberData data, LoopData loop = LoopData(0));

  CTweenNumber(std::string id, TargetType type, Platform::Node* go, NumberData data,
               LoopData loop = LoopData(0))
      : CTweenBase(std::move(id), type, go, loop), m_data(std::move(data)) {
    CheckDefinition(go, type, true, "number");
  }

  void Play() override;

 private:
  NumberData m_data;
};

}  // namespace Halvane::Tween
