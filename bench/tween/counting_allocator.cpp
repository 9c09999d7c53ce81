#include "counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

// In a unit of their own: inlined into the benchmarks, the compiler takes these for a
// mismatched malloc/delete pair.
namespace {
std::atomic<std::size_t> g_allocations{0};
}  // namespace

namespace Bench {
std::size_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace Bench

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
