// The shipped sprite and sound manifests, drawn and built as the game will use them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/png.h"
#include "platform/sdl/content_check.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sprite_raster.h"
#include "platform/sprite.h"
#include "support/temp_folder.h"

namespace Platform::Sdl {
namespace {

// Ordered, so entries come in file order. A file that cannot be read gives a null value, which has
// no items; the tests therefore assert that their lists are not empty. The parser is told not to
// throw and to accept comments.
nlohmann::ordered_json Manifest(const std::string& name) {
  const auto text = Files::ReadText(std::string(QUILLFERN_CONTENT_DIR) + "/" + name);
  if (!text) return {};
  return nlohmann::ordered_json::parse(*text, nullptr, false, true);
}

// The share of pixels that are visible.
double Coverage(const PixelImage& image) {
  // Starts at byte 3, the alpha of the first RGBA pixel, and moves on by whole pixels; alpha up to
  // 16 of 255 counts as invisible. The share is pixels times 4 over bytes: one visible pixel of
  // two gives 1 * 4 / 8 = 0.5. An empty picture gives 0 instead of a division by zero.
  std::size_t seen = 0;
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) seen += image.rgba[i] > 16;
  return image.rgba.empty()
             ? 0.0
             : static_cast<double>(seen) * 4.0 / static_cast<double>(image.rgba.size());
}

std::vector<Sprite> ManifestSprites() {
  std::vector<Sprite> out;
  // Held in a variable because items() only refers to the JSON; looping over the items of a
  // temporary would read a destroyed value.
  const auto manifest = Manifest("sprites.json");
  for (const auto& [path, entry] : manifest.items())
    out.push_back({path,
                   {entry["size"][0].get<float>(), entry["size"][1].get<float>()},
                   entry["source"].get<std::string>(),
                   nullptr});
  return out;
}

std::vector<SoundClip> ManifestSounds() {
  std::vector<SoundClip> out;
  const auto manifest = Manifest("sounds.json");
  for (const auto& [path, entry] : manifest.items())
    out.push_back({path, entry["length"].get<float>(), entry["source"].get<std::string>()});
  return out;
}

// The pointers lead into the given vector, so it has to outlive the result and must not grow
// meanwhile. Do not pass a temporary whose pointers are used after the statement.
template <class T>
std::vector<const T*> Pointers(const std::vector<T>& items) {
  std::vector<const T*> out;
  for (const T& item : items) out.push_back(&item);
  return out;
}

TEST(ContentPipeline, EverySpriteOfTheManifestDraws) {
  const auto sprites = ManifestSprites();
  // Without this, a manifest that could not be read would pass, because there would be nothing to
  // draw.
  ASSERT_FALSE(sprites.empty());
  // Without folders named, the build's own are used.
  EXPECT_EQ(std::vector<std::string>{}, CheckSprites(Pointers(sprites), RenderOptions{}));
  // No cache folder is given as a third path, so the pictures are drawn here and not read back
  // from an earlier run.
  SpriteRasterizer raster(RasterPaths{QUILLFERN_CONTENT_DIR, ""});
  for (const Sprite& sprite : sprites) {
    SCOPED_TRACE(sprite.name);
    PixelImage image;
    ASSERT_TRUE(raster.Rasterize(sprite, 0, image, nullptr));
    // Drawn near its native size, and not blank.
    EXPECT_GE(image.width, static_cast<int>(sprite.size.x));
    // Together with the line before, a sprite 120 wide may come out from 120 to 239 pixels wide.
    EXPECT_LT(image.width, 2 * static_cast<int>(sprite.size.x));
    EXPECT_GT(Coverage(image), 0.08);
  }
}

// Drawn ahead on a thread of its own, a picture is read back from the cache as it would be
// drawn; shapes and run-time pictures are left to the renderer.
TEST(ContentPipeline, SpritesDrawnAheadAreReadFromTheCacheAsTheyWouldBeDrawn) {
  TestSupport::TempFolder cache;
  const RasterPaths paths{QUILLFERN_CONTENT_DIR, "", cache.Path()};
  // The drawing and the glyph are the two that go to the cache; the shape and the ready pixels do
  // not. Hence the 2 drawn and the 2 entries below.
  const std::vector<Sprite> sprites = {
      {"tag", {120.f, 80.f}, "svg:price_tag.svg", nullptr},
      {"apple", {64.f, 64.f}, "emoji:\xF0\x9F\x8D\x8E", nullptr},
      {"dot", {32.f, 32.f}, "shape:circle", nullptr},
      {"picture",
       {1.f, 1.f},
       "pixels",
       std::make_shared<const PixelImage>(PixelImage{1, 1, {1, 2, 3, 4}})}};
  {
    // Draws at level 1, the level that is read back further down. The main thread draws the apple
    // at level 0 and without a cache folder, so it adds no entry of its own.
    SpriteDrawAhead ahead(paths, sprites, 1);
    // Meanwhile the main thread opens fonts of its own and draws with them.
    SpriteRasterizer mainThread(RasterPaths{QUILLFERN_CONTENT_DIR, ""});
    PixelImage apple;
    EXPECT_TRUE(mainThread.Rasterize(sprites[1], 0, apple, nullptr));
    // The count is only final once the thread has finished its list.
    ahead.Wait();
    EXPECT_EQ(ahead.Drawn(), 2);
  }
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(cache.Path()))
    entries += entry.is_regular_file();
  EXPECT_EQ(entries, 2);
  SpriteRasterizer cached(paths);
  SpriteRasterizer fresh(RasterPaths{QUILLFERN_CONTENT_DIR, ""});
  for (const Sprite& sprite : std::vector<Sprite>(sprites.begin(), sprites.begin() + 2)) {
    SCOPED_TRACE(sprite.name);
    PixelImage read, drawn;
    // One rasterizer has the cache folder and the other has none, so equal pixels mean that the
    // stored entry matches a new drawing.
    ASSERT_TRUE(cached.Rasterize(sprite, 1, read, nullptr));
    ASSERT_TRUE(fresh.Rasterize(sprite, 1, drawn, nullptr));
    EXPECT_EQ(read.width, drawn.width);
    EXPECT_EQ(read.height, drawn.height);
    EXPECT_TRUE(read.rgba == drawn.rgba);
  }

