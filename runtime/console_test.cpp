#include "runtime/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/block_layout.h"
#include "platform/session.h"

namespace rtm {
namespace {

uint8_t* Video(uint16_t segment = plat::layout::kColourVideoSegment) {
  return plat::Memory() + plat::Linear(segment, 0);
}

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Byte(plat::bios::kVideoMode) = 3;
    std::fill_n(Video(), 4096, 0);
    Int attribute = 7;
    SetAttribute(attribute);
  }
  static void At(Int row, Int column) { SetPosition(row, column); }
  static char Char(int row, int column) {
    return static_cast<char>(Video()[(row - 1) * 160 + (column - 1) * 2]);
  }
  static uint8_t Attr(int row, int column) {
    return Video()[(row - 1) * 160 + (column - 1) * 2 + 1];
  }
  static int Offset(int row, int column) { return (row - 1) * 160 + (column - 1) * 2; }
  static void Print(Text text, Int flag) { PrintText(text, flag); }
};

TEST_F(ConsoleTest, SetColourBuildsTheAttribute) {
  struct Case {
    Int foreground, background;
    int attribute;
  } cases[] = {{23, 1, 0x97}, {15, 8, 0x0F}, {7, 0, 0x07},
               {0, 7, 0x70},  {16, 0, 0x80}, {31, 15, 0xFF}};
  for (Case c : cases) {
    SetColour(c.foreground, c.background);
    Int value = -1;
    GetAttribute(value);
    EXPECT_EQ(value, c.attribute) << c.foreground << " on " << c.background;
  }
}

TEST_F(ConsoleTest, SetAttributeTakesTheLowByteAndSaveRestoreKeepIt) {
  Int value = 0x1234;
  SetAttribute(value);
  SaveAttribute();
  value = 0x70;
  SetAttribute(value);
  RestoreAttribute();
  GetAttribute(value);
  EXPECT_EQ(value, 0x34);
}

TEST_F(ConsoleTest, PositionRule) {
  struct Case {
    Int row, column;
    int offset;
  } cases[] = {{1, 1, 0},    {25, 80, 3998}, {26, 1, 0}, {0, 5, 0},   {2, 3, 164},
               {1, 81, 160}, {25, 81, 0},    {-1, 1, 0}, {1, 0, 510}, {300, 1, 0}};
  for (Case c : cases) {
    At(c.row, c.column);
    EXPECT_EQ(CurrentCellOffset(), c.offset) << c.row << "," << c.column;
  }
  At(10, 10);
  SavePosition();
  At(1, 1);
  RestorePosition();
  EXPECT_EQ(CurrentCellOffset(), Offset(10, 10));
}

TEST_F(ConsoleTest, PrintTextWritesWithTheCurrentAttribute) {
  Int attribute = 0x1E;
  SetAttribute(attribute);
  At(3, 5);
  Print("Hi", 1);
  EXPECT_EQ(Char(3, 5), 'H');
  EXPECT_EQ(Char(3, 6), 'i');
  EXPECT_EQ(Attr(3, 5), 0x1E);
  EXPECT_EQ(Attr(3, 6), 0x1E);
  EXPECT_EQ(Attr(3, 7), 0);
}

TEST_F(ConsoleTest, PrintTextPositionAfterwards) {
  struct Case {
    const char* name;
    Int row, column;
    Text text;
    Int flag;
    int offset;
  } cases[] = {
      {"flag 1 moves on", 1, 1, "ABC", 1, 6},
      {"flag 0 goes to the next row", 3, 5, "ABC", 0, Offset(4, 1)},
      {"empty text with flag 0", 3, 5, "", 0, Offset(4, 1)},
      {"empty text with flag 1", 3, 5, "", 1, Offset(3, 5)},
      {"row 25 wraps to row 1", 25, 1, "AB", 0, 0},
      {"80 characters land two rows down", 1, 1, Text(80, 'x'), 0, Offset(3, 1)},
      {"any other flag is as 0", 2, 1, "AB", 2, Offset(3, 1)},
      {"past the end with flag 1", 25, 79, "ABCD", 1, 4004},
      {"past the end with flag 0", 25, 79, "ABCD", 0, 0},
  };
  for (const Case& c : cases) {
    At(c.row, c.column);
    Print(c.text, c.flag);
    EXPECT_EQ(CurrentCellOffset(), c.offset) << c.name;
  }
}

