/*
 * Words and logs the reason a tween definition cannot play. CTweenBase keeps the text from
 * DescribeUnplayable, takes an empty one as playable, and logs any other once.
 */
#include "tween/tween.h"

#include "platform/log.h"
#include "platform/node.h"

namespace Halvane::Tween {

namespace {

// The value may come from a stored integer, so one outside the enumerators drops out of the switch
// to "unknown".
const char* TargetTypeName(TargetType type) {
  switch (type) {
    case TargetType::Image:
      return "Image";
    case TargetType::GroupAlpha:
      return "GroupAlpha";
    case TargetType::LayoutRect:
      return "LayoutRect";
    case TargetType::Text:
      return "Text";
  }
  return "unknown";
}

}  // namespace

void LogTweenProblem(const std::string& problem) { Platform::Log::Error(problem); }

std::string DescribeUnplayable(const std::string& id, Platform::Node* go,
                               std::optional<TargetType> type, bool hasTarget, bool hasRecords,
                               const char* kind) {
  if (hasTarget && hasRecords) return {};
  const std::string where = go ? go->Path() : std::string("(no node)");
  const std::string tween = std::string(kind) + " tween \"" + id + "\" on " + where;
  // A missing target is reported ahead of missing segments. The number is printed too, since a
  // stored 7 would otherwise show only as "unknown".
  if (!hasTarget && type) {
    return tween + ": target type " + TargetTypeName(*type) + " (" +
           std::to_string(static_cast<int>(*type)) +
           ") cannot serve it on this node; the tween is ignored";
  }
  if (!hasTarget) return tween + " has no target; the tween is ignored";
  return tween + " has no segments; the tween is ignored";
}

}  // namespace Halvane::Tween
