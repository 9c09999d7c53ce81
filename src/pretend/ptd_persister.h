#pragma once
// The persister of the pretend scenes: every scene's saved objects, the record stores and
// the sound-effect volume, in "ptddata.txt". The record lives in memory for the whole run;
// the file is written at first run and by Save.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/persister.h"
#include "platform/node_script.h"
#include "pretend/save_data.h"

namespace Halvane::Pretend {

class PtdPersister : public Platform::NodeScript,
                     public Serialization::Persister<PtdPersisterData> {
 public:
  static constexpr const char* FileName = "ptddata.txt";
  static constexpr const char* MissingLog = "ptd data doesnt exist, create new";

  PtdPersister();

  // Loads the file (or creates and writes the defaults), then starts empty temporary records.
  void Init(Serialization::IDataSerializer& serializer) override;

  float SoundVolume() const { return m_data.m_soundVolume; }
  // Reaches the file at the next save.
  void SetSoundVolume(float volume) { m_data.m_soundVolume = volume; }

  // Selects the entry of scene `id` (ignoring letter case; the last one when several match),
  // and appends an empty entry when there is none.
  void SetSceneData(const std::string& id);
  // The selected scene's first record of the object with exactly this id: the stored record
  // itself. Null when there is none or no scene is selected.
  std::shared_ptr<SaveObjectData> GetObjectData(std::string_view id) const;
  // Empties the selected scene's list.
  void ClearSaveables();
  // Appends to the selected scene's list.
  void SetObjectData(std::shared_ptr<SaveObjectData> data);

  SaveObjectData& GetRecord() { return m_data.m_records; }
  SaveObjectData& GetProcessedRecord() { return m_data.m_processedRecords; }
  // Records that live only while the application runs; never written.
  SaveObjectData& GetTemp() { return m_temp; }

  // Empty scene list and fresh record stores; the volume stays. The selected scene stays
  // selected: its entry comes back, empty, when it is next written.
  void FlushSaveObjects();

 private:
  SceneData* CurScene();
  const SceneData* CurScene() const;
  // The selected scene's entry, appended when the list lost it.
  SceneData* CurSceneForWriting();

  std::optional<std::string> m_curSceneId;
  std::optional<std::size_t> m_curSceneData;  // index into m_data.m_sceneData
  SaveObjectData m_temp{SaveKeys::Temp};
};

// When a scene's saved state has changed and come to rest: a scene is saved a short time after
// what it would save stops changing, so a killed program or a closed tab loses at most that
// short time. What is saved is polled rather than announced, so every kind of change counts
// (a drop, a stick, a tap that switches a picture) and a grocery in flight, which changes its
// place at every poll, is saved only once it lands.
class SaveSchedule {
 public:
  static constexpr float SettleSeconds = 0.5f;
  static constexpr float PollSeconds = 0.1f;

  // Starts from what was just loaded or saved: nothing is due.
  void Reset(std::string saved);
  // Advances the clock; true when a save is due now. `current` tells what would be saved
  // now; it is asked at most once a poll.
  template <class Current>
  bool Update(float dt, Current&& current) {
    m_sincePoll += dt;
    m_sinceChange += dt;
    if (m_sincePoll < PollSeconds) return false;
    m_sincePoll = 0.f;
    return Seen(current());
  }
  // What a save wrote.
  void Saved(std::string saved) { Reset(std::move(saved)); }

  // The saved objects' records and the record stores, as one text to compare.
  static std::string Fingerprint(const std::vector<std::shared_ptr<SaveObjectData>>& objects,
                                 const SaveObjectData& records,
                                 const SaveObjectData& processedRecords);

 private:
  bool Seen(std::string now);

  std::string m_saved;
  std::string m_last;
  float m_sincePoll = 0.f;
  float m_sinceChange = 0.f;
};

}  // namespace Halvane::Pretend
