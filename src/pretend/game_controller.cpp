/*
 * Runs a scene of pretend objects: it sets them up, restores their records, updates them each
 * frame, passes events between them and saves. Start-up goes from component controllers to objects
 * to loading, and each stage relies on the one before. Objects reach the controllers and each
 * other through this class, with m_objectList as the common order for updates and event delivery.
 * An event sent while another is being delivered is handled at once, inside the outer delivery, so
 * broadcasts nest. Saving works only with a persister; the scene runs without one.
 */
#include "pretend/game_controller.h"

#include <algorithm>

#include "core/engine.h"
#include "core/game_persisters.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/world.h"
#include "pretend/collision.h"
#include "pretend/containers.h"
#include "pretend/drawing.h"
#include "pretend/ptd_object.h"
#include "pretend/ptd_persister.h"
#include "pretend/ptd_system.h"
#include "pretend/world_controllers.h"

namespace Halvane::Pretend {

PtdGameController::PtdGameController() = default;
PtdGameController::~PtdGameController() = default;

void PtdGameController::Reflect(Platform::FieldVisitor& v) {
  v("m_screenId", m_screenId);
  v("m_mainScreen", m_mainScreen);
  v("m_objectRoot", m_objectRoot);
  v("m_layerGroup", m_layerGroup);
}

void PtdGameController::InitSceneController(Core::ISceneStarter* sceneStarter) {
  Core::HalvaneEngine* engine = sceneStarter ? sceneStarter->Engine() : nullptr;
  if (!engine) {
    // Runs without saving: objects keep the state they were authored with.
    Platform::Log::Error("ptd game controller " + GetNode()->Name() +
                         " runs without an engine root");
    return;
  }
  m_ptdSystem = engine->GetSystem<PtdSystem>();
  m_persisters = engine->GetSystem<Serialization::GamePersisters>();
  m_persister = m_persisters ? m_persisters->GetPersister<PtdPersister>() : nullptr;
  if (!m_persister) {
    Platform::Log::Error("ptd game controller " + GetNode()->Name() + " finds no ptd persister");
    return;
  }
  // Chooses the scene's data before Load asks for the records of its objects.
  m_persister->SetSceneData(m_screenId);
}

void PtdGameController::StartSceneController(Core::ISceneStarter* sceneStarter) {
  // Must come before the objects: RetainComponent forwards only to controllers already in the
  // list, so a component retained earlier would be unknown to them.
  InitObjectControllers();
  InitObjects(sceneStarter);
  StartGame();
}

void PtdGameController::InitObjectControllers() {
  m_controllers.clear();
  m_controllers.push_back(std::make_unique<PtdCollisionController>(this));
  m_controllers.push_back(std::make_unique<PtdGroundController>(this));
  m_controllers.push_back(std::make_unique<PtdDestructionController>(this));
  m_controllers.push_back(std::make_unique<PtdLayerController>(m_layerGroup));
  m_controllers.push_back(std::make_unique<PtdDrawingController>());
}

void PtdGameController::InitObjects(Core::ISceneStarter* sceneStarter) {
  if (!m_mainScreen) {
    Platform::Log::Error("ptd game controller " + GetNode()->Name() + " has no main screen");
    return;
  }
  // Every object is set up and registered before the first InitObject below, so GetObjectById can
  // already find objects that come later in the list.
  for (PtdObject* object : m_mainScreen->GetComponentsInChildren<PtdObject>(true)) {
    object->Setup();
    object->OnAwakeGame();
    // The first object with an id keeps it. A later one is left out of both lists, so it gets no
    // InitObject, updates, events or saving.
    if (!m_objects.emplace(object->ObjectId, object).second) {
      std::string text = DuplicateLog;
      // DuplicateLog has to contain the placeholder, since replace throws when find returns npos.
      text.replace(text.find("{0}"), 3, object->GetNode()->Name());
      Platform::Log::Error(text);
      continue;
    }
    m_objectList.push_back(object);
    if (object->m_isSaveable) m_saveableObjects.push_back(object);
  }
  // Each object listens from the moment it is set up, so that an event sent during the set-up
  // reaches the objects set up before its sender.
  m_listeners.Clear();
  for (std::size_t at = 0; at < m_objectList.size(); ++at) {
    m_objectList[at]->InitObject(sceneStarter, this);
    // The index stores positions in m_objectList, so the list must not be reordered or shortened
    // once this has run.
    m_listeners.Add(static_cast<std::uint32_t>(at), *m_objectList[at]);
  }
}

// Saveable objects have their records before the first OnStartGame runs, and the controllers start
// after all the objects.
void PtdGameController::StartGame() {
  Load();
  for (PtdObject* object : m_objectList) object->OnStartGame();
  for (const auto& controller : m_controllers) controller->OnStartGame();
}

void PtdGameController::Load() {
  for (PtdObject* object : m_saveableObjects) {
    std::shared_ptr<SaveObjectData> data =
        m_persister ? m_persister->GetObjectData(object->ObjectId) : nullptr;
    // A missing persister or record leads to a fresh record under the object's id, so OnLoad does
    // not receive null.
    if (!data) data = std::make_shared<SaveObjectData>(object->ObjectId);
    object->OnLoad(std::move(data));
  }
}

void PtdGameController::UpdateSceneController(float dt) {
  // Controllers go first, then the objects; both kinds of save come last and so see the state this
  // frame produced.
  for (const auto& controller : m_controllers) controller->UpdateController(dt);
  for (PtdObject* object : m_objectList) object->UpdateObject(dt);
  Platform::World* world = GetWorld();
  if (world && world->GetInput().KeyWentDown(Platform::Key::S)) Save();
  SaveWhenSettled(dt);
}

void PtdGameController::Save() {
  if (!m_persister) return;
  m_persister->ClearSaveables();
  for (PtdObject* object : m_saveableObjects) m_persister->SetObjectData(object->OnSave());
  if (m_persisters) m_persisters->SaveAll();
}

void PtdGameController::RetainComponent(IComponent* comp) {
  // The order of retaining is also the order in which GetProviderData asks, so it decides which of
  // two answering providers wins.
  m_dataProviders.Add(dynamic_cast<IDataProvider<>*>(comp));
  for (const auto& controller : m_controllers) controller->RetainComponent(comp);
}

void PtdGameController::OnComponentProcessed(IComponentController* processor, IComponent* comp) {
  for (const auto& controller : m_controllers) {
    if (controller.get() != processor) controller->OnProcessedComponent(comp);
  }
}

void PtdGameController::BeginComponentInteraction(PtdObject* obj) {
  for (const auto& controller : m_controllers) controller->BeginInteraction(obj);
}

void PtdGameController::ProcessComponentInteraction(PtdObject* obj) {
  for (const auto& controller : m_controllers) controller->ProcessInteraction(obj);
}

void PtdGameController::BroadcastEvent(PtdObject* senderOwner, const BaseSenderEv& ev) {
  if (!ev.IsSendable()) return;
  // Depth 0 means a send from outside any delivery. Only then is the count reset, so all nested
  // sends share one budget of deliveries.
  if (m_eventDepth == 0) {
    m_cascadeDeliveries = 0;
    m_cascadeCut = false;
  }
  // One line for a whole runaway cascade, not one for each event dropped from it.
  const auto cut = [this, &ev](const std::string& why) {
    if (!m_cascadeCut)
      Platform::Log::Error("event " + ev.m_senderId + "/" + ev.m_eventId + " dropped: " + why +
                           ", they feed each other");
    m_cascadeCut = true;
  };
  // Checked before the depth is raised, so that this return needs no matching decrement.
  if (m_eventDepth >= MaxEventDepth) {
    cut("events nest deeper than " + std::to_string(MaxEventDepth));
    return;
  }
  ++m_eventDepth;
  // Consecutive behaviours mostly share their object: its scope is worked out once.
  PtdObject* object = nullptr;
  EventScope scope = EventScope::Global;
  m_listeners.ForEach(ev.m_eventId, [&](std::uint32_t objectAt, std::uint32_t compAt) {
    if (m_cascadeDeliveries >= MaxCascadeDeliveries) {
      cut("one send led to " + std::to_string(MaxCascadeDeliveries) + " deliveries of events");
      // Leaves only this visit: ForEach carries on, and each remaining listener ends here as well
      // without being called.
      return;
    }
    ++m_cascadeDeliveries;
    // Keys ascend by object, so one object's behaviours arrive in a row. The pointer starts as
    // null, which makes the first visit work out a scope.
    if (object != m_objectList[objectAt]) {
      object = m_objectList[objectAt];
      scope = EventScope::Global;
      if (object == senderOwner) {
        scope = EventScope::Internal;
      } else if (object->IsSibling(senderOwner)) {
        scope = EventScope::Sibling;
      }
    }
    object->ActiveComps()[compAt]->OnReceiveEvent(ev, scope);
  });
  --m_eventDepth;
}

void PtdGameController::ToScene(const std::string& id) {
  // A refused scene changes nothing: no save, no exit calls. Without a PtdSystem the check is
  // skipped.
  if (m_ptdSystem && !m_ptdSystem->CanOpenScene(id)) return;
  // Saves before the controllers hear of the exit, so whatever they do in OnExitGame is not part
  // of this save.
  Save();
  for (const auto& controller : m_controllers) controller->OnExitGame();
  if (Platform::World* world = GetWorld()) world->LoadScene(id);
}

void PtdGameController::SaveWhenSettled(float dt) {
  if (!m_persister) return;
  // What a save would write now, leaving the objects' records as they are: a save lists their
  // pairs in the order they were first written.
  auto fingerprint = [this] {
    std::vector<std::shared_ptr<SaveObjectData>> records;
    records.reserve(m_saveableObjects.size());
    for (PtdObject* object : m_saveableObjects) {
      if (!object->ObjectData) continue;
      // OnSave may write into the object's own record, so its content is set aside first. The
      // result is copied before the old content returns; otherwise the restore could undo the
      // record just collected.
      const SaveObjectData before = *object->ObjectData;
      records.push_back(std::make_shared<SaveObjectData>(*object->OnSave()));
      *object->ObjectData = before;
    }
    return SaveSchedule::Fingerprint(records, m_persister->GetRecord(),
                                     m_persister->GetProcessedRecord());
  };
  // What the scene came in with is what the file holds already.
  if (!m_saveScheduleStarted) {
    m_saveScheduleStarted = true;
    m_saveSchedule.Reset(fingerprint());
    return;
  }
  if (!m_saveSchedule.Update(dt, fingerprint)) return;
  Save();
  // Worked out again, because Save has run OnSave without restoring the records, and the next
  // comparison must start from what was written.
  m_saveSchedule.Saved(fingerprint());
}

// When ids were duplicated, this finds the object that was registered first.
PtdObject* PtdGameController::GetObjectById(std::string_view id) const {
  const auto it = m_objects.find(std::string(id));
  return it == m_objects.end() ? nullptr : it->second;
}

}  // namespace Halvane::Pretend
