// One libFuzzer program per entry point; the build names the entry in HALVANE_FUZZ_ENTRY.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return Fuzz::HALVANE_FUZZ_ENTRY(data, size);
}
