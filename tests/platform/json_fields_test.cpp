/*
 * Checks how records that list their members in a Reflect method turn into JSON text and come
 * back. A record hands each member by reference to a FieldVisitor, so one Reflect serves
 * ToJsonText, FromJsonText and the writer and reader classes used directly at the end. The tests
 * fix the exact text, the lossless round trip, and what a record keeps when the text is partial,
 * of the wrong type or no object. The last part covers links to scene objects, which plain records
 * write as null and which subclasses can give a form by overriding a hook.
 */
#include "platform/json_fields.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/json_visitors.h"

using Platform::Color;
using Platform::FieldVisitor;
using Platform::FromJsonText;
using Platform::ToJsonText;
using Platform::Vec2;
using Platform::Vec3;

namespace {

// The gap in the values matters: Green must be written as 2, its underlying value, where a
// position in the list would give 1.
enum class Shade { Red = 0, Green = 2 };

struct Pair {
  std::string k;
  std::string v;
  bool operator==(const Pair&) const = default;
  void Reflect(FieldVisitor& f) {
    f("k", k);
    f("v", v);
  }
};

// Holds one member of each supported kind. Many defaults are neither zero nor empty, so a test can
// tell a member that kept its value from one that was reset. Equality is defaulted and therefore
// covers a new member by itself, but Reflect has to be extended by hand.
struct Sample {
  bool m_on = true;
  std::int32_t m_count = 7;
  std::int64_t m_big = 1;
  float m_ratio = 0.5f;
  double m_precise = 0.25;
  std::string m_name = "basket";
  Shade m_shade = Shade::Green;
  Vec2 m_at{1.5f, -2.f};
  Vec3 m_depth;
  Color m_tint;
  Pair m_pair;
  std::vector<Pair> m_pairs;
  std::vector<std::string> m_words;
  std::vector<float> m_numbers;
  std::vector<bool> m_flags;
  bool operator==(const Sample&) const = default;

  // The order of these calls is the order of the members in the written text, which the first test
  // compares literally.
  void Reflect(FieldVisitor& f) {
    f("m_on", m_on);
    f("m_count", m_count);
    f("m_big", m_big);
    f("m_ratio", m_ratio);
    f("m_precise", m_precise);
    f("m_name", m_name);
    f("m_shade", m_shade);
    f("m_at", m_at);
    f("m_depth", m_depth);
    f("m_tint", m_tint);
    f("m_pair", m_pair);
    f("m_pairs", m_pairs);
    f("m_words", m_words);
    f("m_numbers", m_numbers);
    f("m_flags", m_flags);
  }
};

// Has no equality operator, because the float tests compare bits or exact text.
struct OneFloat {
  float m_value = 0.f;
  void Reflect(FieldVisitor& f) { f("m_value", m_value); }
};

}  // namespace

TEST(JsonFields, CompactObjectInDeclarationOrder) {
  Sample sample;
  sample.m_pairs = {{"x", "12"}, {"parent", ""}};
  sample.m_words = {"milk"};
  sample.m_numbers = {0.1f, -3.f};
  sample.m_flags = {true, false};
  EXPECT_EQ(
      ToJsonText(sample),
      "{\"m_on\":true,\"m_count\":7,\"m_big\":1,\"m_ratio\":0.5,\"m_precise\":0.25,"
      "\"m_name\":\"basket\",\"m_shade\":2,\"m_at\":{\"x\":1.5,\"y\":-2.0},"
      "\"m_depth\":{\"x\":0.0,\"y\":0.0,\"z\":0.0},"
      "\"m_tint\":{\"r\":1.0,\"g\":1.0,\"b\":1.0,\"a\":1.0},\"m_pair\":{\"k\":\"\",\"v\":\"\"},"
      "\"m_pairs\":[{\"k\":\"x\",\"v\":\"12\"},{\"k\":\"parent\",\"v\":\"\"}],"
      "\"m_words\":[\"milk\"],\"m_numbers\":[0.1,-3.0],\"m_flags\":[true,false]}");
}

TEST(JsonFields, ARecordReadBackIsEqual) {
  Sample written;
  written.m_on = false;
  written.m_count = std::numeric_limits<std::int32_t>::min();
  // This value has more digits than a double can hold, so it survives only if integers never pass
  // through floating point.
  written.m_big = std::numeric_limits<std::int64_t>::max();
  written.m_ratio = 1.f / 3.f;
  written.m_precise = 0.1;
  // A two-byte UTF-8 letter, quotes, a backslash and a line break: the last three have to be
  // escaped in the text.
  written.m_name = "Gr\xC3\xBCn \"quoted\" \\ \n";
  written.m_shade = Shade::Red;
  // Negative zero and the smallest positive float, the two values a careless conversion would turn
  // into plain zero.
  written.m_at = {-0.f, 1e-45f};
  written.m_depth = {1.f, 2.f, 3.f};
  written.m_tint = {0.2f, 0.4f, 0.6f, 0.8f};
  written.m_pair = {"", ""};
  written.m_pairs = {{"tap_idx3", "-3"}, {"", ""}};
  written.m_words = {"", "eggs"};
  written.m_numbers = {};
  written.m_flags = {false};

  Sample read;
  read.m_words = {"stale"};  // lists are replaced, not appended to
  ASSERT_TRUE(FromJsonText(ToJsonText(written), read));
  EXPECT_EQ(read, written);
  // Equality treats -0 and 0 as the same, so the sign needs a check of its own.
  EXPECT_TRUE(std::signbit(read.m_at.x));
}