TEST_F(ConsoleTest, TextPastTheEndOfThePageIsDropped) {
  Video()[4000] = 0xAA;
  Video()[4001] = 0xBB;
  At(25, 79);
  Print("ABCD", 1);
  EXPECT_EQ(Char(25, 79), 'A');
  EXPECT_EQ(Char(25, 80), 'B');
  EXPECT_EQ(Video()[4000], 0xAA);
  EXPECT_EQ(Video()[4001], 0xBB);
}

TEST_F(ConsoleTest, PrintAtPrintsAndStaysAfterTheText) {
  Text text = "PROBE";
  Int row = 2, column = 4;
  PrintAt(row, column, text);
  EXPECT_EQ(Char(2, 4), 'P');
  EXPECT_EQ(Char(2, 8), 'E');
  EXPECT_EQ(CurrentCellOffset(), Offset(2, 9));
}

TEST_F(ConsoleTest, PaintAttributeKeepsCharactersAndMoves) {
  At(2, 1);
  Print("abcd", 1);
  Int attribute = 0x4F;
  SetAttribute(attribute);
  At(2, 2);
  Int count = 2;
  PaintAttribute(count);
  EXPECT_EQ(CurrentCellOffset(), Offset(2, 4));
  EXPECT_EQ(Char(2, 2), 'b');
  EXPECT_EQ(Attr(2, 1), 7);
  EXPECT_EQ(Attr(2, 2), 0x4F);
  EXPECT_EQ(Attr(2, 3), 0x4F);
  EXPECT_EQ(Attr(2, 4), 7);
  for (Int none : {0, -3}) {
    PaintAttribute(none);
    EXPECT_EQ(CurrentCellOffset(), Offset(2, 4));
    EXPECT_EQ(Attr(2, 4), 7);
  }
}

TEST_F(ConsoleTest, PaintAttributePastTheEndIsDropped) {
  Video()[4001] = 0xBB;
  At(25, 80);
  Int attribute = 0x70, count = 3;
  SetAttribute(attribute);
  PaintAttribute(count);
  EXPECT_EQ(Attr(25, 80), 0x70);
  EXPECT_EQ(Video()[4001], 0xBB);
}

TEST_F(ConsoleTest, PutCellsCopiesAndDoesNotMove) {
  At(5, 10);
  Text cells(
      "A\x07"
      "B\x70",
      4);
  PutCells(cells);
  EXPECT_EQ(CurrentCellOffset(), Offset(5, 10));
  EXPECT_EQ(Char(5, 10), 'A');
  EXPECT_EQ(Attr(5, 10), 0x07);
  EXPECT_EQ(Char(5, 11), 'B');
  EXPECT_EQ(Attr(5, 11), 0x70);

  Video()[4000] = 0xAA;
  At(25, 80);
  Text long_cells("XYZW", 4);
  PutCells(long_cells);
  EXPECT_EQ(Char(25, 80), 'X');
  EXPECT_EQ(Video()[4000], 0xAA);
}

struct MarkedCase {
  const char* name;
  Text text;
  int cells;
  Text expected;  // character/attribute pairs, attributes 'n' = 7 and 'r' = 112
};

Text Expand(const Text& pairs) {
  Text out = pairs;
  for (std::size_t i = 1; i < out.size(); i += 2)
    out[i] = out[i] == 'n' ? 7 : (out[i] == 'r' ? 112 : out[i]);
  return out;
}

TEST(BuildMarkedCellsTest, Markers) {
  MarkedCase cases[] = {
      {"tilde marks one character", "A~BC", 3, "AnBrCn"},
      {"back-quote swaps for the rest", "A`BC", 3, "AnBrCr"},
      {"back-quote twice swaps back", "`A`B", 2, "ArBn"},
      {"a marker after a marker is shown", "~~X", 2, "~rXn"},
      {"back-quote then tilde", "`~X", 2, "~rXr"},
      {"tilde after a swap marks with the old attribute", "`A~BC", 3, "ArBnCr"},
      {"cells left over stay blank", "AB", 4, "AnBn n n"},
      {"text longer than the cells", "ABCDEF", 3, "AnBnCn"},
      {"marker at the end shows nothing", "AB~", 3, "AnBn n"},
  };
  for (const MarkedCase& c : cases) {
    Text text = c.text;
    Text cells(static_cast<std::size_t>(c.cells) * 2, '?');
    Int a1 = 7, a2 = 112;
    BuildMarkedCells(text, cells, a1, a2);
    EXPECT_EQ(cells, Expand(c.expected)) << c.name;
    EXPECT_EQ(a1, 7) << c.name;
    EXPECT_EQ(a2, 112) << c.name;
  }
}

