/*
 * Writes colour numbers into the environment block, loads them, and checks the attribute byte that
 * each colour function leaves in the console. The loaded scheme outlives a test, so every test
 * that draws with it loads its own first.
 */
#include "runtime/colours.h"

#include <gtest/gtest.h>

#include "platform/block_layout.h"
#include "platform/session.h"
#include "runtime/console.h"
#include "runtime/envblock.h"

namespace rtm {
namespace {

namespace block = plat::block;

constexpr uint16_t kSegment = plat::layout::kBlockSegment, kOffset = plat::layout::kBlockOffset;

// Returns a reference, so tests both write and read the block's memory through it.
uint8_t& Raw(int field) {
  return plat::Byte(plat::Linear(kSegment, kOffset + field));
}

class ColoursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::PokeWord(plat::bios::kBlockOffset, kOffset);
    plat::PokeWord(plat::bios::kBlockSegment, kSegment);
    Int offset = 0, segment = 0;
    GetEnvironmentPointer(offset, segment);
  }
  // Values go in the order of the fields below, and there must be eleven, as the iterator isn't
  // checked against the end.
  static void SetScheme(std::initializer_list<int> values) {
    const block::Field fields[] = {
        block::kNormalForeground,    block::kNormalBackground, block::kBorder,
        block::kHighForeground,      block::kFlashForeground,  block::kFlashInverseForeground,
        block::kUnderlineForeground, block::kHelpForeground,   block::kHelpBackground,
        block::kZoomForeground,      block::kZoomBackground};
    auto it = values.begin();
    for (const block::Field& field : fields) Raw(field.offset) = static_cast<uint8_t>(*it++);
  }
  static int Attribute(void (*pair)()) {
    pair();
    // No attribute byte can be -1, so a value that was never filled in fails the comparison.
    Int value = -1;
    GetAttribute(value);
    return value;
  }
};

struct PairCase {
  const char* name;
  void (*pair)();
  int withDefaults;
  int withScheme;  // with the scheme 0, 1, 9, 14, 20, 21, 4, 3, 6, 2, 5
};

// A foreground of 16 or more sets the flash bit: FlashInverse with 21 on 0 keeps 5 and adds 0x80,
// giving 0x85.
const PairCase kPairs[] = {
    {"Normal", ColourNormal, 0x07, 0x10},
    {"Reverse", ColourReverse, 0x70, 0x01},
    {"High", ColourHigh, 0x0F, 0x1E},
    {"HighReverse", ColourHighReverse, 0x7F, 0x0E},
    {"Flash", ColourFlash, 0x87, 0x94},
    {"FlashInverse", ColourFlashInverse, 0xF7, 0x85},
    {"Underline", ColourUnderline, 0x01, 0x14},
    {"Help", ColourHelp, 0x70, 0x63},
    {"HelpReverse", ColourHelpReverse, 0x07, 0x36},
    {"Zoom", ColourZoom, 0x07, 0x52},
    {"ZoomReverse", ColourZoomReverse, 0x70, 0x25},
};

TEST_F(ColoursTest, DefaultsWhenNormalColoursAreBothZero) {
  SetScheme({0, 0, 9, 14, 20, 21, 4, 3, 6, 2, 5});
  LoadColourScheme();
  for (const PairCase& c : kPairs) EXPECT_EQ(Attribute(c.pair), c.withDefaults) << c.name;
  EXPECT_EQ(CurrentColourScheme().border, 0);
  EXPECT_EQ(Raw(block::kHighForeground.offset), 14);  // the block is left as it was
}

TEST_F(ColoursTest, ASchemeWithNormalForegroundZeroIsTakenAsGiven) {
  SetScheme({0, 1, 9, 14, 20, 21, 4, 3, 6, 2, 5});
  LoadColourScheme();
  for (const PairCase& c : kPairs) EXPECT_EQ(Attribute(c.pair), c.withScheme) << c.name;
  EXPECT_EQ(CurrentColourScheme().border, 9);
}

TEST_F(ColoursTest, TheCopyStaysUntilTheNextLoad) {
  SetScheme({14, 1, 0, 15, 23, 23, 1, 0, 7, 7, 0});
  LoadColourScheme();
  Raw(block::kNormalForeground.offset) = 2;
  // Still 14 on 1; the 2 just written would have given 0x12.
  EXPECT_EQ(Attribute(ColourNormal), 0x1E);
}

TEST_F(ColoursTest, ShadowAttributeIsTheRawBlockByte) {
  Raw(block::kShadowAttribute.offset) = 0x08;
  EXPECT_EQ(Attribute(SetShadowAttribute), 0x08);
  // No load comes between, so the second value shows that the block is read at each call.
  Raw(block::kShadowAttribute.offset) = 0xF0;
  EXPECT_EQ(Attribute(SetShadowAttribute), 0xF0);
}

}  // namespace
}  // namespace rtm
