// The configuration record as each of its three users puts it into effect,
// over a block set up in this process's memory.
#include "records/configapply.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/block_layout.h"
#include "platform/services.h"
#include "platform/session.h"

namespace records {
namespace {

namespace block = plat::block;
constexpr uint16_t kSegment = plat::layout::kBlockSegment, kOffset = plat::layout::kBlockOffset;
// None of the values expected from Sample is 0xAA, so a byte that still holds it was not written.
constexpr uint8_t kUntouched = 0xAA;

uint8_t& At(int offset) {
  return plat::Byte(plat::Linear(kSegment, kOffset + offset));
}
int Byte(const block::Field& field) {
  return At(field.offset);
}
// Low byte first, and without a sign: a delay of -2 is stored as FE FF and reads as 0xFFFE.
int Word(const block::Field& field) {
  return At(field.offset) | At(field.offset + 1) << 8;
}

// Mixes values inside and outside the limits: help foreground 32 and notes background 8 are one
// past theirs, help background 3 and notes foreground 5 are within, and page length 300 does not
// fit a byte.
ConfigurationRecord Sample() {
  ConfigurationRecord r;
  r.normalForeground = 7, r.normalBackground = 1, r.borderColour = 3, r.highColour = 15;
  r.flashColour = 14, r.flashInverseColour = 0, r.underlineColour = 11;
  r.cursorTopLine = 11, r.cursorBottomLine = 3, r.screenDelay = -2;
  r.printAddress = "y", r.screenPageLength = 300, r.diskPageLength = 66, r.reservedFlag = "Y";
  r.networkRetries = 4, r.delayLoop = 1000, r.fastColour = "n";
  r.helpForeground = 32, r.helpBackground = 3, r.notesForeground = 5, r.notesBackground = 8;
  r.securityMode = "S";
  return r;
}

// Builds a new block before each test, then marks both targets, the block with kUntouched and four
// of the settings with 9, so that a test can tell what was written from what was left.
class ConfigurationApplied : public ::testing::Test {
 protected:
  // Runs once, before the first test; without KST_BIN the PATH stays as it is.
  static void SetUpTestSuite() {
    if (const char* bin = std::getenv("KST_BIN")) setenv("PATH", bin, 1);
  }
  void SetUp() override {
    // Clears the whole 64 KB segment, so that nothing an earlier test wrote is left in it.
    std::fill_n(plat::Memory() + plat::Linear(kSegment, 0), 0x10000, 0);
    plat::Byte(plat::bios::kSignature) = plat::bios::kSignatureValue;
    plat::PokeWord(plat::bios::kBlockOffset, kOffset);
    plat::PokeWord(plat::bios::kBlockSegment, kSegment);
    At(block::kStartedByLauncher.offset) = block::kStartedByLauncherValue;
    plat::services::WriteServiceTable();
    rtm::Int a = 0, b = 0;
    rtm::Rt().InitEnvironment(a, b);
    // Comes after InitEnvironment, so that nothing the set-up put in this range can pass for the
    // work of ApplyConfiguration. The byte at kRetrace.End() is not filled.
    for (int i = block::kNormalForeground.offset; i < block::kRetrace.End(); ++i)
      At(i) = kUntouched;
    // Sample would give these members 5, -2, 7 and 4, so a 9 found later means the call left them
    // alone.
    common_.cursorStartLine = common_.screenDelay = 9;
    common_.normalForeground = common_.lockRetryLimit = 9;
  }
  frame::FrameCommon common_;
};

TEST_F(ConfigurationApplied, TheStartOfTheSuiteTakesEveryFieldWithItsChecks) {
  // The colour switches run between the settings and the block.
  ApplyConfiguration(Sample(), common_, kSuiteStart, [&] { common_.normalForeground = 2; });
  // The 2 set by the callback, not the record's 7: the block is filled from the settings after it
  // has run.
  EXPECT_EQ(Byte(block::kNormalForeground), 2);
  EXPECT_EQ(Byte(block::kUnderlineForeground), 11);
  // The top line of 11 is changed to 5 by AppliedCursorLine; the bottom line of 3 passes as it is.
  EXPECT_EQ(Byte(block::kCursorStart), 5);
  EXPECT_EQ(Byte(block::kCursorEnd), 3);
  EXPECT_EQ(Word(block::kScreenDelay), 0xFFFE);
  EXPECT_EQ(Byte(block::kPrintAddress), 1);
  EXPECT_EQ(Byte(block::kScreenPageLength), 300 & 0xFF);
  EXPECT_EQ(Byte(block::kConfigured), 1);
  EXPECT_EQ(Byte(block::kLockRetries), 4);
  EXPECT_EQ(Word(block::kLockDelay), 1000);
  EXPECT_EQ(Byte(block::kRetrace), 1);
  EXPECT_EQ(Byte(block::kSecurityMode), 1);
  // Out of range: the record's normal colours.
  EXPECT_EQ(Byte(block::kHelpForeground), 7);
  EXPECT_EQ(Byte(block::kHelpBackground), 3);
  EXPECT_EQ(Byte(block::kZoomForeground), 5);
  EXPECT_EQ(Byte(block::kZoomBackground), 1);
  EXPECT_EQ(common_.cursorStartLine, 5);
  EXPECT_EQ(common_.screenDelay, -2);
  EXPECT_EQ(common_.printAddressFlag, 1);
  EXPECT_EQ(common_.pageLength[1], 300);
  // The settings hold the letter itself, while the block's kConfigured above holds 1.
  EXPECT_EQ(common_.reservedFlag, "Y");
  EXPECT_EQ(common_.lockDelay, 1000);
}

TEST_F(ConfigurationApplied, ASavedRecordLeavesTheCursorLinesAndDelayOfTheSettings) {
  ApplyConfiguration(Sample(), common_, kSavedRecord);
  EXPECT_EQ(Byte(block::kNormalForeground), 7);
  // The block takes the checked 5 straight from the record, though the settings below keep their
  // 9.
  EXPECT_EQ(Byte(block::kCursorStart), 5);
  EXPECT_EQ(Word(block::kScreenDelay), 0xFFFE);
  EXPECT_EQ(Byte(block::kZoomBackground), 1);
  EXPECT_EQ(common_.normalForeground, 7);
  EXPECT_EQ(common_.lockRetryLimit, 4);
  EXPECT_EQ(common_.cursorStartLine, 9);
  EXPECT_EQ(common_.screenDelay, 9);
}

TEST_F(ConfigurationApplied, TheStandAloneShellTakesColoursSecurityAndRetriesIntoTheBlockAlone) {
  ApplyConfiguration(Sample(), common_, kShellStandAlone);
  EXPECT_EQ(Byte(block::kNormalForeground), 7);
  EXPECT_EQ(Byte(block::kUnderlineForeground), 11);
  EXPECT_EQ(Byte(block::kSecurityMode), 1);
  EXPECT_EQ(Byte(block::kLockRetries), 4);
  // These rows lack the shell's bit in their block mask, so their bytes must still hold the
  // filler; on a failure f.holds tells which field it was.
  for (const block::Field& f : {block::kCursorStart, block::kPrintAddress, block::kHelpForeground,
                                block::kConfigured, block::kRetrace, block::kScreenPageLength})
    EXPECT_EQ(Byte(f), kUntouched) << f.holds;
  // No row has the shell's bit in its settings mask, so the 9s from SetUp remain.
  EXPECT_EQ(common_.normalForeground, 9);
  EXPECT_EQ(common_.lockRetryLimit, 9);
}

}  // namespace
}  // namespace records
