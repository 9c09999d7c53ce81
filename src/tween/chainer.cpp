/*
 * Keeps a list of registered tweens, finds them by id and turns each play request into one
 * TweenChunk handed to m_tweener, which carries the callback with it. Ids are matched through
 * StringExt::IsEqual by walking the list in registration order, so several tweens may share an id
 * and are then played together. The tweens are held as raw pointers and never deleted here, so
 * they must outlive their registration.
 */
#include "tween/chainer.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/log.h"
#include "platform/node.h"
#include "util/string_ext.h"

namespace Halvane::Tween {

CTweenChainer& CTweenChainer::Add(ITween* tween) {
  if (!tween) return *this;
  tween->Setup();
  if (std::find(m_tweens.begin(), m_tweens.end(), tween) == m_tweens.end())
    m_tweens.push_back(tween);
  return *this;
}

CTweenChainer& CTweenChainer::Add(const std::vector<ITween*>& tweens) {
  for (ITween* tween : tweens) Add(tween);
  return *this;
}

CTweenChainer& CTweenChainer::Add(Platform::Node* sceneNode, bool includeChildren) {
  if (!sceneNode) return *this;
  // The first node stays the owner whatever is added later. It serves only to name a place in the
  // log line for unknown ids.
  if (!m_owner) m_owner = sceneNode;
  if (includeChildren) return Add(sceneNode->GetComponentsInChildren<ITween>(true));
  return Add(sceneNode->GetComponents<ITween>());
}

CTweenChainer& CTweenChainer::Add(const std::vector<Platform::Node*>& sceneNodes) {
  for (Platform::Node* node : sceneNodes) Add(node, false);
  return *this;
}

bool CTweenChainer::PlayExistingTween(const std::vector<std::string>& tweenIds,
                                      OnCompleteCallback callback) {
  if (tweenIds.empty()) return false;
  std::vector<ITween*> matches;
  for (const std::string& id : tweenIds) {
    bool known = false;
    for (ITween* tween : m_tweens) {
      if (!StringExt::IsEqual(tween->TweenId(), id)) continue;
      // Set before the playing test, so a tween that exists but is busy is not logged as unknown.
      known = true;
      if (!tween->IsPlaying()) matches.push_back(tween);
    }
    if (!known) ReportUnknownId(id);
  }
  // Reached with nothing to start when all ids are unknown or their tweens are already playing.
  // The callback is then dropped without being called, so a caller that waits for it must look at
  // the result.
  if (matches.empty()) return false;
  m_tweener.Add(std::make_unique<TweenChunk>(matches, std::move(callback)));
  return true;
}

void CTweenChainer::ReportUnknownId(const std::string& id) {
  // Once per id as it was asked for: a content author sees each misspelling once.
  if (std::find(m_reportedIds.begin(), m_reportedIds.end(), id) != m_reportedIds.end()) return;
  // Remembered before logging and never removed, so the list grows by one entry for each different
  // unknown id.
  m_reportedIds.push_back(id);
  const std::string where = m_owner ? " on " + m_owner->Path() : std::string();
  Platform::Log::Info("no tween \"" + id + "\"" + where + " to play; nothing is started");
}

bool CTweenChainer::PlayExistingTween(const std::string& tweenId, OnCompleteCallback callback) {
  return PlayExistingTween(std::vector<std::string>{tweenId}, std::move(callback));
}

void CTweenChainer::PlayExistingAll(OnCompleteCallback callback) {
  // Unlike PlayExistingTween, this neither filters nor tests for an empty list: a chunk is added
  // even when no tween is registered.
  m_tweener.Add(std::make_unique<TweenChunk>(m_tweens, std::move(callback)));
}

void CTweenChainer::PlayOnly(const std::vector<ITween*>& tweens, OnCompleteCallback callback) {
  m_tweener.Add(std::make_unique<TweenChunk>(tweens, std::move(callback)));
}

bool CTweenChainer::IsTweenPlaying(const std::string& id) const {
  // One playing tween is enough when several share the id.
  return std::any_of(m_tweens.begin(), m_tweens.end(), [&id](const ITween* tween) {
    return StringExt::IsEqual(tween->TweenId(), id) && tween->IsPlaying();
  });
}

bool CTweenChainer::IsTweensPlaying(const std::vector<std::string>& ids) const {
  // An empty list of ids gives false.
  return std::any_of(ids.begin(), ids.end(),
                     [this](const std::string& id) { return IsTweenPlaying(id); });
}

ITween* CTweenChainer::GetExistingTween(const std::string& id) const {
  // When several tweens share the id, the one registered first wins.
  for (ITween* tween : m_tweens)
    if (StringExt::IsEqual(tween->TweenId(), id)) return tween;
  return nullptr;
}

std::vector<ITween*> CTweenChainer::GetExistingTweens(const std::string& id) const {
  std::vector<ITween*> found;
  for (ITween* tween : m_tweens)
    if (StringExt::IsEqual(tween->TweenId(), id)) found.push_back(tween);
  return found;
}

}  // namespace Halvane::Tween
