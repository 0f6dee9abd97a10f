// The colour selection program KUPAINT end to end: KTMACRO leaves the block's
// colours as the menu shell would, asks the launcher for KUPAINT and, as the
// program that runs next, logs the eleven colour bytes and draws in them.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

// Normal 7 on 0, border 3, high 15, flash 23, flash inverse 23, underline 1,
// help 0 on 7, zoom 7 on 0.
const std::string kStart = "0700030F17170100070700";

class Paint : public testing::Test {
 protected:
  RunResult Run(const std::string& keys, const std::string& colours = kStart) {
    RunResult r =
        kst_.Run(keys, SplitWords("KTMACRO SETCOLOURS " + colours + " LAUNCH KUPAINT + COLOURS"));
    EXPECT_EQ(r.exitCode, 0) << r.output << r.last.Show();
    return r;
  }
  static std::string Colours(const RunResult& r) {
    for (const std::string& e : r.events)
      if (e.rfind("ktmacro colours ", 0) == 0) return e.substr(16);
    return "none";
  }
  static int Beeps(const RunResult& r) { return r.Count("tone ") / 2; }

  Installation kst_;
};

TEST_F(Paint, WindowListEditorAndSampleAtTheirPlaces) {
  RunResult r = Run("<Dump:start><Esc>");
  const Screen& s = r["start"];
  EXPECT_EQ(s.Text(3, 2, 17), Chars({201}) + " Select Colors " + Chars({205})) << s.Show();
  EXPECT_EQ(s.Text(3, 78, 1), Chars({187}));
  EXPECT_EQ(s.Text(23, 2, 1), Chars({200}));
  EXPECT_EQ(s.Text(22, 6, 70), " F1=Process " + Chars({179}) + " Esc=Cancel " +
                                   Chars({179, 32, 24, 25}) + "=Selection " +
                                   Chars({179, 32, 27, 26}) + "=change color " + Chars({179}) +
                                   " Alt-B,F,L ");
  // The sample frame joins the window's right border and separator line.
  EXPECT_EQ(s.Text(9, 40, 39), Chars({201}) + " Sample Window " + Repeat(205, 22) + Chars({185}));
  EXPECT_EQ(s.Text(15, 40, 1), Chars({186}));
  EXPECT_EQ(s.Text(21, 40, 1), Chars({202}));
  // The list, the first item highlighted over the inside width.
  EXPECT_EQ(s.Text(10, 4, 9), "Selection");
  EXPECT_EQ(s.Text(11, 4, 34), Chars({201}) + Repeat(205, 32) + Chars({187}));
  EXPECT_EQ(s.Text(12, 6, 30), "Foreground on Background      ");
  EXPECT_EQ(s.Text(18, 6, 16), "Zoom (and Notes)");
  EXPECT_EQ(s.Attr(12, 5), 0x70);
  EXPECT_EQ(s.Attr(12, 36), 0x70);
  EXPECT_EQ(s.Attr(12, 37), 0x07);
  EXPECT_EQ(s.Attr(13, 6), 0x07);
  EXPECT_EQ(s.Text(20, 4, 1), Chars({200}));
  // The editor: the focus label in 0 on 7, the marked B, the colour cells,
  // the markers over foreground 7 and background 0, the sample text.
  EXPECT_EQ(s.Text(4, 4, 10), "Foreground");
  EXPECT_EQ(s.Attr(4, 4), 0x70);
  EXPECT_EQ(s.Text(8, 4, 10), "Background");
  EXPECT_EQ(s.Attr(8, 4), 0x0F);
  EXPECT_EQ(s.Attr(8, 5), 0x07);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(s.Text(6, 5 + 2 * i, 1), Chars({223}));
    EXPECT_EQ(s.Attr(6, 5 + 2 * i), i);
  }
  EXPECT_EQ(s.Text(5, 4, 33), Chars({201, 205, 209, 205, 209, 205, 209, 205, 209, 205, 209,
                                     205, 209, 205, 209, 31,  209, 205, 209, 205, 209, 205,
                                     209, 205, 209, 205, 209, 205, 209, 205, 209, 205, 187}));
  EXPECT_EQ(s.Text(7, 5, 1), Chars({30}));
  EXPECT_EQ(s.Text(6, 40, 13), " Sample text ");
  EXPECT_EQ(s.Attr(6, 40), 0x07);
  // The miniature in the scheme's colours.
  EXPECT_EQ(s.Text(11, 56, 5), "Title");
  EXPECT_EQ(s.Attr(11, 56), 0x70);
  EXPECT_EQ(s.Text(20, 72, 4), "WAIT");
  EXPECT_EQ(s.Attr(20, 72), 0xF7);  // 23 on 7: flash inverse
  EXPECT_EQ(s.Text(15, 43, 15), " Current field ");
  EXPECT_EQ(s.Attr(15, 43), 0x0F);
  EXPECT_EQ(s.Text(17, 43, 15), " Index field   ");
  EXPECT_EQ(s.Attr(17, 43), 0x01);
  EXPECT_EQ(s.Text(12, 45, 8), Chars({186}) + " Help " + Chars({186}));
  EXPECT_EQ(s.Attr(12, 46), 0x70);
  EXPECT_EQ(s.Text(11, 61, 15), Chars({201}) + " Zoom Window " + Chars({187}));
  EXPECT_EQ(s.Text(15, 62, 13), Chars({16}) + "Selected   " + Chars({17}));
  EXPECT_EQ(s.Attr(15, 62), 0x87);
  EXPECT_EQ(s.Attr(15, 63), 0x0F);
  EXPECT_EQ(s.Attr(13, 60), 0x08);  // the zoom window's shadow
  EXPECT_EQ(s.Attr(17, 74), 0x08);
  EXPECT_EQ(s.Attr(17, 75), 0x07);
  EXPECT_EQ(s.Text(18, 66, 11), "Normal text");
}

