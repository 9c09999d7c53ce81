#pragma once
// List operations of the framework.
#include <cstddef>
#include <utility>

#include "util/math_extensions.h"

namespace Halvane {

class ListExt {
 public:
  // Fisher–Yates from the back with a fresh generator: every order is equally likely, and an
  // element may stay where it is. Works on anything indexable with size() and operator[].
  template <class List>
  static void Shuffle(List& list) {
    auto n = static_cast<int>(list.size());
    // Fewer than two elements: nothing to reorder, so no generator is made either.
    if (n <= 1) return;
    RandomGenerator random = MathExtensions::GetRandom();
    while (n > 1) {
      const int k = random.Next(0, n);
      --n;
      using std::swap;
      swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
    }
  }
};

}  // namespace Halvane
