#include "runtime/envblock.h"

#include <gtest/gtest.h>

#include "platform/block_layout.h"
#include "platform/session.h"

extern "C" const rtm::RtmExportTable KstRtmExportTable;

namespace rtm {
namespace {

namespace block = plat::block;

// A block away from the launcher's own place: the routines follow the BIOS words.
constexpr uint16_t kSegment = 0x1234, kOffset = 0x0567;

class EnvBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Byte(plat::bios::kSignature) = plat::bios::kSignatureValue;
    plat::PokeWord(plat::bios::kBlockOffset, kOffset);
    plat::PokeWord(plat::bios::kBlockSegment, kSegment);
    Int offset = 0, segment = 0;
    GetEnvironmentPointer(offset, segment);
    for (int i = 0; i < block::kFixedFieldsEnd; ++i) Raw(i) = 0;
  }
  static uint8_t& Raw(int field) { return plat::Byte(plat::Linear(kSegment, kOffset + field)); }
  static Text RawText(int field, int n) {
    Text text;
    for (int i = 0; i < n; ++i) text += static_cast<char>(Raw(field + i));
    return text;
  }
};

TEST_F(EnvBlockTest, PointerComesFromTheBiosWordsAndIsKept) {
  Int offset = 0, segment = 0;
  GetEnvironmentPointer(offset, segment);
  EXPECT_EQ(offset, kOffset);
  EXPECT_EQ(segment, kSegment);
  // The routines go on using the kept pointer after the BIOS words change.
  plat::PokeWord(plat::bios::kBlockSegment, 0x2000);
  Int field = block::kStartedByLauncher.offset;
  Raw(field) = 60;
  EXPECT_EQ(EnvPeekByte(field), 60);
  EXPECT_EQ(BlockAddress(field), plat::Linear(kSegment, kOffset + field));
}

TEST_F(EnvBlockTest, BytesAndWords) {
  Int field = block::kApplicationNumber.offset, value = 0x1FF;
  EnvPokeByte(field, value);
  EXPECT_EQ(Raw(field), 0xFF);
  EXPECT_EQ(EnvPeekByte(field), 255);  // 0-255, never negative

  field = block::kScreenDelay.offset;
  value = 0x1234;
  EnvPokeWord(field, value);
  EXPECT_EQ(Raw(field), 0x34);
  EXPECT_EQ(Raw(field + 1), 0x12);
  EXPECT_EQ(EnvPeekWord(field), 0x1234);
  value = -2;
  EnvPokeWord(field, value);
  EXPECT_EQ(Raw(field), 0xFE);
  EXPECT_EQ(Raw(field + 1), 0xFF);
  EXPECT_EQ(EnvPeekWord(field), -2);
}

struct PokeCase {
  const char* name;
  Int n;
  Text text;
  Text stored;  // the 8 bytes from the company code after the poke (all 8 start as 'Z')
};

class EnvPokeTextTest : public EnvBlockTest, public ::testing::WithParamInterface<PokeCase> {};

TEST_P(EnvPokeTextTest, CutsAndNulFills) {
  Int field = block::kCompanyCode.offset;
  for (int i = 0; i < 8; ++i) Raw(field + i) = 'Z';
  const PokeCase& c = GetParam();
  Int n = c.n;
  Text text = c.text;
  EnvPokeText(field, n, text);
  EXPECT_EQ(RawText(field, 8), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvPokeTextTest,
                         ::testing::Values(PokeCase{"Short", 6, "AB", Text("AB\0\0\0\0ZZ", 8)},
                                           PokeCase{"Exact", 6, "ABCDEF", "ABCDEFZZ"},
                                           PokeCase{"Longer", 6, "ABCDEFGH", "ABCDEFZZ"},
                                           PokeCase{"Empty", 3, "", Text("\0\0\0ZZZZZ", 8)},
                                           PokeCase{"ZeroWidth", 0, "AB", "ZZZZZZZZ"},
                                           PokeCase{"NegativeWidth", -1, "AB", "ZZZZZZZZ"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(EnvBlockTest, PeekTextStopsAtNulPeekFixedDoesNot) {
  Int field = block::kCompanyCode.offset, n = block::kCompanyCode.width;
  Text two = "AB";
  EnvPokeText(field, n, two);
  EXPECT_EQ(EnvPeekText(field, n), "AB");
  EXPECT_EQ(EnvPeekFixed(field, n), Text("AB\0\0\0\0", 6));
}

TEST_F(EnvBlockTest, PeekTextWithoutNulStopsAtWidth) {
  Int field = block::kCompanyName.offset, n = 4;
  for (int i = 0; i < 10; ++i) Raw(field + i) = static_cast<uint8_t>('a' + i);
  EXPECT_EQ(EnvPeekText(field, n), "abcd");
}

TEST_F(EnvBlockTest, PeeksGiveAtMost128Bytes) {
  for (int i = 0; i < 200; ++i) Raw(i) = 'x';
  Int field = 0, n = 200;
  EXPECT_EQ(EnvPeekFixed(field, n).size(), 128u);
  EXPECT_EQ(EnvPeekText(field, n).size(), 128u);
  n = 0;
  EXPECT_EQ(EnvPeekFixed(field, n), "");
  n = -5;
  EXPECT_EQ(EnvPeekText(field, n), "");
}

TEST_F(EnvBlockTest, PeekIntoFillsTheTextInPlace) {
  Int field = block::kUserName.offset;
  Raw(field) = 'J';
  Raw(field + 1) = 0;
  Raw(field + 2) = 'K';
  Text text = "...";
  EnvPeekInto(field, text);
  EXPECT_EQ(text, Text("J\0K", 3));
  Text empty;
  EnvPeekInto(field, empty);
  EXPECT_EQ(empty, "");
}

TEST_F(EnvBlockTest, SystemDirectory) {
  Int field = block::kSystemDirectory.offset, n = block::kSystemDirectory.width;
  Text directory = "C:\\KST";
  EnvPokeText(field, n, directory);
  Text text;
  GetSystemDirectory(text);
  EXPECT_EQ(text, "C:\\KST");
  Text full(block::kSystemDirectory.width, 'D');
  EnvPokeText(field, n, full);
  Raw(block::kSystemDirectory.End()) = 60;  // the next field is not part of it
  GetSystemDirectory(text);
  EXPECT_EQ(text, full);
}

// The table hands the program's variables to the routines in their order, and
// leaves those that the routine only reads as they were.
TEST_F(EnvBlockTest, TheTablePassesTheProgramsVariables) {
  const RtmExportTable& t = KstRtmExportTable;
  Int field = block::kCompanyCode.offset, n = block::kCompanyCode.width, value = 0x41;
  Text text = "ABCDEFGH";
  t.EnvPokeText(field, n, text);
  EXPECT_EQ(RawText(field, 8), Text("ABCDEF\0\0", 8));
  EXPECT_EQ(text, "ABCDEFGH");
  n = 3;
  EXPECT_EQ(t.EnvPeekFixed(field, n), "ABC");
  EXPECT_EQ(t.EnvPeekText(field, n), "ABC");
  t.EnvPokeByte(field, value);
  EXPECT_EQ(t.EnvPeekByte(field), 0x41);
  t.EnvPokeWord(field, n);
  EXPECT_EQ(t.EnvPeekWord(field), 3);
  Text into = "..";
  t.EnvPeekInto(field, into);
  EXPECT_EQ(into, Text("\3\0", 2));
  EXPECT_EQ(field, block::kCompanyCode.offset);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(value, 0x41);
}

}  // namespace
}  // namespace rtm
