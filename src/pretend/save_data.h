#pragma once
// What the pretend scenes remember: per scene, one key/value record per saveable object; the
// record stores of the recorders and trackers; and the sound-effect volume. All of it is
// written as one JSON record (the members are the fields below, in order).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/reflect.h"

namespace Halvane::Pretend {

// One pair of text. Whole numbers are stored as their decimal text, flags as 1 or 0.
class KVData {
 public:
  KVData() = default;
  explicit KVData(std::string key) : k(std::move(key)) {}
  KVData(std::string key, std::string value) : k(std::move(key)), v(std::move(value)) {}
  KVData(std::string key, const char* value) : k(std::move(key)), v(value) {}
  KVData(std::string key, std::int32_t value) : k(std::move(key)), v(std::to_string(value)) {}

  void Add(std::int32_t value) { v = std::to_string(value); }
  void Add(std::string value) { v = std::move(value); }

  void Reflect(Platform::FieldVisitor& visitor);

  std::string k;
  std::string v;
};

// The key/value record of one object (or of one record store). Keys and values are compared
// by length and ignoring letter case. A key may occur more than once; the single-value
// operations see only its first pair.
class SaveObjectData {
 public:
  SaveObjectData() = default;
  explicit SaveObjectData(std::string theId) : id(std::move(theId)) {}

  std::int32_t Count() const { return static_cast<std::int32_t>(kv.size()); }
  void Clear() { kv.clear(); }

  // Appends, even when the key is there already.
  void AddPair(KVData data);
  // The first pair of that key takes the value; appended when the key is not there.
  // Use this for every key that holds one value.
  void InsertPair(KVData data);
  // Removes the first pair of that key, if any.
  void RemovePair(std::string_view key);

  bool TryGetPair(std::string_view key, KVData& pair) const;
  bool TryGetPairWithValue(std::string_view key, std::string_view value, KVData& pair) const;
  // Appends (key, value) unless exactly that pair is there: keys with several values.
  void AddPairWithValue(std::string key, std::string value);
  bool RemovePairWithValue(std::string_view key, std::string_view value);

  // The first pair's value; empty and false when the key is absent.
  bool TryGetString(std::string_view key, std::string& value) const;
  // The first pair's value as a decimal whole number. Absent key: false and -1; a value that
  // is not a whole number: false and 0.
  bool TryGetInt(std::string_view key, std::int32_t& value) const;
  // The values of every pair of that key, in pair order.
  std::vector<std::string> GetStrings(std::string_view key) const;

  void Reflect(Platform::FieldVisitor& visitor);

  std::string id;
  std::vector<KVData> kv;

 private:
  const KVData* Find(std::string_view key) const;
};

// The key texts of the saved pairs. Where a key belongs to one behaviour, the behaviour's
// component id follows the text directly ("active" + "2" is active2).
struct SaveKeys {
  static constexpr const char* Record = "rec";
  static constexpr const char* ProcessedRecord = "processed_rec";
  static constexpr const char* Temp = "temporary";
  static constexpr const char* PosX = "x";
  static constexpr const char* PosY = "y";
  static constexpr const char* IsActive = "active";
  static constexpr const char* Parent = "parent";
  static constexpr const char* ColliderArea = "collider_area";
  static constexpr const char* StickToOther = "stick_to_other";
  static constexpr const char* ArrayableKey = "array_key";
  static constexpr const char* ArrayableValue = "array_value";
  static constexpr const char* ArrayableSelectKey = "select_key";
  static constexpr const char* LastPlayedTween = "last_tween";
  static constexpr const char* PoolableRelease = "pool_release";
  static constexpr const char* TappableIndex = "tap_idx";
  // Saved in mid-air: it falls again once loaded.
  static constexpr const char* Falling = "falling";
  // Swallowed for good (nothing brings it back): it stays gone once loaded.
  static constexpr const char* Swallowed = "swallowed";
};

// The saved objects of one scene. A record is shared with the object that owns it: behaviours
// write into the object's record as their state changes, and a save lists the same records.
class SceneData {
 public:
  SceneData() = default;
  explicit SceneData(std::string sceneId) : m_sceneId(std::move(sceneId)) {}

  void Reflect(Platform::FieldVisitor& v);

  std::string m_sceneId;
  std::vector<std::shared_ptr<SaveObjectData>> m_saveables;
};

class PtdPersisterData {
 public:
  void Reflect(Platform::FieldVisitor& v);

  float m_soundVolume = 1.f;
  std::vector<SceneData> m_sceneData;
  SaveObjectData m_records{SaveKeys::Record};
  SaveObjectData m_processedRecords{SaveKeys::ProcessedRecord};
};

}  // namespace Halvane::Pretend
