/*
 * Turns key definitions from text into structures and back, checks them against the record's
 * limits, and builds the bytes by which records are sorted. ParseKey judges only the notation;
 * whether the segments fit the record is left to CheckDefinition, which needs the whole FileDef.
 * ExtractKey gathers a key from a record in the layout that EncodeKey takes as its buffer, so the
 * two can be chained. No state is kept between calls.
 */
#include "platform/recman/keys.h"

#include <charconv>

namespace plat::recman {
namespace {

bool IsIntegerLength(uint16_t length) {
  return length == 1 || length == 2 || length == 4 || length == 8;
}

const char* TypeName(KeyType type) {
  switch (type) {
    case KeyType::kSigned:
      return "int";
    case KeyType::kUnsigned:
      return "uint";
    default:
      return "string";
  }
}

bool ParseType(const std::string& text, KeyType& type) {
  if (text == "string" || text == "s")
    type = KeyType::kString;
  else if (text == "int" || text == "i")
    type = KeyType::kSigned;
  else if (text == "uint" || text == "u")
    type = KeyType::kUnsigned;
  else
    return false;
  return true;
}

// The whole text must be one number that fits 16 bits: "12x" fails because ptr stops at the x,
// "70000" by overflow, and a sign or a blank is not accepted.
bool ParseNumber(const std::string& text, uint16_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(separator, start);
    // At the last part at is npos, and substr cuts the huge count down to what is left. A
    // separator at the end gives an empty last part, so ParseKey refuses "1:2:s+".
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

std::size_t KeyDef::Length() const {
  std::size_t length = 0;
  for (const Segment& s : segments) length += s.length;
  return length;
}

std::string CheckDefinition(const FileDef& def) {
  if (def.recordLength < 4 || def.recordLength > kMaxRecordLength)
    return "the record length must be 4 to " + std::to_string(kMaxRecordLength);
  if (def.keys.empty()) return "a file needs at least one key";
  if (def.keys.size() > kMaxKeys) return "a file has at most " + std::to_string(kMaxKeys) + " keys";
  std::size_t segments = 0;
  for (const KeyDef& key : def.keys) segments += key.segments.size();
  if (segments > kMaxSegments)
    return "a file has at most " + std::to_string(kMaxSegments) + " key segments in all";
  for (std::size_t k = 0; k < def.keys.size(); ++k) {
    const std::string name = "key " + std::to_string(k);
    if (def.keys[k].segments.empty()) return name + " has no segment";
    for (const Segment& s : def.keys[k].segments) {
      // The sum is done in int, so large 16-bit values do not wrap. In a record of 100 bytes, 97:4
      // ends at byte 100 and passes; 98:4 would end at 101.
      if (s.position < 1 || s.length < 1 || s.position + s.length - 1 > def.recordLength)
        return name + ": segment " + std::to_string(s.position) + ":" + std::to_string(s.length) +
               " lies outside the record";
      if (s.type != KeyType::kString && !IsIntegerLength(s.length))
        return name + ": an integer segment is 1, 2, 4 or 8 bytes long";
    }
  }
  return "";
}

// After an error key holds the segments and flags read so far, so it is usable only when "" comes
// back.
std::string ParseKey(const std::string& text, KeyDef& key) {
  key = KeyDef{};
  for (const std::string& piece : Split(text, '+')) {
    std::vector<std::string> fields = Split(piece, ':');
    if (fields.size() < 3) return "segment \"" + piece + "\" is not pos:len:type";
    Segment s;
    if (!ParseNumber(fields[0], s.position) || !ParseNumber(fields[1], s.length))
      return "segment \"" + piece + "\": position and length must be numbers";
    if (!ParseType(fields[2], s.type))
      return "segment \"" + piece + "\": type must be string, int or uint";
    for (std::size_t i = 3; i < fields.size(); ++i) {
      if (fields[i] == "dup")
        key.duplicates = true;
      else if (fields[i] == "mod")
        key.modifiable = true;
      else
        return "segment \"" + piece + "\": unknown flag \"" + fields[i] + "\"";
    }
    key.segments.push_back(s);
  }
  return "";
}

std::string FormatKey(const KeyDef& key) {
  std::string text;
  for (std::size_t i = 0; i < key.segments.size(); ++i) {
    const Segment& s = key.segments[i];
    if (i > 0) text += "+";
    text += std::to_string(s.position) + ":" + std::to_string(s.length) + ":" + TypeName(s.type);
    // The flags belong to the key, so they are written once: "1:4:i+5:2:s:dup" comes back as
    // "1:4:int:dup+5:2:string", which parses to the same key.
    if (i == 0 && key.duplicates) text += ":dup";
    if (i == 0 && key.modifiable) text += ":mod";
  }
  return text;
}

std::string ExtractKey(const KeyDef& key, const std::string& record) {
  std::string value;
  value.reserve(key.Length());
  for (const Segment& s : key.segments) {
    std::size_t from = s.position - 1u;
    // substr throws when it starts past the end, hence the test; the resize then pads a short
    // record with NULs to keep the later segments at their offsets.
    std::string bytes = from < record.size() ? record.substr(from, s.length) : std::string();
    bytes.resize(s.length, '\0');
    value += bytes;
  }
  return value;
}

std::string EncodeKey(const KeyDef& key, const std::string& buffer) {
  std::string encoded;
  encoded.reserve(key.Length());
  std::size_t at = 0;
  for (const Segment& s : key.segments) {
    // Offsets here run through the packed segments, not through the record, so the segment's
    // position plays no part.
    auto byte = [&](std::size_t i) { return at + i < buffer.size() ? buffer[at + i] : '\0'; };
    if (s.type == KeyType::kString) {
      for (std::size_t i = 0; i < s.length; ++i) encoded.push_back(byte(i));
    } else {
      // Little-endian in the record, big-endian here; a signed value has its
      // sign bit flipped so that negatives sort first.
      for (std::size_t i = s.length; i-- > 0;) {
        // The last byte in the buffer is the highest and goes out first. For two-byte signed
        // values, -2 (FE FF) becomes 7F FE and 1 (01 00) becomes 80 01, so -2 sorts first.
        char b = byte(i);
        if (s.type == KeyType::kSigned && i == s.length - 1u) b = static_cast<char>(b ^ 0x80);
        encoded.push_back(b);
      }
    }
    at += s.length;
  }
  return encoded;
}

}  // namespace plat::recman
