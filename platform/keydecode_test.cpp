#include "platform/keydecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace plat::kbd {
namespace {

struct Case {
  std::string bytes;
  uint8_t character;
  uint8_t scan;
};

// Every key decodes alone and whole, as the BIOS of the US keyboard gives it.
TEST(KeyDecode, SequencesOfTheCommonTerminals) {
  const std::vector<Case> cases = {
      {"a", 0x61, 0x1E},
      {"A", 0x41, 0x1E},
      {"1", '1', 2},
      {"!", '!', 2},
      {"-", '-', 12},
      {"=", '=', 13},
      {"F", 'F', 33},
      {" ", ' ', 57},
      {"\r", 0x0D, 28},
      {"\t", 0x09, 15},
      {"\x7f", 0x08, 14},
      {"\x08", 0x08, 14},
      {"\x11", 0x11, 0x10},
      {"\x13", 0x13, 0x1F},
      {"\x03", 0x03, 0x2E},
      {"\x1a", 0x1A, 0x2C},
      {std::string(1, '\0'), 0, 3},
      // F1-F10: xterm (SS3 and CSI ~), the Linux console, rxvt
      {"\x1bOP", 0, 59},
      {"\x1bOQ", 0, 60},
      {"\x1bOR", 0, 61},
      {"\x1bOS", 0, 62},
      {"\x1b[11~", 0, 59},
      {"\x1b[14~", 0, 62},
      {"\x1b[15~", 0, 63},
      {"\x1b[17~", 0, 64},
      {"\x1b[18~", 0, 65},
      {"\x1b[19~", 0, 66},
      {"\x1b[20~", 0, 67},
      {"\x1b[21~", 0, 68},
      {"\x1b[[A", 0, 59},
      {"\x1b[[E", 0, 63},
      // with modifiers
      {"\x1b[1;2P", 0, 84},
      {"\x1b[1;5P", 0, 94},
      {"\x1b[1;3P", 0, 104},
      {"\x1b[21;2~", 0, 93},
      {"\x1b[15;5~", 0, 98},
      {"\x1b[21;3~", 0, 113},
      {"\x1bO2Q", 0, 85},
      {"\x1b[25~", 0, 86},
      {"\x1b[34~", 0, 93},
      {"\x1b[11^", 0, 94},
      {"\x1b[1;7P", 0, 104},
      // the cursor pad, normal and application mode, tmux/screen and rxvt forms
      {"\x1b[A", 0, 72},
      {"\x1b[B", 0, 80},
      {"\x1b[C", 0, 77},
      {"\x1b[D", 0, 75},
      {"\x1bOA", 0, 72},
      {"\x1bOD", 0, 75},
      {"\x1b[H", 0, 71},
      {"\x1b[F", 0, 79},
      {"\x1bOH", 0, 71},
      {"\x1bOF", 0, 79},
      {"\x1b[1~", 0, 71},
      {"\x1b[4~", 0, 79},
      {"\x1b[7~", 0, 71},
      {"\x1b[8~", 0, 79},
      {"\x1b[5~", 0, 73},
      {"\x1b[6~", 0, 81},
      {"\x1b[2~", 0, 82},
      {"\x1b[3~", 0, 83},
      {"\x1b[E", 0, 76},
      {"\x1b[G", 0, 76},
      {"\x1bOE", 0, 76},
      {"\x1b[1;2A", 0, 72},
      {"\x1b[a", 0, 72},
      // Ctrl with the cursor pad
      {"\x1b[1;5D", 0, 115},
      {"\x1b[1;5C", 0, 116},
      {"\x1b[1;5F", 0, 117},
      {"\x1b[6;5~", 0, 118},
      {"\x1b[1;5H", 0, 119},
      {"\x1b[5;5~", 0, 132},
      {"\x1bOd", 0, 115},
      {"\x1bOc", 0, 116},
      {"\x1b[5^", 0, 132},
      {"\x1b[8^", 0, 117},
      {"\x1b[1;5A", 0, 72},  // Ctrl-Up has no code of its own
      // rxvt's Alt forms: an Esc before the key's sequence
      {"\x1b\x1b[11~", 0, 104},
      {"\x1b\x1bOP", 0, 104},
      {"\x1b\x1b[21~", 0, 113},
      {"\x1b\x1b[25~", 0, 106},
      // rxvt's Shift forms of the pad keys
      {"\x1b[3$", 0, 83},
      {"\x1b[2$", 0, 82},
      {"\x1b[5$", 0, 73},
      {"\x1b[8$", 0, 79},
      // the keypad in application mode
      {"\x1bOm", '-', 74},
      {"\x1bOk", '+', 78},
      {"\x1bOM", 0x0D, 28},
      {"\x1bOp", '0', 82},
      // Shift-Tab, Alt-letters, Alt-digits
      {"\x1b[Z", 0, 15},
      {"\x1bq", 0, 16},
      {"\x1bp", 0, 25},
      {"\x1b"
       "a",
       0, 30},
      {"\x1bl", 0, 38},
      {"\x1bz", 0, 44},
      {"\x1bm", 0, 50},
      {"\x1bX", 0, 45},
      {"\x1b"
       "1",
       0, 120},
      {"\x1b"
       "9",
       0, 128},
      {"\x1b"
       "0",
       0, 129},
      {"\x1b-", 0, 130},
      {"\x1b=", 0, 131},
      // xterm's modifyOtherKeys and the CSI u form
      {"\x1b[27;3;97~", 0, 30},
      {"\x1b[27;5;113~", 0x11, 0x10},
      {"\x1b[113;5u", 0x11, 0x10},
      {"\x1b[9;2u", 0, 15},
      // code page 437 characters typed in UTF-8
      {"\xc3\xa9", 0x82, 0},
      {"\xe2\x95\x94", 0xC9, 0},
  };
  for (const Case& c : cases) {
    Decoded d = Decode(c.bytes, false);
    ASSERT_EQ(d.kind, Decoded::kKey) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.length, c.bytes.size()) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.key, (Key{c.character, c.scan})) << testing::PrintToString(c.bytes) << " gave "
                                                 << int(d.key.character) << "/" << int(d.key.scan);
  }
}

