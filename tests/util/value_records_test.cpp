/*
 * Exercises small data records: random ranges, a duration and delay pair built from two ranges, a
 * bounded counter and a sprite entry. A range keeps its bounds as given until the first draw
 * clamps them and sets a flag, so its state before and after a draw differs. The counter remembers
 * a starting count for Reset. At the end a visitor lists the fields that each record's Reflect
 * presents.
 */
#include "util/value_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Halvane {
namespace {

TEST(RangeData, DrawsFromTheClampedHalfOpenRange) {
  struct Case {
    float min, max;
    float lowest, highest;  // the draws lie in [lowest, highest)
    bool single;            // every draw is exactly `lowest`
  };
  // Bounds are clamped to 0 and 1000: {-5, 2000} draws from [0, 1000), while {1200, 1500} puts
  // both bounds at 1000 and gives only that value.
  const Case cases[] = {
      {2.f, 2.f, 2.f, 2.f, true},         {1.f, 3.f, 1.f, 3.f, false},
      {5.f, 3.f, 5.f, 5.f, true},  // a maximum below the minimum collapses onto the minimum
      {-5.f, 2000.f, 0.f, 1000.f, false}, {1200.f, 1500.f, 1000.f, 1000.f, true},
  };
  for (const Case& c : cases) {
    RangeData range(c.min, c.max);
    // Each tracker starts at the opposite end, so the first draw replaces both.
    float smallest = c.highest, largest = c.lowest;
    for (int i = 0; i < 2000; ++i) {
      const float value = range.GetRand();
      if (c.single) {
        ASSERT_EQ(value, c.lowest) << c.min << ".." << c.max;
        // A collapsed range has lowest equal to highest, so the half-open check below could not
        // hold for it.
        continue;
      }
      ASSERT_GE(value, c.lowest) << c.min << ".." << c.max;
      ASSERT_LT(value, c.highest) << c.min << ".." << c.max;
      smallest = std::min(smallest, value);
      largest = std::max(largest, value);
    }
    if (!c.single) {
      // Spread over the whole range, not stuck at one end.
      const float quarter = (c.highest - c.lowest) / 4.f;
      // With even draws, the chance that 2000 of them all miss one quarter is 0.75 to the power
      // 2000, practically zero.
      EXPECT_LT(smallest, c.lowest + quarter) << c.min << ".." << c.max;
      EXPECT_GT(largest, c.highest - quarter) << c.min << ".." << c.max;
    }
  }
}

TEST(RangeData, ClampsOnlyOnce) {
  RangeData range(-5.f, 2000.f);
  EXPECT_FALSE(range.m_hasClamped);
  range.GetRand();
  EXPECT_EQ(range.m_min, 0.f);
  EXPECT_EQ(range.m_max, 1000.f);
  EXPECT_TRUE(range.m_hasClamped);

  // The flag is already set, so Clamp leaves the new bound alone although 5000 is above the limit.
  // Bounds changed after the first draw are not limited again.
  range.m_max = 5000.f;
  range.Clamp();
  EXPECT_EQ(range.m_max, 5000.f);
}

TEST(TimeData, TheFirstDrawClampsTheSharedRangesForEveryUser) {
  auto shared = std::make_shared<TimeData>(RangeData(-1.f, 4000.f), RangeData(3.f, 1.f));
  // Both pointers lead to one TimeData, so a draw through the first also changes the bounds the
  // second sees.
  std::shared_ptr<TimeData> firstUser = shared, secondUser = shared;
  firstUser->m_duration.GetRand();
  firstUser->m_delay.GetRand();
  EXPECT_EQ(secondUser->m_duration.m_min, 0.f);
  EXPECT_EQ(secondUser->m_duration.m_max, 1000.f);
  EXPECT_EQ(secondUser->m_delay.GetRand(), 3.f);

  // The plain-number forms are fixed ranges with no delay unless one is given.
  TimeData fixed(1.5f);
  EXPECT_EQ(fixed.m_duration.GetRand(), 1.5f);
  EXPECT_EQ(fixed.m_delay.GetRand(), 0.f);
  EXPECT_EQ(TimeData(0.4f, 0.25f).m_delay.GetRand(), 0.25f);
}

TEST(CapacityData, CountsUpToMaxAndDownToZero) {
  CapacityData bag(3);
  EXPECT_FALSE(bag.IsAny());
  EXPECT_TRUE(bag.Add());
  EXPECT_TRUE(bag.Add());
  EXPECT_TRUE(bag.Add());
  // A refused Add returns false and leaves the count at Max; Remove does the same at zero.
  EXPECT_FALSE(bag.Add());
  EXPECT_EQ(bag.Cur, 3);
  EXPECT_TRUE(bag.IsFull());
  bag.Reset();
  EXPECT_EQ(bag.Cur, 0);
  EXPECT_FALSE(bag.Remove());
  EXPECT_EQ(bag.Cur, 0);

  // The second argument is the starting count, and Reset returns to it rather than to zero.
  CapacityData started(5, 2);
  EXPECT_TRUE(started.Remove());
  EXPECT_TRUE(started.Remove());
  EXPECT_FALSE(started.IsAny());
  started.Reset();
  EXPECT_EQ(started.Cur, 2);
}

TEST(CapacityData, ACopyResetsToTheCountItWasTakenAt) {
  CapacityData original(5, 1);
  original.Add();
  original.Add();
  // The original started at 1 and now stands at 3. The copy takes 3 as its own starting count, so
  // Remove brings it to 2 and Reset back to 3.
  CapacityData copy(original);
  EXPECT_EQ(copy.Max, 5);
  copy.Remove();
  copy.Reset();
  EXPECT_EQ(copy.Cur, 3);

  CapacityData assigned(9);
  // Assignment follows the same rule and also replaces the old Max of 9. The source keeps its own
  // starting count of 1, as the last check shows.
  assigned = original;
  assigned.Reset();
  EXPECT_EQ(assigned.Max, 5);
  EXPECT_EQ(assigned.Cur, 3);
  original.Reset();
  EXPECT_EQ(original.Cur, 1);
}

// Lists what a reader visitor sees, as "kind name".
class FieldLister : public Platform::FieldVisitor {
 public:
  // The lister only reads: none of its overrides changes the value behind the reference it
  // receives.
  bool IsLoading() const override { return false; }
  void Bool(const char* name, bool&) override { Add("bool", name); }
  void Int(const char* name, std::int32_t&) override { Add("int", name); }
  void Int64(const char* name, std::int64_t&) override { Add("int64", name); }
  void Float(const char* name, float&) override { Add("float", name); }
  void Double(const char* name, double&) override { Add("double", name); }
  void String(const char* name, std::string&) override { Add("string", name); }
  void Vector2(const char* name, Platform::Vec2&) override { Add("vec2", name); }
  void Vector3(const char* name, Platform::Vec3&) override { Add("vec3", name); }
  void Colour(const char* name, Platform::Color&) override { Add("colour", name); }
  void Reference(const char* name, Platform::ReferenceField&) override { Add("ref", name); }
  void Template(const char* name, const Platform::NodeTemplate*&) override {
    Add("template", name);
  }
  void SpriteRef(const char* name, const Platform::Sprite*&) override { Add("sprite", name); }
  bool BeginArray(const char* name, std::size_t&) override {
    Add("array", name);
    return true;
  }
  // The "end" marks keep nesting visible in a flat list, for arrays and objects alike.
  void EndArray() override { m_fields.push_back("end"); }
  bool BeginObject(const char* name) override {
    Add("object", name);
    return true;
  }
  void EndObject() override { m_fields.push_back("end"); }

