#pragma once
// Walking a node's children, and subscribing to a node's input-event relay.
#include <functional>

#include "platform/input.h"

namespace Platform {
class Node;
class InputRelay;
struct RelayListener;
}  // namespace Platform

namespace Halvane {

class SceneNodeExt {
 public:
  // Depth first, parent before its children, children in sibling order. `shouldRecursive`
  // sees every visited node and answers whether to descend into it. Each level is walked
  // over the children it had when the walk reached it; a child destroyed meanwhile is skipped.
  static void IterateChildren(Platform::Node& node,
                              const std::function<bool(Platform::Node&)>& shouldRecursive);
};

class InputRelayExt {
 public:
  // Adds the listener to the relay's entry for `eventType`, making the entry when there is
  // none. A listener with the same (owner, method) is taken out first, so it is never
  // registered twice and the new one comes last.
  static void AddRelayListener(Platform::InputRelay& relay, Platform::PointerEventKind eventType,
                               Platform::RelayListener callback);
};

}  // namespace Halvane
