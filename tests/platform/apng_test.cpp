/*
 * Checks the animated PNG encoder by reading its files back with a small player of its own, and
 * checks the picture shrinking with worked blocks. Chunks splits a file and verifies each CRC,
 * Play walks the chunks in order and draws each frame onto a canvas, and DecodeFrameData leaves
 * the pixel data to libpng by wrapping it as a still picture. The canvases can then be compared
 * with the pictures given to the encoder, even though later frames store only a rectangle. Picture
 * supplies repeatable input.
 */
#include "platform/apng.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "platform/png.h"

namespace Platform {
namespace {

// One chunk without its length and CRC, which Chunks has checked and dropped.
struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// PNG numbers are stored with the highest byte first. Each byte is widened to 32 unsigned bits
// before the shift, since a byte of 128 or more moved up by 24 would not fit a signed int. The
// caller must make sure that four bytes are there.
std::uint32_t Read32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The reverse of Read32: 258 is written as 0, 0, 1, 2.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The chunks of a PNG file; fails the test on a bad signature, a short chunk or a wrong CRC.
std::vector<Chunk> Chunks(const std::vector<std::uint8_t>& file) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<Chunk> chunks;
  EXPECT_GE(file.size(), 8u);
  // The size is tested first, because the comparison reads eight bytes of the file.
  if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) {
    ADD_FAILURE() << "no PNG signature";
    return chunks;
  }
  std::size_t at = 8;
  while (at < file.size()) {
    // Twelve bytes is the smallest chunk: length, type and CRC of four bytes each, with no data.
    if (file.size() - at < 12) {
      ADD_FAILURE() << "a chunk is cut short at byte " << at;
      break;
    }
    const std::uint32_t length = Read32(&file[at]);
    // The length comes from the file and may be huge. It is compared with what is left, so no sum
    // can overflow, and the check above keeps the subtraction from going below zero.
    if (file.size() - at - 12 < length) {
      ADD_FAILURE() << "a chunk's data is cut short at byte " << at;
      break;
    }
    Chunk c{std::string(file.begin() + at + 4, file.begin() + at + 8),
            std::vector<std::uint8_t>(file.begin() + at + 8, file.begin() + at + 8 + length)};
    // The CRC covers the type and the data but not the length, so it starts four bytes into the
    // chunk and runs over 4 + length bytes.
    const auto crc = crc32(0, &file[at + 4], 4 + length);
    EXPECT_EQ(Read32(&file[at + 8 + length]), crc) << "CRC of " << c.type << " at byte " << at;
    chunks.push_back(std::move(c));
    at += 12 + length;
  }
  return chunks;
}

std::string Order(const std::vector<Chunk>& chunks) {
  std::string order;
  for (const auto& c : chunks) order += (order.empty() ? "" : " ") + c.type;
  return order;
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  // Exactly four letters are copied, so the string's closing zero stays out of the file.
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, static_cast<std::uint32_t>(crc32(crc32(0, reinterpret_cast<const Bytef*>(type), 4),
                                              data.data(), static_cast<uInt>(data.size()))));
}

// One frame's compressed scanlines as a plain PNG of the frame's own size, read back by libpng:
// a reader that knows nothing of animations checks the zlib stream and every row filter.
PixelImage DecodeFrameData(int width, int height, const std::vector<std::uint8_t>& deflated) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  // Eight bits per sample, colour type 2 for RGB, then the standard compression, the standard
  // filtering and no interlacing. This has to agree with how the encoder wrote the rows, or libpng
  // would cut them at the wrong places.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", deflated);
  PutChunk(png, "IEND", {});
  PixelImage image;
  std::string error;
  EXPECT_TRUE(DecodePng(png, image, &error)) << error;
  return image;
}

