#pragma once
// The target side of a tween: a value holder exchanged with an adapter that reads and writes one
// property of one scene node as an array of floats.
//
// A concrete target implements ITweenTarget<T> for every kind of data it serves (a target on an
// image serves move, rotation, scale, fade and colour, for example). The factory builds targets
// from a TargetType through the four creators declared at the end; each hands out no target for
// a kind of data its target does not serve.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "tween/tween_pool.h"
#include "tween/tween_values.h"

namespace Platform {
class Node;
}

namespace Halvane::Tween {

// The property's values (2 for position and scale, 1 for rotation, alpha and number, 4 for
// colour) and the index of the segment that is running.
class ITweenTargetData {
 public:
  TweenValues TargetData;
  std::int32_t CurIdx = 0;
};

// The kinds only select which property a target serves.
class TweenMoveData : public ITweenTargetData {};
class TweenRotationData : public ITweenTargetData {};
class TweenScaleData : public ITweenTargetData {};
class TweenFadeData : public ITweenTargetData {};
class TweenColorData : public ITweenTargetData {};
class TweenNumberData : public ITweenTargetData {};
class TweenAnimData : public ITweenTargetData {};

template <class T>
class ITweenTarget {
 public:
  virtual ~ITweenTarget() = default;
  // Fills data.TargetData with the property's current values and returns the same holder.
  // Reuse the holder's array: this runs whenever a tween is played.
  virtual T& GetTargetData(T& data) = 0;
  // Applies data.TargetData to the property. Runs every frame of a playing tween.
  virtual void SetTargetData(const T& data) = 0;
  // The component and property SetTargetData writes, for targets whose write the tween pool
  // can do itself with a holder of the property's full length; none for any other target.
  virtual DirectTarget DirectWrite(const T& /*data*/) const { return {}; }
};

// Stored as a 32-bit integer in tween definitions.
enum class TargetType : std::int32_t {
  Image = 0,
  GroupAlpha = 1,
  LayoutRect = 2,
  Text = 3,
};

template <class T>
using TweenTargetCreator = std::unique_ptr<ITweenTarget<T>> (*)(Platform::Node* go);

// Creators of the scene-node targets, each looking up its component on `go` when it is called.
// Null for a T the target does not serve.
template <class T>
std::unique_ptr<ITweenTarget<T>> CreateTargetImage(Platform::Node* go);
template <class T>
std::unique_ptr<ITweenTarget<T>> CreateTargetGroupAlpha(Platform::Node* go);
template <class T>
std::unique_ptr<ITweenTarget<T>> CreateTargetLayoutRect(Platform::Node* go);
template <class T>
std::unique_ptr<ITweenTarget<T>> CreateTargetText(Platform::Node* go);

template <class T>
class TweenTargetFactory {
 public:
  TweenTargetFactory()
      : m_targets{{TargetType::Image, &CreateTargetImage<T>},
                  {TargetType::GroupAlpha, &CreateTargetGroupAlpha<T>},
                  {TargetType::LayoutRect, &CreateTargetLayoutRect<T>},
                  {TargetType::Text, &CreateTargetText<T>}} {}

  // Null for a type outside the list or a target that does not serve T.
  std::unique_ptr<ITweenTarget<T>> Create(TargetType targetType, Platform::Node* go) const {
    const auto found = m_targets.find(targetType);
    if (found == m_targets.end()) return nullptr;
    return found->second(go);
  }

 private:
  std::map<TargetType, TweenTargetCreator<T>> m_targets;
};

}  // namespace Halvane::Tween
