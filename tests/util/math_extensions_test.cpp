#include "util/math_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace Halvane {
namespace {

TEST(GetUniqueRandomValue, GivesDistinctAdmissibleValuesAndCutsTheCountToWhatExists) {
  struct Case {
    int min, max, count;
    std::vector<int> exception;
    std::vector<int> allowed;  // the values a draw may contain
    std::size_t size;
  };
  const Case cases[] = {
      {0, 5, 9, {}, {0, 1, 2, 3, 4}, 5},  // more than exist: all of them
      {0, 10, 3, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 3},
      {0, 3, 3, {1}, {0, 2}, 2},         // the exception leaves only two
      {0, 3, 2, {0, 1, 2}, {}, 0},       // nothing admissible
      {0, 3, 3, {7, -1}, {0, 1, 2}, 3},  // exceptions outside the range cost nothing
      {0, 4, 2, {3, 3}, {0, 1, 2}, 2},   // a repeated exception counts once
      {5, 8, 8, {}, {5, 6, 7}, 3},       // a range that does not start at 0
      {0, 5, 0, {}, {}, 0},
      {0, 5, -2, {}, {}, 0},
      {4, 4, 3, {}, {}, 0},  // empty range
      {6, 2, 3, {}, {}, 0},  // reversed range
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 20; ++round) {
      const std::vector<int> drawn =
          MathExtensions::GetUniqueRandomValue(c.min, c.max, c.count, c.exception);
      ASSERT_EQ(drawn.size(), c.size) << "[" << c.min << ", " << c.max << ") count " << c.count;
      const std::set<int> distinct(drawn.begin(), drawn.end());
      EXPECT_EQ(distinct.size(), drawn.size());
      for (const int value : drawn) {
        EXPECT_TRUE(std::count(c.allowed.begin(), c.allowed.end(), value))
            << value << " drawn from [" << c.min << ", " << c.max << ")";
      }
    }
  }
}

TEST(GetUniqueRandomValue, YieldsTheValuesInTheOrderTheyWereDrawn) {
  // All five of [0, 5) every time; if they came back sorted or in a fixed order, the first
  // entry would not take every value.
  std::set<int> firsts;
  std::set<std::vector<int>> orders;
  for (int i = 0; i < 500; ++i) {
    const std::vector<int> drawn = MathExtensions::GetUniqueRandomValue(0, 5, 5);
    firsts.insert(drawn.front());
    orders.insert(drawn);
  }
  EXPECT_EQ(firsts, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_GT(orders.size(), 60u);  // of 120 orders, about 117 are expected in 500 draws
}

}  // namespace
}  // namespace Halvane
