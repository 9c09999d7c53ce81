#pragma once
// Runs the program as its options say: in a window, headless, or checking the content.
#include "app/command_line.h"

namespace Quillfern::App {

// The exit status: 0 on success; 1 when content, a script or a platform failed (one sentence
// on standard error says why).
int RunProgram(const Options& options);

}  // namespace Quillfern::App