TEST(JsonFields, UnknownMembersAreIgnoredAndMissingOnesKeepTheirValues) {
  Sample read;
  ASSERT_TRUE(FromJsonText(
      "{\"m_extra\":[1,{\"a\":null}],\"m_count\":3,\"m_pair\":{\"v\":\"kept\",\"zz\":1},"
      "\"m_at\":{\"y\":4}}",
      read));
  // Starts from the defaults, so m_at.x must still be 1.5 although the text holds an m_at object
  // with only y. The whole number 4 is accepted for a float.
  Sample expected;
  expected.m_count = 3;
  expected.m_pair.v = "kept";
  expected.m_at.y = 4.f;
  EXPECT_EQ(read, expected);
}

// A member of the wrong JSON type keeps its value, the others are still read, and the read
// reports the record as damaged.
TEST(JsonFields, AMemberOfTheWrongTypeMarksTheRecordDamaged) {
  // Some of these are numbers that do not fit: 4294967296 is 2^32 and too big for 32 bits, 1e39 is
  // above the largest float, and 1e3 is refused for an integer because of its exponent form,
  // though its value is whole. Damage inside a nested object, as in m_at, counts for the whole
  // record.
  const char* const wrong[] = {
      "\"m_on\":1",
      "\"m_count\":\"3\"",
      "\"m_count\":1.5",
      "\"m_count\":4294967296",
      "\"m_big\":1e3",
      "\"m_ratio\":\"0.5\"",
      "\"m_ratio\":1e39",
      "\"m_precise\":true",
      "\"m_name\":5",
      "\"m_name\":null",
      "\"m_shade\":\"Red\"",
      "\"m_at\":[1,2]",
      "\"m_at\":{\"x\":\"1\"}",
      "\"m_pair\":[]",
      "\"m_pairs\":{}",
      "\"m_words\":\"milk\"",
  };
  for (const char* member : wrong) {
    SCOPED_TRACE(member);
    Sample read;
    // The valid m_tint comes after the wrong member, so its new alpha shows that reading went on
    // past the damage.
    EXPECT_FALSE(FromJsonText(std::string("{") + member + ",\"m_tint\":{\"a\":0.5}}", read));
    Sample expected;
    expected.m_tint.a = 0.5f;
    EXPECT_EQ(read, expected);
  }
  // Elements of the wrong type inside a list.
  for (const char* member :
       {"\"m_pairs\":[5]", "\"m_words\":[1]", "\"m_numbers\":[\"1\"]", "\"m_flags\":[0]"}) {
    SCOPED_TRACE(member);
    Sample read;
    // Only the damage report is checked here; what the list holds afterwards is left open.
    EXPECT_FALSE(FromJsonText(std::string("{") + member + "}", read));
  }
}

TEST(JsonFields, TextThatIsNoObjectIsRefusedAndChangesNothing) {
  // The last text has a complete object and one brace too many. m_count must stay 7, so nothing
  // may be applied before the whole text has parsed.
  for (const char* text :
       {"", "   ", "{\"m_count\":", "not json", "[1,2]", "7", "null", "{\"m_count\":3}}"}) {
    SCOPED_TRACE(text);
    Sample read;
    EXPECT_FALSE(FromJsonText(text, read));
    EXPECT_EQ(read, Sample{});
  }
}

TEST(JsonFields, FloatsReadBackBitIdenticalFromTheirShortestText) {
  struct Case {
    float value;
    const char* text;
  };
  // The text is the shortest that gives the same float. Widened to a double first, 0.1f would come
  // out as 0.10000000149011612. Whole numbers keep a ".0".
  const Case cases[] = {
      {0.1f, "{\"m_value\":0.1}"},
      {1.f, "{\"m_value\":1.0}"},
      {-0.f, "{\"m_value\":-0.0}"},
      {0.3f, "{\"m_value\":0.3}"},
      {std::numeric_limits<float>::max(), "{\"m_value\":3.4028235e+38}"},
      {std::numeric_limits<float>::denorm_min(), "{\"m_value\":1e-45}"},
  };
  for (const Case& c : cases) {
    OneFloat written{c.value};
    EXPECT_EQ(ToJsonText(written), c.text);
  }

  // The seed is fixed, so each run tests the same values. The first four are picked by hand: the
  // smallest normal float, the next one above 1, an ordinary fraction and a negative subnormal.
  std::mt19937 bits(12345);
  std::vector<float> values = {std::numeric_limits<float>::min(), std::nextafter(1.f, 2.f),
                               123456.789f, -7.006492e-45f};
  while (values.size() < 20000) {
    // Random bit patterns reach all exponents, unlike random numbers from a range. Infinities and
    // NaNs are dropped because they are written as null.
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    if (std::isfinite(value)) values.push_back(value);
  }
  for (const float value : values) {
    OneFloat written{value};
    OneFloat read{42.f};
    ASSERT_TRUE(FromJsonText(ToJsonText(written), read));
    ASSERT_EQ(std::bit_cast<std::uint32_t>(read.m_value), std::bit_cast<std::uint32_t>(value))
        << ToJsonText(written);
  }
}

