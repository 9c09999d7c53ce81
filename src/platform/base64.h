#pragma once
// Standard Base64 (RFC 4648 alphabet with '+' and '/', '=' padding).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
// Strict: padded to a multiple of four, no other characters, no stray bits in the last group.
bool Base64Decode(std::string_view text, std::vector<std::uint8_t>& out);

}  // namespace Platform
