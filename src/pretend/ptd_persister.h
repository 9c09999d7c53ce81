#pragma once
// The persister of the pretend scenes: every scene's saved objects, the record stores and
// the sound-effect volume, in "ptddata.txt". The record lives in memory for the whole run;
// the file is written at first run and by Save.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace Halvane::Pretend
