#include "platform/render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/cp437.h"

namespace plat::term {
namespace {

TEST(Colours, CgaOrderBecomesAnsiOrder) {
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // black blue green cyan red magenta brown grey
  for (int cga = 0; cga < 8; ++cga) EXPECT_EQ(AnsiColour(cga), expected[cga]) << cga;
}

TEST(Colours, AttributeBecomesSgr) {
  EXPECT_EQ(AttributeSgr(0x07, false), "\x1b[0;37;40m");
  EXPECT_EQ(AttributeSgr(0x1F, false), "\x1b[0;97;44m");
  EXPECT_EQ(AttributeSgr(0x4E, false), "\x1b[0;93;41m");
  EXPECT_EQ(AttributeSgr(0x97, false), "\x1b[0;37;44;5m");  // blink, blue, white
  EXPECT_EQ(AttributeSgr(0x08, false), "\x1b[0;90;40m");
  EXPECT_EQ(AttributeSgr(0x70, true), "\x1b[0;7m");
  EXPECT_EQ(AttributeSgr(0x01, true), "\x1b[0;4m");
  EXPECT_EQ(AttributeSgr(0x0F, true), "\x1b[0;1m");
  EXPECT_EQ(AttributeSgr(0x00, true), "\x1b[0;8m");
  EXPECT_EQ(AttributeSgr(0x87, true), "\x1b[0;5m");
}

class Renderer : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 2000; ++i) {
      cells_[i * 2] = ' ';
      cells_[i * 2 + 1] = 0x07;
    }
    std::memset(&shown_, 0, sizeof shown_);
  }
  uint8_t cells_[4000];
  Shown shown_;
};

TEST_F(Renderer, ANewTerminalGetsEveryCell) {
  std::string out = RenderCells(cells_, shown_, false, 25, 80);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;37;40m", 0), 0u);
  EXPECT_EQ(out.size(), std::string("\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;37;40m").size() + 2000 +
                            8 * std::string("\x1b[2;1H").size() +
                            16 * std::string("\x1b[10;1H").size());
  EXPECT_TRUE(shown_.valid);
  EXPECT_EQ(RenderCells(cells_, shown_, false, 25, 80), "");  // nothing changed: nothing sent
}

TEST_F(Renderer, OnlyTheChangedCellsAreSent) {
  RenderCells(cells_, shown_, false, 25, 80);
  cells_[(23 * 80 + 39) * 2] = 'X';
  cells_[(23 * 80 + 39) * 2 + 1] = 0x4E;
  cells_[(24 * 80 + 79) * 2] = 0xC9;
  EXPECT_EQ(RenderCells(cells_, shown_, false, 25, 80),
            "\x1b[24;40H\x1b[0;93;41mX\x1b[25;80H\x1b[0;37;40m╔");
  // Neighbours in one attribute go in one run.
  cells_[0] = 'a';
  cells_[2] = 'b';
  EXPECT_EQ(RenderCells(cells_, shown_, false, 25, 80), "\x1b[1;1H\x1b[0;37;40mab");
}

TEST_F(Renderer, CellsOutsideTheTerminalAreLeftOut) {
  std::string out = RenderCells(cells_, shown_, false, 25, 100);
  EXPECT_EQ(out.find("\x1b[1;81H"), std::string::npos);
  shown_.valid = 0;
  out = RenderCells(cells_, shown_, false, 10, 80);
  EXPECT_EQ(out.find("\x1b[11;1H"), std::string::npos);
}

TEST_F(Renderer, TheCursorFollowsTheBiosCursor) {
  RenderCells(cells_, shown_, false, 25, 80);
  shown_.cursorVisible = 0xFF;
  Cursor cursor = CursorOf(21, 5, 6, 7, false);
  EXPECT_EQ(RenderCursor(cursor, shown_, true), "\x1b[22;6H\x1b[?25h\x1b[4 q");
  EXPECT_EQ(RenderCursor(cursor, shown_, true), "");
  EXPECT_EQ(RenderCursor(CursorOf(21, 5, 0x20, 7, false), shown_, true), "\x1b[?25l");
  EXPECT_EQ(RenderCursor(CursorOf(0, 0, 0, 7, false), shown_, true), "\x1b[1;1H\x1b[?25h\x1b[2 q");
  EXPECT_EQ(RenderCursor(CursorOf(0, 0, 0x0B, 0x0C, true), shown_, false), "");  // no shapes
  EXPECT_FALSE(CursorOf(25, 0, 6, 7, false).visible);
}

}  // namespace
}  // namespace plat::term
