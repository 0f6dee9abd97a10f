// The window and field-entry library end to end through KTUI: framed windows,
// their shadows and key help, cut at the screen's edge, the cell colours, the
// message box, and the system id.
#include <gtest/gtest.h>

#include "tests/e2e/uilib_fixture.h"

namespace kst::test {
namespace {

TEST_F(Ui, FramedWindowWithTitleFooterShadowAndKeyHelp) {
  RunResult r = Run("", kFill + "COLOUR 0 7 WIN 5 10 3 30 Macros HELP 5 10 Esc=Continue|~U~D");
  const Screen& s = r.last;
  EXPECT_EQ(s.Text(5, 10, 30), Chars({201, 32}) + "Macros " + Repeat(205, 20) + Chars({187}))
      << s.Show();
  for (int row : {6, 7, 8})
    EXPECT_EQ(s.Text(row, 10, 30), Chars({186}) + Repeat(32, 28) + Chars({186}));
  EXPECT_EQ(s.Text(9, 10, 30), Chars({204}) + Repeat(205, 28) + Chars({185}));
  // The usable width is 25 from column 12; the text with its blanks is 19 long.
  EXPECT_EQ(s.Text(10, 10, 30), Chars({186}) + "      Esc=Continue " + Chars({179, 32, 24, 25}) +
                                    "     " + Chars({186}));
  EXPECT_EQ(s.Attr(10, 15), kReverse);
  EXPECT_EQ(s.Attr(10, 16), 0x07);  // the help reversed
  EXPECT_EQ(s.Attr(10, 34), 0x07);
  EXPECT_EQ(s.Attr(10, 35), kReverse);
  EXPECT_EQ(s.Text(11, 10, 30), Chars({200}) + Repeat(205, 28) + Chars({188}));
  // The shadow: column 9 from row 6 to the bottom line, and row 12 from column 9
  // to one column before the right edge; the characters stay.
  for (int row = 5; row <= 12; ++row)
    EXPECT_EQ(s.Attr(row, 9), row == 5 ? kFilled : kShadow) << row;
  EXPECT_EQ(s.Text(12, 9, 31), Repeat('.', 31));
  EXPECT_EQ(s.Attr(12, 38), kShadow);
  EXPECT_EQ(s.Attr(12, 39), kFilled);
  EXPECT_EQ(s.Attr(13, 9), kFilled);
  EXPECT_EQ(s.Attr(5, 39), kReverse);
  EXPECT_EQ(s.Attr(6, 40), kFilled);
}

TEST_F(Ui, WindowLayoutsBySignOfRowAndColumn) {
  // A negative column: the title in a centred bar of its own, no footer; at
  // column 1 no left shadow, and the shadow below starts in column 1.
  RunResult r = Run("", kFill + "COLOUR 0 7 WIN 3 -1 1 12 Pick WIN -15 20 1 10 %");
  const Screen& s = r.last;
  EXPECT_EQ(s.Text(3, 1, 12), Chars({201}) + Repeat(205, 10) + Chars({187})) << s.Show();
  EXPECT_EQ(s.Text(4, 1, 12), Chars({186}) + "   Pick   " + Chars({186}));
  EXPECT_EQ(s.Text(5, 1, 12), Chars({204}) + Repeat(205, 10) + Chars({185}));
  EXPECT_EQ(s.Text(6, 1, 12), Chars({186}) + Repeat(32, 10) + Chars({186}));
  EXPECT_EQ(s.Text(7, 1, 12), Chars({200}) + Repeat(205, 10) + Chars({188}));
  EXPECT_EQ(s.Attr(8, 1), kShadow);
  EXPECT_EQ(s.Attr(8, 11), kShadow);
  EXPECT_EQ(s.Attr(8, 12), kFilled);
  // A negative row with an empty title: a footer all the same.
  EXPECT_EQ(s.Text(15, 20, 10), Chars({201}) + Repeat(205, 8) + Chars({187}));
  EXPECT_EQ(s.Text(17, 20, 10), Chars({204}) + Repeat(205, 8) + Chars({185}));
  EXPECT_EQ(s.Text(18, 20, 10), Chars({186}) + Repeat(32, 8) + Chars({186}));
  EXPECT_EQ(s.Text(19, 20, 10), Chars({200}) + Repeat(205, 8) + Chars({188}));
}

TEST_F(Ui, NoShadowOnTheStatusRow) {
  // The bottom line on row 24: the left shadow reaches it, row 25 stays as it was.
  RunResult r = Run("", kFill + "COLOUR 0 7 WIN 21 40 2 10 %");
  const Screen& s = r.last;
  EXPECT_EQ(s.Text(24, 40, 10), Chars({200}) + Repeat(205, 8) + Chars({188})) << s.Show();
  for (int row = 22; row <= 24; ++row) EXPECT_EQ(s.Attr(row, 39), kShadow) << row;
  for (int col = 39; col <= 50; ++col) EXPECT_EQ(s.Attr(25, col), kFilled) << col;
}

TEST_F(Ui, KeyHelpCutNarrowAndOnTheStatusLine) {
  // Width 14: usable 9. "Esc=Continue" with its blanks is 14 long, five more
  // than the room: cut and marked. Width 17: 12 usable, the text two longer,
  // printed whole. Width 5: no room, nothing cleared.
  RunResult r = Run("", kFill +
                            "COLOUR 0 7 WIN -2 2 0 14 % HELP 2 2 Esc=Continue "
                            "WIN -2 30 0 17 % HELP 2 30 Esc=Continue "
                            "WIN -2 60 0 5 % HELP 2 60 Esc=Continue "
                            "COLOUR 7 1 HELP 25 1 F1=Help|Esc=Quit");
  const Screen& s = r.last;
  EXPECT_EQ(s.Text(4, 2, 14), Chars({186, 32}) + "> Esc=Co<" + Chars({32, 32, 186})) << s.Show();
  EXPECT_EQ(s.Attr(4, 4), 0x07);
  EXPECT_EQ(s.Attr(4, 13), kReverse);
  EXPECT_EQ(s.Text(4, 30, 17), Chars({186, 32}) + " Esc=Continue " + Chars({186}));
  EXPECT_EQ(s.Text(4, 60, 5), Chars({186}) + Repeat(32, 3) + Chars({186}));
  EXPECT_EQ(s.Attr(4, 61), kReverse);
  // Row 25: centred in 80 columns in the colours of the cell at (25, 1).
  std::string help = "F1=Help " + Chars({179}) + " Esc=Quit";
  EXPECT_EQ(s.Row(25), std::string(31, ' ') + help + std::string(31, ' ')) << s.Show();
  EXPECT_EQ(s.Attr(25, 40), 0x16);  // (yellow AND 7) on blue
}

TEST_F(Ui, WindowsAndShadowsAreCutAtTheScreenEdge) {
  RunResult r = Run("", kFill + "COLOUR 0 7 WIN 20 70 6 20 Cut WIN 0 5 1 10 % WIN 3 0 1 6 %");
  const Screen& s = r.last;
  // Off the right and the bottom: nothing wraps to the next row's start.
  EXPECT_EQ(s.Text(20, 70, 11), Chars({201, 32}) + "Cut " + Repeat(205, 5)) << s.Show();
  for (int row = 21; row <= 25; ++row) {
    EXPECT_EQ(s.Text(row, 70, 11), Chars({186}) + Repeat(32, 10)) << row;
    EXPECT_EQ(s.Text(row, 1, 4), "....") << row;
    EXPECT_EQ(s.Attr(row, 1), kFilled) << row;
    EXPECT_EQ(s.Attr(row, 69), kShadow) << row;
  }
  // Row 0 is above the screen: its line is not written at the top-left.
  EXPECT_EQ(s.Text(1, 1, 4), "....");
  EXPECT_EQ(s.Text(1, 5, 10), Chars({186}) + Repeat(32, 8) + Chars({186}));
  EXPECT_EQ(s.Text(2, 5, 10), Chars({200}) + Repeat(205, 8) + Chars({188}));
  // Column 0: the first column is cut, the rest stands from column 1.
  EXPECT_EQ(s.Text(3, 1, 5), Repeat(205, 4) + Chars({187}));
  EXPECT_EQ(s.Text(4, 1, 5), Repeat(32, 4) + Chars({186}));
  EXPECT_EQ(s.Text(5, 1, 5), Repeat(205, 4) + Chars({188}));
  EXPECT_EQ(s.Text(2, 80, 1), ".");
  EXPECT_EQ(s.Text(6, 1, 5), ".....");
  EXPECT_EQ(s.Attr(6, 1), kShadow);
  EXPECT_EQ(s.Attr(6, 5), kFilled);
}

TEST_F(Ui, CellColoursPrintRowAndKeyTextMarkers) {
  RunResult r = Run("",
                    "COLOUR 23 1 PRINTROW 4 3 Hello CELL 4 3 COLOUR 14 1 PRINTROW 24 79 abc "
                    "CELL 24 79 CELL 26 1 HELP 25 1 a~u~X~|~L~R~H~V~");
  EXPECT_EQ(Logged(r, "cell"), (std::vector<std::string>{"7 9", "14 1", "7 0"}));
  EXPECT_EQ(Logged(r, "row"), (std::vector<std::string>{"5", "25"}));
  EXPECT_EQ(r.last.Text(4, 3, 5), "Hello");
  EXPECT_EQ(r.last.Text(24, 79, 2), "ab");
  // Only the six capital letters are arrows; "~|" is no separator; a last "~" goes.
  EXPECT_EQ(r.last.Row(25),
            std::string(35, ' ') + "a~u~X~|" + Chars({27, 26, 29, 18}) + std::string(34, ' '));
}

TEST_F(Ui, MessageBoxWaitsForEscAndRestoresTheScreen) {
  RunResult r = Run("<Dump:before>w<Dump:box><Enter><Esc>",
                    kFill +
                        "COLOUR 7 1 PRINTROW 12 30 Under_the_box WAIT "
                        "MSG Illegal_option_passed_to_Zoom.~");
  const Screen& box = r.screens["box"];
  // 31 wide inside: 34 columns from column 24, rows 11 to 15.
  EXPECT_EQ(box.Text(11, 24, 34), Chars({201}) + Repeat(205, 32) + Chars({187})) << box.Show();
  EXPECT_EQ(box.Text(12, 24, 34),
            Chars({186, 32}) + "Illegal option passed to Zoom. " + Chars({186}));
  EXPECT_EQ(box.Attr(12, 26), kZoom);
  EXPECT_EQ(box.Text(13, 24, 34), Chars({204}) + Repeat(205, 32) + Chars({185}));
  EXPECT_EQ(box.Text(14, 24, 34),
            Chars({186}) + Repeat(32, 9) + " Esc=Continue " + Repeat(32, 9) + Chars({186}));
  EXPECT_EQ(box.Attr(14, 34), kReverse);
  EXPECT_EQ(box.Attr(14, 33), kZoom);
  EXPECT_EQ(box.Text(15, 24, 34), Chars({200}) + Repeat(205, 32) + Chars({188}));
  EXPECT_EQ(box.Attr(16, 23), kShadow);
  EXPECT_EQ(box.Attr(16, 56), kShadow);
  EXPECT_EQ(box.Attr(16, 57), kFilled);
  EXPECT_EQ(ErrorBeeps(r), 2);  // on opening, and for Enter
  EXPECT_EQ(r.last.Cells(), r.screens["before"].Cells()) << r.last.Show();
}

TEST_F(Ui, MessageBoxLinesAndAnEmptyMessage) {
  RunResult r = Run("<Dump:three><Esc><Dump:none><Esc>", "MSG first~~third~ MSG abc MSG %");
  const Screen& three = r.screens["three"];
  EXPECT_EQ(three.Text(10, 24, 1), Chars({201})) << three.Show();
  EXPECT_EQ(three.Text(11, 26, 30), "first" + Repeat(32, 25));
  EXPECT_EQ(three.Text(12, 26, 30), Repeat(32, 30));
  EXPECT_EQ(three.Text(13, 26, 30), "third" + Repeat(32, 25));
  EXPECT_EQ(three.Text(14, 24, 1), Chars({204}));
  // Without "~": no line, a box of four lines from row 12.
  const Screen& none = r.screens["none"];
  EXPECT_EQ(none.Text(12, 24, 1), Chars({201})) << none.Show();
  EXPECT_EQ(none.Text(13, 24, 1), Chars({204}));
  EXPECT_EQ(none.Text(15, 24, 1), Chars({200}));
  EXPECT_EQ(ErrorBeeps(r), 2);  // none for the empty message
}

TEST_F(Ui, MessageBoxHoldsThePopUpStateWhileUp) {
  for (int before : {5, 2}) {
    RunResult r =
        Run("<F10><Esc>", "POPUP " + std::to_string(before) +
                              " HOTKEY 1 ^00^44 KTUI_PEEKPOPUP_CHILD MSG Notice~ PEEKPOPUP");
    EXPECT_EQ(Logged(r, "popup"), (std::vector<std::string>{"2", std::to_string(before)}))
        << r.output;
  }
}

TEST_F(Ui, MessageBoxLargerThanTheScreenIsCut) {
  std::string message;
  for (int i = 0; i < 30; ++i) message += "line" + std::to_string(i) + "~";
  message += std::string(90, 'x') + "~";
  RunResult r = Run("<Dump:big><Esc>", kFill + "MSG " + message);
  const Screen& big = r.screens["big"];
  EXPECT_EQ(big.Row(1), Chars({201}) + Repeat(205, 79)) << big.Show();
  EXPECT_EQ(big.Text(2, 1, 8), Chars({186, 32}) + "line0 ");
  EXPECT_EQ(big.Text(25, 1, 9), Chars({186, 32}) + "line23 ");
  EXPECT_EQ(big.Text(2, 80, 1), " ");  // the right border lies past the screen
  EXPECT_EQ(r.last.Row(1), Repeat('.', 80));
}

TEST_F(Ui, SystemIdIsUpperCasedIntoTwoBytes) {
  RunResult r = Run("", "SYSID ar SYSID? SYSID x SYSID? SYSID abc SYSID? SYSID % SYSID?");
  EXPECT_EQ(Logged(r, "sysid"), (std::vector<std::string>{"[AR] raw 4152", "[X] raw 5800",
                                                          "[AB] raw 4142", "[UT] raw 0000"}));
}

}  // namespace
}  // namespace kst::test