  // Stopped at once, with pictures put first too, it leaves only whole entries behind.
  std::vector<Sprite> many;
  std::vector<SpriteDrawAhead::Wanted> first;
  // Every size is a picture of its own, which gives the threads 40 listed pictures and 40 more put
  // first, far more than they start with when they are told to stop.
  for (int i = 1; i <= 40; ++i) {
    many.push_back({"tag", {10.f * i, 8.f * i}, "svg:price_tag.svg", nullptr});
    first.push_back({{"cart", {9.f * i, 7.f * i}, "svg:cart.svg", nullptr}, 0});
  }
  {
    // Goes out of scope right after PutFirst, so the destructor has to stop threads that may be in
    // the middle of a picture.
    SpriteDrawAhead stopped(paths, many, 0, 3);
    stopped.PutFirst(first);
  }
  // How many entries exist depends on timing and is not checked. Those that do exist must decode,
  // so a picture cut off by the stop may leave no partial entry under this folder.
  for (const auto& entry : std::filesystem::directory_iterator(cache.Path())) {
    const auto bytes = Files::ReadBytes(entry.path().string());
    ASSERT_TRUE(bytes);
    PixelImage image;
    EXPECT_TRUE(DecodeCachedPixels(*bytes, image)) << entry.path();
  }
}

// Pictures of cacheable sprites at sizes of their own (glyphs have one size: two levels of
// the apple are one picture).
std::vector<SpriteDrawAhead::Wanted> SpritesAtLevels() {
  return {{{"tag", {200.f, 120.f}, "svg:price_tag.svg", nullptr}, 0},
          {{"apple", {64.f, 64.f}, "emoji:\xF0\x9F\x8D\x8E", nullptr}, -1},
          {{"cart", {256.f, 256.f}, "svg:cart.svg", nullptr}, 0},
          {{"tag", {200.f, 120.f}, "svg:price_tag.svg", nullptr}, -1},
          {{"crate", {256.f, 256.f}, "svg:crate.svg", nullptr}, 1},
          {{"apple", {64.f, 64.f}, "emoji:\xF0\x9F\x8D\x8E", nullptr}, 0},
          {{"banana", {64.f, 64.f}, "emoji:\xF0\x9F\x8D\x8C", nullptr}, 0},
          {{"register", {384.f, 320.f}, "svg:register.svg", nullptr}, 0}};
}
// Eight entries, of which the two apples are one picture: 8 - 1 = 7. Has to follow any change to
// the list above.
constexpr int kDistinctPictures = 7;

