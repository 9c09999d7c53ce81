/*
 * Checks the written reference of component types, from single fields up to the printed document.
 * DescribeFields walks an object's Reflect and yields rows of path, kind and default;
 * DescribeTypes does so for a whole registry, and TypeReference puts the result into text. Sample
 * and the types around it exist to hold awkward fields. Tests use registries of their own where
 * they can, because the global one may hold types added by other tests.
 */
#include "app/type_catalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/node_script.h"
#include "platform/type_registry.h"
#include "platform/ui_components.h"

namespace {

using Quillfern::App::DescribeFields;
using Quillfern::App::FieldRow;

// Fast is 3 although it is the second name, so a catalogue that wrote the position instead of the
// value would show 1 and fail.
enum class Pace { Slow = 0, Fast = 3 };

// A plain struct with no base class: having a Reflect is enough for it to be described as a nested
// object.
struct Leg {
  float m_length = 0.25f;
  std::vector<std::string> m_tags{"a"};
  void Reflect(Platform::FieldVisitor& v) {
    v("m_length", m_length);
    v("m_tags", m_tags);
  }
};

// One field of every kind, with defaults that are not the zero of their type.
class Sample : public Platform::NodeScript {
 public:
  bool m_on = true;
  Pace m_pace = Pace::Fast;
  // 0.3 has no exact float form, so printing it widened to double would show a tail of digits; the
  // row expects the short 0.3.
  float m_speed = 0.3f;
  double m_precise = 1e100;
  // Holds the two characters that cause trouble in the document: quotes, which need escaping in a
  // JSON string, and the bar, which would end a table cell.
  std::string m_label = "a|b \"c\"";
  Platform::Vec2 m_offset{1.5f, -2.f};
  Platform::Color m_tint{1.f, 0.5f, 0.f, 1.f};
  Platform::Image* m_image = nullptr;
  const Platform::Sprite* m_sprite = nullptr;
  const Platform::NodeTemplate* m_template = nullptr;
  std::vector<float> m_weights{1.f, 2.5f};
  // A vector of bool hands out proxies instead of references to its elements, so it needs handling
  // of its own in code that visits elements by reference.
  std::vector<bool> m_flags;
  std::vector<Leg> m_legs{Leg{}, Leg{}};
  std::vector<std::vector<int>> m_grid{{1}};
  Leg m_leg;
  // Left null on purpose. The expected rows still list the members of Leg with their defaults, so
  // the description cannot depend on the pointer being set.
  std::shared_ptr<Leg> m_spare;

  // The order of these calls is the order of the rows, and the test compares row by row, so a
  // field added here needs its row at the same place in Expected.
  void Reflect(Platform::FieldVisitor& v) override {
    v("m_on", m_on);
    v("m_pace", m_pace);
    v("m_speed", m_speed);
    v("m_precise", m_precise);
    v("m_label", m_label);
    v("m_offset", m_offset);
    v("m_tint", m_tint);
    v("m_image", m_image);
    v("m_sprite", m_sprite);
    v("m_template", m_template);
    v("m_weights", m_weights);
    v("m_flags", m_flags);
    v("m_legs", m_legs);
    v("m_grid", m_grid);
    v("m_leg", m_leg);
    v("m_spare", m_spare);
  }
};

// Adds nothing to Sample; it is there so that the reference has a type derived from another
// registered one.
class LateSample : public Sample {};

// A dot in a path leads to a member, and [] to an element of an array. Arrays of simple values
// have one row, while arrays of objects or arrays get further rows for a new element: m_grid
// defaults to [[1]], but its fresh inner array is []. Object rows leave the default blank, as
// their members carry it.
std::vector<FieldRow> Expected() {
  return {
      {"m_on", "bool", "true"},
      {"m_pace", "integer", "3"},
      {"m_speed", "number", "0.3"},
      {"m_precise", "number", "1e+100"},
      {"m_label", "string", "\"a|b \\\"c\\\"\""},
      {"m_offset", "vector [x, y]", "[1.5, -2.0]"},
      {"m_tint", "colour [r, g, b, a]", "[1.0, 0.5, 0.0, 1.0]"},
      {"m_image", "reference to Image", "null"},
      {"m_sprite", "sprite name", "null"},
      {"m_template", "template path", "null"},
      {"m_weights", "array of number", "[1.0, 2.5]"},
      {"m_flags", "array of bool", "[]"},
      // The defaults of the array, then what a new element holds.
      {"m_legs", "array of object",
       "[{\"m_length\": 0.25, \"m_tags\": [\"a\"]}, "
       "{\"m_length\": 0.25, \"m_tags\": [\"a\"]}]"},
      {"m_legs[].m_length", "number", "0.25"},
      {"m_legs[].m_tags", "array of string", "[\"a\"]"},
      {"m_grid", "array of array", "[[1]]"},
      {"m_grid[]", "array of integer", "[]"},
      {"m_leg", "object", ""},
      {"m_leg.m_length", "number", "0.25"},
      {"m_leg.m_tags", "array of string", "[\"a\"]"},
      {"m_spare", "object", ""},
      {"m_spare.m_length", "number", "0.25"},
      {"m_spare.m_tags", "array of string", "[\"a\"]"},
  };
}

TEST(TypeCatalogue, DescribesEveryKindOfFieldWithItsDefault) {
  Sample sample;
  const auto rows = DescribeFields(sample);
  const auto expected = Expected();
  // The loop indexes both lists with one counter, so unequal lengths must end the test first.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].path);
    EXPECT_EQ(rows[i].path, expected[i].path);
    EXPECT_EQ(rows[i].kind, expected[i].kind);
    EXPECT_EQ(rows[i].defaultValue, expected[i].defaultValue);
  }
}

