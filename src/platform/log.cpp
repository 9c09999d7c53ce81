#include "platform/log.h"

#include <cstdio>

namespace Platform::Log {
void Info(const std::string& text) { std::fprintf(stderr, "[info] %s\n", text.c_str()); }
void Error(const std::string& text) { std::fprintf(stderr, "[error] %s\n", text.c_str()); }
}  // namespace Platform::Log