// Draws the reference with a new rasterizer and no cache folder, so nothing another thread stored
// can influence it. A failed ASSERT leaves only this function; the calling test goes on.
void ExpectAsDrawnAlone(const SpriteDrawAhead::Wanted& w, const PixelImage& got) {
  SpriteRasterizer alone(RasterPaths{QUILLFERN_CONTENT_DIR, ""});
  PixelImage want;
  ASSERT_TRUE(alone.Rasterize(w.sprite, w.level, want, nullptr));
  EXPECT_EQ(want.width, got.width);
  EXPECT_EQ(want.height, got.height);
  EXPECT_TRUE(want.rgba == got.rgba);
}

// The main thread asks for the sprites in the order the draw-ahead threads work through
// them, so that it meets them on most: each picture is drawn by one thread only, and the main
// thread gets what it would have drawn.
TEST(ContentPipeline, APictureTwoThreadsNeedIsDrawnOnceAndComesOutTheSame) {
  TestSupport::TempFolder cache;
  const RasterPaths paths{QUILLFERN_CONTENT_DIR, "", cache.Path()};
  const auto wanted = SpritesAtLevels();
  // Only the sprites are passed on, and the draw-ahead uses level 0 for all of them. The tag and
  // the apple are in the list twice but are one picture each at that level, which leaves six of
  // the eight.
  std::vector<Sprite> list;
  for (const auto& w : wanted) list.push_back(w.sprite);
  SpriteDrawAhead ahead(paths, list, 0, 2);
  SpriteRasterizer mainThread(paths);
  for (const auto& w : wanted) {
    // Leaves out the entries meant for other levels, which would be further pictures. The crate is
    // listed at level 1 only, so the main thread never asks for it and the draw-ahead threads have
    // to supply the sixth picture.
    if (w.level != 0) continue;
    SCOPED_TRACE(w.sprite.name);
    PixelImage got;
    ASSERT_TRUE(mainThread.Rasterize(w.sprite, 0, got, nullptr));
    ExpectAsDrawnAlone(w, got);
  }
  // Without waiting, the crate or another picture could still be in work and the sum would come
  // out short.
  ahead.Wait();
  // At level 0 the list holds six pictures.
  EXPECT_EQ(6, ahead.Drawn() + mainThread.Drawn());
}

TEST(ContentPipeline, PicturesPutFirstAreTakenOnceAsTheyWouldBeDrawn) {
  TestSupport::TempFolder cache;
  const RasterPaths paths{QUILLFERN_CONTENT_DIR, "", cache.Path()};
  const auto wanted = SpritesAtLevels();
  // Starts with an empty list, so the threads have nothing to do except what PutFirst gives them.
  SpriteDrawAhead ahead(paths, {}, 0, 2);
  SpriteRasterizer mainThread(paths);
  ahead.PutFirst(wanted);
  for (const auto& w : wanted) {
    SCOPED_TRACE(w.sprite.name + " " + std::to_string(w.level));
    PixelImage got;
    // False means the caller has to get the picture itself. That is why the two counts are added
    // below: who draws which picture depends on timing, the total does not.
    if (!ahead.Take(w.sprite, w.level, mainThread, got)) {
      ASSERT_TRUE(mainThread.Rasterize(w.sprite, w.level, got, nullptr));
    }
    ExpectAsDrawnAlone(w, got);
    // Taking hands the picture over, so a second request for the same one finds nothing.
    EXPECT_FALSE(ahead.Take(w.sprite, w.level, mainThread, got));
  }
  EXPECT_EQ(kDistinctPictures, ahead.Drawn() + mainThread.Drawn());

  // What was put first and not taken is forgotten; what was never put first is not waited for.
  const Sprite bag{"bag", {256.f, 300.f}, "svg:paper_bag.svg", nullptr};
  ahead.PutFirst({{bag, 0}});
  ahead.DropFirst();
  PixelImage got;
  EXPECT_FALSE(ahead.Take(bag, 0, mainThread, got));
  EXPECT_FALSE(ahead.Take(Sprite{"scanner", {320.f, 240.f}, "svg:scanner.svg", nullptr}, 0,
                          mainThread, got));
}

