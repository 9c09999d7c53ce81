/*
 * Exercises ExportWebAssets, which turns content manifests and their sources into pictures,
 * compressed sounds, fonts and icons, and checks the results on disk. The fixture exports the
 * game's content once into a temporary folder and loads the same content into Resources, so its
 * tests compare written files and index entries with what the manifests yield. Those tests first
 * assert the stored result of that export, since nothing after it means much if it failed. The
 * last two tests do without the fixture: one maps names to file names, the other exports a small
 * folder with deliberate gaps.
 */
#include "app/web_assets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/files.h"
#include "platform/png.h"
#include "platform/resources.h"
#include "platform/sdl/sprite_raster.h"
#include "support/temp_folder.h"

namespace Quillfern::App {
namespace {

// An unreadable file is recorded as a failure but still yields a null value, so the caller goes on
// to its own checks. Malformed text makes parse throw.
nlohmann::json ReadJson(const std::string& path) {
  const auto text = Platform::Files::ReadText(path);
  EXPECT_TRUE(text) << path;
  return text ? nlohmann::json::parse(*text) : nlohmann::json();
}

// An unreadable file becomes an empty vector, so it shows up later as a failed decode, signature
// or size check.
std::vector<std::uint8_t> Bytes(const std::string& path) {
  return Platform::Files::ReadBytes(path).value_or(std::vector<std::uint8_t>());
}

// The size is compared first because std::equal reads magic.size() bytes from the start of the
// buffer.
bool StartsWith(const std::vector<std::uint8_t>& bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// The game's own content, exported once for the tests that look at it.
class WebAssetsOfTheGame : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the suite's first test and makes a new fixture object for
  // each test, which is why the shared results are static.
  static void SetUpTestSuite() {
    folder = new TestSupport::TempFolder();
    fine = ExportWebAssets({QUILLFERN_CONTENT_DIR, QUILLFERN_SOUNDS_DIR, QUILLFERN_SPRITE_CACHE_DIR,
                            folder->File("assets")},
                           counts, problems);
    // Load problems are not looked at here; a sprite or sound that did not load fails the null
    // check in its test.
    std::vector<std::string> ignored;
    resources.LoadFrom(QUILLFERN_CONTENT_DIR, ignored);
  }
  // The names of a manifest of the game, as keys of the indexes.
  static std::vector<std::string> Names(const std::string& manifest) {
    nlohmann::ordered_json json;
    std::string problem;
    EXPECT_TRUE(Platform::ReadContentJson(std::string(QUILLFERN_CONTENT_DIR) + "/" + manifest,
                                          manifest, json, problem))
        << problem;
    std::vector<std::string> names;
    for (const auto& item : json.items()) names.push_back(item.key());
    return names;
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  static std::string Asset(const std::string& relative) {
    return folder->File("assets/" + relative);
  }

  static TestSupport::TempFolder* folder;
  static bool fine;
  static WebAssetCounts counts;
  static std::vector<std::string> problems;
  static Platform::Resources resources;
};
TestSupport::TempFolder* WebAssetsOfTheGame::folder = nullptr;
bool WebAssetsOfTheGame::fine = false;
WebAssetCounts WebAssetsOfTheGame::counts;
std::vector<std::string> WebAssetsOfTheGame::problems;
Platform::Resources WebAssetsOfTheGame::resources;

TEST_F(WebAssetsOfTheGame, EverySpriteIsAPictureAtTwiceItsSize) {
  ASSERT_TRUE(fine) << (problems.empty() ? "" : problems.front());
  const auto index = ReadJson(Asset("sprites/index.json"));
  const auto names = Names("sprites.json");
  // Guards against a nearly empty manifest, with which the loop below would pass without checking
  // much.
  ASSERT_GT(names.size(), 100u);
  // Equal sizes, together with the lookup of each name below, mean the index holds no entry beyond
  // the manifest's.
  EXPECT_EQ(index.size(), names.size());
  EXPECT_EQ(counts.sprites, static_cast<int>(names.size()));
  std::set<std::string> files;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Platform::Sprite* sprite = resources.GetSprite(name);
    ASSERT_NE(sprite, nullptr);
    // The index is const, so operator[] on an absent key is undefined behaviour instead of an
    // insertion; the test has to stop here.
    ASSERT_TRUE(index.contains(name));
    const auto& entry = index[name];
    // insert reports false in second when the file name was already taken, in which case one
    // picture would have overwritten another.
    EXPECT_TRUE(files.insert(entry["file"].get<std::string>()).second)
        << "a file shared with another name";
    EXPECT_EQ(entry["source"], sprite->source);
    EXPECT_EQ(entry["width"].get<double>(), sprite->size.x);
    EXPECT_EQ(entry["height"].get<double>(), sprite->size.y);
    Platform::PixelImage image;
    std::string error;
    ASSERT_TRUE(Platform::DecodePng(Bytes(Asset("sprites/" + entry["file"].get<std::string>())),
                                    image, &error))
        << error;
    if (Platform::Sdl::SpriteRasterizer::IsScalable(*sprite)) {
      // Twice the size, the screen-sized backgrounds only as large as a big phone shows them.
      const double scale = std::min(2.0, 2048.0 / std::max(sprite->size.x, sprite->size.y));
      // A 100 by 50 sprite gets scale 2 and becomes 200 by 100; a 1920 by 1080 one gets 2048 /
      // 1920 and becomes 2048 by 1152.
      EXPECT_EQ(image.width, std::lround(scale * sprite->size.x));
      EXPECT_EQ(image.height, std::lround(scale * sprite->size.y));
    } else {
      // A glyph has the one size of its font, at least the sprite's, halved only while it stays
      // above twice that.
      EXPECT_GE(image.width, sprite->size.x);
      // For a sprite 50 wide, a 420 pixel glyph may be halved to 210 and 105 but not to 52.
      // Halving thus ends at no more than four times the width, with one pixel of slack.
      EXPECT_LT(image.width, 4 * sprite->size.x + 1);
    }
    // Not a blank picture.
    bool seen = false;
    // Steps through the alpha bytes of the RGBA data and ends at the first that is not fully
    // transparent.
    for (std::size_t i = 3; i < image.rgba.size() && !seen; i += 4) seen = image.rgba[i] != 0;
    EXPECT_TRUE(seen);
    EXPECT_EQ(entry.contains("border"), Platform::Sdl::SpriteRasterizer::Border(*sprite) > 0.f);
  }
}

TEST_F(WebAssetsOfTheGame, EverySoundIsACompressedClipOfItsLength) {
  ASSERT_TRUE(fine) << (problems.empty() ? "" : problems.front());
  const auto index = ReadJson(Asset("sounds/index.json"));
  const auto names = Names("sounds.json");
  ASSERT_GT(names.size(), 10u);
  EXPECT_EQ(index.size(), names.size());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Platform::SoundClip* clip = resources.GetSound(name);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(index.contains(name));
    const auto& entry = index[name];
    EXPECT_EQ(entry["source"], clip->source);
    EXPECT_NEAR(entry["seconds"].get<double>(), clip->length, 0.001);
    const auto bytes = Bytes(Asset("sounds/" + entry["file"].get<std::string>()));
    EXPECT_TRUE(StartsWith(bytes, "OggS"));
    // Well below the 88 kB a second of the 16-bit clip it was made from.
    EXPECT_GT(bytes.size(), 200u);
    // A one second clip may take 34000 bytes. The fixed 4000 matters for very short clips, whose
    // headers do not shrink with their length.
    EXPECT_LT(bytes.size(), 4000 + 30000 * clip->length);
  }
}

TEST_F(WebAssetsOfTheGame, TheLabelFontsComeWithTheirLicence) {
  ASSERT_TRUE(fine) << (problems.empty() ? "" : problems.front());
  const auto index = ReadJson(Asset("fonts/index.json"));
  for (const char* role : {"regular", "bold"}) {
    SCOPED_TRACE(role);
    ASSERT_TRUE(index.contains(role));
    const std::string file = index[role].get<std::string>();
    const auto bytes = Bytes(Asset("fonts/" + file));
    // The length is given because the literal begins with a zero byte; without it the view would
    // be empty and match whatever the file holds.
    EXPECT_TRUE(StartsWith(bytes, std::string_view("\0\1\0\0", 4)) || StartsWith(bytes, "OTTO"));
    EXPECT_GT(bytes.size(), 10000u);
    EXPECT_TRUE(Platform::Files::FileExists(
        Asset("fonts/" + file.substr(0, file.rfind('.')) + ".copyright.txt")));
  }
}

TEST_F(WebAssetsOfTheGame, IconsAreOpaqueSquaresWithThePictureInTheMiddle) {
  ASSERT_TRUE(fine) << (problems.empty() ? "" : problems.front());
  for (const int side : {192, 512}) {
    SCOPED_TRACE(side);
    Platform::PixelImage icon;
    ASSERT_TRUE(
        Platform::DecodePng(Bytes(Asset("icons/icon-" + std::to_string(side) + ".png")), icon));
    // The pixel lookup below uses side as the row length, so a picture of another size must end
    // the test before it reads out of bounds.
    ASSERT_EQ(icon.width, side);
    ASSERT_EQ(icon.height, side);
    auto pixel = [&](int x, int y) {
      return &icon.rgba[(static_cast<std::size_t>(y) * side + x) * 4];
    };
    for (std::size_t i = 3; i < icon.rgba.size(); i += 4) ASSERT_EQ(icon.rgba[i], 255);
    // The corners are background; the middle is drawn over.
    const std::uint8_t* corner = pixel(0, 0);
    EXPECT_TRUE(std::equal(corner, corner + 4, pixel(side - 1, side - 1)));
    int drawn = 0;
    // Counts pixels unlike the corner in the central square of half the side. At 192 that is 96 by
    // 96, or 9216 pixels, of which more than 4608 must differ.
    for (int y = side / 4; y < side * 3 / 4; ++y)
      for (int x = side / 4; x < side * 3 / 4; ++x)
        drawn += !std::equal(corner, corner + 4, pixel(x, y));
    EXPECT_GT(drawn, side * side / 8);
  }
}

TEST(WebAssets, NamesBecomeFilesThatStayInsideTheirFolder) {
  // Slashes still separate folders, while dots and spaces turn into underscores and an empty
  // segment becomes one underscore. The two UTF-8 bytes of "ü" give two.
  const std::pair<const char*, const char*> cases[] = {
      {"groceries/apple", "groceries/apple.png"},
      {"ui/big button", "ui/big_button.png"},
      {"../../etc/x", "__/__/etc/x.png"},
      {"/a//b.c", "_/a/_/b_c.png"},
      {"über", "__ber.png"},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(WebAssetFileName(name, ".png"), file) << name;
}

TEST(WebAssets, WritesWhatItCanAndNamesWhatItCannot) {
  TestSupport::TempFolder folder;
  // The first two names both map to ui/a_b.png, and the third points at a drawing that is not
  // there.
  folder.Write("content/sprites.json", R"({
    "ui/a b": {"source": "shape:circle", "size": [10, 12]},
    "ui/a_b": {"source": "shape:roundrect:4", "size": [40, 20]},
    "ui/lost": {"source": "svg:nowhere.svg", "size": [16, 16]}
  })");
  folder.Write("content/sounds.json", R"({
    "sfx/button": {"source": "button.wav", "length": 0.09},
    "sfx/lost": {"source": "lost.wav", "length": 1}
  })");
  WebAssetCounts counts;
  std::vector<std::string> problems;
  EXPECT_FALSE(ExportWebAssets(
      {folder.File("content"), QUILLFERN_SOUNDS_DIR, "", folder.File("out")}, counts, problems));
  // The icons want the game's cart, which this content lacks.
  ASSERT_EQ(problems.size(), 3u);
  // Problems are matched by position, so this also fixes the order of the export: sprites, icons,
  // then sounds.
  EXPECT_NE(problems[0].find("ui/lost"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("furniture/cart"), std::string::npos) << problems[1];
  EXPECT_NE(problems[2].find("sfx/lost"), std::string::npos) << problems[2];
  EXPECT_EQ(counts.sprites, 2);
  EXPECT_EQ(counts.sounds, 1);

  const auto sprites = ReadJson(folder.File("out/sprites/index.json"));
  EXPECT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites["ui/a b"]["file"], "ui/a_b.png");
  // The name listed first keeps the plain file name and the later one gets a number, while the
  // index stays keyed by the original names.
  EXPECT_EQ(sprites["ui/a_b"]["file"], "ui/a_b-2.png");
  EXPECT_FALSE(sprites["ui/a b"].contains("border"));
  EXPECT_GT(sprites["ui/a_b"]["border"].get<double>(), 0.0);
  Platform::PixelImage image;
  ASSERT_TRUE(Platform::DecodePng(Bytes(folder.File("out/sprites/ui/a_b.png")), image));
  // The 10 by 12 circle at twice its size.
  EXPECT_EQ(image.width, 20);
  EXPECT_EQ(image.height, 24);

  const auto sounds = ReadJson(folder.File("out/sounds/index.json"));
  EXPECT_EQ(sounds.size(), 1u);
  EXPECT_TRUE(StartsWith(Bytes(folder.File("out/sounds/sfx/button.ogg")), "OggS"));
  // No partial file may remain beside the finished clip.
  EXPECT_FALSE(Platform::Files::FileExists(folder.File("out/sounds/sfx/button.ogg.part.ogg")));
}

}  // namespace
}  // namespace Quillfern::App
