/*
 * Keeps the scene list with one scene selected, and decides when changed state is due for saving.
 * The selection is an id plus an index: reads go through the index alone, while a write can
 * rebuild a lost entry from the id. SaveSchedule works on text fingerprints, comparing each poll's
 * text with the previous one and with the last saved one.
 */
#include "pretend/ptd_persister.h"

#include <algorithm>
#include <utility>

#include "util/string_ext.h"

namespace Halvane::Pretend {

namespace {

// The entry at `index` of `scenes` (const or not); null when nothing valid is selected.
template <class Scenes>
auto* SelectedIn(Scenes& scenes, const std::optional<std::size_t>& index) {
  return index && *index < scenes.size() ? &scenes[*index] : nullptr;
}

}  // namespace

PtdPersister::PtdPersister() : Persister(FileName, MissingLog) {}

void PtdPersister::Init(Serialization::IDataSerializer& serializer) {
  Persister::Init(serializer);
  m_curSceneId.reset();
  m_curSceneData.reset();
  m_temp = SaveObjectData(SaveKeys::Temp);
}

void PtdPersister::SetSceneData(const std::string& id) {
  m_curSceneId = id;
  auto& scenes = m_data.m_sceneData;
  // Counting down makes the last match win; with three entries it visits 2, 1, 0, and an empty
  // list skips the loop.
  for (std::size_t i = scenes.size(); i-- > 0;) {
    if (StringExt::IsEqual(scenes[i].m_sceneId, id)) {
      m_curSceneData = i;
      return;
    }
  }
  scenes.emplace_back(id);
  m_curSceneData = scenes.size() - 1;
}

SceneData* PtdPersister::CurScene() { return SelectedIn(m_data.m_sceneData, m_curSceneData); }

const SceneData* PtdPersister::CurScene() const {
  return SelectedIn(m_data.m_sceneData, m_curSceneData);
}

SceneData* PtdPersister::CurSceneForWriting() {
  if (SceneData* scene = CurScene()) return scene;
  if (!m_curSceneId) return nullptr;
  SetSceneData(*m_curSceneId);
  return CurScene();
}

std::shared_ptr<SaveObjectData> PtdPersister::GetObjectData(std::string_view id) const {
  const SceneData* scene = CurScene();
  if (!scene) return nullptr;
  // Object ids are node names and compare exactly: two objects whose names differ only in
  // case must not share a record.
  const auto it = std::find_if(
      scene->m_saveables.begin(), scene->m_saveables.end(),
      [id](const std::shared_ptr<SaveObjectData>& data) { return data && data->id == id; });
  return it == scene->m_saveables.end() ? nullptr : *it;
}

void PtdPersister::ClearSaveables() {
  if (SceneData* scene = CurScene()) scene->m_saveables.clear();
}

void PtdPersister::SetObjectData(std::shared_ptr<SaveObjectData> data) {
  if (!data) return;
  if (SceneData* scene = CurSceneForWriting()) scene->m_saveables.push_back(std::move(data));
}

void PtdPersister::FlushSaveObjects() {
  m_data.m_sceneData.clear();
  m_data.m_records = SaveObjectData(SaveKeys::Record);
  m_data.m_processedRecords = SaveObjectData(SaveKeys::ProcessedRecord);
  // A stale index could point at another scene's entry once the list grows again.
  m_curSceneData.reset();
}

void SaveSchedule::Reset(std::string saved) {
  // Copied first, because the next line moves the text away.
  m_last = saved;
  m_saved = std::move(saved);
  m_sincePoll = 0.f;
  m_sinceChange = 0.f;
}

bool SaveSchedule::Seen(std::string now) {
  if (now != m_last) {
    m_last = std::move(now);
    m_sinceChange = 0.f;
    return false;
  }
  // A change seen at one poll is due at the first poll at least 0.5 s later that finds the same
  // text; a change that was undone equals m_saved and is not due.
  return m_last != m_saved && m_sinceChange >= SettleSeconds;
}

std::string SaveSchedule::Fingerprint(const std::vector<std::shared_ptr<SaveObjectData>>& objects,
                                      const SaveObjectData& records,
                                      const SaveObjectData& processedRecords) {
  std::string out;
  auto add = [&out](const SaveObjectData& data) {
    out += data.id;
    for (const KVData& pair : data.kv) {
      // The separators keep field borders in the text: without them key "a" with value "bc" would
      // read like key "ab" with value "c".
      out += '\x1f';
      out += pair.k;
      out += '=';
      out += pair.v;
    }
    out += '\x1e';
  };
  for (const auto& object : objects)
    if (object) add(*object);
  add(records);
  add(processedRecords);
  return out;
}

}  // namespace Halvane::Pretend
