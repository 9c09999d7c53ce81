#include "app/program.h"

#include <cstdio>

namespace Quillfern::App {

int RunProgram(const Options&) {
  std::fprintf(stderr, "supermarket: scenes cannot be loaded yet\n");
  return 1;
}

}  // namespace Quillfern::App
