#pragma once
// Animated PNG files in memory, built a frame at a time. Frames are 24-bit RGB, rows from the
// top, all of the picture's size and fully opaque, so each one simply replaces what it covers.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Platform {

class ApngEncoder {
 public:
  // Delays count in 1/`ticksPerSecond` of a second.
  ApngEncoder(int width, int height, std::uint16_t ticksPerSecond);

  // A frame shown for `delay` ticks. A frame equal to the one before only lengthens that one's
  // delay; otherwise only the rectangle that changed is kept. False with one sentence in `error`
  // on pixels of the wrong size.
  bool AddFrame(std::span<const std::uint8_t> rgb, std::uint16_t delay,
                std::string* error = nullptr);
  // Frames of the file so far (after merging).
  int FrameCount() const { return static_cast<int>(frames_.size()); }

  // The whole file, looping for ever. False without any frame.
  bool Finish(std::vector<std::uint8_t>& out, std::string* error = nullptr) const;

 private:
  struct Frame {
    int x = 0, y = 0, width = 0, height = 0;
    std::uint32_t delay = 0;
    std::vector<std::uint8_t> deflated;  // the filtered scanlines, zlib-compressed
  };
  bool AddRegion(std::span<const std::uint8_t> rgb, int x, int y, int width, int height,
                 std::uint16_t delay, std::string* error);

  int width_, height_;
  std::uint16_t ticksPerSecond_;
  std::vector<Frame> frames_;
  std::vector<std::uint8_t> previous_;
};

// A smaller copy of an RGB picture (rows from the top), each pixel the average of the block of
// pixels it covers.
std::vector<std::uint8_t> ShrinkRgb(int width, int height, std::span<const std::uint8_t> rgb,
                                    int toWidth, int toHeight);

}  // namespace Platform
