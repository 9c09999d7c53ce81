/*
 * Checks Base64 and PNG in both directions: known or generated data must come back byte for byte,
 * and malformed input must be refused. The PNG tests encode a picture first and then cut or alter
 * the resulting file to get damaged input.
 */
#include <gtest/gtest.h>

#include "platform/base64.h"
#include "platform/png.h"

namespace Platform {
namespace {

// Takes the characters only, without the terminating zero of the literal.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, KnownVectorsEncodeAndDecode) {
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* text;
  } cases[] = {
      {Bytes(""), ""},
      {Bytes("f"), "Zg=="},
      {Bytes("fo"), "Zm8="},
      {Bytes("foo"), "Zm9v"},
      {Bytes("foob"), "Zm9vYg=="},
      {Bytes("fooba"), "Zm9vYmE="},
      {Bytes("foobar"), "Zm9vYmFy"},
      {{0xfb, 0xff, 0xfe}, "+//+"},  // the standard alphabet, not the URL-safe one
      {{0x00, 0x00, 0x00, 0x00}, "AAAAAA=="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.bytes), c.text);
    std::vector<std::uint8_t> back;
    EXPECT_TRUE(Base64Decode(c.text, back)) << c.text;
    EXPECT_EQ(back, c.bytes) << c.text;
  }
}

TEST(Base64, MalformedTextIsRefused) {
  // Covers missing or misplaced padding, characters outside the alphabet and a line break. "Zh=="
  // and "Zm9=" look well formed, but the bits left over in their last character are not zero, so
  // they would be a second spelling of the same bytes.
  for (const char* bad :
       {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zm=v", "Zh==", "Zm9=", "Zg==Zg==", "-_8=", "Zm9v\n"}) {
    // Filled beforehand, so that an empty result shows that a failed decode clears the output.
    std::vector<std::uint8_t> out{1, 2, 3};
    EXPECT_FALSE(Base64Decode(bad, out)) << bad;
    EXPECT_TRUE(out.empty()) << bad;
  }
}

TEST(Png, RgbaAndRgbRoundTrip) {
  PixelImage rgba{3, 2, {}};
  // The values run from 0 to 23 * 11 = 253, so all bytes differ and a swapped channel or row would
  // show.
  for (int i = 0; i < 3 * 2 * 4; ++i) rgba.rgba.push_back(static_cast<std::uint8_t>(i * 11));
  std::vector<std::uint8_t> file;
  ASSERT_TRUE(EncodePng(rgba, file));
  ASSERT_GT(file.size(), 8u);
  EXPECT_EQ(file[1], 'P');  // the PNG signature
  PixelImage back;
  ASSERT_TRUE(DecodePng(file, back));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgba, rgba.rgba);

  // 24-bit RGB, as a screenshot is written: decoded with full alpha, rows kept from the top.
  const std::vector<std::uint8_t> rgb{10, 20, 30, 40, 50, 60};  // 1 wide, 2 high
  // file still holds the first picture, so the 1 x 2 result also shows that encoding replaces the
  // old content.
  ASSERT_TRUE(EncodePngRgb(1, 2, rgb, file));
  ASSERT_TRUE(DecodePng(file, back));
  EXPECT_EQ(back.width, 1);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgba, (std::vector<std::uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
}

TEST(Png, BadInputIsRefusedWithAReason) {
  std::vector<std::uint8_t> file;
  std::string error;
  // 2 x 2 pixels of four bytes need 16, one more than given. The RGB call below is also one short,
  // with 5 of 2 * 1 * 3 = 6.
  EXPECT_FALSE(EncodePng(PixelImage{2, 2, std::vector<std::uint8_t>(15)}, file, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(EncodePng(PixelImage{}, file, &error));
  EXPECT_FALSE(EncodePngRgb(2, 1, std::vector<std::uint8_t>(5), file, &error));

  PixelImage out;
  EXPECT_FALSE(DecodePng(Bytes("GIF89a not a png at all"), out, &error));
  EXPECT_FALSE(DecodePng({}, out, &error));

  // A valid picture cut short.
  ASSERT_TRUE(EncodePng(PixelImage{4, 4, std::vector<std::uint8_t>(64, 7)}, file));
  file.resize(file.size() / 2);
  // Cleared so that the last check can only pass on a new message.
  error.clear();
  EXPECT_FALSE(DecodePng(file, out, &error));
  EXPECT_FALSE(error.empty());
}

TEST(Png, AHugeDeclaredSizeIsRefusedBeforeAllocating) {
  // A 1 x 1 picture whose header claims 20000 x 20000 pixels (header checksum patched).
  std::vector<std::uint8_t> file;
  ASSERT_TRUE(EncodePng(PixelImage{1, 1, {1, 2, 3, 4}}, file));
  // IHDR data starts at byte 16: width and height, big-endian.
  const std::uint8_t dims[] = {0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20};
  std::copy(std::begin(dims), std::end(dims), file.begin() + 16);
  // CRC over the chunk type and data (bytes 12..28).
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = 12; i < 29; ++i) {
    crc ^= file[i];
    // The subtraction gives all ones if the lowest bit is set and zero otherwise, so the constant
    // is mixed in only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xffffffffu;
  // Stored with the highest byte first, right after the header data. With a wrong checksum the
  // file could be refused for that and never reach the size check.
  for (int k = 0; k < 4; ++k) file[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));

  PixelImage out;
  std::string error;
  EXPECT_FALSE(DecodePng(file, out, &error));
  // The message proves that the size was the reason for the refusal.
  EXPECT_NE(error.find("20000 x 20000 pixels is too large"), std::string::npos) << error;
}

}  // namespace
}  // namespace Platform
