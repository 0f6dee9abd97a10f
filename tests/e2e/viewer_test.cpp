// The text file viewer end to end: its frame and layout, the line ends and
// tabs, the moves across a file larger than the window (one of 5 GiB too), the
// help screen, the auto scroll and an empty file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/e2e/viewer_fixture.h"

namespace kst::test {
namespace {

// --- the frame and the layout -----------------------------------------------

TEST_F(Viewer, FrameTitlePercentAndKeyLine) {
  Write("notes.txt", Lines(3, "\r\n"));
  ViewerRun r = Run({"notes.txt"}, "<Dump:page><Esc>");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const Screen& s = r["page"];
  ASSERT_FALSE(s.Empty()) << r.output;
  // The screen holds code page 437 bytes, so the frame is compared with raw values: C9, CD and BB
  // draw the double top edge, BA the sides, C8 and BC the lower corners.
  EXPECT_EQ(s.Row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(s.Text(2, 1, 1), "\xBA");
  EXPECT_EQ(s.Text(2, 80, 1), "\xBA");
  EXPECT_EQ(s.Text(2, 30, 22), "VIEWING FILE NOTES.TXT");  // centred: column (80 - 22) / 2 from 0
  // The percentage is that of the top line's offset, plus one, so the start of a file reads 1 and
  // not 0.
  EXPECT_EQ(s.Text(2, 75, 4), "  1%");
  EXPECT_EQ(s.Row(3), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(s.Row(24), std::string(80, '\xC4'));
  EXPECT_EQ(s.Text(25, 22, 37), "<Tab>=Help  <F>=Find text  <Esc>=Exit");
  EXPECT_EQ(s.Attr(1, 1), kReverse);
  EXPECT_EQ(s.Attr(2, 40), kReverse);
  EXPECT_EQ(s.Attr(24, 1), kHigh);
  EXPECT_EQ(s.Attr(25, 1), kReverse);
  EXPECT_EQ(s.Attr(4, 1), kNormal);
  EXPECT_EQ(RTrim(s.Row(4)), "L0000");
  EXPECT_EQ(RTrim(s.Row(6)), "L0002");
  // Text begins on row 4, so three lines fill rows 4 to 6. The double line on the row after them
  // marks the end of the file, and the rows below it stay blank.
  EXPECT_EQ(s.Row(7), kDoubleLine);
  EXPECT_EQ(RTrim(s.Row(8)), "");

  // The normal end: row 25 blank but "WAIT" in the flash inverse attribute.
  const Screen& last = r["last"];
  EXPECT_EQ(last.Row(25), std::string(75, ' ') + "WAIT ");
  EXPECT_EQ(last.Attr(25, 76), kReverse);
  EXPECT_EQ(last.Attr(25, 1), kNormal);
}

// The title is 13 characters of label and 120 of name, 133 in all, for the 78 columns between the
// side bars. It has to start at column 2 and stop before column 80, or it would overwrite the
// frame.
TEST_F(Viewer, LongTitleIsCutToItsRow) {
  std::string name(120, 'n');
  Write(name, "x\n");
  ViewerRun r = Run({name}, "<Dump:page><Esc>");
  const Screen& s = r["page"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(s.Row(3), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(s.Text(2, 1, 1), "\xBA");
  EXPECT_EQ(s.Text(2, 2, 13), "VIEWING FILE ");
  // Columns 73 and 74 still hold the name, 75 to 78 the percentage, 79 the name again and 80 the
  // side bar.
  EXPECT_EQ(s.Text(2, 73, 8), "NN  1%N\xBA");  // the percentage is written over it

  // A name as long as a typed one fits the row and is centred whole.
  std::string typed(63, 't');
  Write(typed, "x\n");
  ViewerRun t = Run({typed}, "<Dump:page><Esc>");
  ASSERT_FALSE(t["page"].Empty()) << t.output;
  // Label and name make 13 + 63 = 76 characters, so the title starts (80 - 76) / 2 = 2 columns
  // from 0, which is screen column 3.
  EXPECT_EQ(t["page"].Text(2, 3, 13), "VIEWING FILE ");
  // The name runs from column 16 to 78. The percentage takes the last four of those columns, which
  // leaves 59 letters to be seen.
  EXPECT_EQ(t["page"].Text(2, 16, 63), std::string(59, 'T') + "  1%");
}

// A tab becomes a fixed number of blanks and does not advance to a tab stop: after the one letter
// A there are 8 blanks, where a stop at every eighth column would leave 7. The switch may stand
// before or after the name, and a width of 0 gives the default of 8.
TEST_F(Viewer, TabsAndTheTabSwitch) {
  Write("tabs.txt", "A\tB\n\tC\n");
  ViewerRun eight = Run({"tabs.txt"}, "<Dump:page><Esc>");
  EXPECT_EQ(RTrim(eight["page"].Row(4)), "A        B");
  EXPECT_EQ(RTrim(eight["page"].Row(5)), "        C");
  ViewerRun four = Run({"tabs.txt", "/T4"}, "<Dump:page><Esc>");
  EXPECT_EQ(RTrim(four["page"].Row(4)), "A    B");
  ViewerRun first = Run({"/T2", "tabs.txt"}, "<Dump:page><Esc>");
  EXPECT_EQ(RTrim(first["page"].Row(5)), "  C");
  ViewerRun zero = Run({"tabs.txt", "/T0"}, "<Dump:page><Esc>");
  EXPECT_EQ(RTrim(zero["page"].Row(4)), "A        B");
}

// CR LF and LF CR each count as one line end, while CR CR is two and gives an empty row. The 1A
// byte neither ends the file nor takes a column, so "ctrl" and "z" join. The last line has no line
// end and still gets its row.
TEST_F(Viewer, LineEndsOfEveryKindAndCtrlZ) {
  Write("mixed.txt", std::string("lf\ncr\rcrlf\r\nlfcr\n\rctrl\x1Az\r\rlast"));
  ViewerRun r = Run({"mixed.txt"}, "<Dump:page><Esc>");
  const Screen& s = r["page"];
  ASSERT_FALSE(s.Empty()) << r.output;
  const char* rows[] = {"lf", "cr", "crlf", "lfcr", "ctrlz", "", "last"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(RTrim(s.Row(4 + i)), rows[i]) << i;
  EXPECT_EQ(s.Row(11), kDoubleLine);
}

TEST_F(Viewer, LongLinesAndTheHorizontalKeys) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += static_cast<char>('a' + i % 26);
  Write("wide.txt", line + "\nshort\n");
  // End moves the window by steps: from column 1 it takes three presses to reach the limit, and
  // the fourth only beeps. Home goes back from 174 to 0 in a single press.
  ViewerRun r = Run({"wide.txt"},
                    "<Dump:start><Right><Dump:right><End><End><End><Dump:end><End><Left>"
                    "<Dump:left><Home><Dump:home><Home><Left><Esc>");
  ASSERT_FALSE(r["start"].Empty()) << r.output;
  EXPECT_EQ(r["start"].Row(4), line.substr(0, 80));
  // A row takes at most 256 characters of a line, so the 300 here leave 44 for the next row, and
  // "short" moves down to row 6.
  EXPECT_EQ(RTrim(r["start"].Row(5)), line.substr(256));  // the line goes on on the next row
  EXPECT_EQ(RTrim(r["start"].Row(6)), "short");
  EXPECT_EQ(r["right"].Row(4), line.substr(1, 80));
  EXPECT_EQ(r["end"].Row(4), line.substr(175, 80).substr(0, 81));  // the window stops at 175
  EXPECT_EQ(r["left"].Row(4), line.substr(174, 80));
  EXPECT_EQ(r["home"].Row(4), line.substr(0, 80));
  EXPECT_EQ(Beeps(r), 3);  // End at 175, Home at 0, Left at 0
}

// --- vertical moves across the blocks of a file larger than the window -----------

TEST_F(Viewer, PagingAcrossBlockBoundaries) {
  // Both line ends are run because they place the lines at different offsets and because Ctrl-End
  // settles on a different top line for each.
  for (const std::string end : {"\r\n", "\n"}) {
    const int width = 5 + static_cast<int>(end.size());
    Write("big.txt", Lines(6000, end));  // 42000 or 36000 bytes
    std::string keys = "<Dump:p0>";
    for (int i = 1; i <= 150; ++i) keys += "<PgDn>";
    keys += "<Dump:p150><Down><Dump:down><PgUp><Dump:pgup><Up><Dump:up>";
    keys += "<Ctrl-Home><Dump:home><PgDn><Dump:home1>";
    // With the PgDn already sent this makes 70 pages, or 1400 lines. The same number of PgUp must
    // land exactly on the first line, without a beep for going too far.
    for (int i = 1; i < 70; ++i) keys += "<PgDn>";
    for (int i = 0; i < 70; ++i) keys += "<PgUp>";
    keys += "<Dump:back><Ctrl-End><Dump:end><Down><Dump:enddown>";
    keys += "<Esc>";
    ViewerRun r = Run({"big.txt"}, keys);
    ASSERT_FALSE(r["p0"].Empty()) << r.output;
    EXPECT_EQ(RTrim(r["p150"].Row(4)), "L3000") << end.size();
    EXPECT_EQ(RTrim(r["p150"].Row(23)), "L3019");
    char percent[16];
    // With CR LF this is 21000 * 100 / 42000 + 1 = 51; the line width cancels out, so LF alone
    // gives 51 too.
    std::snprintf(percent, sizeof percent, "%3d", 3000 * width * 100 / (6000 * width) + 1);
    EXPECT_EQ(r["p150"].Text(2, 75, 3), percent);
    EXPECT_EQ(RTrim(r["down"].Row(4)), "L3001");
    EXPECT_EQ(RTrim(r["pgup"].Row(4)), "L2981");
    EXPECT_EQ(RTrim(r["up"].Row(4)), "L2980");
    EXPECT_EQ(RTrim(r["home"].Row(4)), "L0000");
    EXPECT_EQ(r["home"].Text(2, 75, 3), "  1");
    EXPECT_EQ(RTrim(r["home1"].Row(4)), "L0020");  // paging goes on from the start
    EXPECT_EQ(RTrim(r["back"].Row(4)), "L0000");   // and back to it
    if (end == "\r\n") {
      EXPECT_EQ(RTrim(r["end"].Row(4)), "L5980");
      EXPECT_EQ(RTrim(r["end"].Row(23)), "L5999");
      EXPECT_EQ(r["end"].Text(2, 75, 3), "100");
      EXPECT_EQ(RTrim(r["enddown"].Row(4)), "L5981");  // down to the last line alone
    } else {
      // With LF alone the page after Ctrl-End begins one line earlier: row 23 holds 5979 + 19 =
      // 5998, and one Down brings in the last line.
      EXPECT_EQ(RTrim(r["end"].Row(4)), "L5979");
      EXPECT_EQ(RTrim(r["enddown"].Row(23)), "L5999");
    }
    EXPECT_EQ(Beeps(r), 0);
  }
}

TEST_F(Viewer, UpAtTheStartAndPgDnNearTheEndBeep) {
  Write("few.txt", Lines(25, "\r\n"));
  ViewerRun r = Run({"few.txt"}, "<Up><PgUp><PgDn><Dump:moved><PgDn><Dump:stay><Esc>");
  EXPECT_EQ(Beeps(r), 3);
  EXPECT_EQ(RTrim(r["moved"].Row(4)), "L0005");
  EXPECT_EQ(RTrim(r["stay"].Row(4)), "L0005");
}

TEST_F(Viewer, FileOfExactlyTwoBlocksShowsNothingPastItsEnd) {
  std::string text;
  // 256 lines of 64 bytes make 16384, so the final line end is also the last byte of the file and
  // nothing is left over to be read after it.
  for (int i = 0; i < 256; ++i) text += std::string(63, static_cast<char>('a' + i % 26)) + "\n";
  Write("exact.txt", text);
  ViewerRun r = Run({"exact.txt"},
                    "<Ctrl-End><Down><Down><Down><Down><Down><Down><Down><Down>"
                    "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
                    "<Down><Down><Down><Dump:end><Esc>");
  const Screen& s = r["end"];
  ASSERT_FALSE(s.Empty()) << r.output;
  // There are enough Down keys to bring the last line to the top on its own. Its letter is 'a' +
  // 21, a 'v'. Leftover bytes read past the end would show in the rows below it.
  EXPECT_EQ(RTrim(s.Row(4)), std::string(63, static_cast<char>('a' + 255 % 26)));
  EXPECT_EQ(s.Row(5), kDoubleLine);
  for (int row = 6; row <= 23; ++row) EXPECT_EQ(RTrim(s.Row(row)), "") << row;
}

// A file of any length is viewed to its end: a sparse file of 5 GiB whose
// lines lie past the 4 GiB that 32-bit offsets reach.
TEST_F(Viewer, FileOfFiveGibibytesShowsItsLastLines) {
  const fs::path path = Write("huge.txt", "");
  // The hole before the tail reads as zero bytes with no line end, so the leading CR LF closes
  // that one huge line and lets L0000 begin a line of its own.
  const std::string tail = "\r\n" + Lines(30, "\r\n");
  // The shift is done in off_t because 5 * 2^30 does not fit a 32-bit int.
  const off_t size = off_t{5} << 30;
  const off_t start = size - static_cast<off_t>(tail.size());
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Extending the file leaves a hole that takes up next to no disk space. A file system that
  // refuses the length skips the test instead of failing it, and the descriptor is closed first
  // because the skip returns at once.
  if (ftruncate(fd, start) != 0) {
    close(fd);
    GTEST_SKIP() << "no sparse file of 5 GiB here";
  }
  ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), start), static_cast<ssize_t>(tail.size()));
  close(fd);
  ViewerRun r = Run({"huge.txt"}, "<Ctrl-End><Dump:end><Up><Dump:up><Ctrl-Home><Dump:home><Esc>");
  const Screen& end = r["end"];
  ASSERT_FALSE(end.Empty()) << r.output;
  EXPECT_EQ(RTrim(end.Row(4)), "L0010");
  EXPECT_EQ(RTrim(end.Row(23)), "L0029");
  EXPECT_EQ(end.Text(2, 75, 3), "100");
  EXPECT_EQ(RTrim(r["up"].Row(4)), "L0009");
  EXPECT_EQ(r["home"].Text(2, 75, 3), "  1");
  EXPECT_EQ(Beeps(r), 0);
}

// --- help, auto scroll, empty file ----------------------------------------------

TEST_F(Viewer, HelpScreen) {
  Write("h.txt", "text\n");
  // The x only closes the help screen and is not passed on to the page as a command, hence no beep
  // at the end.
  ViewerRun r = Run({"h.txt"}, "<Tab><Dump:help>x<Dump:back><Esc>");
  const Screen& s = r["help"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Text(2, 31, 20), "FILE VIEWING UTILITY");
  EXPECT_EQ(s.Text(2, 75, 4), "HELP");
  // The 13 characters are centred: (80 - 13) / 2 leaves 33 blanks before them.
  EXPECT_EQ(RTrim(s.Row(25)), std::string(33, ' ') + "Press Any Key");
  EXPECT_EQ(RTrim(s.Row(5)),
            "  The following keys allow you to move around the file you are viewing :");
  // In code page 437 the bytes 1A, 18 and 1B are shown as the right, up and left arrows.
  EXPECT_EQ(s.Text(10, 46, 8), "<Ctrl \x1A>");
  EXPECT_EQ(s.Text(13, 3, 3), "<\x18>");
  EXPECT_EQ(s.Text(14, 46, 3), "<\x1B>");
  EXPECT_EQ(RTrim(s.Row(21)), "  <Esc>       = Exit the viewing program");
  EXPECT_EQ(s.Attr(5, 1), kNormal);
  EXPECT_EQ(RTrim(r["back"].Row(4)), "text");
  EXPECT_EQ(r["back"].Text(2, 75, 4), "  1%");
  EXPECT_EQ(Beeps(r), 0);
}

TEST_F(Viewer, AutoScrollSpeedsPauseAndTurn) {
  Write("auto.txt", Lines(400, "\r\n"));
  // From line 200: minus scrolls up every 0.2 s.
  std::string keys;
  for (int i = 0; i < 10; ++i) keys += "<PgDn>";
  keys += "-<Dump:up><Wait:20><Dump:up2>";
  keys += "-<Wait:10><Dump:fast>";  // no delay: much faster
  // The first plus slows the scroll down again and the second brings it to a standstill, from
  // which one more plus turns it downwards.
  keys += "++<Wait:10><Dump:paused><Wait:20><Dump:paused2>";
  keys += "+<Wait:10><Dump:down> <Dump:stopped><Esc>";
  ViewerRun r = Run({"auto.txt"}, keys);
  ASSERT_FALSE(r["up"].Empty()) << r.output;
  EXPECT_EQ(r["up"].Text(25, 13, 56), " <Spacebar>=Abort scroll  <->=Speed up  <+>=Slow down   ");
  // Gives the number of the line at the top of a dump: "L0185" becomes 185. The conversion throws
  // when row 4 holds no numbered line.
  auto top = [&](const char* name) { return std::stoi(RTrim(r[name].Row(4)).substr(1)); };
  const int up = top("up"), up2 = top("up2");
  EXPECT_LT(up2, up);
  EXPECT_GE(up - up2, 5);  // 2 s at 0.2 s a line, less the polls
  EXPECT_LE(up - up2, 10);
  // The fast stretch lasts half as long as the one before it and must still cover more lines, so
  // the check does not depend on an exact speed.
  EXPECT_GT(up2 - top("fast"), up - up2);
  EXPECT_EQ(r["paused"].Text(25, 13, 56),
            "<Spacebar>=Abort scroll  <->=Scroll up  <+>=Scroll down ");
  EXPECT_EQ(top("paused"), top("paused2"));
  EXPECT_EQ(r["down"].Text(25, 13, 56), " <Spacebar>=Abort scroll  <+>=Speed up  <->=Slow down   ");
  EXPECT_GT(top("down"), top("paused2"));
  EXPECT_EQ(r["stopped"].Text(25, 22, 37), "<Tab>=Help  <F>=Find text  <Esc>=Exit");
  EXPECT_EQ(Beeps(r), 0);
}

TEST_F(Viewer, AutoScrollStopsWithABeepAtTheStartAndOnOtherKeys) {
  Write("auto.txt", Lines(100, "\r\n"));
  // Two lines at 0.2 s each are used up well within the 2 s wait, so the scroll meets the first
  // line and has to stop by itself.
  ViewerRun atStart = Run({"auto.txt"}, "<Down><Down>-<Wait:20><Dump:s><Esc>");
  EXPECT_EQ(RTrim(atStart["s"].Row(4)), "L0000");
  EXPECT_EQ(atStart["s"].Text(25, 22, 37), "<Tab>=Help  <F>=Find text  <Esc>=Exit");
  EXPECT_EQ(Beeps(atStart), 1);
  // Here = begins a scroll, and x, which is no scroll key, ends it with the single beep.
  ViewerRun other = Run({"auto.txt"}, "=<Wait:5>x<Wait:5><Dump:s><Esc>");
  EXPECT_EQ(other["s"].Text(25, 22, 37), "<Tab>=Help  <F>=Find text  <Esc>=Exit");
  EXPECT_EQ(Beeps(other), 1);
}

TEST_F(Viewer, EmptyFile) {
  Write("empty.txt", "");
  // The one beep belongs to the x, which does nothing in an empty file; the y just closes the
  // help, and the notice for the empty file must then be drawn again.
  ViewerRun r = Run({"empty.txt"}, "<Dump:empty>x<Tab><Dump:help>y<Dump:again><Esc>");
  const Screen& s = r["empty"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Text(2, 30, 22), "VIEWING FILE EMPTY.TXT");
  EXPECT_EQ(s.Text(2, 78, 1), " ");  // no percent sign
  EXPECT_EQ(s.Text(25, 19, 43), "Viewed File is Empty, <Tab>=Help <Esc>=Exit");
  EXPECT_EQ(s.Row(4), kDoubleLine);
  EXPECT_EQ(r["help"].Text(2, 31, 20), "FILE VIEWING UTILITY");
  EXPECT_EQ(r["again"].Text(25, 19, 43), "Viewed File is Empty, <Tab>=Help <Esc>=Exit");
  EXPECT_EQ(Beeps(r), 1);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r["last"].Text(25, 76, 4), "WAIT");
}

}  // namespace
}  // namespace kst::test
