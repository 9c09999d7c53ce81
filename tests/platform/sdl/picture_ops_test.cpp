/*
 * Checks BleedEdges, ResampleImage and ResampleWindow on small RGBA pictures built in memory.
 * Noise makes repeatable input, and Averaged works out the expected resize the slow way, pixel by
 * pixel. The whole resize is held to that sum within one step per byte, while a window must equal
 * its part of the whole resize exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/sdl/sprite_raster.h"

namespace Platform::Sdl {
namespace {

// A picture of varied colours; with `holes`, some pixels see-through or fully transparent.
PixelImage Noise(int w, int h, bool holes) {
  PixelImage image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  std::uint32_t v = 12345u;
  for (std::size_t i = 0; i < image.rgba.size(); ++i) {
    // The fixed seed and unsigned wraparound give the same picture on every run. The top byte is
    // used because the low bits of such a generator repeat after short periods.
    v = v * 1664525u + 1013904223u;
    image.rgba[i] = static_cast<std::uint8_t>(v >> 24);
    if (i % 4 == 3) image.rgba[i] = !holes ? 255 : (v >> 20) % 3 == 0 ? 0 : image.rgba[i];
  }
  return image;
}

// Each new pixel averages, weighted by coverage and alpha, the old pixels it covers: the
// plain two-dimensional sum.
PixelImage Averaged(const PixelImage& image, int width, int height) {
  PixelImage out{width, height,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  const double fx = static_cast<double>(image.width) / width,
               fy = static_cast<double>(image.height) / height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double sum[4] = {0, 0, 0, 0}, area = 0;
      for (int sy = 0; sy < image.height; ++sy)
        for (int sx = 0; sx < image.width; ++sx) {
          // Overlap of old column sx with the span of new column x, zero where they do not touch.
          // From 37 to 11 wide, fx is about 3.36, so x = 1 spans 3.36 to 6.73: column 3 weighs
          // 0.64, columns 4 and 5 weigh 1, column 6 weighs 0.73.
          const double wx =
              std::max(0.0, std::min(sx + 1.0, (x + 1) * fx) - std::max<double>(sx, x * fx));
          const double wy =
              std::max(0.0, std::min(sy + 1.0, (y + 1) * fy) - std::max<double>(sy, y * fy));
          const std::uint8_t* p =
              &image.rgba[(static_cast<std::size_t>(sy) * image.width + sx) * 4];
          // Weighting by alpha keeps the hidden colour of transparent pixels out; dividing by
          // sum[3] below undoes it.
          for (int c = 0; c < 3; ++c) sum[c] += wx * wy * p[c] * p[3];
          sum[3] += wx * wy * p[3];
          area += wx * wy;
        }
      std::uint8_t* d = &out.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      for (int c = 0; c < 3; ++c)
        d[c] = sum[3] > 0 ? static_cast<std::uint8_t>(std::lround(sum[c] / sum[3])) : 0;
      d[3] = static_cast<std::uint8_t>(std::lround(sum[3] / area));
    }
  // Pixels with no alpha were left black above, and the test compares their colour bytes too.
  BleedEdges(out);
  return out;
}

// A transparent pixel takes the average colour of its visible neighbours only: one next to
// transparent ones alone keeps its colour, however its neighbours change.
TEST(PictureOps, BleedingColoursTransparentPixelsFromVisibleNeighboursOnly) {
  // Red and blue visible, then three transparent ones (grey, green, white) in a row.
  PixelImage image{
      5, 1, {255, 0, 0, 255, 0, 0, 255, 200, 90, 90, 90, 0, 0, 255, 0, 0, 255, 255, 255, 0}};
  BleedEdges(image);
  // The third pixel turns blue from its one visible neighbour; the fourth stays green, as the
  // third still has alpha 0.
  const std::vector<std::uint8_t> want = {255, 0, 0, 255, 0, 0, 255, 200, 0,   0,
                                          255, 0, 0, 255, 0, 0, 255, 255, 255, 0};
  EXPECT_EQ(want, image.rgba);
}

TEST(PictureOps, ResizingAveragesWhatEachNewPixelCovers) {
  const struct {
    int fromW, fromH, toW, toH;
  } cases[] = {{37, 23, 11, 7}, {16, 16, 16, 16}, {10, 6, 25, 15},
               {64, 1, 3, 1},   {5, 40, 5, 9},    {9, 9, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fromW) + "x" + std::to_string(c.fromH) + " to " +
                 std::to_string(c.toW) + "x" + std::to_string(c.toH));
    const PixelImage image = Noise(c.fromW, c.fromH, true);
    const PixelImage got = ResampleImage(image, c.toW, c.toH);
    const PixelImage want = Averaged(image, c.toW, c.toH);
    ASSERT_EQ(got.width, c.toW);
    ASSERT_EQ(got.height, c.toH);
    ASSERT_EQ(got.rgba.size(), want.rgba.size());
    for (std::size_t i = 0; i < got.rgba.size(); ++i)
      ASSERT_LE(std::abs(got.rgba[i] - want.rgba[i]), 1) << "byte " << i;
  }
}

TEST(PictureOps, AWindowOfAResizedPictureIsThatPartOfTheWholeResize) {
  // Opaque throughout, so no pixel needs a neighbour's colour from beyond a window's edge.
  const PixelImage image = Noise(50, 30, false);
  const PixelImage whole = ResampleImage(image, 120, 45);
  const struct {
    int left, top, w, h;
  } windows[] = {{0, 0, 120, 45}, {30, 10, 40, 20}, {119, 44, 1, 1}, {0, 20, 120, 1}};
  for (const auto& w : windows) {
    SCOPED_TRACE(std::to_string(w.left) + "," + std::to_string(w.top));
    const PixelImage part = ResampleWindow(image, 120, 45, w.left, w.top, w.w, w.h);
    ASSERT_EQ(part.width, w.w);
    ASSERT_EQ(part.height, w.h);
    // Window pixel (x, y) is whole pixel (x + left, y + top) in rows of 120: the window at 30,10
    // starts at pixel 10 * 120 + 30 = 1230.
    for (int y = 0; y < w.h; ++y)
      for (int x = 0; x < w.w; ++x)
        for (int c = 0; c < 4; ++c)
          ASSERT_EQ(part.rgba[(static_cast<std::size_t>(y) * w.w + x) * 4 + c],
                    whole.rgba[(static_cast<std::size_t>(y + w.top) * 120 + x + w.left) * 4 + c])
              << x << "," << y;
  }
}

}  // namespace
}  // namespace Platform::Sdl
