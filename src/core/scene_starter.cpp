/*
 * Builds the controller list once, in Start, and every later tick walks that same list. The
 * starter hands itself to the controllers, which reach each other and the engine through it.
 */
#include "core/scene_starter.h"

#include <algorithm>

#include "core/engine.h"
#include "platform/log.h"

namespace Halvane::Core {

void SceneStarter::Reflect(Platform::FieldVisitor& v) {
  v("m_sceneControllerObjs", m_sceneControllerObjs);
}

void SceneStarter::Start() {
  m_engine = HalvaneEngine::Instance();
  for (Platform::Node* node : m_sceneControllerObjs) {
    ISceneController* controller = node ? node->GetComponent<ISceneController>() : nullptr;
    if (!controller) {
      Platform::Log::Error("scene controller objects " +
                           (node ? node->Name() : std::string("(none)")) +
                           " is not a scene controller");
      continue;
    }
    // A controller reached through two list entries is kept at its first place only, so it is not
    // initialised or ticked twice.
    if (std::find(m_controllers.begin(), m_controllers.end(), controller) == m_controllers.end())
      m_controllers.push_back(controller);
  }
  // The list is complete by now, so GetController already finds later controllers from within
  // InitSceneController.
  for (ISceneController* controller : m_controllers) controller->InitSceneController(this);
  for (ISceneController* controller : m_controllers) controller->StartSceneController(this);
  m_started = true;
}

void SceneStarter::Update(float dt) {
  if (!m_started) return;
  for (ISceneController* controller : m_controllers) controller->UpdateSceneController(dt);
}

}  // namespace Halvane::Core