// One step of the playback. It keeps the full canvas and not just the stored rectangle, so a test
// can compare it directly with the picture it gave the encoder.
struct Shown {
  std::vector<std::uint8_t> rgb;  // the whole picture once the frame is drawn
  std::uint16_t delay = 0, ticksPerSecond = 0;
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

// Plays an animation as a viewer does (each frame replaces what it covers) after checking
// the chunk order and the one sequence that fcTL and fdAT share.
std::vector<Shown> Play(const std::vector<std::uint8_t>& file) {
  const auto chunks = Chunks(file);
  std::vector<Shown> shown;
  // Checked before anything is read from the first two chunks; Order then names the chunks found,
  // so a failure explains itself.
  if (chunks.size() < 3 || chunks[0].type != "IHDR" || chunks[1].type != "acTL" ||
      chunks.back().type != "IEND") {
    ADD_FAILURE() << "chunks: " << Order(chunks);
    return shown;
  }
  const int width = static_cast<int>(Read32(&chunks[0].data[0]));
  const int height = static_cast<int>(Read32(&chunks[0].data[4]));
  EXPECT_EQ(chunks[0].data[8], 8);  // bits per sample
  EXPECT_EQ(chunks[0].data[9], 2);  // RGB
  // The acTL chunk holds the number of frames and then the number of plays, where 0 means without
  // end.
  const std::uint32_t frames = Read32(&chunks[1].data[0]);
  EXPECT_EQ(Read32(&chunks[1].data[4]), 0u) << "loops for ever";

  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(width) * height * 3, 0);
  // Counts over both chunk kinds: the first frame uses 0 for its fcTL and its IDAT has no number,
  // the second uses 1 and 2, the third 3 and 4.
  std::uint32_t sequence = 0;
  // Expects exactly one data chunk after each control chunk. With four frames there are 11 chunks,
  // so i takes 2, 4, 6 and 8, and the closing IEND is left out.
  for (std::size_t i = 2; i + 1 < chunks.size(); i += 2) {
    const Chunk& control = chunks[i];
    const Chunk& data = chunks[i + 1];
    const bool first = shown.empty();
    EXPECT_EQ(control.type, "fcTL");
    EXPECT_EQ(data.type, first ? "IDAT" : "fdAT");
    // An fcTL is 26 bytes: five numbers of four bytes, two of two bytes and two single bytes.
    // Giving up here keeps the reads below inside the data.
    if (control.type != "fcTL" || control.data.size() != 26) {
      ADD_FAILURE() << "chunks: " << Order(chunks);
      return shown;
    }
    EXPECT_EQ(Read32(&control.data[0]), sequence++);
    Shown s;
    s.width = Read32(&control.data[4]);
    s.height = Read32(&control.data[8]);
    s.x = Read32(&control.data[12]);
    s.y = Read32(&control.data[16]);
    s.delay = static_cast<std::uint16_t>(control.data[20] << 8 | control.data[21]);
    s.ticksPerSecond = static_cast<std::uint16_t>(control.data[22] << 8 | control.data[23]);
    EXPECT_EQ(control.data[24], 0) << "dispose: none";
    EXPECT_EQ(control.data[25], 0) << "blend: source";
    EXPECT_LE(s.x + s.width, static_cast<std::uint32_t>(width));
    EXPECT_LE(s.y + s.height, static_cast<std::uint32_t>(height));
    // The first frame is also the still picture that plain readers show, so it must cover the
    // whole canvas.
    if (first) {
      EXPECT_EQ(s.x, 0u);
      EXPECT_EQ(s.y, 0u);
      EXPECT_EQ(s.width, static_cast<std::uint32_t>(width));
      EXPECT_EQ(s.height, static_cast<std::uint32_t>(height));
    }
    std::vector<std::uint8_t> deflated = data.data;
    // An fdAT begins with its sequence number; without those four bytes the rest is a zlib stream
    // of the same form as in IDAT.
    if (!first) {
      EXPECT_EQ(Read32(&deflated[0]), sequence++);
      deflated.erase(deflated.begin(), deflated.begin() + 4);
    }
    const PixelImage part =
        DecodeFrameData(static_cast<int>(s.width), static_cast<int>(s.height), deflated);
    // A frame that could not be decoded has already failed the test and is empty, so nothing is
    // drawn from it. The decoder returns four bytes a pixel and the canvas has three, so alpha is
    // left out.
    for (std::uint32_t py = 0; py < s.height && !part.rgba.empty(); ++py)
      for (std::uint32_t px = 0; px < s.width; ++px)
        for (int c = 0; c < 3; ++c)
          canvas[((s.y + py) * width + s.x + px) * 3 + c] = part.rgba[(py * s.width + px) * 4 + c];
    // Copies the canvas, which itself goes on unchanged into the next frame, as the dispose mode
    // "none" demands.
    s.rgb = canvas;
    shown.push_back(std::move(s));
  }
  EXPECT_EQ(shown.size(), frames) << "acTL counts the frames";
  return shown;
}

