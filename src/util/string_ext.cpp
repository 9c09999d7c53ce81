/*
 * Compares ids in several ways; equality ignores ASCII case, while the substring, prefix and
 * suffix tests do not.
 */
#include "util/string_ext.h"

#include <algorithm>

namespace Halvane {

namespace {

// Not std::tolower: that depends on the C locale and is undefined for negative chars.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool StringExt::IsEqual(std::string_view lhs, std::string_view rhs) {
  // The length test comes first because std::equal reads as many characters from rhs as lhs has.
  return lhs.size() == rhs.size() &&
         std::equal(lhs.begin(), lhs.end(), rhs.begin(),
                    [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

std::string StringExt::FoldCase(std::string_view text) {
  std::string folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), AsciiLower);
  return folded;
}

bool StringExt::Matches(std::string_view lhs, std::string_view rhs, ComparisonType type) {
  switch (type) {
    case ComparisonType::Match:
      return IsEqual(lhs, rhs);
    case ComparisonType::Contain:
      // An empty rhs is found in every text, and likewise counts as a prefix and a suffix.
      return lhs.find(rhs) != std::string_view::npos;
    case ComparisonType::StartsWith:
      return lhs.starts_with(rhs);
    case ComparisonType::EndsWith:
      return lhs.ends_with(rhs);
    case ComparisonType::NotEqual:
      return !IsEqual(lhs, rhs);
  }
  // Reached when configured data holds a number outside the enum.
  return false;
}

}  // namespace Halvane
