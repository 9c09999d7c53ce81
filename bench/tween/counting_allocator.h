#pragma once
// The program's global operator new counts every heap allocation, so a benchmark can tell
// whether the code it times allocates.
#include <cstddef>

namespace Bench {
std::size_t AllocationCount();
}  // namespace Bench