// A picture that gives the row filters something to do: gradients, a stripe, noise.
std::vector<std::uint8_t> Picture(int width, int height, int seed) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Sums above 255 wrap round in the cast. The seed shifts red in every pixel, so pictures of
      // seeds 1 and 2 differ everywhere and a change between them needs the full rectangle.
      rgb.push_back(static_cast<std::uint8_t>(x * 17 + seed));
      rgb.push_back(static_cast<std::uint8_t>(y % 3 == 0 ? 200 : y * 29));
      rgb.push_back(static_cast<std::uint8_t>((x * 7919 + y * 104729 + seed * 31) % 251));
    }
  return rgb;
}

void SetPixel(std::vector<std::uint8_t>& rgb, int width, int x, int y, std::uint8_t v) {
  for (int c = 0; c < 3; ++c) rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] = v;
}

TEST(Apng, FramesPlayBackAsGivenWithOnlyTheChangedRectangleStored) {
  constexpr int w = 7, h = 5;
  const auto a = Picture(w, h, 1);
  auto b = a;  // two pixels apart: the rectangle from (2, 1) to (4, 3)
  SetPixel(b, w, 2, 3, 0);
  SetPixel(b, w, 4, 1, 255);
  const auto c = Picture(w, h, 2);

  ApngEncoder encoder(w, h, 60);
  std::string error;
  ASSERT_TRUE(encoder.AddFrame(a, 3, &error)) << error;
  ASSERT_TRUE(encoder.AddFrame(b, 3, &error)) << error;
  ASSERT_TRUE(encoder.AddFrame(b, 2, &error)) << error;  // unchanged: shown longer
  ASSERT_TRUE(encoder.AddFrame(c, 3, &error)) << error;
  ASSERT_TRUE(encoder.AddFrame(a, 1, &error)) << error;
  // Five calls make four frames: the repeated picture adds its 2 ticks to the 3 of the frame
  // before, which gives the delay of 5 expected below.
  EXPECT_EQ(encoder.FrameCount(), 4);
  std::vector<std::uint8_t> file;
  ASSERT_TRUE(encoder.Finish(file, &error)) << error;

  EXPECT_EQ(Order(Chunks(file)), "IHDR acTL fcTL IDAT fcTL fdAT fcTL fdAT fcTL fdAT IEND");
  const auto shown = Play(file);
  ASSERT_EQ(shown.size(), 4u);
  // The last frame returns to the first picture, so the encoder has to compare with the frame just
  // before and not with the first one.
  const std::vector<std::uint8_t>* expected[] = {&a, &b, &c, &a};
  const std::uint16_t delays[] = {3, 5, 3, 1};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].rgb, *expected[i]) << "frame " << i;
    EXPECT_EQ(shown[i].delay, delays[i]) << "frame " << i;
    EXPECT_EQ(shown[i].ticksPerSecond, 60) << "frame " << i;
  }
  EXPECT_EQ(shown[1].x, 2u);
  EXPECT_EQ(shown[1].y, 1u);
  // Both edges count: columns 2 to 4 and rows 1 to 3 make 3 by 3, the smallest rectangle around
  // the two changed pixels.
  EXPECT_EQ(shown[1].width, 3u);
  EXPECT_EQ(shown[1].height, 3u);

  // A reader that knows no animation shows the first frame.
  PixelImage still;
  ASSERT_TRUE(DecodePng(file, still, &error)) << error;
  ASSERT_EQ(still.rgba.size(), static_cast<std::size_t>(w) * h * 4);
  for (std::size_t p = 0; p < static_cast<std::size_t>(w) * h; ++p)
    for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(still.rgba[p * 4 + ch], a[p * 3 + ch]) << p;
}

