#pragma once
// File names that come from outside (downloaded text, content) are used only when they are
// plain: letters, digits, '.', '_' and '-', and not "." or "..". Such a name cannot reach
// outside the folder it is joined to, on any platform.
#include <string_view>

namespace Halvane::Periphery {

inline bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

}  // namespace Halvane::Periphery
