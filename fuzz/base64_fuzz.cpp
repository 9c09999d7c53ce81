/*
 * Checks the Base64 code from both sides with one input: read as text, whatever decodes must
 * encode back to exactly that text; read as raw bytes, it must survive encoding and decoding.
 */
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_entries.h"
#include "platform/base64.h"

namespace Fuzz {

int Base64(const std::uint8_t* data, std::size_t size) {
  // Strict decoding accepts one text per byte string, the one encoding makes.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> decoded;
  // Text the decoder refuses is a valid outcome and ends only this half.
  if (Platform::Base64Decode(text, decoded)) {
    Require(Platform::Base64Encode(decoded) == text, "decoded text encodes to itself");
  }

  const std::string encoded = Platform::Base64Encode({data, size});
  std::vector<std::uint8_t> back;
  Require(Platform::Base64Decode(encoded, back), "encoded bytes decode");
  Require(back == std::vector<std::uint8_t>(data, data + size),
          "encoded bytes decode to themselves");
  return 0;
}

}  // namespace Fuzz