TEST(Apng, AStillPictureLongerThanOneDelayCanHoldGoesOnInAOnePixelFrame) {
  const auto a = Picture(3, 2, 5);
  ApngEncoder encoder(3, 2, 60);
  ASSERT_TRUE(encoder.AddFrame(a, 40000));
  ASSERT_TRUE(encoder.AddFrame(a, 40000));
  ASSERT_TRUE(encoder.AddFrame(a, 20000));
  std::vector<std::uint8_t> file;
  ASSERT_TRUE(encoder.Finish(file));
  const auto shown = Play(file);
  ASSERT_EQ(shown.size(), 2u);
  // A delay has 16 bits and ends at 65535. 40000 + 40000 does not fit, so the second call opens a
  // new frame, and its 40000 + 20000 = 60000 does fit. As nothing changed, one pixel is enough to
  // carry that frame.
  EXPECT_EQ(shown[0].delay, 40000);
  EXPECT_EQ(shown[1].delay, 60000);
  EXPECT_EQ(shown[1].width * shown[1].height, 1u);
  EXPECT_EQ(shown[1].rgb, a);
}

TEST(Apng, RefusesWhatCannotMakeAFile) {
  std::string error;
  std::vector<std::uint8_t> file;
  ApngEncoder empty(2, 2, 60);
  EXPECT_FALSE(empty.Finish(file, &error));
  EXPECT_EQ(error, "an animation needs at least one frame");
  // Four pixels of three bytes need 12. The refused frame must not be counted, as FrameCount
  // shows.
  EXPECT_FALSE(empty.AddFrame(std::vector<std::uint8_t>(11), 1, &error));
  EXPECT_EQ(error, "frame is 11 bytes, expected 12");
  EXPECT_EQ(empty.FrameCount(), 0);
  ApngEncoder none(0, 4, 60);
  EXPECT_FALSE(none.AddFrame({}, 1, &error));
  EXPECT_EQ(error, "an animation needs at least one pixel");
}

// Checks the block averages with small pictures. From 4 by 2 to 2 by 1, the left block holds 0,
// 10, 40 and 50, whose average is 25, and the right one 20, 30, 60 and 70, which gives 45. In the
// uneven case the second column averages 90 and 30 to 60. A target larger than the picture leaves
// it at its own size.
TEST(ShrinkRgb, EachPixelIsTheAverageOfTheBlockItCovers) {
  // One channel shown; the three are treated alike.
  const struct {
    int width, height;
    std::vector<std::uint8_t> grey;
    int toWidth, toHeight;
    std::vector<std::uint8_t> expected;
  } cases[] = {
      {4, 2, {0, 10, 20, 30, 40, 50, 60, 70}, 2, 1, {25, 45}},
      {3, 1, {0, 90, 30}, 2, 1, {0, 60}},  // uneven: columns {0} and {1, 2}
      {2, 2, {1, 2, 3, 4}, 2, 2, {1, 2, 3, 4}},
      {2, 1, {7, 9}, 5, 3, {7, 9}},  // never grows
      {2, 1, {0, 254}, 1, 1, {127}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> rgb;
    // The third channel runs the other way, so channels mixed up with each other would show. The
    // expected averages are whole numbers, which makes 255 - v exact as well: 25 in the first two
    // channels goes with 230 in the third.
    for (auto v : c.grey) rgb.insert(rgb.end(), {v, v, static_cast<std::uint8_t>(255 - v)});
    std::vector<std::uint8_t> expected;
    for (auto v : c.expected)
      expected.insert(expected.end(), {v, v, static_cast<std::uint8_t>(255 - v)});
    EXPECT_EQ(ShrinkRgb(c.width, c.height, rgb, c.toWidth, c.toHeight), expected)
        << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight;
  }
}

}  // namespace
}  // namespace Platform
