// PNG in the browser build, where libpng is not linked: decoding and encoding on the stb
// single-file libraries (Debian's libstb-dev), PNG only. Same contract as the desktop's.
#include <cstring>

#include "platform/png.h"

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma clang diagnostic pop

namespace Platform {

namespace {

// Callers that do not want the reason pass null.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// The writer's output callback: context is the vector given to stbi_write_png_to_func. It adds to
// the end, so Encode has to empty the vector first.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Shared by both public encoders, which differ only in the number of channels. Input that fails
// the checks leaves out untouched; a failure in the writer leaves it empty.
bool Encode(int width, int height, int channels, std::span<const std::uint8_t> pixels,
            std::vector<std::uint8_t>& out, std::string* error) {
  if (width <= 0 || height <= 0) {
    SetError(error, "an image needs at least one pixel");
    return false;
  }
  const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                               static_cast<std::size_t>(channels);
  // The writer gets a bare pointer and no length, so a short buffer would be read past its end. A
  // 2 x 2 picture with 3 channels must be exactly 12 bytes.
  if (pixels.size() != expected) {
    SetError(error, "pixel data is " + std::to_string(pixels.size()) + " bytes, expected " +
                        std::to_string(expected));
    return false;
  }
  out.clear();
  // The last argument is the length of a row in bytes; rows follow each other without padding.
  if (!stbi_write_png_to_func(&Append, &out, width, height, channels, pixels.data(),
                              width * channels)) {
    SetError(error, "the image cannot be encoded");
    out.clear();
    return false;
  }
  return true;
}

}  // namespace

bool EncodePng(const PixelImage& image, std::vector<std::uint8_t>& out, std::string* error) {
  return Encode(image.width, image.height, 4, image.rgba, out, error);
}

bool EncodePngRgb(int width, int height, std::span<const std::uint8_t> rgb,
                  std::vector<std::uint8_t>& out, std::string* error) {
  return Encode(width, height, 3, rgb, out, error);
}

// Reads the size from the header, checks it against the limit, and only then decodes. The picture
// in out is written after decoding has succeeded, so a failure leaves it as it was.
bool DecodePng(std::span<const std::uint8_t> data, PixelImage& out, std::string* error) {
  if (data.empty()) {
    SetError(error, "no data");
    return false;
  }
  // The library takes the length as an int, so longer data is cut to the largest int instead of
  // turning negative.
  const int size = data.size() > 0x7fffffffu ? 0x7fffffff : static_cast<int>(data.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data.data(), size, &w, &h, &channels)) {
    SetError(error, stbi_failure_reason() ? stbi_failure_reason() : "not a PNG image");
    return false;
  }
  // Downloaded files are decoded too: the size is checked before anything is allocated.
  if (static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > kMaxDecodedPixels) {
    SetError(error,
             "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is too large");
    return false;
  }
  // The final 4 asks for RGBA whatever the file holds, so each pixel takes four bytes in the copy
  // below.
  stbi_uc* pixels = stbi_load_from_memory(data.data(), size, &w, &h, &channels, 4);
  if (!pixels) {
    SetError(error, stbi_failure_reason() ? stbi_failure_reason() : "the image cannot be decoded");
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  // The library owns this buffer until it is freed here, after the copy into out.
  stbi_image_free(pixels);
  return true;
}

}  // namespace Platform
