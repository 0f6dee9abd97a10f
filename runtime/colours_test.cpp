#include "runtime/colours.h"

#include <gtest/gtest.h>

#include "platform/session.h"
#include "runtime/console.h"
#include "runtime/envblock.h"

namespace rtm {
namespace {

constexpr uint16_t kSegment = 0x9000, kOffset = 0x0010;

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
  static void SetScheme(std::initializer_list<int> values) {
    const int offsets[] = {0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x56, 0x57, 0x58, 0x59};
    auto it = values.begin();
    for (int offset : offsets) Raw(offset) = static_cast<uint8_t>(*it++);
  }
  static int Attribute(void (*pair)()) {
    pair();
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
  EXPECT_EQ(Raw(0x10), 14);  // the block is left as it was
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
  Raw(0x0D) = 2;
  EXPECT_EQ(Attribute(ColourNormal), 0x1E);
}

TEST_F(ColoursTest, ShadowAttributeIsTheRawBlockByte) {
  Raw(0x1F7) = 0x08;
  EXPECT_EQ(Attribute(SetShadowAttribute), 0x08);
  Raw(0x1F7) = 0xF0;
  EXPECT_EQ(Attribute(SetShadowAttribute), 0xF0);
}

}  // namespace
}  // namespace rtm
