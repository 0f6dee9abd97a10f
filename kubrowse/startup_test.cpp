// The command line, the tab switch and the settings from the environment block.
#include "kubrowse/startup.h"

#include <gtest/gtest.h>

#include "platform/block_layout.h"
#include "platform/session.h"

namespace kubrowse {
namespace {

// Checks the pure parsing functions with tables of cases, and SettingsFor against an environment
// block built by hand in the platform's memory. The BlockSettings fixture lays out a zeroed block
// and announces it through a signature and a pointer; each test then pokes colours or the macro
// state and reads the settings back. That memory is shared by the whole process, so the fixture
// clears the signature after each test.
struct LineCase {
  std::vector<std::string> arguments;
  std::string name, option;
};

class CommandLines : public testing::TestWithParam<LineCase> {};

TEST_P(CommandLines, NameAndSwitch) {
  CommandLine line = ParseCommandLine(GetParam().arguments);
  EXPECT_FALSE(line.usage);
  EXPECT_EQ(line.name, GetParam().name);
  EXPECT_EQ(line.option, GetParam().option);
}

// The last case has its switch in third place, where it is not looked at: the option stays empty.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLines,
                         testing::Values(LineCase{{"C:\\README"}, "C:\\README", ""},
                                         LineCase{{"/T4"}, "", "/T4"},  // the name is asked for
                                         LineCase{
                                             {"/home/ann/notes.txt"}, "/home/ann/notes.txt", ""},
                                         LineCase{{"/notes.txt"}, "/notes.txt", ""},
                                         LineCase{{"FILE", "/T4"}, "FILE", "/T4"},
                                         LineCase{{"/T4", "FILE"}, "FILE", "/T4"},
                                         LineCase{{"/home/ann/x", "/T2"}, "/home/ann/x", "/T2"},
                                         LineCase{{"FILE", "OTHER", "/T3"}, "FILE", ""}));

TEST(CommandLine, NoArgumentGivesTheUsage) {
  EXPECT_TRUE(ParseCommandLine({}).usage);
}

// Zero, no digits, a lower-case t and another letter all fall back to 8; the largest number is
// held to 256.
TEST(TabSwitch, Widths) {
  struct {
    const char* option;
    int width;
  } cases[] = {{"", 8},      {"/T0", 8},  {"/T-3", 8}, {"/Tx", 8},       {"/t4", 8},
               {"/T12", 12}, {"/T4x", 4}, {"/X4", 8},  {"/T99999", 256}, {"/T", 8}};
  for (const auto& c : cases) EXPECT_EQ(TabWidthOf(c.option), c.width) << c.option;
}

class BlockSettings : public testing::Test {
 protected:
  static constexpr uint32_t kBlock =
      plat::Linear(plat::layout::kBlockSegment, plat::layout::kBlockOffset);
  // The byte of the macro state in the block.
  static constexpr uint32_t kMacroState =
      kBlock + plat::layout::kMacroAreaOffset + plat::macro_area::kState.offset;
  // Zeroes everything up to the end of the macro area, so a test starts with unconfigured colours
  // and no macro playing, whatever the one before wrote.
  void SetUp() override {
    std::fill_n(plat::Memory() + kBlock, plat::layout::kMacroAreaOffset + plat::macro_area::kSize,
                0);
    plat::Byte(plat::bios::kSignature) = plat::bios::kSignatureValue;
    plat::PokeWord(plat::bios::kBlockOffset, plat::layout::kBlockOffset);
    plat::PokeWord(plat::bios::kBlockSegment, plat::layout::kBlockSegment);
    // The block itself says where its macro area lies; ReadSettings follows this word to reach the
    // state byte.
    plat::PokeWord(kBlock + plat::block::kMacroAreaOffset.offset, plat::layout::kMacroAreaOffset);
  }
  // Without the signature the block no longer counts as present, so later tests get the defaults.
  void TearDown() override { plat::Byte(plat::bios::kSignature) = 0; }
  // Writes consecutive bytes in the block's order: normal foreground and background, border, high,
  // flash, flash inverse, underline, cursor start and end.
  void Colours(std::initializer_list<uint8_t> bytes) {
    uint32_t at = kBlock + plat::block::kColours1.offset;
    for (uint8_t b : bytes) plat::Byte(at++) = b;
  }
};

TEST_F(BlockSettings, NineBytesAreTakenAsAGroup) {
  Colours({14, 1, 3, 11, 12, 4, 5, 2, 9});
  Settings s = SettingsFor(plat::os2::kModeReal);
  EXPECT_EQ(s.normalForeground, 14);
  EXPECT_EQ(s.normalBackground, 1);
  EXPECT_EQ(s.high, 11);
  EXPECT_EQ(s.flash, 12);
  EXPECT_EQ(s.flashInverse, 4);
  EXPECT_EQ(s.cursorStart, 2);
  EXPECT_EQ(s.cursorEnd, 9);
  EXPECT_FALSE(s.restricted);
  Attributes a = AttributesOf(s);
  EXPECT_EQ(a.normal, 0x1E);
  // Foreground 14 turned background loses its top bit: 14 becomes 6, hence 0x61 and, with 4 in
  // front, 0x64.
  EXPECT_EQ(a.reverse, 0x61);
  EXPECT_EQ(a.high, 0x1B);
  EXPECT_EQ(a.flashInverse, 0x64);
}

TEST_F(BlockSettings, BlackOnBlackMeansNotConfigured) {
  Colours({0, 0, 3, 11, 12, 4, 5, 2, 9});
  Settings s = SettingsFor(plat::os2::kModeReal);
  EXPECT_EQ(s.normalForeground, 7);
  EXPECT_EQ(s.high, 15);
  EXPECT_EQ(s.cursorStart, 6);
  EXPECT_EQ(s.cursorEnd, 7);
}

// The colours are left at zero, which shows that the restriction does not depend on them. State 2
// shows that it takes the exact value, not just a nonzero one.
TEST_F(BlockSettings, MacroStateOneIsRestrictedMode) {
  plat::Byte(kMacroState) = 1;
  EXPECT_TRUE(SettingsFor(plat::os2::kModeReal).restricted);
  plat::Byte(kMacroState) = 2;
  EXPECT_FALSE(SettingsFor(plat::os2::kModeReal).restricted);
}

TEST_F(BlockSettings, WithoutTheSignatureTheDefaultsHold) {
  Colours({14, 1, 3, 11, 12, 4, 5, 2, 9});
  plat::Byte(kMacroState) = 1;
  // Cleared last, with colours and state in place, so that only the missing signature can explain
  // the defaults.
  plat::Byte(plat::bios::kSignature) = 0;
  Settings s = SettingsFor(plat::os2::kModeReal);
  EXPECT_EQ(s.normalForeground, 7);
  EXPECT_EQ(s.normalBackground, 0);
  EXPECT_FALSE(s.restricted);
  Attributes a = AttributesOf(s);
  EXPECT_EQ(a.normal, 0x07);
  EXPECT_EQ(a.reverse, 0x70);
  EXPECT_EQ(a.high, 0x0F);
}

}  // namespace
}  // namespace kubrowse
