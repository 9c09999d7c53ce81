#pragma once
// Deep copies of node subtrees: names, active flags, layout values and every component with
// its configured fields (as its Reflect lists them). A reference that points inside the copied
// subtree is pointed at the copy; one that points outside keeps its target.
// The copy is detached: it belongs to no world and none of its scripts has awoken. Adding it
// under a node of a world (Node::AddChild, World::AddRoot) awakes its scripts.
#include <memory>
#include <string>

namespace Platform {

class Node;
class TypeRegistry;

// Components are made through `registry`; a component whose type is not registered makes
// the copy fail (null, with the reason in `error`, or logged when `error` is null).
std::unique_ptr<Node> CloneTree(const Node& source, const TypeRegistry& registry,
                                std::string* error);
// The same through the program's registry.
std::unique_ptr<Node> CloneTree(const Node& source, std::string* error = nullptr);

}  // namespace Platform
