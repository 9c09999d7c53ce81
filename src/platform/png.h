#pragma once
// PNG files in memory. Pixel rows go from the top, as in the file.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/sprite.h"

namespace Platform {

// 8-bit RGBA pixels of `image`.
bool EncodePng(const PixelImage& image, std::vector<std::uint8_t>& out,
               std::string* error = nullptr);
// 24-bit RGB pixels, width × height × 3 bytes.
bool EncodePngRgb(int width, int height, std::span<const std::uint8_t> rgb,
                  std::vector<std::uint8_t>& out, std::string* error = nullptr);

// Any PNG (grey, palette, 16-bit, with or without alpha) as 8-bit RGBA. Downloaded files are
// decoded too, so a picture larger than kMaxDecodedPixels is refused rather than allocated.
inline constexpr std::uint64_t kMaxDecodedPixels = 4096ull * 4096ull;
bool DecodePng(std::span<const std::uint8_t> data, PixelImage& out, std::string* error = nullptr);

}  // namespace Platform
