/*
 * Builds an animated PNG by storing for each added picture only the part that changed. AddFrame
 * compares the new picture with previous_, then either lengthens the last frame's delay or has
 * AddRegion cut out the changed rectangle, filter its rows, compress them and append the result to
 * frames_. Finish wraps the stored frames in PNG chunks without altering them, so it can be called
 * again after more frames. Since a stored frame may hold just a patch over the earlier ones, their
 * order must be kept. ShrinkRgb stands apart and scales a picture down.
 */
#include "platform/apng.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Platform {

namespace {

constexpr int kBytesPerPixel = 3;
// A frame's delay is written as a 16-bit field, so merged delays must stop here.
constexpr std::uint32_t kMaxDelay = std::numeric_limits<std::uint16_t>::max();

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// PNG numbers have their highest byte first: 258 becomes 0, 0, 1, 2.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              std::span<const std::uint8_t> data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  // The type is four letters; the array's fifth element, the terminating zero, stays out of the
  // file.
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data, not the length.
  const auto crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<std::uint32_t>(crc));
}

// Picks whichever of left (a), above (b) and above-left (c) lies nearest to a + b - c. With 100,
// 120 and 100 the estimate is 120, so b wins. Ties go to a, then b; a PNG reader repeats this
// choice, so the order must not change.
std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Each row gets the filter whose output is smallest taken as signed bytes, the usual guess at
// what deflate packs best; screen pictures shrink to a fraction of what no filter gives.
std::vector<std::uint8_t> FilteredRows(std::span<const std::uint8_t> pixels, int width,
                                       int height) {
  const std::size_t row = static_cast<std::size_t>(width) * kBytesPerPixel;
  std::vector<std::uint8_t> out;
  out.reserve((row + 1) * height);
  // The row above the first one counts as all zeros, as PNG readers assume.
  std::vector<std::uint8_t> zero(row, 0), candidate(row), best(row);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* cur = pixels.data() + row * y;
    const std::uint8_t* up = y > 0 ? cur - row : zero.data();
    long bestCost = std::numeric_limits<long>::max();
    std::uint8_t bestType = 0;
    // The numbers are PNG's own filter types: none, left, above, average of both, Paeth. They go
    // into the file, so they cannot be renumbered.
    for (std::uint8_t type = 0; type <= 4; ++type) {
      long cost = 0;
      for (std::size_t i = 0; i < row; ++i) {
        // The neighbour is the same colour channel one pixel back, hence three bytes; the first
        // pixel of a row has none and uses 0.
        const int a = i >= kBytesPerPixel ? cur[i - kBytesPerPixel] : 0;
        const int b = up[i];
        const int c = i >= kBytesPerPixel ? up[i - kBytesPerPixel] : 0;
        int predicted = 0;
        switch (type) {
          case 1:
            predicted = a;
            break;
          case 2:
            predicted = b;
            break;
          case 3:
            predicted = (a + b) / 2;
            break;
          case 4:
            predicted = Paeth(a, b, c);
            break;
          default:
            break;
        }
        // The difference wraps modulo 256 and the reader's addition wraps back. A byte of 10
        // predicted as 20 is stored as 246, which costs 10 below.
        const auto v = static_cast<std::uint8_t>(cur[i] - predicted);
        candidate[i] = v;
        cost += v < 128 ? v : 256 - v;
      }
      // Only a strictly smaller cost replaces the best, so ties keep the lower type and a row of
      // zeros stays unfiltered.
      if (cost < bestCost) {
        bestCost = cost;
        bestType = type;
        // The buffer swapped into candidate holds stale bytes, but the next type overwrites the
        // whole row.
        best.swap(candidate);
      }
    }
    // Each row starts with its filter type, which is why the reserve above counts row + 1 bytes.
    out.push_back(bestType);
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

bool Deflate(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::string* error) {
  // compressBound gives the worst case, so the output buffer cannot be too small. compress2 then
  // changes size to the bytes really written, and the buffer is cut to that.
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  out.resize(size);
  if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), Z_BEST_COMPRESSION) !=
      Z_OK) {
    SetError(error, "a frame of the animation cannot be compressed");
    out.clear();
    return false;
  }
  out.resize(size);
  return true;
}

}  // namespace

