/*
 * Walks node trees through a callback that may change them, and registers listeners on an input
 * relay without duplicates.
 */
#include "util/scene_node_ext.h"

#include <utility>
#include <vector>

#include "platform/node.h"
#include "platform/ui_components.h"

namespace Halvane {

void SceneNodeExt::IterateChildren(Platform::Node& node,
                                   const std::function<bool(Platform::Node&)>& shouldRecursive) {
  // The callback may move, add or destroy nodes; handles tell us which are still there.
  std::vector<Platform::NodeHandle> children;
  children.reserve(node.ChildCount());
  for (const auto& child : node.Children()) children.push_back(child->Handle());
  for (const auto& handle : children) {
    // Looked up just before use, since the callback for an earlier sibling may have destroyed this
    // child.
    Platform::Node* child = handle.Get();
    if (!child) continue;
    if (shouldRecursive(*child)) {
      // Looked up again because the callback may have destroyed the child itself. The recursion
      // lists its children only now, so any the callback added to it are visited too.
      child = handle.Get();
      if (child) IterateChildren(*child, shouldRecursive);
    }
  }
}

void InputRelayExt::AddRelayListener(Platform::InputRelay& relay,
                                     Platform::PointerEventKind eventType,
                                     Platform::RelayListener callback) {
  if (Platform::RelayEntry* entry = relay.FindEntry(eventType)) {
    std::erase_if(entry->listeners, [&callback](const Platform::RelayListener& l) {
      return l.owner == callback.owner && l.method == callback.method;
    });
    // The callback is moved only after the erase, whose predicate still reads its owner and
    // method.
    entry->listeners.push_back(std::move(callback));
    return;
  }
  Platform::RelayEntry entry;
  entry.kind = eventType;
  entry.listeners.push_back(std::move(callback));
  relay.Entries().push_back(std::move(entry));
}

}  // namespace Halvane
