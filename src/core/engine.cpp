#include "core/engine.h"

#include "platform/links.h"
#include "platform/log.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace Halvane::Core {

HalvaneEngine* HalvaneEngine::s_instance = nullptr;

HalvaneEngine::~HalvaneEngine() {
  // Only at the end of the process (or of a test's world): nothing refers to it any more.
  if (s_instance == this) s_instance = nullptr;
}

void HalvaneEngine::Reflect(Platform::FieldVisitor& v) {
  v("m_systemTemplates", m_systemTemplates);
}

void HalvaneEngine::Awake() {
  if (s_instance) {
    // A later copy of the first scene: the running root and its systems stay as they are.
    GetNode()->Destroy();
    return;
  }
  s_instance = this;
  InitSystems();
  StartSystems();
  if (Platform::World* world = GetWorld()) {
    world->AddSceneLoadedListener(GetNode(), [this](int index) { ChangeScene(index); });
    world->KeepAcrossLoads(GetNode());
  }
  m_running = true;
}

void HalvaneEngine::InitSystems() {
  for (const Platform::NodeTemplate* tpl : m_systemTemplates) {
    if (!tpl) {
      Platform::Log::Error("engine root " + GetNode()->Path() + ": a system template is missing");
      continue;
    }
    Platform::Node* node = Platform::Instantiate(*tpl, GetNode());
    ISystem* system = node ? node->GetComponent<ISystem>() : nullptr;
    if (!system) {
      // Skipped rather than kept as an empty entry every later lookup would trip over.
      Platform::Log::Error("system template " + tpl->Path() + " carries no system");
      continue;
    }
    system->InitSystem();
    m_systems.push_back(system);
  }
}

void HalvaneEngine::StartSystems() {
  for (ISystem* system : m_systems) system->StartSystem(this);
}

void HalvaneEngine::Update(float dt) {
  if (!m_running) return;
  for (ISystem* system : m_systems) system->UpdateSystem(dt);
}

void HalvaneEngine::ChangeScene(int index) {
  for (ISystem* system : m_systems) system->OnChangeScene(index);
}

void HalvaneEngine::OpenURLiOS(const std::string& url) {
  Platform::World* world = s_instance ? s_instance->GetWorld() : nullptr;
  Platform::UrlOpener* opener = world ? world->GetServices().links : nullptr;
  if (!opener) {
    Platform::Log::Error("no link opener: " + url);
    return;
  }
  opener->Open(url);
}

}  // namespace Halvane::Core