TEST_F(Paint, KeysMoveTheValuesWithinTheirRanges) {
  struct Case {
    std::string colours, keys, expected;
    int beeps;
  };
  // Bytes: normal fg, bg, border, high, flash, flash inverse, underline, help
  // fg, bg, zoom fg, bg.
  for (const Case& c : {
           Case{"0F00030F17170100070700", "<Right>", "0000030F17170100070700", 0},
           Case{"0000030F17170100070700", "<Left>", "0F00030F17170100070700", 0},
           Case{"0707030F17170100070700", "<Alt-B><Right>", "0700030F17170100070700", 0},
           Case{"0700030F17170100070700", "<Alt-B><Left>", "0707030F17170100070700", 0},
           // Flash - Normal: 31 wraps to 16 and 16 to 31; Alt-L toggles.
           Case{"0700030F1F170100070700", "<Down><Down><Right>", "0700030F10170100070700", 0},
           Case{"0700030F10170100070700", "<Down><Down><Left>", "0700030F1F170100070700", 0},
           Case{"0700030F07170100070700", "<Down><Down><Alt-L>", "0700030F17170100070700", 0},
           Case{"0700030F17170100070700", "<Down><Down><Alt-L><Alt-L>", "0700030F17170100070700",
                0},
           // High Intensity neither flashes nor has its own background.
           Case{"0700030F17170100070700", "<Down><Alt-L><Alt-B><Right>", "07000300171701000707 00",
                2},
           // Home puts back the values the item had when it was entered.
           Case{"0700030F17170100070700", "<Down><Down><Alt-L><Home><Right>",
                "0700030F18170100070700", 0},
           // Up from the first item is the last; Down from the last the first.
           Case{"0700030F17170100070700", "<Up><Right><Alt-B><Left>", "0700030F17170100070807", 0},
           Case{"0700030F17170100070700", "<Up><Down><Right>", "0800030F17170100070700", 0},
           // Extended keys are compared in capitals: Alt-F6 is Right, Alt-F1 Up.
           Case{"0700030F17170100070700", "<Alt-F6><Alt-F1><Alt-F4>", "0800030F17170100070600", 0},
           Case{"0700030F17170100070700", "x", "0700030F17170100070700", 1},
       }) {
    SCOPED_TRACE(c.colours + " " + c.keys);
    std::string expected = c.expected;
    expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
    RunResult r = Run(c.keys + "<F1>", c.colours);
    EXPECT_EQ(Colours(r), expected);
    EXPECT_EQ(Beeps(r), c.beeps);
  }
}

TEST_F(Paint, EscLeavesTheBlockAsItWas) {
  RunResult r = Run("<Right><Down><Right><Alt-L><Up><Up><Right><Esc>");
  EXPECT_EQ(Colours(r), kStart);
  // The next program draws in the colours as they were.
  EXPECT_EQ(r.last.Text(12, 1, 6), "Normal");
  EXPECT_EQ(r.last.Attr(12, 1), 0x07);
}

TEST_F(Paint, F1KeepsTheChoiceForTheProgramsThatFollow) {
  // Normal 15 on 0 becomes 14 on 1.
  RunResult r = Run("<Left><Alt-B><Right><Dump:changed><F1>", "0F00030F17170100070700");
  EXPECT_EQ(Colours(r), "0E01030F17170100070700");
  EXPECT_EQ(r.last.Text(12, 1, 6), "Normal");
  EXPECT_EQ(r.last.Attr(12, 1), 0x1E);
  EXPECT_EQ(r.last.Attr(12, 10), 0x61);  // a background takes 3 bits
  // The miniature showed the change at once: reverse title, high on the new
  // background, the flash inverse on the new foreground.
  const Screen& s = r["changed"];
  EXPECT_EQ(s.Attr(11, 56), 0x61) << s.Show();
  EXPECT_EQ(s.Attr(15, 43), 0x1F);
  EXPECT_EQ(s.Attr(20, 72), 0xE7);
  EXPECT_EQ(s.Attr(6, 40), 0x1E);  // the sample text
  EXPECT_EQ(s.Attr(4, 5), 0x07);   // the program's own labels stay in fixed colours
  EXPECT_EQ(s.Attr(8, 4), 0x70);   // the focus on the background label
}

TEST_F(Paint, ZeroNormalColoursAreShownAndKeptAsZeros) {
  RunResult r = Run("<Dump:zeros><F1>", "0000000000000000000000");
  EXPECT_EQ(Colours(r), "0000000000000000000000");
  EXPECT_EQ(r["zeros"].Attr(11, 56), 0x00);
  EXPECT_EQ(r["zeros"].Attr(4, 4), 0x70);
}

}  // namespace
}  // namespace kst::test