TEST(ContentPipeline, SpriteProblemsAreOneLineEachNamingTheSpriteAndWhy) {
  // why is only a part of the message that has to occur in it, so the wording around it may
  // change.
  struct Case {
    Sprite sprite;
    const char* why;
  };
  const Case cases[] = {
      {{"icons/blank", {64.f, 64.f}, "emoji:\xEE\x80\x80", nullptr}, "glyph"},  // U+E000
      {{"icons/pair", {64.f, 64.f}, "emoji:\xF0\x9F\x8D\x8E\xF0\x9F\x8D\x8C", nullptr},
       "several glyphs"},
      {{"art/gone", {64.f, 64.f}, "svg:gone.svg", nullptr}, "gone.svg"},
      {{"ui/blob", {64.f, 64.f}, "shape:blob", nullptr}, "blob"},
      {{"ui/paint", {64.f, 64.f}, "paint:red", nullptr}, "unknown sprite source"},
  };
  std::vector<const Sprite*> sprites;
  // Loops by reference, because the pointers must lead to the sprites in cases and not to a copy
  // that ends with each round.
  for (const Case& c : cases) sprites.push_back(&c.sprite);
  RenderOptions options;
  options.contentDir = QUILLFERN_CONTENT_DIR;
  const auto problems = CheckSprites(sprites, options);
  // One line per sprite in the order given; the loop relies on it to match problems and cases by
  // index.
  ASSERT_EQ(std::size(cases), problems.size());
  for (std::size_t i = 0; i < problems.size(); ++i) {
    // A find that returns 0 means that the line begins with this text.
    EXPECT_EQ(0u, problems[i].find("sprite \"" + cases[i].sprite.name + "\": ")) << problems[i];
    EXPECT_NE(std::string::npos, problems[i].find(cases[i].why)) << problems[i];
  }
}

TEST(ContentPipeline, SoundProblemsNameTheClipAndWhatIsWrong) {
  TestSupport::TempFolder folder;
  ASSERT_TRUE(Files::WriteText(folder.File("junk.wav"), "not a sound"));
  const std::string built = std::string(QUILLFERN_SOUNDS_DIR) + "/pop.wav";
  ASSERT_TRUE(Files::WriteBytes(folder.File("pop.wav"), *Files::ReadBytes(built)));
  // One clip for each way to fail, and a good one last. The same file is listed as 0.5 and as 0.12
  // seconds; it lasts 0.12, so only the first of the two is a problem and three lines come back.
  const SoundClip clips[] = {{"sfx/missing", 1.f, "missing.wav"},
                             {"sfx/junk", 1.f, "junk.wav"},
                             {"sfx/pop", 0.5f, "pop.wav"},
                             {"sfx/pop_right", 0.12f, "pop.wav"}};
  const auto problems = CheckSounds({&clips[0], &clips[1], &clips[2], &clips[3]}, folder.Path());
  ASSERT_EQ(3u, problems.size());
  EXPECT_NE(std::string::npos, problems[0].find("no file"));
  EXPECT_NE(std::string::npos, problems[1].find("cannot be read"));
  EXPECT_NE(std::string::npos, problems[2].find("lasts 0.12"));
}

