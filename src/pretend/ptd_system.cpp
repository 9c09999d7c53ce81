/*
 * Sets the store flag once at system start from a text resource, and asks the registered
 * conditions whether a scene may open.
 */
#include "pretend/ptd_system.h"

#include "platform/resources.h"
#include "platform/world.h"

namespace Halvane::Pretend {

void PtdSystem::StartSystem(Core::HalvaneEngine*) {
  Platform::World* world = GetWorld();
  const Platform::Resources* resources = world ? world->GetServices().resources : nullptr;
  if (!resources || !resources->HasText("BillingMode")) return;
  if (const std::string* text = resources->GetText("BillingMode")) {
    // Decided by absence: text without the searched word sets the flag, while a missing resource
    // leaves it false.
    m_isAmazon = text->find("GooglePlay") == std::string::npos;
  }
}

bool PtdSystem::CanOpenScene(const std::string& id) {
  bool result = true;
  // Copied so that a condition may add or remove conditions while it is being asked.
  const auto conditions = OpenSceneConditions;
  for (const OpenSceneCondition& condition : conditions) {
    if (condition) result = condition(id);
  }
  return result;
}

void PtdSystem::Reflect(Platform::FieldVisitor& v) { v("m_PPTOSActive", m_PPTOSActive); }

}  // namespace Halvane::Pretend
