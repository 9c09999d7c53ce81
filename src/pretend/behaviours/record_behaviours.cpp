/*
 * Stores values under record ids and turns stored values back into events. Recorders and trackers
 * share one persister, found at init, and each entry picks its temporary or its permanent set, so
 * a tracker sees a record only if both name the same id and the same set. A third set, the
 * processed one, marks the number records that have already sent their one-time event. Without a
 * persister the recorders write nothing and the trackers send nothing.
 */
#include "pretend/behaviours/record_behaviours.h"

#include <limits>

#include "core/engine.h"
#include "core/game_persisters.h"
#include "core/scene_starter.h"
#include "platform/log.h"
#include "pretend/ptd_persister.h"

namespace Halvane::Pretend {

namespace {

PtdPersister* FindPersister(Core::ISceneStarter* sceneStarter, const Platform::Node& node) {
  Core::HalvaneEngine* engine = sceneStarter ? sceneStarter->Engine() : nullptr;
  auto* persisters = engine ? engine->GetSystem<Serialization::GamePersisters>() : nullptr;
  PtdPersister* persister = persisters ? persisters->GetPersister<PtdPersister>() : nullptr;
  if (!persister)
    Platform::Log::Error("record behaviour on " + node.Path() + " finds no ptd persister");
  return persister;
}

}  // namespace

// ---- recorders ----

void PtdRecorderBase::InitComponent(Core::ISceneStarter* sceneStarter,
                                    IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  m_persister = FindPersister(sceneStarter, *GetNode());
}

bool PtdRecorderBase::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive() || !m_persister) return false;
  // All matching entries are handled, not just the first. An entry without ids is passed over and
  // does not send its recorded event either.
  for (const RecordEv& entry : m_recordEvs) {
    if (entry.m_recordIds.empty() || !entry.Matches(ev, scope, false)) continue;
    SaveObjectData& set = entry.m_isTemporary ? m_persister->GetTemp() : m_persister->GetRecord();
    // The ids are all written before the event goes out, so a tracker woken by m_onRecordedEv
    // reads the new values.
    for (const std::string& id : entry.m_recordIds) Record(id, set, ev);
    BroadcastEvent(entry.m_onRecordedEv);
  }
  return false;
}

void PtdRecorderBase::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  out.Add(m_recordEvs);
}

void PtdRecorderBase::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_recordEvs", m_recordEvs);
}

void PtdRecordNumber::Record(const std::string& recordId, SaveObjectData& saveObjectData,
                             const BaseSenderEv&) {
  std::int32_t count = 0;
  // Missing or not a number: the count starts again at 1.
  if (!saveObjectData.TryGetInt(recordId, count)) count = 0;
  // The count comes from the saved file: at its largest it stays there instead of wrapping.
  if (count < std::numeric_limits<std::int32_t>::max()) ++count;
  // A stored 4 becomes 5. The new count goes back under the same id.
  saveObjectData.InsertPair(KVData(recordId, count));
}

void PtdRecordString::Record(const std::string& recordId, SaveObjectData& saveObjectData,
                             const BaseSenderEv& ev) {
  saveObjectData.InsertPair(KVData(recordId, ev.m_eventId));
}

// ---- trackers ----

void PtdTrackerBase::InitComponent(Core::ISceneStarter* sceneStarter,
                                   IGameController* gameController) {
  PtdComponentActive::InitComponent(sceneStarter, gameController);
  m_persister = FindPersister(sceneStarter, *GetNode());
}

void PtdTrackerBase::OnStartGame() { Track(); }

bool PtdTrackerBase::OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) {
  PtdComponentActive::OnReceiveEvent(ev, scope);
  if (!IsActive() || !FirstMatch(m_shouldTrackEvs, ev, scope)) return false;
  // The event only starts the tracking: whichever entry matched, the whole list of tracked records
  // is gone through.
  Track();
  return true;
}

void PtdTrackerBase::ListReceivers(Listening& out) const {
  PtdComponentActive::ListReceivers(out);
  // The tracked entries are not listed, because they name records to read and not events to wait
  // for.
  out.Add(m_shouldTrackEvs);
}

SaveObjectData* PtdTrackerBase::RecordSet(const TrackerEv& tracked) const {
  if (!m_persister) return nullptr;
  return tracked.m_isTemporary ? &m_persister->GetTemp() : &m_persister->GetRecord();
}

void PtdTrackerBase::Reflect(Platform::FieldVisitor& v) {
  PtdComponentActive::Reflect(v);
  v("m_shouldTrackEvs", m_shouldTrackEvs);
}

void PtdTrackNumber::Track() {
  for (const TrackNumberEv& tracked : m_trackEvs) {
    SaveObjectData* set = RecordSet(tracked);
    std::int32_t value = 0;
    // Reaching the threshold is enough: with 3, a value of 2 is passed over and 3 goes on. A
    // missing record is passed over even when the threshold is 0.
    if (!set || !set->TryGetInt(tracked.m_recordId, value) || value < tracked.m_threshold) continue;
    if (tracked.m_isRepeatable) {
      BroadcastEvent(tracked.m_onDoneEv);
      continue;
    }
    // A set was found above, so m_persister cannot be null here.
    SaveObjectData& processed = m_persister->GetProcessedRecord();
    std::int32_t done = 0;
    if (processed.TryGetInt(tracked.m_recordId, done)) continue;
    // The mark is written before the event is sent, so if that event leads to another Track, the
    // record is found as processed and is not sent twice.
    processed.InsertPair(KVData(tracked.m_recordId, value));
    BroadcastEvent(tracked.m_onDoneEv);
  }
}

void PtdTrackNumber::Reflect(Platform::FieldVisitor& v) {
  PtdTrackerBase::Reflect(v);
  v("m_trackEvs", m_trackEvs);
}

void PtdTrackString::Track() {
  for (const TrackerEv& tracked : m_trackEvs) {
    SaveObjectData* set = RecordSet(tracked);
    std::string value;
    // An id with nothing recorded sends nothing. No mark is kept, so a recorded string is sent
    // again at each track.
    if (set && set->TryGetString(tracked.m_recordId, value))
      BroadcastEvent(BaseSenderEv(std::string(), value));
  }
}

void PtdTrackString::Reflect(Platform::FieldVisitor& v) {
  PtdTrackerBase::Reflect(v);
  v("m_trackEvs", m_trackEvs);
}

}  // namespace Halvane::Pretend
