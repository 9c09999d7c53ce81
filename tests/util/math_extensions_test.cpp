#include "util/math_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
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

TEST(MathExtensions, ClampIsDefinedForEveryOrderOfItsBounds) {
  struct Case {
    int val, lower, upper, expected;
  };
  const Case cases[] = {
      {3, 0, 10, 3},
      {-1, 0, 10, 0},
      {11, 0, 10, 10},
      {0, 0, 10, 0},
      {10, 0, 10, 10},
      // Bounds the wrong way round (a strip wider than its limits): below the lower bound
      // gives the lower one, anything else the upper one.
      {5, 10, 0, 10},
      {-5, 10, 0, 10},
      {15, 10, 0, 0},
      {10, 10, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MathExtensions::Clamp(c.val, c.lower, c.upper), c.expected)
        << c.val << " in [" << c.lower << ", " << c.upper << "]";
  }
  EXPECT_FLOAT_EQ(MathExtensions::Clamp(-0.25f, -0.5f, -1.f), -1.f);
  EXPECT_EQ(MathExtensions::Clamp<std::string>("pear", "apple", "fig"), "fig");
}

TEST(MathExtensions, GetRandomDrawsInItsRangesFromFreshSeeds) {
  RandomGenerator random = MathExtensions::GetRandom();
  int counts[3] = {0, 0, 0};
  for (int i = 0; i < 3000; ++i) {
    const int value = random.Next(0, 3);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 3);
    ++counts[value];
    const double d = random.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  for (const int count : counts) EXPECT_NEAR(count, 1000, 150);  // about 7 standard deviations
  EXPECT_EQ(random.Next(4, 4), 4);                               // an empty range gives its start

  // Two generators made one after the other do not repeat each other.
  RandomGenerator a = MathExtensions::GetRandom();
  RandomGenerator b = MathExtensions::GetRandom();
  std::vector<int> fromA, fromB;
  for (int i = 0; i < 8; ++i) {
    fromA.push_back(a.Next(0, 1000000000));
    fromB.push_back(b.Next(0, 1000000000));
  }
  EXPECT_NE(fromA, fromB);
}

TEST(MathExtensions, ApproximatelyIsRelativeWithATinyAbsoluteFloor) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  struct Case {
    float a, b;
    bool equal;
  };
  const Case cases[] = {
      {1.f, 1.0000001f, true},   // one step of a float apart
      {1.f, 1.00001f, false},    // ten millionths
      {1e6f, 1e6f + 1.f, true},  // a millionth of the larger value: 1.000001 here
      {1e6f, 1e6f + 2.f, false}, {0.f, 0.f, true},   {0.f, 7 * tiny, true},
      {0.f, 8 * tiny, false},    {-2.f, 2.f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Approximately(c.a, c.b), c.equal) << c.a << " and " << c.b;
    EXPECT_EQ(Approximately(c.b, c.a), c.equal) << c.b << " and " << c.a;
  }
}

}  // namespace
}  // namespace Halvane
