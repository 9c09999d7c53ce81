/*
 * Converts between raw pixel rows and PNG bytes through libpng's simplified png_image interface.
 * The two encoders differ only in pixel format and share Encode, which checks the dimensions and
 * buffer length before writing. DecodePng reads the header, checks the pixel count, and only then
 * allocates and reads pixels. A failure returns false and fills `error` if one was given.
 */
#include "platform/png.h"

#include <png.h>

#include <cstring>

namespace Platform {

namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

bool Encode(int width, int height, std::span<const std::uint8_t> pixels, png_uint_32 format,
            std::vector<std::uint8_t>& out, std::string* error) {
  if (width <= 0 || height <= 0) {
    SetError(error, "an image needs at least one pixel");
    return false;
  }
  png_image image;
  // libpng requires the structure to be zeroed, with the version set, before its first use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  // The macro reads width, height and format, so these are set first. A 2 x 3 image needs 24 bytes
  // as RGBA and 18 as RGB.
  const std::size_t expected = PNG_IMAGE_SIZE(image);
  if (pixels.size() != expected) {
    SetError(error, "pixel data is " + std::to_string(pixels.size()) + " bytes, expected " +
                        std::to_string(expected));
    return false;
  }
  // First ask for the size, then write.
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed. A row stride of 0 means tightly packed
  // rows.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
    SetError(error, image.message);
    return false;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) {
    SetError(error, image.message);
    out.clear();
    return false;
  }
  // The second call stores the count really written in `size`.
  out.resize(size);
  return true;
}

}  // namespace

bool EncodePng(const PixelImage& image, std::vector<std::uint8_t>& out, std::string* error) {
  return Encode(image.width, image.height, image.rgba, PNG_FORMAT_RGBA, out, error);
}

bool EncodePngRgb(int width, int height, std::span<const std::uint8_t> rgb,
                  std::vector<std::uint8_t>& out, std::string* error) {
  return Encode(width, height, rgb, PNG_FORMAT_RGB, out, error);
}

bool DecodePng(std::span<const std::uint8_t> data, PixelImage& out, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // An empty span is caught first, so libpng never gets it and the message below is its own text
  // only when it ran.
  if (data.empty() || !png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    SetError(error, data.empty() ? "no data" : image.message);
    return false;
  }
  // Widened to 64 bits because a 32-bit product can wrap: 65536 x 65536 would give 0 and pass.
  if (static_cast<std::uint64_t>(image.width) * image.height > kMaxDecodedPixels) {
    SetError(error, "image of " + std::to_string(image.width) + " x " +
                        std::to_string(image.height) + " pixels is too large");
    // The header read allocated state that finishing would have released, so leaving early must
    // free it.
    png_image_free(&image);
    return false;
  }
  // The header read stored the file's own format; replacing it makes libpng convert, and sizes the
  // buffer below.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    SetError(error, image.message);
    png_image_free(&image);
    return false;
  }
  // `out` is written only after full success, so a failed decode leaves it unchanged.
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(pixels);
  return true;
}

}  // namespace Platform
