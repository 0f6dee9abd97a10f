/*
 * Checks the mode, cursor and teletype calls against the bytes they leave in the emulated memory.
 * The Headless fixture gives the page and the directory whose events file records the bell.
 */
#include "platform/video.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/headless_fixture.h"
#include "platform/session.h"

namespace plat::term {
namespace {

using fixture::Headless;

TEST_F(Headless, VideoMemoryOfTheMode) {
  Byte(bios::kVideoMode) = 0;  // a private memory: colour
  EXPECT_EQ(VideoMode(), 3);
  EXPECT_EQ(VideoAddress(), 0xB8000u);
  Byte(bios::kVideoMode) = 7;
  EXPECT_EQ(VideoAddress(), 0xB0000u);
  Byte(bios::kVideoMode) = 3;
  SetCursorPosition(24, 79);
  int row = 0, column = 0;
  GetCursorPosition(row, column);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(column, 79);
  EXPECT_EQ(Byte(bios::kCursorPosition), 79);
  SetCursorShape(0x20, 7);
  EXPECT_EQ(Byte(bios::kCursorStartLine), 0x20);
  EXPECT_EQ(Byte(bios::kCursorEndLine), 7);
}

TEST_F(Headless, TeletypeWritesAtTheCursorAndScrolls) {
  // The backspace only steps back to column 1, where C then replaces B; x and y land on row 1 and
  // leave the cursor at column 2.
  Teletype("AB\bC\r\nxy");
  EXPECT_EQ(Page()[0], 'A');
  EXPECT_EQ(Page()[1], 7);  // an empty page writes in attribute 7
  EXPECT_EQ(Page()[2], 'C');
  EXPECT_EQ(Page()[160], 'x');
  int row = 0, column = 0;
  GetCursorPosition(row, column);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 2);
  Page()[(24 * 80) * 2 + 1] = 0x1E;  // the cell's own attribute is kept
  SetCursorPosition(24, 0);
  // The 80th z wraps to column 0 and scrolls at once, so the z row ends up on row 23; the bell
  // moves nothing.
  Teletype(std::string(80, 'z') + "\a");
  EXPECT_EQ(Page()[0], 'x');  // the page moved up one row
  EXPECT_EQ(Page()[23 * 160], 'z');
  EXPECT_EQ(Page()[23 * 160 + 1], 0x1E);
  EXPECT_EQ(Page()[24 * 160], ' ');
  GetCursorPosition(row, column);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(column, 0);
  EXPECT_NE(ReadAll(dir_ / "events").find("tone "), std::string::npos);  // the bell
}

}  // namespace
}  // namespace plat::term
