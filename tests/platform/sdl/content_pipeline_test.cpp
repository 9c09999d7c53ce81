// The shipped sprite and sound manifests, drawn and built as the game will use them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/sdl/content_check.h"
#include "platform/png.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sprite_raster.h"
#include "platform/sprite.h"
#include "support/temp_folder.h"

namespace Platform::Sdl {
namespace {

nlohmann::ordered_json Manifest(const std::string& name) {
  const auto text = Files::ReadText(std::string(QUILLFERN_CONTENT_DIR) + "/" + name);
  if (!text) return {};
  return nlohmann::ordered_json::parse(*text, nullptr, false, true);
}

// The share of pixels that are visible.
double Coverage(const PixelImage& image) {
  std::size_t seen = 0;
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) seen += image.rgba[i] > 16;
  return image.rgba.empty() ? 0.0 : static_cast<double>(seen) * 4.0 / static_cast<double>(image.rgba.size());
}

std::vector<Sprite> ManifestSprites() {
  std::vector<Sprite> out;
  const auto manifest = Manifest("sprites.json");
  for (const auto& [path, entry] : manifest.items())
    out.push_back({path, {entry["size"][0].get<float>(), entry["size"][1].get<float>()},
                   entry["source"].get<std::string>(), nullptr});
  return out;
}

std::vector<SoundClip> ManifestSounds() {
  std::vector<SoundClip> out;
  const auto manifest = Manifest("sounds.json");
  for (const auto& [path, entry] : manifest.items())
    out.push_back({path, entry["length"].get<float>(), entry["source"].get<std::string>()});
  return out;
}

template <class T>
std::vector<const T*> Pointers(const std::vector<T>& items) {
  std::vector<const T*> out;
  for (const T& item : items) out.push_back(&item);
  return out;
}

TEST(ContentPipeline, EverySpriteOfTheManifestDraws) {
  const auto sprites = ManifestSprites();
  ASSERT_FALSE(sprites.empty());
  // Without folders named, the build's own are used.
  EXPECT_EQ(std::vector<std::string>{}, CheckSprites(Pointers(sprites), RenderOptions{}));
  SpriteRasterizer raster(RasterPaths{QUILLFERN_CONTENT_DIR, ""});
  for (const Sprite& sprite : sprites) {
    SCOPED_TRACE(sprite.name);
    PixelImage image;
    ASSERT_TRUE(raster.Rasterize(sprite, 0, image, nullptr));
    // Drawn near its native size, and not blank.
    EXPECT_GE(image.width, static_cast<int>(sprite.size.x));
    EXPECT_LT(image.width, 2 * static_cast<int>(sprite.size.x));
    EXPECT_GT(Coverage(image), 0.08);
  }
}

TEST(ContentPipeline, SpriteProblemsAreOneLineEachNamingTheSpriteAndWhy) {
  struct Case {
    Sprite sprite;
    const char* why;
  };
  const Case cases[] = {
      {{"icons/blank", {64.f, 64.f}, "emoji:\xEE\x80\x80", nullptr}, "glyph"},  // U+E000
      {{"icons/pair", {64.f, 64.f}, "emoji:\xF0\x9F\x8D\x8E\xF0\x9F\x8D\x8C", nullptr}, "several glyphs"},
      {{"art/gone", {64.f, 64.f}, "svg:gone.svg", nullptr}, "gone.svg"},
      {{"ui/blob", {64.f, 64.f}, "shape:blob", nullptr}, "blob"},
      {{"ui/paint", {64.f, 64.f}, "paint:red", nullptr}, "unknown sprite source"},
  };
  std::vector<const Sprite*> sprites;
  for (const Case& c : cases) sprites.push_back(&c.sprite);
  RenderOptions options;
  options.contentDir = QUILLFERN_CONTENT_DIR;
  const auto problems = CheckSprites(sprites, options);
  ASSERT_EQ(std::size(cases), problems.size());
  for (std::size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(0u, problems[i].find("sprite \"" + cases[i].sprite.name + "\": ")) << problems[i];
    EXPECT_NE(std::string::npos, problems[i].find(cases[i].why)) << problems[i];
  }
}

TEST(ContentPipeline, SoundProblemsNameTheClipAndWhatIsWrong) {
  TestSupport::TempFolder folder;
  ASSERT_TRUE(Files::WriteText(folder.File("junk.wav"), "not a sound"));
  const std::string built = std::string(QUILLFERN_SOUNDS_DIR) + "/pop.wav";
  ASSERT_TRUE(Files::WriteBytes(folder.File("pop.wav"), *Files::ReadBytes(built)));
  const SoundClip clips[] = {{"sfx/missing", 1.f, "missing.wav"}, {"sfx/junk", 1.f, "junk.wav"},
                             {"sfx/pop", 0.5f, "pop.wav"}, {"sfx/pop_right", 0.12f, "pop.wav"}};
  const auto problems = CheckSounds({&clips[0], &clips[1], &clips[2], &clips[3]}, folder.Path());
  ASSERT_EQ(3u, problems.size());
  EXPECT_NE(std::string::npos, problems[0].find("no file"));
  EXPECT_NE(std::string::npos, problems[1].find("cannot be read"));
  EXPECT_NE(std::string::npos, problems[2].find("lasts 0.12"));
}

TEST(ContentPipeline, EverySoundOfTheManifestIsBuiltAtItsLengthAndLoads) {
  const auto clips = ManifestSounds();
  ASSERT_FALSE(clips.empty());
  EXPECT_EQ(std::vector<std::string>{}, CheckSounds(Pointers(clips), QUILLFERN_SOUNDS_DIR));
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto audio = MixerAudio::Open(QUILLFERN_SOUNDS_DIR, &error);
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(audio) << error;
  LogCapture log;
  for (const SoundClip& clip : clips) {
    const VoiceId voice = audio->Play(clip, 0.f, false, {});
    EXPECT_TRUE(audio->IsPlaying(voice)) << clip.name;
    audio->Stop(voice);
  }
  EXPECT_TRUE(log.Entries().empty());  // every file loaded
}

}  // namespace
}  // namespace Platform::Sdl

