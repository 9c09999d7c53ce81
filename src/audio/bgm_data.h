#pragma once
// The music of the scenes: one track, and the track list of one scene.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/reflect.h"

namespace Halvane::Audio {

class BgmLevelData {
 public:
  BgmLevelData() = default;
  BgmLevelData(std::string name, std::int32_t loopCount, bool isFadeOnStart, float fadeSpeed)
      : m_name(std::move(name)),
        m_loopCount(loopCount),
        m_isFadeOnStart(isFadeOnStart),
        m_fadeSpeed(fadeSpeed) {}

  void Reflect(Platform::FieldVisitor& v);

  std::string m_name;
  // Number of plays; negative plays until the music changes.
  std::int32_t m_loopCount = 0;
  bool m_isFadeOnStart = false;
  // Seconds between the previous track going quiet and this one starting.
  float m_fadeSpeed = 0.f;
};

class BgmLevelsData {
 public:
  void Reflect(Platform::FieldVisitor& v);

  std::vector<BgmLevelData> m_bgmLevels;
};

}  // namespace Halvane::Audio
