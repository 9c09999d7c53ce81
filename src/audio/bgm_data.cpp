/*
 * Shows the music data to a field visitor by text key; a member not passed here stays invisible to
 * it.
 */
#include "audio/bgm_data.h"

namespace Halvane::Audio {

void BgmLevelData::Reflect(Platform::FieldVisitor& v) {
  v("m_name", m_name);
  v("m_loopCount", m_loopCount);
  v("m_isFadeOnStart", m_isFadeOnStart);
  v("m_fadeSpeed", m_fadeSpeed);
}

void BgmLevelsData::Reflect(Platform::FieldVisitor& v) { v("m_bgmLevels", m_bgmLevels); }

}  // namespace Halvane::Audio
