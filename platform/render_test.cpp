/*
 * Checks the renderer in two ways: exact byte strings for small changes, and bytes fed to a model
 * terminal whose screen must then equal the cells. The fixture holds the video memory image and
 * the record of what the terminal shows. RenderCells brings that record up to date, so a second
 * call in a test yields the difference from the first, and the order of calls decides the expected
 * bytes. RenderCursor works on the same record and so comes after the cells.
 */
#include "platform/render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/support/vt_model.h"

namespace plat::term {
namespace {

TEST(Colours, CgaOrderBecomesAnsiOrder) {
  const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // black blue green cyan red magenta brown grey
  for (int cga = 0; cga < 8; ++cga) EXPECT_EQ(AnsiColour(cga), expected[cga]) << cga;
}

TEST(Colours, AttributeBecomesSgr) {
  EXPECT_EQ(AttributeSgr(0x07, false), "\x1b[0;37;40m");
  EXPECT_EQ(AttributeSgr(0x1F, false), "\x1b[0;97;44m");
  // 0x4E has foreground 14, which is bright plus CGA 6, so 90 + 3 = 93; background 4 becomes ANSI
  // 1, so 41.
  EXPECT_EQ(AttributeSgr(0x4E, false), "\x1b[0;93;41m");
  EXPECT_EQ(AttributeSgr(0x97, false), "\x1b[0;37;44;5m");  // blink, blue, white
  EXPECT_EQ(AttributeSgr(0x08, false), "\x1b[0;90;40m");
  // Monochrome reads whole patterns, not colours: background 7 on foreground 0 is reverse,
  // foreground 1 on 0 is underline, and nothing set in 0x77 is invisible.
  EXPECT_EQ(AttributeSgr(0x70, true), "\x1b[0;7m");
  EXPECT_EQ(AttributeSgr(0x01, true), "\x1b[0;4m");
  EXPECT_EQ(AttributeSgr(0x0F, true), "\x1b[0;1m");
  EXPECT_EQ(AttributeSgr(0x00, true), "\x1b[0;8m");
  EXPECT_EQ(AttributeSgr(0x87, true), "\x1b[0;5m");
}

class Renderer : public testing::Test {
 protected:
  void SetUp() override {
    Fill(0, 25, ' ', 0x07);
    // A zeroed record has valid = 0, so a test's first RenderCells clears the terminal and paints
    // everything.
    std::memset(&shown_, 0, sizeof shown_);
  }
  // The row range is half-open: toRow itself is not filled, and a toRow at or below fromRow fills
  // nothing.
  void Fill(int fromRow, int toRow, uint8_t character, uint8_t attribute) {
    for (int i = fromRow * 80; i < toRow * 80; ++i) {
      cells_[i * 2] = character;
      cells_[i * 2 + 1] = attribute;
    }
  }
  // Text is cut off at column 80 and does not wrap into the next row; the row must be within 0-24.
  void Text(int row, int column, const std::string& text, uint8_t attribute) {
    for (std::size_t i = 0; i < text.size() && column + i < 80; ++i) {
      cells_[(row * 80 + column + i) * 2] = static_cast<uint8_t>(text[i]);
      cells_[(row * 80 + column + i) * 2 + 1] = attribute;
    }
  }
  // Renders the cells into the model terminal; the bytes sent.
  std::string Show(Vt& vt, bool mono = false, int rows = 25, int columns = 80) {
    std::string out = RenderCells(cells_, shown_, mono, rows, columns);
    vt.Feed(out);
    // After a glyph in the terminal's last column the renderer records the column as -1, so there
    // is no position to compare.
    if (shown_.cursorRow >= 0 && shown_.cursorColumn >= 0) {
      EXPECT_EQ(vt.row, shown_.cursorRow);  // the cursor is where the renderer believes
      EXPECT_EQ(vt.column, shown_.cursorColumn);
    }
    return out;
  }
  // The screen of a text viewer: a title, a frame of lines, a status line.
  void Viewer(int firstLine) {
    Fill(0, 1, ' ', 0x70);
    Text(0, 2, "VIEW  REPORT.TXT", 0x70);
    for (int row = 1; row < 24; ++row) {
      Fill(row, row + 1, ' ', 0x17);
      // Row r holds line firstLine + r - 1, so Viewer(2) has in rows 1-22 what Viewer(1) had in
      // rows 2-23. That makes the text a block that can be scrolled.
      int line = firstLine + row - 1;
      std::string text = "Line " + std::to_string(line) + ": ";
      for (int w = 0; w < (line * 7) % 11; ++w) text += "word" + std::to_string(line % 5) + " ";
      Text(row, 0, "\xB3", 0x1B);
      Text(row, 1, text, line % 9 == 0 ? 0x1E : 0x17);
      // The right frame comes after the text, so it stays in column 79 whatever the line's length.
      Text(row, 79, "\xB3", 0x1B);
    }
    Fill(24, 25, ' ', 0x30);
    Text(24, 1, "Esc=Quit  F=Find  " + std::to_string(firstLine) + "%", 0x30);
  }
  uint8_t cells_[4000];
  Shown shown_;
};

TEST_F(Renderer, ANewTerminalGetsEveryCell) {
  std::string out = RenderCells(cells_, shown_, false, 25, 80);
  // One clear, then the rows one after the other.
  const std::string start = "\x1b[0m\x1b[2J\x1b[H\x1b[0;37;40m";
  EXPECT_EQ(out.rfind(start, 0), 0u);
  // The column is unknown after each full row, so the next one is reached by an index and a
  // carriage return: 3 bytes against at least 4 for an absolute move. The 24 moves add 72 bytes to
  // 2000 one-byte blanks, and one colour sequence serves them all.
  EXPECT_EQ(out.size(), start.size() + 2000 +
                            24 * std::string("\x1b"
                                             "D\r")
                                     .size());
  EXPECT_TRUE(shown_.valid);
  EXPECT_EQ(RenderCells(cells_, shown_, false, 25, 80), "");  // nothing changed: nothing sent
}

TEST_F(Renderer, OnlyTheChangedCellsAreSent) {
  RenderCells(cells_, shown_, false, 25, 80);
  cells_[(23 * 80 + 39) * 2] = 'X';
  cells_[(23 * 80 + 39) * 2 + 1] = 0x4E;
  cells_[(24 * 80 + 79) * 2] = 0xC9;
  // The second move takes 2 + 5 = 7 bytes against 8 for \x1b[25;80H. The colours go from 0x4E to
  // 0x07 without the leading 0, as the previous attribute is known within one call.
  EXPECT_EQ(RenderCells(cells_, shown_, false, 25, 80),
            "\x1b[24;40H\x1b[0;93;41mX\x1b"
            "D\x1b[39C\x1b[37;40m╔");
  // Neighbours in one attribute go in one run.
  cells_[0] = 'a';
  cells_[2] = 'b';
  // Column 79 was written last, so the cursor is unknown and needs an absolute move. The full
  // colour sequence returns because each call starts without a known attribute.
  EXPECT_EQ(RenderCells(cells_, shown_, false, 25, 80), "\x1b[H\x1b[0;37;40mab");
}

TEST_F(Renderer, AShortGapIsWrittenAgainRatherThanJumped) {
  RenderCells(cells_, shown_, false, 25, 80);
  Text(5, 10, "a", 0x07);
  Text(5, 12, "b", 0x07);
  Text(5, 40, "c", 0x07);
  // The blank between a and b costs 1 byte against 3 for \x1b[C, so it is rewritten; the 27 blanks
  // before c would cost more than the 5-byte jump.
  EXPECT_EQ(RenderCells(cells_, shown_, false, 25, 80), "\x1b[6;11H\x1b[0;37;40ma b\x1b[27Cc");
  Text(6, 10, "d", 0x1E);
  Text(6, 12, "e", 0x1E);  // the gap's colours differ: the jump is cheaper
  // Rewriting the gap would need \x1b[37;40m and a blank, 9 bytes against 3 for the jump.
  EXPECT_EQ(RenderCells(cells_, shown_, false, 25, 80),
            "\x1b"
            "D\x1b[31D\x1b[0;93;44md\x1b[Ce");
}

TEST_F(Renderer, CellsOutsideTheTerminalAreLeftOut) {
  std::string out = RenderCells(cells_, shown_, false, 25, 100);
  EXPECT_EQ(out.find("\x1b[1;81H"), std::string::npos);
  // Without this the cells would equal the record and the smaller terminal would be sent nothing.
  shown_.valid = 0;
  out = RenderCells(cells_, shown_, false, 10, 80);
  EXPECT_EQ(out.find("\x1b[11;1H"), std::string::npos);
  EXPECT_EQ(out.find("\x1b"
                     "D",
                     out.find("\x1b[10H")),
            std::string::npos);  // never below row 10
}

TEST_F(Renderer, TheCursorFollowsTheBiosCursor) {
  RenderCells(cells_, shown_, false, 25, 80);
  EXPECT_EQ(shown_.cursorVisible, 0xFF);  // a new terminal's cursor: not known
  Cursor cursor = CursorOf(21, 5, 6, 7, false);
  EXPECT_EQ(RenderCursor(cursor, shown_, true), "\x1b[22;6H\x1b[?25h\x1b[4 q");
  EXPECT_EQ(RenderCursor(cursor, shown_, true), "");
  EXPECT_EQ(RenderCursor(CursorOf(21, 5, 0x20, 7, false), shown_, true), "\x1b[?25l");
  EXPECT_EQ(RenderCursor(CursorOf(0, 0, 0, 7, false), shown_, true), "\x1b[1;1H\x1b[?25h\x1b[2 q");
  // Shape 4 differs from the 2 sent before, yet with shapes off nothing goes out, as position and
  // visibility are unchanged.
  EXPECT_EQ(RenderCursor(CursorOf(0, 0, 0x0B, 0x0C, true), shown_, false), "");  // no shapes
  EXPECT_FALSE(CursorOf(25, 0, 6, 7, false).visible);
}

TEST_F(Renderer, AHiddenCursorIsHiddenOnANewTerminal) {
  // The session memory starts zeroed: the first picture must still hide the cursor.
  std::string out = RenderCells(cells_, shown_, false, 25, 80);
  // A zeroed cursorVisible would read as already hidden. RenderCells sets it to 0xFF when it
  // clears, which is why it has to run first.
  out += RenderCursor(CursorOf(24, 0, 0x20, 0, false), shown_, true);
  EXPECT_NE(out.find("\x1b[?25l"), std::string::npos);
}

TEST_F(Renderer, ALineScrollIsAScrollOfTheRegionAndOneNewRow) {
  Vt vt(25, 80);
  Viewer(1);
  Show(vt);
  Viewer(2);
  std::string down = Show(vt);
  EXPECT_EQ(vt.Differences(cells_, false), "");
  // The region is rows 1-23 counted from 0, hence 2;24: the title and the status line stay outside
  // the scroll.
  EXPECT_EQ(down.rfind("\x1b[2;24r", 0), 0u) << testing::PrintToString(down);
  EXPECT_LT(down.size(), 220u) << testing::PrintToString(down);
  Viewer(1);
  std::string up = Show(vt);
  EXPECT_EQ(vt.Differences(cells_, false), "");
  EXPECT_NE(up.find("\x1bM"), std::string::npos);
  EXPECT_LT(up.size(), 220u) << testing::PrintToString(up);
}

// The renderer's bytes, applied to a terminal, give the screen; for every kind
// of change the programs make, from every kind of screen.
TEST_F(Renderer, TheTerminalShowsWhatVideoMemoryHolds) {
  struct Terminal {
    int rows, columns;
    bool mono;
  };
  // The sizes take different paths: 30x100 needs a region for any scroll and plain colours beyond
  // column 80, while 20 rows are too few for scrolling at all.
  for (Terminal t : {Terminal{25, 80, false}, Terminal{25, 80, true}, Terminal{30, 100, false},
                     Terminal{20, 80, false}}) {
    SCOPED_TRACE(std::to_string(t.rows) + "x" + std::to_string(t.columns));
    std::memset(&shown_, 0, sizeof shown_);
    Vt vt(t.rows, t.columns);
    // The fixed seed gives each terminal the same steps and makes a failing step repeatable.
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Viewer(1);
    Show(vt, t.mono, t.rows, t.columns);
    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE(step);
      switch (pick(6)) {
        case 0:
          Viewer(1 + pick(40));  // a line or a page on
          break;
        case 1: {  // a block of rows moves up or down
          // Here bottom is inclusive and at most 24. When lines exceeds bottom - top, nothing
          // moves.
          int top = pick(25), bottom = top + pick(25 - top), lines = 1 + pick(4);
          if (pick(2)) {
            for (int r = top; r + lines <= bottom; ++r)
              std::memcpy(cells_ + r * 160, cells_ + (r + lines) * 160, 160);
          } else {
            for (int r = bottom; r - lines >= top; --r)
              std::memcpy(cells_ + r * 160, cells_ + (r - lines) * 160, 160);
          }
          break;
        }
        case 2:  // scattered cells
          // Changes 1 to 12 cells, as n counts down through 0; a cell may be picked twice.
          for (int n = pick(12); n >= 0; --n) {
            int cell = pick(2000);
            cells_[cell * 2] = static_cast<uint8_t>(pick(256));
            cells_[cell * 2 + 1] = static_cast<uint8_t>(pick(256));
          }
          break;
        case 3:  // a row in new colours, text unchanged
          Fill(pick(25), 0, 0, 0);
          for (int c = 0, row = pick(25), a = pick(256); c < 80; ++c)
            cells_[(row * 80 + c) * 2 + 1] = static_cast<uint8_t>(a);
          break;
        case 4:
          Fill(0, 25, ' ', static_cast<uint8_t>(pick(256)));  // a clear
          break;
        default:
          Text(pick(25), pick(80), "some words of a line", static_cast<uint8_t>(pick(256)));
      }
      Show(vt, t.mono, t.rows, t.columns);
      // Stops at the first mismatch, because each step builds on the terminal and record left by
      // the one before.
      ASSERT_EQ(vt.Differences(cells_, t.mono), "");
    }
  }
}

}  // namespace
}  // namespace plat::term