// A rate of 0 is raised to 1, because APNG readers take a zero denominator to mean hundredths of a
// second.
ApngEncoder::ApngEncoder(int width, int height, std::uint16_t ticksPerSecond)
    : width_(width), height_(height), ticksPerSecond_(std::max<std::uint16_t>(ticksPerSecond, 1)) {}

bool ApngEncoder::AddFrame(std::span<const std::uint8_t> rgb, std::uint16_t delay,
                           std::string* error) {
  if (width_ <= 0 || height_ <= 0) {
    SetError(error, "an animation needs at least one pixel");
    return false;
  }
  const std::size_t expected = static_cast<std::size_t>(width_) * height_ * kBytesPerPixel;
  if (rgb.size() != expected) {
    SetError(error, "frame is " + std::to_string(rgb.size()) + " bytes, expected " +
                        std::to_string(expected));
    return false;
  }
  // Nothing to compare with yet: the first frame has to cover the whole picture, because it
  // becomes the IDAT image, whose size is the one in IHDR.
  if (previous_.empty()) {
    previous_.assign(rgb.begin(), rgb.end());
    return AddRegion(rgb, 0, 0, width_, height_, delay, error);
  }

  // The rectangle around every pixel that differs from the frame before.
  const std::size_t row = static_cast<std::size_t>(width_) * kBytesPerPixel;
  // The bounds start inside out so that the first differing pixel sets all four; bottom still at
  // -1 afterwards means nothing changed. Differences at (3, 2) and (7, 5) give left 3, top 2,
  // width 5 and height 4.
  int top = height_, bottom = -1, left = width_, right = -1;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* a = rgb.data() + row * y;
    const std::uint8_t* b = previous_.data() + row * y;
    if (std::equal(a, a + row, b)) continue;
    top = std::min(top, y);
    bottom = y;
    for (int x = 0; x < width_; ++x) {
      if (std::equal(a + x * kBytesPerPixel, a + (x + 1) * kBytesPerPixel, b + x * kBytesPerPixel))
        continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  if (bottom < 0) {
    Frame& last = frames_.back();
    // For example, 65000 + 500 still fits, while 65000 + 1000 exceeds 65535 and needs a frame of
    // its own for the extra 1000 ticks.
    if (last.delay + delay <= kMaxDelay) {
      last.delay += delay;
      return true;
    }
    // The delay field is full: the same picture again, as a one-pixel frame.
    top = bottom = left = right = 0;
  }
  // The full picture is kept, not just the patch, since the next frame is compared with everything
  // on screen.
  previous_.assign(rgb.begin(), rgb.end());
  return AddRegion(rgb, left, top, right - left + 1, bottom - top + 1, delay, error);
}

// The rectangle must lie inside the picture. Its pixels are copied out first because a reader
// decodes each frame as a separate image, so the filters may only look at neighbours within the
// rectangle.
bool ApngEncoder::AddRegion(std::span<const std::uint8_t> rgb, int x, int y, int width, int height,
                            std::uint16_t delay, std::string* error) {
  const std::size_t row = static_cast<std::size_t>(width_) * kBytesPerPixel;
  const std::size_t part = static_cast<std::size_t>(width) * kBytesPerPixel;
  std::vector<std::uint8_t> pixels;
  pixels.reserve(part * height);
  for (int r = 0; r < height; ++r) {
    const auto* from = rgb.data() + row * (y + r) + static_cast<std::size_t>(x) * kBytesPerPixel;
    pixels.insert(pixels.end(), from, from + part);
  }
  Frame frame{x, y, width, height, delay, {}};
  // The frame joins the list only once it has been compressed.
  if (!Deflate(FilteredRows(pixels, width, height), frame.deflated, error)) return false;
  frames_.push_back(std::move(frame));
  return true;
}

bool ApngEncoder::Finish(std::vector<std::uint8_t>& out, std::string* error) const {
  if (frames_.empty()) {
    SetError(error, "an animation needs at least one frame");
    return false;
  }
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  out.assign(std::begin(kSignature), std::end(kSignature));

  std::vector<std::uint8_t> data;
  Put32(data, static_cast<std::uint32_t>(width_));
  Put32(data, static_cast<std::uint32_t>(height_));
  data.insert(data.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, in order
  PutChunk(out, "IHDR", data);

  data.clear();
  // This count must match the number of fcTL chunks written below, one for each stored frame.
  Put32(data, static_cast<std::uint32_t>(frames_.size()));
  Put32(data, 0);  // plays for ever
  PutChunk(out, "acTL", data);

  // One numbering runs through fcTL and fdAT together, while IDAT carries no number. Three frames
  // give fcTL 0, IDAT, fcTL 1, fdAT 2, fcTL 3, fdAT 4.
  std::uint32_t sequence = 0;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const Frame& f = frames_[i];
    data.clear();
    Put32(data, sequence++);
    Put32(data, static_cast<std::uint32_t>(f.width));
    Put32(data, static_cast<std::uint32_t>(f.height));
    Put32(data, static_cast<std::uint32_t>(f.x));
    Put32(data, static_cast<std::uint32_t>(f.y));
    // The merged delay is held in 32 bits but fits here, because AddFrame stops merging at
    // kMaxDelay.
    Put16(data, f.delay);
    Put16(data, ticksPerSecond_);
    // Kept as drawn, and drawn over what was there: every frame is opaque.
    data.push_back(0);
    data.push_back(0);
    PutChunk(out, "fcTL", data);
    if (i == 0) {
      // The first frame is the still picture a plain PNG reader shows.
      PutChunk(out, "IDAT", f.deflated);
    } else {
      data.clear();
      Put32(data, sequence++);
      data.insert(data.end(), f.deflated.begin(), f.deflated.end());
      PutChunk(out, "fdAT", data);
    }
  }
  PutChunk(out, "IEND", {});
  return true;
}

std::vector<std::uint8_t> ShrinkRgb(int width, int height, std::span<const std::uint8_t> rgb,
                                    int toWidth, int toHeight) {
  // The target never exceeds the source, so this cannot enlarge. The inner max keeps the clamp's
  // upper bound at 1 or more for an empty source.
  toWidth = std::clamp(toWidth, 1, std::max(width, 1));
  toHeight = std::clamp(toHeight, 1, std::max(height, 1));
  // Starts out all zero, so a source without pixels or with too few bytes yields a black picture
  // of the clamped size.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(toWidth) * toHeight * kBytesPerPixel);
  if (width <= 0 || height <= 0 ||
      rgb.size() < static_cast<std::size_t>(width) * height * kBytesPerPixel)
    return out;
  // Source column span of each target column: [from[x], from[x + 1]), never empty.
  auto spans = [](int source, int target) {
    // Shrinking 5 columns to 2 gives the edges 0, 2, 5, so blocks of 2 and 3. Neighbours share an
    // edge: no source pixel is skipped or counted twice.
    std::vector<int> from(static_cast<std::size_t>(target) + 1);
    for (int i = 0; i <= target; ++i)
      from[i] = static_cast<int>(static_cast<long long>(i) * source / target);
    return from;
  };
  const auto xs = spans(width, toWidth), ys = spans(height, toHeight);
  const std::size_t row = static_cast<std::size_t>(width) * kBytesPerPixel;
  std::size_t o = 0;
  for (int ty = 0; ty < toHeight; ++ty) {
    for (int tx = 0; tx < toWidth; ++tx, o += kBytesPerPixel) {
      unsigned sum[kBytesPerPixel] = {};
      for (int y = ys[ty]; y < ys[ty + 1]; ++y)
        for (int x = xs[tx]; x < xs[tx + 1]; ++x)
          for (int c = 0; c < kBytesPerPixel; ++c)
            sum[c] += rgb[row * y + static_cast<std::size_t>(x) * kBytesPerPixel + c];
      // Blocks can differ in size when the division is uneven, so the pixel count is worked out
      // for each. Adding half of it below rounds to nearest: a sum of 7 over 4 pixels gives 2, not
      // 1.
      const unsigned count = static_cast<unsigned>((ys[ty + 1] - ys[ty]) * (xs[tx + 1] - xs[tx]));
      for (int c = 0; c < kBytesPerPixel; ++c)
        out[o + c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
    }
  }
  return out;
}

}  // namespace Platform
