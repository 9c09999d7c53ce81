/*
 * Feeds the input to the PNG decoder twice, once as it came and once with its chunk checksums made
 * right. Whatever decodes must have a size within the limits and four bytes per pixel, then come
 * back from the encoder and decoder with the same size and pixels. Input the decoder refuses is no
 * failure.
 */
#include <zlib.h>

#include <vector>

#include "fuzz_entries.h"
#include "platform/png.h"

namespace Fuzz {

namespace {

// The input with the checksum of every whole chunk made right, so that mutations get past
// the checksums into the chunk contents.
std::vector<std::uint8_t> WithChunkChecksums(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> fixed(data, data + size);
  std::size_t at = 8;  // past the signature
  // A chunk takes at least 12 bytes: length, type and checksum, four each. Having them here also
  // keeps the subtraction below from wrapping.
  while (at + 12 <= fixed.size()) {
    const std::uint32_t length = (std::uint32_t{fixed[at]} << 24) |
                                 (std::uint32_t{fixed[at + 1]} << 16) |
                                 (std::uint32_t{fixed[at + 2]} << 8) | std::uint32_t{fixed[at + 3]};
    // A length that runs past the end leaves the rest as it came.
    if (length > fixed.size() - at - 12) break;
    const std::size_t crcAt = at + 8 + length;
    // The checksum covers type and contents but not the length. For a first chunk of length 13, it
    // runs over 17 bytes from offset 12 and is stored at 29, so the next chunk starts at 33.
    const auto crc =
        static_cast<std::uint32_t>(crc32(0, fixed.data() + at + 4, static_cast<uInt>(length + 4)));
    for (int i = 0; i < 4; ++i) fixed[crcAt + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    at = crcAt + 4;
  }
  return fixed;
}

void Decode(const std::vector<std::uint8_t>& data) {
  Platform::PixelImage image;
  std::string error;
  if (!Platform::DecodePng(data, image, &error)) return;
  Require(image.width > 0 && image.height > 0, "a decoded picture has pixels");
  Require(static_cast<std::uint64_t>(image.width) * static_cast<std::uint64_t>(image.height) <=
              Platform::kMaxDecodedPixels,
          "a decoded picture is within the pixel limit");
  Require(image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4,
          "four bytes per pixel");

  // What was decoded encodes, and decodes again to the same pixels.
  std::vector<std::uint8_t> encoded;
  Require(Platform::EncodePng(image, encoded, &error), "decoded pixels encode");
  Platform::PixelImage again;
  Require(Platform::DecodePng(encoded, again, &error), "an encoded picture decodes");
  Require(again.width == image.width && again.height == image.height && again.rgba == image.rgba,
          "a picture survives encoding");
}

}  // namespace

int Png(const std::uint8_t* data, std::size_t size) {
  Decode(std::vector<std::uint8_t>(data, data + size));
  Decode(WithChunkChecksums(data, size));
  return 0;
}

}  // namespace Fuzz
