#include "game/boot_hand_over.h"

#include "core/engine.h"
#include "periphery/privacy_policy.h"
#include "platform/log.h"
#include "platform/world.h"

namespace Quillfern::Supermarket {

void QGRBootHandOver::Reflect(Platform::FieldVisitor& v) {
  v("m_nextScene", m_nextScene);
  v("m_minDelay", m_minDelay);
}

bool QGRBootHandOver::ConsentPending() {
  auto* engine = Halvane::Core::HalvaneEngine::Instance();
  auto* consent = engine ? engine->GetSystem<PrivacyPolicy::PrivacyPolicyManager>() : nullptr;
  // The manager hides its panel for good once accepted, or at once when it is not needed.
  return consent && consent->GetNode()->ActiveSelf();
}

void QGRBootHandOver::Update(float dt) {
  if (m_done) return;
  m_elapsed += dt;
  if (m_elapsed < m_minDelay || ConsentPending()) return;
  m_done = true;
  if (m_nextScene.empty()) {
    Platform::Log::Error("QGRBootHandOver has no scene to go on to");
    return;
  }
  if (Platform::World* world = GetWorld()) world->LoadScene(m_nextScene);
}

}  // namespace Quillfern::Supermarket
