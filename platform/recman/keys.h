// Key definitions of a record-manager file and the sortable form of a key.
//
// A key is made of segments, each a run of bytes of the record. The key as the
// programs see it (the key buffer) is its segments' bytes one after another.
// Its stored form compares with memcmp in the record manager's order: strings
// bytewise unsigned, integers (little-endian in the record) by numeric value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::recman {

// The parts of text between separators (an empty text is one empty part).
std::vector<std::string> Split(const std::string& text, char separator);

enum class KeyType : uint8_t { kString = 0, kSigned = 1, kUnsigned = 2 };

struct Segment {
  uint16_t position = 1;  // first byte in the record, counted from 1
  uint16_t length = 1;
  KeyType type = KeyType::kString;
};

struct KeyDef {
  std::vector<Segment> segments;
  bool duplicates = false;
  bool modifiable = false;
  std::size_t Length() const;
};

struct FileDef {
  uint16_t recordLength = 0;
  std::vector<KeyDef> keys;
};

// Longest record the files take; integer segments are 1, 2, 4 or 8 bytes.
constexpr uint16_t kMaxRecordLength = 4096;
constexpr std::size_t kMaxKeys = 24;
// Segments of all keys together: so many that the statistics (16 bytes, then
// 16 a segment) fill the 400-byte buffer the programs pass.
constexpr std::size_t kMaxSegments = 24;

// "" when def is sound, else what is wrong with it.
std::string CheckDefinition(const FileDef& def);

// One key in the notation of the tool: segments "pos:len:type" joined by "+",
// type string|int|uint (s|i|u); ":dup" and ":mod" after any segment mark the
// key. Returns "" or the error.
std::string ParseKey(const std::string& text, KeyDef& key);
std::string FormatKey(const KeyDef& key);

// The key as the key buffer holds it: its segments taken from the record.
std::string ExtractKey(const KeyDef& key, const std::string& record);
// The sortable form of a key given as the key buffer holds it. Only the key's
// own length of buffer counts; a shorter buffer is filled with NULs.
std::string EncodeKey(const KeyDef& key, const std::string& buffer);

}  // namespace plat::recman
