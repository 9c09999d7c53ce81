/*
 * Reports a failed check on stderr, then aborts the process.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz_entries.h"

namespace Fuzz {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace Fuzz
