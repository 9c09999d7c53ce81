#pragma once
// Logging at information and error level.
#include <string>

namespace Platform::Log {
void Info(const std::string& text);
void Error(const std::string& text);
}  // namespace Platform::Log