TEST(JsonFields, NonFiniteFloatsWriteNullAndReadBackAsNoValue) {
  OneFloat written{std::numeric_limits<float>::infinity()};
  EXPECT_EQ(ToJsonText(written), "{\"m_value\":null}");
  // Starts at 2 to show that null leaves a float alone and is no damage, whereas null for the
  // string m_name is.
  OneFloat read{2.f};
  EXPECT_TRUE(FromJsonText(ToJsonText(written), read));
  EXPECT_EQ(read.m_value, 2.f);
}

TEST(JsonFields, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  Sample sample;
  // The literal is split because "\xFFb" would be read as one longer hex escape.
  sample.m_name =
      "a\xFF"
      "b";
  Sample read;
  ASSERT_TRUE(FromJsonText(ToJsonText(sample), read));
  // The bytes EF BF BD are U+FFFD in UTF-8; the one bad byte becomes one such character and its
  // neighbours stay.
  EXPECT_EQ(read.m_name,
            "a\xEF\xBF\xBD"
            "b");
}

namespace {

// Counts the attempts to assign a node, so a test can show that reading a record makes none.
class FakeReference : public Platform::ReferenceField {
 public:
  Platform::Node* CurrentNode() const override { return nullptr; }
  bool AssignFromNode(Platform::Node*) override {
    ++assigned;
    return false;
  }
  const char* TargetTypeName() const override { return "Node"; }
  int assigned = 0;
};

// m_after follows the links to show that the visitor carries on after them.
struct Linked {
  FakeReference m_ref;
  const Platform::NodeTemplate* m_template = nullptr;
  const Platform::Sprite* m_sprite = nullptr;
  std::int32_t m_after = 0;
  void Reflect(FieldVisitor& f) {
    f.Reference("m_ref", m_ref);
    f("m_template", m_template);
    f("m_sprite", m_sprite);
    f("m_after", m_after);
  }
};

// Stands for a template of the scene loader; only its address is used.
const char g_milkTemplate = 0;
const auto* const kMilk = reinterpret_cast<const Platform::NodeTemplate*>(&g_milkTemplate);

// What the scene loader does: give templates a form of their own through the hooks.
class NamedTemplateWriter : public Platform::JsonFieldWriter {
 public:
  using JsonFieldWriter::JsonFieldWriter;
  void Template(const char* name, const Platform::NodeTemplate*& value) override {
    // Any template but kMilk, a null one included, is written as null.
    Put(name, value == kMilk ? Platform::Json("items/milk") : Platform::Json(nullptr));
  }
};

class NamedTemplateReader : public Platform::JsonFieldReader {
 public:
  using JsonFieldReader::JsonFieldReader;
  void Template(const char* name, const Platform::NodeTemplate*& value) override {
    // Take can give a null pointer, so it is tested before the comparison. A name that is not
    // known leaves the value as it was.
    const Platform::Json* node = Take(name);
    if (node && *node == "items/milk") value = kMilk;
  }
};

}  // namespace

TEST(JsonFields, SceneLinksAreNullInRecordsAndTheHooksCanGiveThemAForm) {
  Linked linked;
  linked.m_template = kMilk;
  linked.m_after = 5;
  // m_template is set here and is still written as null, since the plain writer has no name for
  // it.
  EXPECT_EQ(ToJsonText(linked),
            "{\"m_ref\":null,\"m_template\":null,\"m_sprite\":null,\"m_after\":5}");

  Linked read;
  // The links hold a string and a number, yet the read succeeds: their JSON is ignored whatever
  // its type and does not count as damage.
  ASSERT_TRUE(
      FromJsonText("{\"m_ref\":\"a/b\",\"m_template\":\"items/milk\",\"m_sprite\":7,"
                   "\"m_after\":5}",
                   read));
  EXPECT_EQ(read.m_ref.assigned, 0);
  EXPECT_EQ(read.m_template, nullptr);
  EXPECT_EQ(read.m_after, 5);

  Platform::Json json;
  NamedTemplateWriter writer(json);
  linked.Reflect(writer);
  EXPECT_EQ(json.dump(),
            "{\"m_ref\":null,\"m_template\":\"items/milk\",\"m_sprite\":null,"
            "\"m_after\":5}");
  // Reads the Json that the writer has just filled, so this is a full round trip through both
  // hooks.
  NamedTemplateReader reader(json);
  Linked loaded;
  loaded.Reflect(reader);
  EXPECT_FALSE(reader.Damaged());
  EXPECT_EQ(loaded.m_template, kMilk);
}
