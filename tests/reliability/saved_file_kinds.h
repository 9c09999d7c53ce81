#pragma once
// The saved files that the reliability tests put through crashes and damage, and a filler
// that gives a record contents that depend on a generation number. A new saved file is one
// more entry in SavedFileKinds (and a SavedFile specialisation if it saves unusually).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/persister.h"
#include "core/persister_set.h"
#include "every_kind_record.h"
#include "periphery/cross_promo_persister.h"
#include "periphery/privacy_policy.h"
#include "periphery/rate_game.h"
#include "platform/json_fields.h"
#include "platform/reflect.h"
#include "pretend/ptd_persister.h"

namespace Reliability {

template <class T>
class StandIn : public Halvane::Serialization::Persister<T> {
 protected:
  using Halvane::Serialization::Persister<T>::Persister;
};

struct EveryKindPersister : StandIn<Fuzz::EveryKindRecord> {
  EveryKindPersister() : StandIn("everykind.txt") {}
};

// How the tests write a persister's record and read what it loaded. The usual persister keeps
// its record in Data() and writes it on SaveAll; the others say here how they differ.
template <class P>
struct SavedFile {
  using Record = typename P::Record;
  static void Save(P& persister, Halvane::Serialization::PersisterSet& set, const Record& record) {
    persister.Data() = record;
    set.SaveAll();
  }
  static const Record& Loaded(P& persister) { return persister.Data(); }
};

// Written at once by the one who changes it, not on SaveAll.
template <>
struct SavedFile<PrivacyPolicy::PrivacyPolicyPersister> {
  using Record = PrivacyPolicy::PrivacyPolicyPersisterData;
  static void Save(PrivacyPolicy::PrivacyPolicyPersister& persister,
                   Halvane::Serialization::PersisterSet&, const Record& record) {
    persister.Data() = record;
    persister.Save();
  }
  static const Record& Loaded(PrivacyPolicy::PrivacyPolicyPersister& persister) {
    return persister.Data();
  }
};

// A document replaces the kept one when it is accepted.
template <>
struct SavedFile<CrossPromo::CrossPromoPersister> {
  using Record = CrossPromo::CrossPromoPersisterData;
  static void Save(CrossPromo::CrossPromoPersister& persister,
                   Halvane::Serialization::PersisterSet&, Record record) {
    persister.ParseDownloaded(Platform::ToJsonText(record));
    persister.AcceptDownloaded();
  }
  static const Record& Loaded(CrossPromo::CrossPromoPersister& persister) {
    return persister.StoredData();
  }
};

// Every saved file of the game, and a record with a field of every kind.
using SavedFileKinds =
    ::testing::Types<Halvane::Pretend::PtdPersister, RateGameSystem::RatePersister,
                     PrivacyPolicy::PrivacyPolicyPersister, CrossPromo::CrossPromoPersister,
                     EveryKindPersister>;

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
  void Float(const char*, float& value) override {
    value = static_cast<float>(Next() % 8192) / 8.f;
  }
  void Double(const char*, double& value) override {
    value = static_cast<double>(Next() % 65536) / 16.0;
  }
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