TEST(ContentPipeline, TheListingNamesEachVoiceAndLoopWithTheLengthOfItsBuiltFile) {
  TestSupport::TempFolder folder;
  // An entry with say is a voice line, one with music is a loop, and the one with sox is an
  // effect. The 9 seconds for hi are wrong on purpose: 0.12 in the listing can only come from the
  // built file.
  folder.Write("content/sounds.json", R"({
    "sfx/pop": {"source": "pop.wav", "length": 0.12, "sox": "synth 0.12 sine 400"},
    "sfx/voice/hi": {"source": "hi.wav", "length": 9, "say": "Hi there!"},
    "sfx/voice/gone": {"source": "gone.wav", "length": 1, "say": "Not made"},
    "bgm/tune": {"source": "tune.wav", "length": 0.12, "music": "tune"}})");
  const std::string pop = std::string(QUILLFERN_SOUNDS_DIR) + "/pop.wav";
  ASSERT_TRUE(Files::CreateDirectory(folder.File("sounds")));
  // Both files are copies of the pop sound. gone.wav is not made, to get the line for a voice that
  // is not built.
  for (const char* built : {"hi.wav", "tune.wav"})
    ASSERT_TRUE(
        Files::WriteBytes(folder.File(std::string("sounds/") + built), *Files::ReadBytes(pop)));
  // The built file's length is listed, not the manifest's; effects are left out.
  EXPECT_EQ(ListVoicesAndMusic(folder.File("content"), folder.File("sounds")),
            (std::vector<std::string>{
                "voice   0.12 s  sfx/voice/hi  \"Hi there!\"",
                "voice not built  sfx/voice/gone  \"Not made\"",
                "music   0.12 s  bgm/tune  (loops)",
                "2 voice lines (0.12 s), 1 music loops (0.12 s)",
            }));
  // Without a manifest there is not even the line with the totals.
  EXPECT_TRUE(ListVoicesAndMusic(folder.File("nowhere"), folder.File("sounds")).empty());
}

