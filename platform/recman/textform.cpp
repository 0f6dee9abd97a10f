/*
 * Moves texts in and out of request buffers and turns raw bytes into escaped text and back. The
 * reader accepts more than the writer makes: lower-case hex digits, and \xHH even for a printable
 * byte.
 */
#include "platform/recman/textform.h"

namespace plat::recman {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string UpToNul(const std::string& buffer) {
  // A NUL wins over blanks: those before it stay part of the text.
  std::size_t nul = buffer.find('\0');
  if (nul != std::string::npos) return buffer.substr(0, nul);
  std::size_t end = buffer.find_last_not_of(' ');
  return end == std::string::npos ? "" : buffer.substr(0, end + 1);
}

void PutText(std::string& buffer, const std::string& text) {
  if (buffer.size() < text.size()) buffer.resize(text.size(), ' ');
  // In a longer buffer the bytes behind the text stay as they were; no NUL is added.
  buffer.replace(0, text.size(), text);
}

std::string EscapeBytes(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    // Unsigned, since a negative char would index outside kHex below.
    auto b = static_cast<unsigned char>(c);
    if (c == '\\') {
      text += "\\\\";
    } else if (b >= 0x20 && b < 0x7F) {
      text += c;
    } else {
      text += "\\x";
      text += kHex[b >> 4];
      text += kHex[b & 0xF];
    }
  }
  return text;
}

// On failure bytes keeps what was decoded before the bad column.
bool UnescapeBytes(const std::string& text, std::string& bytes, std::string& error) {
  bytes.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]);
    if (text[i] != '\\') {
      if (b < 0x20 || b >= 0x7F) {
        error =
            "column " + std::to_string(i + 1) + ": a byte outside printable ASCII (write \\xHH)";
        return false;
      }
      bytes += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '\\') {
      bytes += '\\';
      ++i;
      continue;
    }
    // The length is tested first, so both digits exist; a failure of any part ends as low = -1.
    int high = i + 3 < text.size() && text[i + 1] == 'x' ? HexDigit(text[i + 2]) : -1;
    int low = high >= 0 ? HexDigit(text[i + 3]) : -1;
    if (low < 0) {
      error = "column " + std::to_string(i + 1) + ": a backslash starts \\\\ or \\xHH";
      return false;
    }
    // For \x4A this is 4 * 16 + 10 = 74, the letter J.
    bytes += static_cast<char>(high * 16 + low);
    i += 3;
  }
  return true;
}

}  // namespace plat::recman
