// One UTF-8 decoder for every text that comes from outside (the terminal's
// keys, the key script, the launcher's settings): the strict rules of the
// Unicode standard, so that one byte sequence means the same everywhere.
// Refused: a continuation byte where a character should begin, the leads
// 0xC0, 0xC1 and 0xF5-0xFF, overlong forms, the surrogates U+D800-U+DFFF and
// anything past U+10FFFF. Header only: the platform and whatever links it use
// the same lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plat::utf8 {

struct Decoded {
  enum Kind {
    kCharacter,   // code, from the first `length` bytes
    kInvalid,     // the first `length` bytes (at least 1) begin no character
    kIncomplete,  // the `length` bytes there may begin one: more must come
  };
  Kind kind = kInvalid;
  std::size_t length = 1;
  char32_t code = 0;
};

// The character at the start of bytes (which is not empty). An invalid
// sequence is as long as its longest part that could have begun a character,
// so that a byte which may begin the next is left to it.
constexpr Decoded Decode(std::string_view bytes) {
  const auto lead = static_cast<uint8_t>(bytes[0]);
  if (lead < 0x80) return {Decoded::kCharacter, 1, lead};
  const std::size_t length = lead < 0xC2   ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  if (length == 0) return {};
  // The second byte's range shuts out the overlong forms, the surrogates and
  // what lies past U+10FFFF.
  const uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {Decoded::kIncomplete, i, 0};
    const auto c = static_cast<uint8_t>(bytes[i]);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return {Decoded::kInvalid, i, 0};
    code = (code << 6) | (c & 0x3F);
  }
  return {Decoded::kCharacter, length, code};
}

}  // namespace plat::utf8
