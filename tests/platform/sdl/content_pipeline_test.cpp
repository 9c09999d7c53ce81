// The shipped sprite and sound manifests, drawn and built as the game will use them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sprite_raster.h"
#include "platform/sprite.h"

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