TEST(ContentPipeline, DrawingsThatWouldDrawSlowlyAreNamedWithWhy) {
  TestSupport::TempFolder folder;
  // The svg delimiter is needed because the drawings contain a bracket followed by a quote, as in
  // url(#soft)", which would end a plain raw string.
  const std::string head =
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)svg";
  struct Case {
    const char* file;
    const char* body;
    const char* uses;  // nullptr: passes
  };
  // Opacity counts as an attribute and inside style, and even at the value 1, since its presence
  // is what is looked for. stop-opacity, fill-opacity and stroke-opacity contain the word but must
  // not count. A name found more than once in a drawing is listed once.
  const Case cases[] = {
      {"blurred.svg",
       R"svg(<defs><filter id="soft"><feGaussianBlur stdDeviation="4"/></filter></defs><rect width="9" height="9" filter="url(#soft)"/>)svg",
       "uses filter:"},
      {"faded.svg",
       R"svg(<g fill="#fff" opacity="0.5"><circle r="4"/></g><rect style="fill:red; opacity:.2"/>)svg",
       "uses opacity:"},
      {"masked.svg", R"svg(<rect width="9" height="9" mask="url(#m)" opacity="1"/>)svg",
       "uses mask, opacity:"},
      {"clean.svg",
       R"svg(<linearGradient id="g"><stop offset="0" stop-opacity="0.4"/></linearGradient>)svg"
       R"svg(<rect width="9" height="9" fill="url(#g)" fill-opacity="0.3" stroke="#000" stroke-opacity="0.5"/>)svg",
       nullptr},
  };
  for (const Case& c : cases) folder.Write(std::string("art/") + c.file, head + c.body + "</svg>");
  folder.Write("art/notes.txt", "opacity=1");  // not a drawing
  const auto problems = CheckDrawingSpeed(folder.Path());
  std::vector<std::string> expected;
  for (const Case& c : cases)
    if (c.uses) expected.push_back(std::string("drawing art/") + c.file + " " + c.uses);
  // The problems come in order of file name. The table is already in that order; sorting keeps the
  // comparison by index right when a case is added elsewhere.
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(expected.size(), problems.size());
  for (std::size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(0u, problems[i].find(expected[i])) << problems[i];
    EXPECT_NE(std::string::npos, problems[i].find("makes the first drawing of the picture slow"))
        << problems[i];
  }
  // The shipped drawings have to pass the same check, so a new one that uses a filter, mask or
  // opacity fails here.
  EXPECT_EQ(std::vector<std::string>{}, CheckDrawingSpeed(QUILLFERN_CONTENT_DIR));
}

TEST(ContentPipeline, EverySoundOfTheManifestIsBuiltAtItsLengthAndLoads) {
  const auto clips = ManifestSounds();
  ASSERT_FALSE(clips.empty());
  EXPECT_EQ(std::vector<std::string>{}, CheckSounds(Pointers(clips), QUILLFERN_SOUNDS_DIR));
  // SDL's dummy driver opens without a sound device, so the test also runs on machines that have
  // none.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto audio = MixerAudio::Open(QUILLFERN_SOUNDS_DIR, &error);
  // Comes before the assertion, which may leave the test, so the setting does not stay behind for
  // later tests in this process.
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(audio) << error;
  // Begins after the device is open, so the log holds only what playing the clips writes.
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

TEST(SpriteCache, DrawingsAreKeptAndDrawnAgainOnceEditedOrDamaged) {
  TestSupport::TempFolder folder;
  const std::string art = folder.File("art");
  ASSERT_TRUE(Files::CreateDirectory(art));
  const std::string svg = art + "/dot.svg";
  // Writes the same drawing with another fill, to play the part of someone editing it between two
  // runs.
  const auto write = [&svg](const char* colour) {
    return Files::WriteText(
        svg, std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                         "<rect width=\"8\" height=\"8\" fill=\"") +
                 colour + "\"/></svg>");
  };
  ASSERT_TRUE(write("#0000ff"));
  const RasterPaths paths{folder.Path(), "", folder.File("cache")};
  const Sprite dot{"dot", {8.f, 8.f}, "svg:dot.svg", nullptr};

  PixelImage first;
  // A new rasterizer for this one call. It remembers nothing from others, so whatever a later one
  // knows of this picture comes from the cache folder.
  ASSERT_TRUE(SpriteRasterizer(paths).Rasterize(dot, 0, first, nullptr));
  // Byte 2 is the blue of the first pixel. The checks below tell by the first pixel's colour where
  // a picture came from.
  EXPECT_EQ(255, first.rgba[2]);
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder.File("cache")))
    kept.push_back(entry.path().string());
  // One picture, one entry. The path is needed because the test overwrites this file several times
  // below.
  ASSERT_EQ(1u, kept.size());
  const std::string& cached = kept[0];
  const auto entryBytes = Files::ReadBytes(cached);
  ASSERT_TRUE(entryBytes);
  PixelImage read;
  ASSERT_TRUE(DecodeCachedPixels(*entryBytes, read));
  EXPECT_EQ(first.width, read.width);
  EXPECT_EQ(first.rgba, read.rgba);

  // What is in the cache is what a later run draws.
  PixelImage red{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)};
  // The pixels start as opaque white; clearing green and blue leaves red.
  for (std::size_t i = 0; i < red.rgba.size(); i += 4) red.rgba[i + 1] = red.rgba[i + 2] = 0;
  const std::vector<std::uint8_t> redEntry = EncodeCachedPixels(red);
  // A valid entry with the wrong colour: the drawing is still blue, so red in the result can only
  // have been read from the cache.
  ASSERT_TRUE(Files::WriteBytes(cached, redEntry));
  PixelImage second;
  ASSERT_TRUE(SpriteRasterizer(paths).Rasterize(dot, 0, second, nullptr));
  EXPECT_EQ(0, second.rgba[2]);
  EXPECT_EQ(255, second.rgba[0]);

  // Read straight into a texture's memory: its own channel order, rows at its pitch, and
  // whether anything shows through.
  const int pitch = 8 * 4 + 12;
  // Rows are 32 bytes of pixels plus 12 of padding. The 7s show afterwards whether anything was
  // written into the padding.
  std::vector<std::uint8_t> texture(static_cast<std::size_t>(pitch) * 8, 7);
  bool opaque = false;
  // The callback learns the size, answers with the memory to fill and sets how many bytes apart
  // the rows are. It is the caller's memory, so no picture is allocated in between.
  ASSERT_TRUE(SpriteRasterizer(paths).ReadCachedInto(
      dot, 0,
      [&](int w, int h, int& rowBytes) {
        EXPECT_EQ(8, w);
        EXPECT_EQ(8, h);
        rowBytes = pitch;
        return texture.data();
      },
      opaque));
  EXPECT_TRUE(opaque);
  for (int y = 0; y < 8; ++y) {
    const std::uint8_t* row = &texture[static_cast<std::size_t>(y) * pitch];
    // Red comes out as 0, 0, 255, 255: the texture wants blue first, then green, red and alpha.
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ((std::vector<std::uint8_t>{0, 0, 255, 255}),
                std::vector<std::uint8_t>(row + x * 4, row + x * 4 + 4))
          << x << "," << y;
    EXPECT_EQ(7, row[8 * 4]);  // past the picture's row
  }

  // A damaged entry is drawn again from the drawing, and the entry is written anew.
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(EncodePng(red, png));
  // Gives a copy of the good entry with one change, so each case differs from a valid entry in a
  // single respect.
  const auto damaged = [&redEntry](auto change) {
    std::vector<std::uint8_t> bytes = redEntry;
    change(bytes);
    return bytes;
  };
  // The changes follow the layout of the header, which takes 24 bytes: the mark at 0, the width at
  // 8, the height at 12 and the checksum at 20, with the low byte of a size first. So 9 at byte 8
  // claims a width of 9 for a picture of 8, and 0xFF at byte 10 makes it 0xFF0008, over 16
  // million. A change to the format has to move these offsets.
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"empty", {}},
      {"cut short", std::vector<std::uint8_t>(redEntry.begin(), redEntry.end() - 5)},
      {"header only", std::vector<std::uint8_t>(redEntry.begin(), redEntry.begin() + 24)},
      {"a pixel changed", damaged([](auto& b) { b[b.size() - 3] ^= 0x40; })},
      {"checksum changed", damaged([](auto& b) { b[20] ^= 1; })},
      {"wider than its pixels", damaged([](auto& b) { b[8] = 9; })},
      {"huge size", damaged([](auto& b) { b[10] = b[14] = 0xFF; })},
      {"zero height", damaged([](auto& b) { b[12] = 0; })},
      {"trailing bytes", damaged([](auto& b) { b.push_back(0); })},
      {"other mark", damaged([](auto& b) { b[0] = 'X'; })},
      {"a PNG", png},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    PixelImage ignored;
    EXPECT_FALSE(DecodeCachedPixels(bytes, ignored));
    ASSERT_TRUE(Files::WriteBytes(cached, bytes));
    std::vector<std::uint8_t> target;
    bool seeThrough = false;
    // Only reads: it reports failure and does not draw, so the damaged entry is still in place for
    // the rasterizer below.
    EXPECT_FALSE(SpriteRasterizer(paths).ReadCachedInto(
        dot, 0,
        [&target](int w, int h, int& rowBytes) {
          rowBytes = w * 4;
          target.assign(static_cast<std::size_t>(rowBytes) * h, 0);
          return target.data();
        },
        seeThrough));
    PixelImage again;
    ASSERT_TRUE(SpriteRasterizer(paths).Rasterize(dot, 0, again, nullptr));
    // Blue again, not the red of the entry that was damaged: the picture comes from the drawing.
    EXPECT_EQ(first.rgba, again.rgba);
    const auto rewritten = Files::ReadBytes(cached);
    ASSERT_TRUE(rewritten);
    PixelImage fromCache;
    // Drawing again also repairs the cache, so the next run can read the entry.
    EXPECT_TRUE(DecodeCachedPixels(*rewritten, fromCache));
    EXPECT_EQ(first.rgba, fromCache.rgba);
  }

  // One rasterizer keeps what it read: each size still gets its own picture, and an edited
  // drawing is drawn again.
  SpriteRasterizer one(paths);
  // Each level is asked for twice, so the second round can be answered from what the rasterizer
  // kept. 8 << 0 is 8 and 8 << 1 is 16 pixels.
  for (int level : {0, 1, 0, 1}) {
    PixelImage sized;
    ASSERT_TRUE(one.Rasterize(dot, level, sized, nullptr));
    EXPECT_EQ(8 << level, sized.width);
    EXPECT_EQ(255, sized.rgba[2]);
  }
  // Green, written with an alpha of ff. The text is two characters longer than the first colour,
  // so the file's size changes along with its content, even if both writes get the same time
  // stamp.
  ASSERT_TRUE(write("#00ff00ff"));
  SpriteRasterizer fresh(paths);
  // The first still holds the blue picture in memory, the second knows only the cache folder.
  // Neither may answer from there once the drawing has changed.
  for (SpriteRasterizer* raster : {&one, &fresh}) {
    PixelImage third;
    ASSERT_TRUE(raster->Rasterize(dot, 0, third, nullptr));
    EXPECT_EQ(255, third.rgba[1]);
    EXPECT_EQ(0, third.rgba[2]);
  }
}

}  // namespace
}  // namespace Platform::Sdl
