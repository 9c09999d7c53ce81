#pragma once
// Recorders write facts into the pretend persister's record sets when events happen; trackers
// read them back, at scene start or on demand, and send events. The permanent records are
// saved with the pretend data, so what one scene records can change another scene later.
#include <string>
#include <vector>

#include "pretend/component.h"
#include "pretend/event_descriptors.h"

namespace Halvane::Pretend {

class PtdPersister;

class PtdRecorderBase : public PtdComponentActive {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  // Every matching record event writes each of its ids, then sends its recorded event. The
  // event stays free for other behaviours: the answer is always false.
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<RecordEv> m_recordEvs;

 protected:
  virtual void Record(const std::string& recordId, SaveObjectData& saveObjectData,
                      const BaseSenderEv& ev) = 0;

  PtdPersister* m_persister = nullptr;
};

// Counts: the number under the id grows by one.
class PtdRecordNumber : public PtdRecorderBase {
 protected:
  void Record(const std::string& recordId, SaveObjectData& saveObjectData,
              const BaseSenderEv& ev) override;
};

// The last event: its id is kept under the record id.
class PtdRecordString : public PtdRecorderBase {
 protected:
  void Record(const std::string& recordId, SaveObjectData& saveObjectData,
              const BaseSenderEv& ev) override;
};

class PtdTrackerBase : public PtdComponentActive {
 public:
  void InitComponent(Core::ISceneStarter* sceneStarter, IGameController* gameController) override;
  // Tracks once at every game start, active or not.
  void OnStartGame() override;
  bool OnReceiveEvent(const BaseSenderEv& ev, EventScope scope) override;
  void ListReceivers(Listening& out) const override;
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<BaseReceiverEv> m_shouldTrackEvs;

 protected:
  virtual void Track() = 0;
  // The temporary or the permanent set; null without a persister.
  SaveObjectData* RecordSet(const TrackerEv& tracked) const;

  PtdPersister* m_persister = nullptr;
};

// Sends an event once a counted record reaches its threshold: at every track when repeatable,
// otherwise once for the life of the saved data.
class PtdTrackNumber : public PtdTrackerBase {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<TrackNumberEv> m_trackEvs;

 protected:
  void Track() override;
};

// Sends the recorded event id again, with no sender id.
class PtdTrackString : public PtdTrackerBase {
 public:
  void Reflect(Platform::FieldVisitor& v) override;

  std::vector<TrackerEv> m_trackEvs;

 protected:
  void Track() override;
};

}  // namespace Halvane::Pretend
