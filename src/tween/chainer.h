#pragma once
// Plays the registered tweens of an owner by id, each request as one chunk with one completion
// callback. The owner calls Update once per frame; tweens advance only inside that call.
#include <string>
#include <vector>

#include "tween/player.h"
#include "tween/tween_interface.h"

namespace Platform {
class Node;
}

namespace Halvane::Tween {

class CTweenChainer {
 public:
  CTweenChainer() : CTweenChainer(TweenerType::Simultaneous) {}
  explicit CTweenChainer(TweenerType type) : m_tweener(type) {}

  // Sets the tween up (again, if it is registered already) and registers it once.
  CTweenChainer& Add(ITween* tween);
  CTweenChainer& Add(const std::vector<ITween*>& tweens);
  // The tweens on the node, and with `includeChildren` on all its descendants, inactive ones
  // included, depth first.
  CTweenChainer& Add(Platform::Node* sceneNode, bool includeChildren);
  // The tweens on each node, not on their descendants.
  CTweenChainer& Add(const std::vector<Platform::Node*>& sceneNodes);

  // Plays, as one chunk, every registered tween that matches one of the ids and is not playing.
  // True when something started; only then is the callback called, once, from a later Update.
  // An id that no registered tween has is logged once per chainer, with the owner's path.
  bool PlayExistingTween(const std::vector<std::string>& tweenIds, OnCompleteCallback callback);
  bool PlayExistingTween(const std::string& tweenId, OnCompleteCallback callback);
  // All registered tweens, playing ones included (they restart).
  void PlayExistingAll(OnCompleteCallback callback);
  // Exactly these tweens, registered or not, playing or not.
  void PlayOnly(const std::vector<ITween*>& tweens, OnCompleteCallback callback);

  // True while any chunk is running.
  bool Update(float dt) { return m_tweener.UpdateContainer(dt); }
  void FastForward() { m_tweener.FastForward(); }
  void Stop() { m_tweener.Stop(); }
  void Clear() { m_tweener.Clear(); }
  bool IsPlaying() const { return m_tweener.Count() > 0; }

  // Whatever chunk started it.
  bool IsTweenPlaying(const std::string& id) const;
  bool IsTweensPlaying(const std::vector<std::string>& ids) const;
  // Matching tweens inside running chunks stop where they are and leave their chunks.
  void StopTween(const std::string& id) { m_tweener.Remove(id); }

  ITween* GetExistingTween(const std::string& id) const;
  std::vector<ITween*> GetExistingTweens(const std::string& id) const;

 private:
  void ReportUnknownId(const std::string& id);

  TweenPlayer m_tweener;
  std::vector<ITween*> m_tweens;      // registration order; each tween once
  Platform::Node* m_owner = nullptr;  // the first node whose tweens were added
  std::vector<std::string> m_reportedIds;
};

}  // namespace Halvane::Tween