TEST(TypeCatalogue, ReferenceListsEveryRegisteredTypeInNameOrderAndEscapesCells) {
  Platform::TypeRegistry registry;
  // Registered out of name order, so that the order in the text cannot simply be that of
  // registration.
  registry.Register<Sample>("Sample");
  registry.Register<Platform::RectMask>("AMask");
  registry.Register<LateSample>("LateSample");
  const std::string text = Quillfern::App::TypeReference(registry);

  // The line breaks around each heading make the search match a whole line; without them "##
  // Sample" could also be found at the start of a longer name.
  const auto rect = text.find("\n## rect (every node)\n");
  const auto mask = text.find("\n## AMask\n");
  const auto sample = text.find("\n## Sample\n");
  ASSERT_NE(rect, std::string::npos);
  ASSERT_NE(mask, std::string::npos);
  ASSERT_NE(sample, std::string::npos);
  // The section on rect comes first although it is not a registered type and AMask would sort
  // before it.
  EXPECT_LT(rect, mask);
  EXPECT_LT(mask, sample);
  // A derived type names the registered type it also answers to; the base names none.
  EXPECT_NE(text.find("\n## LateSample\n\nCounts as: `Sample`.\n"), std::string::npos);
  EXPECT_NE(text.find("\n## Sample\n\n| field"), std::string::npos);
  EXPECT_NE(text.find("| `anchorMin` | vector [x, y] | `[0.5, 0.5]` |"), std::string::npos);
  // The label goes through two steps: as a JSON string its quotes gain backslashes, then the bar
  // gains one so that it does not split the table cell.
  EXPECT_NE(text.find("| `m_label` | string | `\"a\\|b \\\"c\\\"\"` |"), std::string::npos);
  // The same registry gives the same text: the document is compared with it.
  EXPECT_EQ(text, Quillfern::App::TypeReference(registry));
}

// Goes over the program's real types, so a newly added component with a field of unknown kind or
// without a default shows up here by name.
TEST(TypeCatalogue, DescribesEveryShippedTypeFromAFreshComponent) {
  Platform::TypeRegistry registry;
  Quillfern::App::RegisterAllTypes(registry);
  const auto types = Quillfern::App::DescribeTypes(registry);
  ASSERT_EQ(types.size(), registry.Names().size());
  for (const auto& type : types) {
    SCOPED_TRACE(type.name);
    for (const auto& row : type.fields) {
      EXPECT_FALSE(row.path.empty());
      EXPECT_FALSE(row.kind.empty());
      // Only object rows leave the default to their members.
      EXPECT_EQ(row.defaultValue.empty(), row.kind == "object") << row.path;
    }
  }
}

TEST(TypeCatalogue, ListTypesPrintsTheProgramsTypesAndSucceeds) {
  std::string error;
  const auto options = Quillfern::App::ParseCommandLine({"--list-types"}, error);
  ASSERT_TRUE(options) << error;
  // The catalogue goes to standard output, so it is captured around the call and fetched before
  // any check is made.
  testing::internal::CaptureStdout();
  const int status = Quillfern::App::RunProgram(*options);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  // A fresh registry filled with the program's types supplies the expected names. The test asks
  // that each has its heading, not that there are no others.
  Platform::TypeRegistry registry;
  Quillfern::App::RegisterAllTypes(registry);
  // Other tests of this program may have added types of their own to the global registry.
  for (const auto& name : registry.Names())
    EXPECT_NE(out.find("\n## " + name + "\n"), std::string::npos) << name;
}

}  // namespace
