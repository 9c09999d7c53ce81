/*
 * Keeps a behaviour's on/off switch, from its configured start through the saved record to the
 * events that flip it. InitComponent has to come before OnLoaded, or the configured value would
 * overwrite the saved one. It also supplies the controller, without which broadcasts are dropped.
 */
#include "pretend/component.h"

#include <algorithm>

#include "pretend/controller_interfaces.h"
#include "pretend/ptd_object.h"

namespace Halvane::Pretend {

void PtdComponentActive::InitComponent(Core::ISceneStarter*, IGameController* gameController) {
  m_gameController = gameController;
  m_isActive = !m_isInactive;
}

void PtdComponentActive::Reinit() { m_isActive = !m_isInactive; }

std::string PtdComponentActive::ActiveKey() const { return SaveKeys::IsActive + ComponentId(); }

void PtdComponentActive::OnLoaded() {
  PtdObject* owner = Owner();
  if (!owner || !owner->ObjectData) return;
  std::int32_t saved = 0;
  // Without a saved number the current state stays; a number other than 1 switches off.
  if (owner->ObjectData->TryGetInt(ActiveKey(), saved)) m_isActive = saved == 1;
}

bool PtdComponentActive::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  // List order decides when several entries match.
  const auto entry = std::find_if(
      m_activateEvs.begin(), m_activateEvs.end(),
      [&](const ActivatorEv& activator) { return activator.Matches(ev, scope, false); });
  if (entry == m_activateEvs.end()) return false;
  m_isActive = entry->m_flag;
  PtdObject* owner = Owner();
  if (owner && owner->ObjectData) {
    // Stored as 1 or 0, as OnLoaded reads it; SetIsActive and Reinit leave the record untouched.
    owner->ObjectData->InsertPair(KVData(ActiveKey(), m_isActive ? 1 : 0));
  }
  return true;
}

void PtdComponentActive::ListReceivers(Listening& out) const { out.Add(m_activateEvs); }

void PtdComponentActive::BroadcastEvent(const BaseSenderEv& ev) {
  if (!ev.IsSendable() || !m_gameController) return;
  m_gameController->BroadcastEvent(Owner(), ev);
}

void PtdComponentActive::Reflect(Platform::FieldVisitor& v) {
  v("m_isInactive", m_isInactive);
  v("m_activateEvs", m_activateEvs);
}

}  // namespace Halvane::Pretend
