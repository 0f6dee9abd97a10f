#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keydecode.h"

namespace plat::utf8 {
namespace {

struct Case {
  std::string bytes;
  Decoded::Kind kind;
  std::size_t length;
  char32_t code;
};

TEST(Utf8, DecodesStrictly) {
  const std::vector<Case> cases = {
      {"A", Decoded::kCharacter, 1, U'A'},
      {"\xC3\xA9", Decoded::kCharacter, 2, 0xE9},
      {"\xE2\x95\x94", Decoded::kCharacter, 3, 0x2554},
      {"\xF4\x8F\xBF\xBF", Decoded::kCharacter, 4, 0x10FFFF},
      {"\xEF\xBF\xBD", Decoded::kCharacter, 3, 0xFFFD},
      // overlong forms
      {"\xC0\x80", Decoded::kInvalid, 1, 0},
      {"\xC1\xBF", Decoded::kInvalid, 1, 0},
      {"\xE0\x9F\xBF", Decoded::kInvalid, 1, 0},
      {"\xF0\x8F\xBF\xBF", Decoded::kInvalid, 1, 0},
      // surrogates and past U+10FFFF
      {"\xED\xA0\x80", Decoded::kInvalid, 1, 0},
      {"\xF4\x90\x80\x80", Decoded::kInvalid, 1, 0},
      {"\xF5\x80\x80\x80", Decoded::kInvalid, 1, 0},
      // a stray continuation byte, a character broken off by another
      {"\x80", Decoded::kInvalid, 1, 0},
      {"\xE2\x95"
       "A",
       Decoded::kInvalid, 2, 0},
      // the start of a character
      {"\xE2", Decoded::kIncomplete, 1, 0},
      {"\xF0\x9F\x98", Decoded::kIncomplete, 3, 0},
  };
  for (const Case& c : cases) {
    const Decoded d = Decode(c.bytes);
    EXPECT_EQ(d.kind, c.kind) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.length, c.length) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.code, c.code) << testing::PrintToString(c.bytes);
  }
}

// The keyboard follows the same rules: an overlong lead byte is no key, at
// once, and the byte after it is read on its own.
TEST(Utf8, KeysRefuseOverlongLeads) {
  const kbd::Decoded key = kbd::Decode("\xC0", false);
  EXPECT_EQ(key.kind, kbd::Decoded::kNothing);
  EXPECT_EQ(key.length, 1u);
  EXPECT_EQ(kbd::Decode("\xC1\x81", true).length, 1u);
  EXPECT_EQ(kbd::Decode("\xE2\x95\x94", false).key.character, 0xC9);
}

}  // namespace
}  // namespace plat::utf8
