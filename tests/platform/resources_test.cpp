/*
 * Loads sprite, sound and text resources from content folders and checks what lookups return and
 * what they report when they fail. The fixture tests read a prepared folder, while the manifest
 * tests write their own JSON files into a temporary one. A failed lookup returns null or an empty
 * list and puts its message in the string the caller passes, or in the error log if none is
 * passed. Loading is tolerant: a damaged entry becomes a problem line and makes the load return
 * false, but the good entries beside it stay usable.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/log.h"
#include "support/temp_folder.h"

namespace Platform {
namespace {

const std::string kFixture = std::string(HALVANE_TEST_FIXTURES) + "/scenes";

// Works for sprites and sound clips alike, since it needs only a name member. It keeps the order
// of the list, so the comparisons check order as well as content.
template <class T>
std::vector<std::string> Names(const std::vector<const T*>& items) {
  std::vector<std::string> names;
  for (const T* item : items) names.push_back(item->name);
  return names;
}

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> problems;
    // The message is built only when the load fails, and it counts on a failed load having
    // reported at least one problem. A failure here also keeps the test body from running on empty
    // resources.
    ASSERT_TRUE(resources.LoadFrom(kFixture, problems)) << problems.front();
  }
  Resources resources;
};

TEST_F(ResourcesTest, FoldersListTheirSpritesAndClipsInManifestOrderByOwnName) {
  // A folder's list takes in its subfolders: kiwi appears here and under "fruits/exotic" too. A
  // trailing slash makes no difference.
  EXPECT_EQ(Names(resources.GetSprites("fruits")),
            (std::vector<std::string>{"apple", "pear", "kiwi"}));
  EXPECT_EQ(Names(resources.GetSprites("fruits/")),
            (std::vector<std::string>{"apple", "pear", "kiwi"}));
  EXPECT_EQ(Names(resources.GetSprites("fruits/exotic")), (std::vector<std::string>{"kiwi"}));
  EXPECT_EQ(Names(resources.GetSounds("sfx")), (std::vector<std::string>{"pop"}));

  const Sprite* cart = resources.GetSprite("icons/cart");
  // Stops the test before the pointer is used, so a missing entry is a plain failure and not a
  // crash.
  ASSERT_NE(cart, nullptr);
  EXPECT_EQ(cart->size, Vec2(200.f, 160.f));
  EXPECT_EQ(cart->source, "svg:cart.svg");
  const SoundClip* hello = resources.GetSound("voice/hello");
  ASSERT_NE(hello, nullptr);
  EXPECT_EQ(hello->length, 1.5f);
  EXPECT_EQ(hello->source, "tts:Hello!");
}

TEST_F(ResourcesTest, UnknownNamesGiveNothingAndSayWhatWasAsked) {
  std::string problem;
  // A folder is a whole path part: "fruit" is not "fruits".
  EXPECT_TRUE(resources.GetSprites("fruit", &problem).empty());
  EXPECT_EQ(problem, "no sprites in folder \"fruit\"");
  EXPECT_EQ(resources.GetSprite("apple", &problem), nullptr);
  EXPECT_EQ(problem, "no sprite \"apple\"");
  EXPECT_EQ(resources.GetSound("sfx/bang", &problem), nullptr);
  EXPECT_EQ(problem, "no sound clip \"sfx/bang\"");
  // Templates come from a scene library, and none was given to these resources, so the message
  // names that as the cause.
  EXPECT_EQ(resources.GetTemplate("shop/bag", &problem), nullptr);
  EXPECT_EQ(problem, "no template \"shop/bag\": no scene library");

  // The same kind of failure without a string to write to: the message goes to the error log
  // instead.
  LogCapture log;
  EXPECT_TRUE(resources.GetSounds("music").empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no sound clips in folder \"music\""));
}

TEST_F(ResourcesTest, TextResourcesByName) {
  EXPECT_TRUE(resources.HasText("BillingMode"));
  ASSERT_NE(resources.GetText("BillingMode"), nullptr);
  EXPECT_EQ(*resources.GetText("BillingMode"), "GooglePlay");
  LogCapture log;
  EXPECT_FALSE(resources.HasText("Missing"));
  EXPECT_EQ(log.CountAt(LogLevel::Error), 0u);  // asking is no error
  EXPECT_EQ(resources.GetText("Missing"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no text resource \"Missing\""));
}

// Code may hold on to a sprite pointer while the entry is replaced, so replacing has to change the
// existing object and not create a second one.
TEST_F(ResourcesTest, EntriesAddedAtRunTimeReplaceInPlace) {
  const Sprite* before = resources.GetSprite("fruits/pear");
  const Sprite* added = resources.AddSprite("fruits/pear", {10.f, 20.f}, "download");
  EXPECT_EQ(added, before);
  EXPECT_EQ(before->size, Vec2(10.f, 20.f));
  // 3 x 2 pixels at four bytes each make the 24 bytes. This way of adding takes no size, as the
  // sprite gets its size from the image.
  auto pixels = std::make_shared<PixelImage>(PixelImage{3, 2, std::vector<std::uint8_t>(24, 255)});
  const Sprite* plum = resources.AddSprite("fruits/plum", pixels);
  EXPECT_EQ(plum->size, Vec2(3.f, 2.f));
  EXPECT_EQ(plum->pixels, pixels);
  // A new name goes to the end of the folder, while the replaced pear keeps its old place.
  EXPECT_EQ(Names(resources.GetSprites("fruits")),
            (std::vector<std::string>{"apple", "pear", "kiwi", "plum"}));
  // Replacing by size and source has to drop the earlier image, or the sprite would keep showing
  // old pixels. The pointer from the first call still sees the change.
  resources.AddSprite("fruits/plum", {1.f, 1.f}, "emoji:plum");
  EXPECT_EQ(plum->pixels, nullptr);
}

TEST(ResourceManifests, DamagedEntriesAreProblemsAndTheRestLoads) {
  TestSupport::TempFolder folder;
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the load reads it. The leading comment line checks that manifests may contain comments.
  std::ofstream(folder.File("sprites.json")) << R"(// sprites
    {"a/ok": {"source": "emoji:x", "size": [1, 2]},
     "a/nosize": {"source": "emoji:y"},
     "a/flat": {"source": "emoji:z", "size": [0, 2]},
     "a/nosource": {"size": [1, 1]},
     "a/odd:name": {"source": "emoji:z", "size": [1, 1]},
     "a/b/": {"source": "emoji:z", "size": [1, 1]},
     "a/huge": {"source": "emoji:z", "size": [1e300, 1]},
     "a/sub/ok": {"source": "emoji:twice", "size": [1, 1]},
     "b/ok": {"source": "emoji:other folder", "size": [1, 1]}})";
  std::ofstream(folder.File("sounds.json"))
      << R"({"s/neg": {"source": "x", "length": -1}, "s/ok": {"source": "y", "length": 0}})";
  Resources resources;
  std::vector<std::string> problems;
  EXPECT_FALSE(resources.LoadFrom(folder.Path(), problems));
  // Compares the whole list, so order counts: sprites before sounds, each in manifest order. Paths
  // are JSON Pointers, where a slash inside a key is written ~1, so "a/nosize" reads /a~1nosize.
  // The size 1e300 is refused because it does not fit a float.
  EXPECT_EQ(
      problems,
      (std::vector<std::string>{
          "sprites.json: /a~1nosize: expected \"size\" as two positive numbers [w, h]",
          "sprites.json: /a~1flat: expected \"size\" as two positive numbers [w, h]",
          "sprites.json: /a~1nosource: expected an object with a \"source\" string",
          "sprites.json: /a~1odd:name: names are ASCII folder paths without ':' or empty parts",
          "sprites.json: /a~1b~1: names are ASCII folder paths without ':' or empty parts",
          "sprites.json: /a~1huge: expected \"size\" as two positive numbers [w, h]",
          "sprites.json: /a~1sub~1ok: the name \"ok\" is taken in folder \"a\" by \"a/ok\"",
          "sounds.json: /s~1neg: expected \"length\" in seconds, not negative",
      }));
  // The first "ok" under "a" wins. "a/sub/ok" would give folder "a" a second sprite of that name,
  // since subfolders are listed with it, whereas "b/ok" is in a separate folder and causes no
  // clash.
  EXPECT_EQ(Names(resources.GetSprites("a")), std::vector<std::string>{"ok"});
  EXPECT_EQ(resources.GetSprite("a/ok")->source, "emoji:x");
  EXPECT_EQ(resources.GetSprite("b/ok")->source, "emoji:other folder");
  // A length of 0 is accepted; only the negative one was turned away.
  EXPECT_EQ(Names(resources.GetSounds("s")), std::vector<std::string>{"ok"});

  // The array is never closed. Its text has five characters, so the parser notices at column 6,
  // just past the end.
  std::ofstream(folder.File("sounds.json")) << "[1, 2";
  problems.clear();
  Resources again;
  EXPECT_FALSE(again.LoadFrom(folder.Path(), problems));
  // Checked before back() is used. The sprite manifest is unchanged and gives its seven problems
  // again, and the unreadable sound file adds just one for the whole file.
  ASSERT_EQ(problems.size(), 8u);  // seven sprites and the sound manifest
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // leaves the rest of the parser's wording free.
  EXPECT_EQ(
      problems.back().rfind("sounds.json: not valid JSON: parse error at line 1, column 6", 0), 0u)
      << problems.back();
}

TEST(ResourceManifests, AnEmptyContentFolderHoldsNothingAndIsNoProblem) {
  TestSupport::TempFolder folder;
  Resources resources;
  std::vector<std::string> problems;
  // A manifest that does not exist counts as having no entries, unlike one that exists but cannot
  // be parsed.
  EXPECT_TRUE(resources.LoadFrom(folder.Path(), problems));
  EXPECT_TRUE(problems.empty());
  std::string problem;
  EXPECT_TRUE(resources.GetSprites("fruits", &problem).empty());
}

}  // namespace
}  // namespace Platform
