/*
 * Checks that ids have lowercase hex digits grouped 8-4-4-4-12 and do not repeat within 100 calls,
 * and that the clock counts seconds past a fixed point.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

TEST(UniqueId, HasTheGroupedHexFormAndDiffersEachCall) {
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string id = Platform::NewUniqueId();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(UnixTime, IsAfterThisCodeWasWritten) {
  EXPECT_GT(Platform::UnixTimeSeconds(), 1766000000);  // December 2025
}
