/*
 * Shuffles containers in place, a vector or a fixed array, and checks that short lists survive,
 * that orders are evenly spread and that no element is lost or doubled.
 */
#include "util/list_ext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace Halvane {
namespace {

TEST(ListExt, ShortListsStayAsTheyAre) {
  std::vector<int> empty;
  ListExt::Shuffle(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<std::string> one{"milk"};
  ListExt::Shuffle(one);
  EXPECT_EQ(one, std::vector<std::string>{"milk"});
}

TEST(ListExt, EveryOrderOfThreeIsAboutEquallyLikely) {
  std::map<std::array<char, 3>, int> seen;
  constexpr int kShuffles = 6000;
  for (int i = 0; i < kShuffles; ++i) {
    std::array<char, 3> list{'a', 'b', 'c'};
    ListExt::Shuffle(list);
    ++seen[list];
  }
  ASSERT_EQ(seen.size(), 6u);
  // Each order is expected 1000 times with a standard deviation of about 29.
  for (const auto& [order, count] : seen) {
    // The bounds lie 150 from the expected 1000, about five standard deviations, so a fair shuffle
    // very rarely fails.
    EXPECT_GT(count, 850) << std::string(order.begin(), order.end());
    EXPECT_LT(count, 1150) << std::string(order.begin(), order.end());
  }
}

TEST(ListExt, KeepsEveryElement) {
  std::vector<std::string> list{"bread", "egg", "egg", "jam", "tea", "rice", "corn"};
  std::vector<std::string> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 50; ++i) {
    ListExt::Shuffle(list);
    // Sorting a copy leaves the shuffled list as input for the next round, so a loss in one round
    // would carry on; the sorted comparison also counts both "egg" entries.
    std::vector<std::string> now = list;
    std::sort(now.begin(), now.end());
    ASSERT_EQ(now, sorted);
  }
}

}  // namespace
}  // namespace Halvane
