#pragma once
// A request to play (or stop) one sound effect, as configured data and events carry it.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/reflect.h"

namespace Halvane::Audio {

class SfxData {
 public:
  SfxData() = default;
  explicit SfxData(std::string sfxName) : m_sfxName(std::move(sfxName)) {}

  void Reflect(Platform::FieldVisitor& v);

  std::string m_sfxName;
  // Extra repeats after the first play; negative repeats until stopped.
  std::int32_t m_loopCount = 0;
  bool m_isFadeOnPlay = false;
  float m_delay = 0.f;  // seconds
  // Start nothing when the same clip is already playing.
  bool m_shouldUnique = false;
  // Stop that clip instead of playing it.
  bool m_shouldStop = false;
};

}  // namespace Halvane::Audio
