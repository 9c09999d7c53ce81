/*
 * Draws values from the system's random device, formats four of them as an identifier, and reads
 * the system clock.
 */
#include "platform/random.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace Platform {

std::uint32_t NewRandomSeed() {
  // One device per thread, so threads never share its state.
  static thread_local std::random_device device;
  return device();
}

std::string NewUniqueId() {
  std::uint32_t words[4] = {NewRandomSeed(), NewRandomSeed(), NewRandomSeed(), NewRandomSeed()};
  // Version 4, variant 1, as random identifiers are usually marked.
  words[1] = (words[1] & 0xFFFF0FFFu) | 0x00004000u;
  // The top two bits become 10, so the fourth group starts with 8, 9, a or b.
  words[2] = (words[2] & 0x3FFFFFFFu) | 0x80000000u;
  char text[37];
  // 36 characters and the terminator fill `text` exactly.
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%04x%08x", words[0], words[1] >> 16,
                words[1] & 0xFFFFu, words[2] >> 16, words[2] & 0xFFFFu, words[3]);
  return text;
}

std::int64_t UnixTimeSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace Platform
