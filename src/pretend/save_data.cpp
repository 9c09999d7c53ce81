/*
 * Implements the records as plain lists of text pairs searched from the front, so pair order
 * decides which of several equal keys counts. Single-value operations work on the first pair of a
 * key; the WithValue ones match key and value together, which lets one key hold a set. The Reflect
 * methods give the fields their stored names, and changing one of those strings cuts the field off
 * from data saved earlier.
 */
#include "pretend/save_data.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "util/string_ext.h"

namespace Halvane::Pretend {

namespace {

// Decimal text with an optional sign, in the 32-bit range; nothing else around it.
bool ParseWholeNumber(std::string_view text, std::int32_t& value) {
  // from_chars accepts a leading minus but no plus, so the plus is taken off first: "+7" becomes
  // 7.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // "+-5" is not a number.
    if (!text.empty() && text.front() == '-') return false;
  }
  std::int32_t parsed = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
  // Text left over after the digits ("12a") and numbers beyond 32 bits ("3000000000") both fail,
  // and value is then left untouched.
  if (ec != std::errc() || ptr != end || text.empty()) return false;
  value = parsed;
  return true;
}

// The first pair of `key`, as an iterator of `pairs` (const or not).
template <class Pairs>
auto FindPair(Pairs& pairs, std::string_view key) {
  return std::find_if(pairs.begin(), pairs.end(),
                      [key](const KVData& pair) { return StringExt::IsEqual(pair.k, key); });
}

}  // namespace

void KVData::Reflect(Platform::FieldVisitor& visitor) {
  visitor("k", k);
  visitor("v", v);
}

const KVData* SaveObjectData::Find(std::string_view key) const {
  const auto it = FindPair(kv, key);
  return it == kv.end() ? nullptr : &*it;
}

void SaveObjectData::AddPair(KVData data) { kv.push_back(std::move(data)); }

void SaveObjectData::InsertPair(KVData data) {
  const auto it = FindPair(kv, data.k);
  if (it != kv.end()) {
    // Only the value is replaced: the pair keeps its place and the spelling of its key, and later
    // pairs of the same key stay as they are.
    it->v = std::move(data.v);
    return;
  }
  kv.push_back(std::move(data));
}

void SaveObjectData::RemovePair(std::string_view key) {
  const auto it = FindPair(kv, key);
  // A second pair of the same key, if there is one, moves up and is what the next lookup finds.
  if (it != kv.end()) kv.erase(it);
}

bool SaveObjectData::TryGetPair(std::string_view key, KVData& pair) const {
  const KVData* found = Find(key);
  if (!found) return false;
  // The caller gets a copy, so changing it does not change the record. When the key is absent,
  // pair keeps what it held.
  pair = *found;
  return true;
}

bool SaveObjectData::TryGetPairWithValue(std::string_view key, std::string_view value,
                                         KVData& pair) const {
  for (const KVData& candidate : kv) {
    if (StringExt::IsEqual(candidate.k, key) && StringExt::IsEqual(candidate.v, value)) {
      pair = candidate;
      return true;
    }
  }
  return false;
}

void SaveObjectData::AddPairWithValue(std::string key, std::string value) {
  KVData existing;
  // The comparison ignores letter case, so adding "Red" where "red" is already stored under that
  // key changes nothing.
  if (TryGetPairWithValue(key, value, existing)) return;
  kv.emplace_back(std::move(key), std::move(value));
}

bool SaveObjectData::RemovePairWithValue(std::string_view key, std::string_view value) {
  const auto it = std::find_if(kv.begin(), kv.end(), [&](const KVData& pair) {
    return StringExt::IsEqual(pair.k, key) && StringExt::IsEqual(pair.v, value);
  });
  if (it == kv.end()) return false;
  // Removes one match only; equal pairs appended through AddPair need one call each.
  kv.erase(it);
  return true;
}

bool SaveObjectData::TryGetString(std::string_view key, std::string& value) const {
  const KVData* found = Find(key);
  value = found ? found->v : std::string();
  return found != nullptr;
}

bool SaveObjectData::TryGetInt(std::string_view key, std::int32_t& value) const {
  const KVData* found = Find(key);
  if (!found) {
    value = -1;
    return false;
  }
  // Set before parsing because a failed parse writes nothing: a stored "abc" gives false and 0,
  // which a caller can tell from the -1 of an absent key.
  value = 0;
  return ParseWholeNumber(found->v, value);
}

std::vector<std::string> SaveObjectData::GetStrings(std::string_view key) const {
  std::vector<std::string> values;
  for (const KVData& pair : kv) {
    if (StringExt::IsEqual(pair.k, key)) values.push_back(pair.v);
  }
  return values;
}

void SaveObjectData::Reflect(Platform::FieldVisitor& visitor) {
  visitor("id", id);
  visitor("kv", kv);
}

void SceneData::Reflect(Platform::FieldVisitor& v) {
  v("m_sceneId", m_sceneId);
  v("m_saveables", m_saveables);
}

void PtdPersisterData::Reflect(Platform::FieldVisitor& v) {
  v("m_soundVolume", m_soundVolume);
  v("m_sceneData", m_sceneData);
  v("m_records", m_records);
  v("m_processedRecords", m_processedRecords);
}

}  // namespace Halvane::Pretend
