#pragma once
// The saved files that the reliability tests put through crashes and damage, and a filler
// that gives a record contents that depend on a generation number.
//
// Until the game's own persisters exist, stand-ins of the same shapes take their places in
// SavedFileKinds; each real persister then replaces its stand-in in that one list.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/persister.h"
#include "every_kind_record.h"
#include "platform/json_fields.h"
#include "platform/reflect.h"

namespace Reliability {

struct KeyValue {
  std::string k;
  std::string v;
  void Reflect(Platform::FieldVisitor& f) {
    f("k", k);
    f("v", v);
  }
};

struct ObjectRecord {
  std::string id;
  std::vector<KeyValue> kv;
  void Reflect(Platform::FieldVisitor& f) {
    f("id", id);
    f("kv", kv);
  }
};

struct SceneRecord {
  std::string m_sceneId;
  std::vector<ObjectRecord> m_objects;
  void Reflect(Platform::FieldVisitor& f) {
    f("m_sceneId", m_sceneId);
    f("m_objects", m_objects);
  }
};

// Scenes of object records and two stores of named values, as the pretend-play state.
struct SceneStateRecord {
  float m_soundVolume = 1.f;
  std::vector<SceneRecord> m_scenes;
  ObjectRecord m_records{"rec", {}};
  ObjectRecord m_processedRecords{"processed_rec", {}};
  void Reflect(Platform::FieldVisitor& f) {
    f("m_soundVolume", m_soundVolume);
    f("m_scenes", m_scenes);
    f("m_records", m_records);
    f("m_processedRecords", m_processedRecords);
  }
};

struct CounterRecord {
  bool m_stopRateGame = false;
  std::int32_t m_counter = 0;
  void Reflect(Platform::FieldVisitor& f) {
    f("m_stopRateGame", m_stopRateGame);
    f("m_counter", m_counter);
  }
};

struct FlagRecord {
  bool m_firstStart = true;
  void Reflect(Platform::FieldVisitor& f) { f("m_firstStart", m_firstStart); }
};

struct Icon {
  std::string img;
  std::string url;
  void Reflect(Platform::FieldVisitor& f) {
    f("img", img);
    f("url", url);
  }
};

struct IconListsRecord {
  std::vector<Icon> banners;
  std::vector<Icon> popups;
  void Reflect(Platform::FieldVisitor& f) {
    f("banners", banners);
    f("popups", popups);
  }
};

template <class T>
class StandIn : public Halvane::Serialization::Persister<T> {
 protected:
  using Halvane::Serialization::Persister<T>::Persister;
};

struct SceneStatePersister : StandIn<SceneStateRecord> {
  SceneStatePersister() : StandIn("ptddata.txt", "ptd data doesnt exist, create new") {}
};
struct CounterPersister : StandIn<CounterRecord> {
  CounterPersister() : StandIn("ratedata.txt") {}
};
struct FlagPersister : StandIn<FlagRecord> {
  FlagPersister() : StandIn("privacypolicy.txt") {}
};
struct IconListsPersister : StandIn<IconListsRecord> {
  IconListsPersister() : StandIn("crosspromo.txt") {}
};
struct EveryKindPersister : StandIn<Fuzz::EveryKindRecord> {
  EveryKindPersister() : StandIn("everykind.txt") {}
};

// Every saved file: a default-constructible persister with Data() and FileName().
using SavedFileKinds = ::testing::Types<SceneStatePersister, CounterPersister, FlagPersister,
                                        IconListsPersister, EveryKindPersister>;

// Sets every field to a value drawn from (generation, field number): two generations differ
// in their values and in the lengths of their texts and lists. Arrays get one to three
// elements (none below the third level), so every member is present at least once.
class GenerationFiller final : public Platform::FieldVisitor {
 public:
  explicit GenerationFiller(std::uint64_t generation) : m_generation(generation) {}

  bool IsLoading() const override { return true; }
  void Bool(const char*, bool& value) override { value = Next() % 2 == 0; }
  // Enumerations in records have a fixed underlying type, so any value is a defined one.
  void Int(const char*, std::int32_t& value) override {
    value = static_cast<std::int32_t>((m_generation * 8 + Next() % 8) % 1000000);
  }
  void Int64(const char*, std::int64_t& value) override {
    value = static_cast<std::int64_t>(m_generation * 1000 + Next() % 1000);
  }
  // Multiples of 1/8 are exact in binary, so they compare equal after a round trip.
  void Float(const char*, float& value) override { value = static_cast<float>(Next() % 8192) / 8.f; }
  void Double(const char*, double& value) override { value = static_cast<double>(Next() % 65536) / 16.0; }
  void String(const char*, std::string& value) override {
    value = "g" + std::to_string(m_generation) + std::string(Next() % 12, 'x');
  }
  void Vector2(const char*, Platform::Vec2& value) override {
    Float(nullptr, value.x);
    Float(nullptr, value.y);
  }
  void Vector3(const char*, Platform::Vec3& value) override {
    Float(nullptr, value.x);
    Float(nullptr, value.y);
    Float(nullptr, value.z);
  }
  void Colour(const char*, Platform::Color& value) override {
    Float(nullptr, value.r);
    Float(nullptr, value.g);
    Float(nullptr, value.b);
    Float(nullptr, value.a);
  }
  void Reference(const char*, Platform::ReferenceField&) override {}
  void Template(const char*, const Platform::NodeTemplate*&) override {}
  void SpriteRef(const char*, const Platform::Sprite*&) override {}
  bool BeginArray(const char*, std::size_t& size) override {
    size = m_depth >= 3 ? 0 : 1 + Next() % 3;
    ++m_depth;
    return true;
  }
  void EndArray() override { --m_depth; }
  bool BeginObject(const char*) override { return true; }
  void EndObject() override {}

 private:
  // splitmix64 of the pair: small changes of either give unrelated values.
  std::uint64_t Next() {
    std::uint64_t z = m_generation * 0x9E3779B97F4A7C15ull + ++m_field * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  std::uint64_t m_generation;
  std::uint64_t m_field = 0;
  int m_depth = 0;
};

template <Platform::Reflectable T>
T Filled(std::uint64_t generation) {
  T record{};
  GenerationFiller filler(generation);
  record.Reflect(filler);
  return record;
}

// The saved text of a record; two records are the same state when their texts are equal.
template <Platform::Reflectable T>
std::string TextOf(T record) {
  return Platform::ToJsonText(record);
}

}  // namespace Reliability