TEST(KeyDecode, LoneEscAndUnfinishedSequencesWaitThenStandAlone) {
  for (std::string prefix : {"\x1b", "\x1b[", "\x1b[1;", "\x1b[15", "\x1bO", "\x1b[[", "\xe2\x95"})
    EXPECT_EQ(Decode(prefix, false).kind, Decoded::kMore) << testing::PrintToString(prefix);
  Decoded esc = Decode("\x1b", true);
  EXPECT_EQ(esc.kind, Decoded::kKey);
  EXPECT_EQ(esc.key, (Key{0x1B, 1}));
  // A sequence broken off after the timeout: Esc, and the rest as typed.
  Decoded broken = Decode("\x1b[", true);
  EXPECT_EQ(broken.key, (Key{0x1B, 1}));
  EXPECT_EQ(broken.length, 1u);
  Decoded altO = Decode("\x1bO", true);
  EXPECT_EQ(altO.key, (Key{0, 24}));
  // Two Esc keys typed quickly are two keys.
  Decoded first = Decode("\x1b\x1b", false);
  EXPECT_EQ(first.key, (Key{0x1B, 1}));
  EXPECT_EQ(first.length, 1u);
}

// The keys of the bytes, decoded one after the other as the keyboard does.
std::vector<Key> DecodeAll(std::string_view bytes) {
  std::vector<Key> keys;
  for (std::size_t used = 0; used < bytes.size();) {
    Decoded d = Decode(bytes.substr(used), false);
    if (d.kind == Decoded::kMore) d = Decode(bytes.substr(used), true);
    if (d.kind == Decoded::kKey) keys.push_back(d.key);
    used += d.length ? d.length : 1;
  }
  return keys;
}

// A sequence broken off, or one the PC has no key for, never takes the Esc
// (or any control byte) that begins the next key with it.
TEST(KeyDecode, ASequenceNeverConsumesTheStartOfTheNext) {
  const std::vector<std::string> broken = {"\x1b[[",   "\x1b[",    "\x1b[1;",   "\x1b[15", "\x1bO2",
                                           "\xe2\x95", "\x1b[27;", "\x1b\x1b[", "\x1b[[["};
  const std::vector<Case> next = {{"\x1b[B", 0, 80},
                                  {"\x1bOP", 0, 59},
                                  {"\x1b[15~", 0, 63},
                                  {"\x1b[[A", 0, 59},
                                  {"\x1b"
                                   "a",
                                   0, 30},
                                  {"\r", 0x0D, 28},
                                  {"\x1b", 0x1B, 1}};
  for (const std::string& first : broken) {
    for (const Case& key : next) {
      std::vector<Key> keys = DecodeAll(first + key.bytes);
      ASSERT_FALSE(keys.empty()) << testing::PrintToString(first + key.bytes);
      EXPECT_EQ(keys.back(), (Key{key.character, key.scan}))
          << testing::PrintToString(first + key.bytes);
    }
  }
  // ESC O before another key is Alt-O, as alone.
  EXPECT_EQ(DecodeAll("\x1bO\x1b[B"), (std::vector<Key>{{0, 24}, {0, 80}}));
}