namespace Platform::Sdl {
namespace {

TEST(SpriteCache, DrawingsAreKeptAsPngAndDrawnAgainOnceEdited) {
  TestSupport::TempFolder folder;
  const std::string art = folder.File("art");
  ASSERT_TRUE(Files::CreateDirectory(art));
  const std::string svg = art + "/dot.svg";
  const auto write = [&svg](const char* colour) {
    return Files::WriteText(svg, std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                                             "<rect width=\"8\" height=\"8\" fill=\"") + colour + "\"/></svg>");
  };
  ASSERT_TRUE(write("#0000ff"));
  const RasterPaths paths{folder.Path(), "", folder.File("cache")};
  const Sprite dot{"dot", {8.f, 8.f}, "svg:dot.svg", nullptr};

  PixelImage first;
  ASSERT_TRUE(SpriteRasterizer(paths).Rasterize(dot, 0, first, nullptr));
  EXPECT_EQ(255, first.rgba[2]);
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder.File("cache")))
    kept.push_back(entry.path().string());
  ASSERT_EQ(1u, kept.size());
  ASSERT_EQ(".png", std::filesystem::path(kept[0]).extension());

  // What is in the cache is what a later run draws.
  const std::string& cached = kept[0];
  PixelImage red{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)};
  for (std::size_t i = 0; i < red.rgba.size(); i += 4) red.rgba[i + 1] = red.rgba[i + 2] = 0;
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(EncodePng(red, png));
  ASSERT_TRUE(Files::WriteBytes(cached, png));
  PixelImage second;
  ASSERT_TRUE(SpriteRasterizer(paths).Rasterize(dot, 0, second, nullptr));
  EXPECT_EQ(0, second.rgba[2]);

  // An edited drawing is drawn again.
  ASSERT_TRUE(write("#00ff00ff"));
  PixelImage third;
  ASSERT_TRUE(SpriteRasterizer(paths).Rasterize(dot, 0, third, nullptr));
  EXPECT_EQ(255, third.rgba[1]);
  EXPECT_EQ(0, third.rgba[0]);
}

}  // namespace
}  // namespace Platform::Sdl