  std::vector<std::string> m_fields;

 private:
  void Add(const char* kind, const char* name) {
    // A null name is written as "-", since appending a null pointer to a string is undefined.
    m_fields.push_back(std::string(kind) + " " + (name ? name : "-"));
  }
};

template <class Record>
std::vector<std::string> FieldsOf(Record record) {
  // The record arrives by value, so temporaries can be passed and the visitor gets modifiable
  // fields without touching a caller's object.
  FieldLister lister;
  record.Reflect(lister);
  return lister.m_fields;
}

TEST(ValueRecords, ReflectTheirFieldsInDeclarationOrder) {
  using Fields = std::vector<std::string>;
  // The flag is visited along with the bounds, so a visitor that stores fields also records
  // whether clamping has happened.
  EXPECT_EQ(FieldsOf(RangeData()), (Fields{"float m_min", "float m_max", "bool m_hasClamped"}));
  // Each nested range adds its three fields between "object" and "end", which makes ten entries
  // for the pair.
  EXPECT_EQ(FieldsOf(TimeData()),
            (Fields{"object m_duration", "float m_min", "float m_max", "bool m_hasClamped", "end",
                    "object m_delay", "float m_min", "float m_max", "bool m_hasClamped", "end"}));
  // The starting count is visited too, not just the current one, so what Reset returns to is part
  // of the record's data.
  EXPECT_EQ(FieldsOf(CapacityData()), (Fields{"int Max", "int Cur", "int m_initCur"}));
  EXPECT_EQ(FieldsOf(SpriteData()), (Fields{"string m_id", "sprite m_sprite"}));
}

}  // namespace
}  // namespace Halvane
