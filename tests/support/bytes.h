// Bytes as the tests write and read them: 16-bit words as records hold them
// (low byte first) and hexadecimal texts of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kst::test {

// The two bytes of a word, low byte first (a negative value as its 16 bits).
inline std::string Word(int value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// The unsigned word at `at` of bytes.
inline int WordAt(const std::string& bytes, std::size_t at = 0) {
  return static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// "34 12": each byte as two upper-case hex digits, separated by blanks.
inline std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[c >> 4];
    text += kDigits[c & 15];
  }
  return text;
}

// The bytes of hex digit pairs, blanks between them allowed: "34 12", "3412".
inline std::string FromHex(const std::string& hex) {
  auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    bytes += static_cast<char>(digit(hex[i]) << 4 | digit(hex[i + 1]));
    i += 2;
  }
  return bytes;
}

}  // namespace kst::test