TEST(BuildMarkedCellsTest, EmptyTextOrCellsChangeNothing) {
  Int a1 = 7, a2 = 112;
  Text empty, cells = "????";
  BuildMarkedCells(empty, cells, a1, a2);
  EXPECT_EQ(cells, "????");
  Text text = "AB", noCells;
  BuildMarkedCells(text, noCells, a1, a2);
  EXPECT_EQ(noCells, "");
}

TEST_F(ConsoleTest, PrintMarkedTextWritesWidthCells) {
  At(1, 1);
  Print(Text(80, '#'), 1);
  Int row = 1, column = 3, width = 4, a1 = 7, a2 = 112;
  Text text = "~Esc";
  PrintMarkedText(row, column, width, a1, a2, text);
  EXPECT_EQ(Char(1, 2), '#');
  EXPECT_EQ(Char(1, 3), 'E');
  EXPECT_EQ(Attr(1, 3), 112);
  EXPECT_EQ(Char(1, 4), 's');
  EXPECT_EQ(Attr(1, 4), 7);
  EXPECT_EQ(Char(1, 6), ' ');
  EXPECT_EQ(Char(1, 7), '#');
  EXPECT_EQ(CurrentCellOffset(), Offset(1, 3));
}

TEST_F(ConsoleTest, ClearSaveAndRestoreTheScreen) {
  Int attribute = 0x1F;
  SetAttribute(attribute);
  At(10, 10);
  ClearTextScreen();
  EXPECT_EQ(CurrentCellOffset(), 0);
  for (int i = 0; i < 4000; i += 2) {
    ASSERT_EQ(Video()[i], ' ');
    ASSERT_EQ(Video()[i + 1], 0x1F);
  }
  Print("saved", 1);
  Text image(10, 'x');
  SaveScreen(image);
  ASSERT_EQ(image.size(), 4000u);
  EXPECT_EQ(image.substr(0, 2), "s\x1F");
  ClearTextScreen();
  RestoreScreen(image);
  EXPECT_EQ(Char(1, 1), 's');
  // A short image restores what it holds and no more.
  Text part = "Q\x70";
  RestoreScreen(part);
  EXPECT_EQ(Char(1, 1), 'Q');
  EXPECT_EQ(Char(1, 2), 'a');
}

// The video set-up runs once per program, so these run in a fresh process.
int WriteInMonochromeMode() {
  plat::Byte(plat::bios::kVideoMode) = 7;
  Text text = "M";
  Int flag = 1;
  PrintText(text, flag);
  return Video(plat::layout::kMonoVideoSegment)[0] == 'M' && Video()[0] == 0 ? 0 : 1;
}

int WriteWithRetraceWait() {
  plat::Byte(plat::bios::kVideoMode) = 3;
  // The flag's block byte while the pointer is still 0000:0000.
  plat::Byte(plat::block::kRetrace.offset) = 1;
  Text text = "RW";
  Int flag = 1, count = 1;
  PrintText(text, flag);
  PaintAttribute(count);
  Text cells = "Z\x1E";
  PutCells(cells);
  bool ok = Video()[0] == 'R' && Video()[2] == 'W' && Video()[5] == 7 && Video()[6] == 'Z' &&
            Video()[7] == 0x1E;
  return ok ? 0 : 1;
}

TEST(ConsoleSetUpTest, MonochromeModeWritesToSegmentB000) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(WriteInMonochromeMode()), ::testing::ExitedWithCode(0), "");
}

TEST(ConsoleSetUpTest, RetraceWaitStillWritesEveryByte) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(WriteWithRetraceWait()), ::testing::ExitedWithCode(0), "");
}

class ToneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events_ = std::filesystem::temp_directory_path() / ("rtm-tone-" + std::to_string(getpid()));
    std::filesystem::remove(events_);
    setenv("KST_KEYS", "headless", 1);
    setenv("KST_EVENTS", events_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KST_KEYS");
    unsetenv("KST_EVENTS");
    std::filesystem::remove(events_);
  }
  std::string Events() const {
    std::ifstream in(events_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::filesystem::path events_;
};

TEST_F(ToneTest, SoundsFrequenciesFrom19) {
  Int frequency = 600, duration = 120;
  Tone(frequency, duration);
  frequency = 19;
  duration = 0;
  Tone(frequency, duration);
  frequency = 18;
  Tone(frequency, duration);
  frequency = static_cast<Int>(40000);  // the timer takes the word unsigned
  duration = -1;
  Tone(frequency, duration);
  EXPECT_EQ(Events(), "tone 600 120\ntone 19 0\ntone 40000 65535\n");
}

}  // namespace
}  // namespace rtm
