// Content files deeper than any scene are refused with a problem line before they are built:
// building, cloning and destroying a node tree each recurse once per level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/json_fields.h"
#include "platform/resources.h"
#include "platform/scene_loader.h"
#include "platform/type_registry.h"
#include "support/temp_folder.h"

namespace {

// `levels` nodes, each the only child of the one before; JSON depth 2 * levels + 1.
std::string NodeChain(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "{\"children\":[";
  text += "{\"name\":\"Leaf\"}";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text;
}

}  // namespace

TEST(ContentDepth, ASceneDeeperThanTheBoundIsAProblemNotACrash) {
  TestSupport::TempFolder content;
  content.Write("build.json", R"({"scenes": ["Deep", "Bound", "Past"]})");
  content.Write("scenes/Deep.json", NodeChain(100000));
  content.Write("scenes/Bound.json", NodeChain(127));
  content.Write("scenes/Past.json", NodeChain(128));
  Platform::TypeRegistry registry;
  Platform::Resources resources;
  Platform::SceneLibrary library(content.Path(), registry, resources);

  std::vector<std::unique_ptr<Platform::Node>> roots;
  std::vector<std::string> problems;
  EXPECT_FALSE(library.BuildScene("Deep", roots, problems));
  EXPECT_EQ(problems, std::vector<std::string>{"scenes/Deep.json: nested deeper than 256 levels"});
  problems.clear();
  EXPECT_FALSE(library.BuildScene("Past", roots, problems));
  EXPECT_EQ(problems, std::vector<std::string>{"scenes/Past.json: nested deeper than 256 levels"});
  problems.clear();
  ASSERT_TRUE(library.BuildScene("Bound", roots, problems)) << problems.front();
  ASSERT_EQ(roots.size(), 1u);
  std::string leaf;
  for (int i = 1; i < 127; ++i) leaf += "Node/";  // below the root
  EXPECT_NE(roots[0]->Find(leaf + "Leaf"), nullptr);
}

TEST(ContentDepth, OnlyBracketsOutsideStringsAndCommentsCount) {
  const struct {
    const char* text;
    int limit;
    bool within;
  } cases[] = {
      {"[[]]", 2, true},
      {"[[[]]]", 2, false},
      {"{\"a\":{\"b\":[]}}", 3, true},
      {"{\"a\":{\"b\":[]}}", 2, false},
      {R"(["[[[[", "\"[[["])", 1, true},
      {"[// [[[[\n]", 1, true},
      {"[/* [[[[ */]", 1, true},
      {"/* ]]]] */[[]]", 1, false},
      {"]]]][[", 1, false},  // closing first does not buy depth later
      {"[\"unterminated [[[[", 1, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Platform::JsonNestedWithin(c.text, c.limit), c.within)
        << c.text << " within " << c.limit;
  }
}
