#pragma once
// Unpredictable seeds, unique ids and the wall clock.
#include <cstdint>
#include <string>

namespace Platform {

// A fresh unpredictable 32-bit value from the system's entropy source.
std::uint32_t NewRandomSeed();

// A new random identifier: 32 lower-case hexadecimal digits grouped 8-4-4-4-12 with hyphens.
std::string NewUniqueId();

// Seconds since the Unix epoch.
std::int64_t UnixTimeSeconds();

}  // namespace Platform
