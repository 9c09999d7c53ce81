// The shipped sprite and sound manifests, drawn and built as the game will use them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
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

TEST(ContentPipeline, EverySpriteOfTheManifestDraws) {
  const auto manifest = Manifest("sprites.json");
  ASSERT_TRUE(manifest.is_object() && !manifest.empty());
  SpriteRasterizer raster(RasterPaths{QUILLFERN_CONTENT_DIR, ""});
  for (const auto& [path, entry] : manifest.items()) {
    SCOPED_TRACE(path);
    Sprite sprite{path, {entry["size"][0].get<float>(), entry["size"][1].get<float>()},
                  entry["source"].get<std::string>(), nullptr};
    PixelImage image;
    std::string error;
    ASSERT_TRUE(raster.Rasterize(sprite, 0, image, &error)) << error;
    // Drawn near its native size, and not blank.
    EXPECT_GE(image.width, static_cast<int>(sprite.size.x));
    EXPECT_LT(image.width, 2 * static_cast<int>(sprite.size.x));
    EXPECT_GT(Coverage(image), 0.08);
  }
}

TEST(ContentPipeline, UnknownGlyphsUnjoinedSequencesAndMissingDrawingsAreRefused) {
  SpriteRasterizer raster(RasterPaths{QUILLFERN_CONTENT_DIR, ""});
  PixelImage image;
  std::string error;
  EXPECT_FALSE(raster.Rasterize({"x", {64.f, 64.f}, "emoji:\xEE\x80\x80", nullptr}, 0, image, &error));  // U+E000
  EXPECT_NE(std::string::npos, error.find("glyph"));
  EXPECT_FALSE(raster.Rasterize({"x", {64.f, 64.f}, "emoji:\xF0\x9F\x8D\x8E\xF0\x9F\x8D\x8C", nullptr}, 0, image, &error));
  EXPECT_NE(std::string::npos, error.find("several"));
  EXPECT_FALSE(raster.Rasterize({"x", {64.f, 64.f}, "svg:no_such.svg", nullptr}, 0, image, &error));
  EXPECT_NE(std::string::npos, error.find("no_such.svg"));
  EXPECT_FALSE(raster.Rasterize({"x", {64.f, 64.f}, "paint:red", nullptr}, 0, image, &error));
}

TEST(ContentPipeline, EverySoundOfTheManifestIsBuiltAtItsLengthAndLoads) {
  const auto manifest = Manifest("sounds.json");
  ASSERT_TRUE(manifest.is_object() && !manifest.empty());
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto audio = MixerAudio::Open(QUILLFERN_SOUNDS_DIR, &error);
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(audio) << error;
  for (const auto& [path, entry] : manifest.items()) {
    SCOPED_TRACE(path);
    const std::string source = entry["source"].get<std::string>();
    const auto bytes = Files::ReadBytes(std::string(QUILLFERN_SOUNDS_DIR) + "/" + source);
    ASSERT_TRUE(bytes && bytes->size() > 44);
    // Mono 16-bit at 44.1 kHz with a plain 44-byte header, as the build writes them.
    const double seconds = static_cast<double>(bytes->size() - 44) / (44100.0 * 2.0);
    EXPECT_NEAR(entry["length"].get<double>(), seconds, 0.001);
    const SoundClip clip{path, entry["length"].get<float>(), source};
    const VoiceId voice = audio->Play(clip, 0.f, false, {});
    EXPECT_TRUE(audio->IsPlaying(voice));
    audio->Stop(voice);
  }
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
