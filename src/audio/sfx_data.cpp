/*
 * Passes the fields of an effect request to a visitor, each under a fixed text key.
 */
#include "audio/sfx_data.h"

namespace Halvane::Audio {

void SfxData::Reflect(Platform::FieldVisitor& v) {
  v("m_sfxName", m_sfxName);
  v("m_loopCount", m_loopCount);
  v("m_isFadeOnPlay", m_isFadeOnPlay);
  v("m_delay", m_delay);
  v("m_shouldUnique", m_shouldUnique);
  v("m_shouldStop", m_shouldStop);
}

}  // namespace Halvane::Audio