// An Esc before a key whose Alt form the BIOS has not (an operator's Esc and
// the next key in one read) is the Esc key, then the key; Alt with an F key
// keeps its code.
TEST(KeyDecode, AnEscBeforeAKeyWithoutAnAltFormIsAnEscOfItsOwn) {
  const Key esc{0x1B, 1};
  const std::vector<std::pair<std::string, std::vector<Key>>> cases = {
      {"\x1b\x1b[B", {esc, {0, 80}}},     {"\x1b\x1b[A", {esc, {0, 72}}},
      {"\x1b\x1bOB", {esc, {0, 80}}},     {"\x1b\x1b[6~", {esc, {0, 81}}},
      {"\x1b\x1b[1;5D", {esc, {0, 115}}}, {"\x1b\x1bOM", {esc, {0x0D, 28}}},
      {"\x1b\x1b[11~", {{0, 104}}},       {"\x1b\x1bOP\x1b\x1b[B", {{0, 104}, esc, {0, 80}}},
      {"\x1b\x1b[1;3P", {{0, 104}}},
  };
  for (const auto& [bytes, keys] : cases)
    EXPECT_EQ(DecodeAll(bytes), keys) << testing::PrintToString(bytes);
}

TEST(KeyDecode, KeysThePcHasNotAreDropped) {
  for (std::string bytes : {"\x1b[23~", "\x1b[24~", "\x1b[200~", "\x1b[?1;2c", "\x1b[M", "\xff",
                            "\x1b[1;2 q", "\x1b[23$", "\x1b[4;2$y"}) {
    Decoded d = Decode(bytes, false);
    EXPECT_EQ(d.kind, Decoded::kNothing) << testing::PrintToString(bytes);
    EXPECT_EQ(d.length, bytes.size()) << testing::PrintToString(bytes);
  }
  // An Esc before a character that has no Alt form is the Esc key alone.
  Decoded d = Decode("\x1b;", false);
  EXPECT_EQ(d.key, (Key{0x1B, 1}));
  EXPECT_EQ(d.length, 1u);
}

// The bytes come out as they went in, and the buffer costs linear time: a
// program that takes one byte per poll moves each byte at most once.
TEST(KeyBytes, KeepsTheOrderInBoundedRoomAndLinearTime) {
  KeyBytes buffer;
  std::string in, out;
  for (int i = 0; i < 1 << 20; ++i) in += static_cast<char>('a' + i % 26);
  std::size_t read = 0;
  for (int poll = 0; out.size() < in.size(); ++poll) {
    std::size_t room = buffer.Room();
    ASSERT_LE(buffer.Waiting().size() + room, KeyBytes::kCapacity);
    if (buffer.Waiting().size() > KeyBytes::kCapacity / 2) {
      EXPECT_EQ(room, 0u);  // well filled: nothing more is read
    }
    // The terminal has sent a burst now and then, less than there is room for.
    std::size_t burst = poll % 7 == 0 ? std::min(room, in.size() - read) : poll % 3;
    burst = std::min({burst, room, in.size() - read});
    buffer.Append(std::string_view(in).substr(read, burst));
    read += burst;
    std::size_t take = std::min<std::size_t>(poll % 5 == 0 ? 3 : 1, buffer.Waiting().size());
    out += buffer.Waiting().substr(0, take);
    buffer.Consume(take);
  }
  EXPECT_EQ(out, in);
  EXPECT_TRUE(buffer.Empty());
  EXPECT_LE(buffer.Moved(), in.size());
}

TEST(KeyDecode, CharacterKeysOfTheUsLayout) {
  EXPECT_EQ(CharacterKey('z'), (Key{'z', 0x2C}));
  EXPECT_EQ(CharacterKey('?'), (Key{'?', 0x35}));
  EXPECT_EQ(CharacterKey('~'), (Key{'~', 0x29}));
  EXPECT_EQ(CharacterKey(0x1B), (Key{0x1B, 1}));
  EXPECT_EQ(CharacterKey(0xFF), Key{});
  EXPECT_EQ(AltKey(';'), Key{});
  EXPECT_EQ(FunctionKey(10, kAlt | kCtrl | kShift), (Key{0, 113}));
}

}  // namespace
}  // namespace plat::kbd
