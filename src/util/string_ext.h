#pragma once
// String comparison of ids.
#include <cstdint>
#include <string>
#include <string_view>

namespace Halvane {

// Stored as a number in configured data; values outside the list never match.
enum class ComparisonType : std::int32_t {
  Match = 0,       // IsEqual
  Contain = 1,     // lhs contains rhs, case-sensitive
  StartsWith = 2,  // case-sensitive
  EndsWith = 3,    // case-sensitive
  NotEqual = 4,    // not IsEqual
};

class StringExt {
 public:
  // Same length and equal ignoring the case of ASCII letters. Ids in content are ASCII.
  static bool IsEqual(std::string_view lhs, std::string_view rhs);
  // The text with its ASCII letters in lower case: two texts are IsEqual when these are equal.
  static std::string FoldCase(std::string_view text);
  static bool Matches(std::string_view lhs, std::string_view rhs, ComparisonType type);
};

}  // namespace Halvane
