/*
 * Checks the text helpers with tables of inputs and results, and the block readers against a block
 * that each test fills itself. The padding, trimming and centring tests need no workstation. The
 * others derive from the Workstation fixture, which sets up the block and a temporary drive C:
 * before each test, so what one test writes there does not reach the next.
 */
#include "runtime/texthelp.h"

#include <gtest/gtest.h>

#include "runtime/workstation_fixture.h"

namespace rtm {
namespace {

using testing::Workstation;

TEST(PadTest, CutsOrFills) {
  struct Case {
    Text text;
    Int n;
    Text blanks, bytes255;
  } cases[] = {
      {"ABCDE", 3, "ABC", "ABC"},   {"", 3, "   ", "\xFF\xFF\xFF"},
      {"Q", 3, "Q  ", "Q\xFF\xFF"}, {"AB", 0, "", ""},
      {"AB", -2, "", ""},
  };
  for (Case& c : cases) {
    EXPECT_EQ(PadRight(c.text, c.n), c.blanks) << c.text << " " << c.n;
    EXPECT_EQ(PadWith255(c.text, c.n), c.bytes255) << c.text << " " << c.n;
  }
}

TEST(TrimTest, StripNulAndTrimRight) {
  // The texts with a NUL inside are built with an explicit length, since a plain literal would end
  // at the first NUL. TrimRight keeps the NUL that StripNul cuts at.
  struct Case {
    Text text, stripped, trimmed;
  } cases[] = {
      {Text("\0ABC", 4), "", Text("\0ABC", 4)},
      {Text("AB  \0CD  ", 9), "AB", Text("AB  \0CD", 7)},
      {"   ", "", ""},
      {" A B  ", " A B", " A B"},
  };
  for (Case& c : cases) {
    Text stripped = c.text, trimmed = c.text;
    StripNul(stripped);
    TrimRight(trimmed);
    EXPECT_EQ(stripped, c.stripped);
    EXPECT_EQ(trimmed, c.trimmed);
  }
}

// The two half positions round in opposite directions. Rounding up would turn 2.5 into 3 and
// cutting would turn 3.5 into 3, so neither passes both cases.
TEST(CentreTextTest, RoundsHalvesToEven) {
  struct Case {
    Text text;
    Int width;
    Text centred;
  } cases[] = {
      {"AB", 5, " AB  "},     // position 2.5 rounds to 2
      {"AB", 7, "   AB  "},   // position 3.5 rounds to 4
      {"ABC", 3, "ABC"},      // as long as the width: unchanged
      {"ABCDEF", 4, "ABCD"},  // longer: cut
      {"", 3, "   "},        {"X", 0, ""},
  };
  for (Case& c : cases) {
    Text result;
    CentreText(c.text, result, c.width);
    EXPECT_EQ(result, c.centred) << c.text << " in " << c.width;
  }
}

class BlockHelpersTest : public Workstation {};

TEST_F(BlockHelpersTest, GetDataDriveReadsTheOffsetOfTheCode) {
  // The drive letters are filled with A, B, C and so on, so that the letter shows which byte was
  // read. GL is the tenth code, its pair starts at 18, and the W moves on to 19, which holds T.
  const int letters = plat::block::kDriveLetters.offset;
  for (int i = 0; i < plat::block::kDriveLetters.width; ++i)
    Block(letters + i) = static_cast<uint8_t>('A' + i % 26);
  struct Case {
    Text code;
    int index;  // of the letter in the drive letters
  } cases[] = {
      {"UT", 0},  {"AR", 2}, {"SS", 26}, {"GLW", 19}, {"LOW", 25},
      {"OEW", 5}, {"ZZ", 0}, {"", 0},    {"U", 0},
  };
  for (Case& c : cases) {
    Text drive;
    GetDataDrive(c.code, drive);
    EXPECT_EQ(drive, Text(1, static_cast<char>(Block(letters + c.index))) + ":") << c.code;
  }
}

TEST_F(BlockHelpersTest, GetCompanyTrimsBothTexts) {
  PutText(plat::block::kCompanyCode.offset, "ACME  ");
  PutText(plat::block::kCompanyName.offset, "Acme Tools Inc.     ");
  Text code, name;
  GetCompany(code, name);
  EXPECT_EQ(code, "ACME");
  EXPECT_EQ(name, "Acme Tools Inc.");
}

TEST_F(BlockHelpersTest, GetUserNameFallsBackToUser1) {
  struct Case {
    Text stored, name;
  } cases[] = {
      {Text(16, '\0'), "USER1"}, {"    ", "USER1"}, {"MARY.003 ", "MARY.003 "},  // kept as read
  };
  for (Case& c : cases) {
    // PutText writes only as many bytes as its text has, so the whole field is cleared first.
    // Otherwise the end of a longer earlier name would stay behind a shorter one.
    PutText(plat::block::kUserName.offset, Text(plat::block::kUserName.width, '\0'));
    PutText(plat::block::kUserName.offset, c.stored);
    Text name, alias;
    GetUserName(name);
    GetUserNameAlias(alias);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(alias, c.name);
  }
}

TEST_F(BlockHelpersTest, FileExistsFindsNormalFilesOnly) {
  // The host file has no extension, yet both "UTCONFIG." and "UT*.*" must match it, as they do
  // under DOS. The directory USER1 comes from the fixture's SetUp.
  WriteHost("KST/UTCONFIG", "x");
  struct Case {
    Text pattern;
    bool found;
  } cases[] = {
      {"C:\\KST\\UTCONFIG.", true},
      {"C:\\KST\\UT*.*", true},
      {"C:\\KST\\MISSING", false},
      {"C:\\KST\\USER1", false},  // a directory is no normal file
  };
  for (Case& c : cases) {
    // Starts at a value other than 0, so a call that wrote no result would not pass for a file
    // found.
    Int result = -1;
    FileExists(c.pattern, result);
    EXPECT_EQ(result == 0, c.found) << c.pattern << " gave " << result;
  }
}

}  // namespace
}  // namespace rtm
