/*
 * Checks two text comparisons. Matches is driven by a table of text pairs and comparison types,
 * and IsEqual by direct calls. Letter case is ignored for Match and NotEqual but counts for
 * Contain, StartsWith and EndsWith.
 */
#include "util/string_ext.h"

#include <gtest/gtest.h>

namespace Halvane {
namespace {

TEST(StringExt, MatchesByComparisonType) {
  struct Case {
    const char* lhs;
    const char* rhs;
    ComparisonType type;
    bool expected;
  };
  // The casts make type values outside the named comparisons used in the table. Even equal texts
  // must give false for them, so an unhandled type never counts as a match.
  const auto other = static_cast<ComparisonType>(9);
  const auto negative = static_cast<ComparisonType>(-1);
  const Case cases[] = {
      {"Apple_Tag", "apple_tag", ComparisonType::Match, true},
      {"apple", "apples", ComparisonType::Match, false},
      {"", "", ComparisonType::Match, true},
      {"", "a", ComparisonType::Match, false},
      {"red_apple", "apple", ComparisonType::Contain, true},
      {"red_apple", "APPLE", ComparisonType::Contain, false},
      {"red_apple", "", ComparisonType::Contain, true},  // an empty pattern is in everything
      {"tag_red", "tag", ComparisonType::StartsWith, true},
      {"tag_red", "TAG", ComparisonType::StartsWith, false},
      {"tag", "tag_red", ComparisonType::StartsWith, false},
      {"tag_red", "red", ComparisonType::EndsWith, true},
      {"tag_red", "RED", ComparisonType::EndsWith, false},
      {"a", "A", ComparisonType::NotEqual, false},
      {"a", "b", ComparisonType::NotEqual, true},
      {"a", "a", other, false},
      {"a", "a", negative, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringExt::Matches(c.lhs, c.rhs, c.type), c.expected)
        << '"' << c.lhs << "\" vs \"" << c.rhs << "\", type " << static_cast<int>(c.type);
  }
}

TEST(StringExt, IsEqualFoldsOnlyAsciiLetters) {
  EXPECT_TRUE(StringExt::IsEqual("Scene-01_Aisle", "sCENE-01_aISLE"));
  EXPECT_FALSE(StringExt::IsEqual("a-b", "a_b"));
  EXPECT_FALSE(StringExt::IsEqual("[", "{"));  // 0x5B and 0x7B differ only in the case bit
  // The second bytes, 0xA9 and 0x89, also differ only by 0x20, so folding must first test for an
  // ASCII letter; other bytes are compared as they stand.
  EXPECT_FALSE(StringExt::IsEqual("\xC3\xA9", "\xC3\x89"));  // é and É are not ASCII
  EXPECT_TRUE(StringExt::IsEqual("\xC3\xA9", "\xC3\xA9"));
}

}  // namespace
}  // namespace Halvane
