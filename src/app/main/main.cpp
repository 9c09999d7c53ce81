/*
 * Turns the command line into options and hands them to RunProgram, whose result becomes the exit
 * code; a mistaken command line ends with 2, help and version with 0.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = Quillfern::App::ParseCommandLine(args, error);
  if (!options) {
    std::fprintf(stderr, "supermarket: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(Quillfern::App::UsageText().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("supermarket %s\n", QUILLFERN_VERSION);
    return 0;
  }
  return Quillfern::App::RunProgram(*options);
}
