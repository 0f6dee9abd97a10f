// The window and field-entry library end to end: KTUI drives it through the
// run-time module, headless under the launcher, and the tests read the screen
// it leaves and the results it logs.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

// Default colours: reverse 0x70, high 0x0F, flash 0x87, zoom 0x07; the
// launcher's shadow attribute 0x08. FILL paints the screen in 0x1E.
constexpr uint8_t kReverse = 0x70, kHigh = 0x0F, kFlash = 0x87, kZoom = 0x07, kShadow = 0x08,
                  kFilled = 0x1E;
// Fills the screen with dots (2E) in attribute 1E, so a test can tell an untouched cell from a
// written one by its character and by its colour. The blank at the end lets further actions be
// appended directly.
const std::string kFill = "FILL 2E 1E ";

// Googletest builds a new Ui for each TEST_F, so every test gets its own installation, while
// several Run calls within one test share it. The helpers turn the raw event list into values the
// tests can compare.
class Ui : public testing::Test {
 protected:
  // The actions are split at blanks, so no single word can contain one. That is why texts are
  // written with underscores, as in Under_the_box, and why an empty argument needs the placeholder
  // %.
  RunResult Run(const std::string& keys, const std::string& actions) {
    std::istringstream in("KTUI " + actions);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    RunResult r = kst_.Run(keys, words);
    // EXPECT is needed here: the ASSERT macros return without a value and do not compile in a
    // function that returns a RunResult. After a failure the caller still gets the result and goes
    // on with its own checks.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.Count("ktui failed"), 0) << r.output;
    return r;
  }
  // The events "ktui WHAT ..." without the prefix.
  static std::vector<std::string> Logged(const RunResult& r, const std::string& what) {
    std::vector<std::string> found;
    // The prefix is "ktui ", the name and a blank, so its length is 6 plus the name: 10 for edit.
    // The closing blank keeps a name from matching a longer one that starts with it. The order of
    // the events is kept, and the tests rely on it.
    for (const std::string& e : r.events)
      if (e.rfind("ktui " + what + " ", 0) == 0) found.push_back(e.substr(6 + what.size()));
    return found;
  }
  // One error beep is logged as two tone events. The division rounds down, so a single stray tone
  // would count as none.
  static int ErrorBeeps(const RunResult& r) { return r.Count("tone ") / 2; }

  Installation kst_;
};

// WIN takes row, column, inner lines, width and title. Row 5 with three inner lines gives the top
// at 5, the lines at 6 to 8, a divider at 9, the footer at 10 and the bottom at 11. HELP is given
// the corner of the window, and its text lands in the footer row.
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
  // Only the attributes of the shadow change, so the dots of the fill must still be there under
  // it.
  EXPECT_EQ(s.Text(12, 9, 31), Repeat('.', 31));
  EXPECT_EQ(s.Attr(12, 38), kShadow);
  EXPECT_EQ(s.Attr(12, 39), kFilled);
  EXPECT_EQ(s.Attr(13, 9), kFilled);
  // The right edge is at 10 + 30 - 1 = 39. Column 40 keeps the fill colour, so there is no shadow
  // on the right.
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
  // The shadow normally starts one column left of the window, which would be column 0 here. It
  // begins in column 1 instead and ends at 11, one short of the right edge at 12.
  EXPECT_EQ(s.Attr(8, 1), kShadow);
  EXPECT_EQ(s.Attr(8, 11), kShadow);
  EXPECT_EQ(s.Attr(8, 12), kFilled);
  // A negative row with an empty title: a footer all the same.
  EXPECT_EQ(s.Text(15, 20, 10), Chars({201}) + Repeat(205, 8) + Chars({187}));
  // The footer is asked for by the minus sign alone. With a positive row and an empty title there
  // is none, as in the next test, where two inner lines make a window of just four rows.
  EXPECT_EQ(s.Text(17, 20, 10), Chars({204}) + Repeat(205, 8) + Chars({185}));
  EXPECT_EQ(s.Text(18, 20, 10), Chars({186}) + Repeat(32, 8) + Chars({186}));
  EXPECT_EQ(s.Text(19, 20, 10), Chars({200}) + Repeat(205, 8) + Chars({188}));
}

// Row 21 with two inner lines and no title ends on row 24, so the shadow below would fall on row
// 25. The loop over columns 39 to 50 covers the whole stretch it could have reached, with one
// column to spare.
TEST_F(Ui, NoShadowOnTheStatusRow) {
  // The bottom line on row 24: the left shadow reaches it, row 25 stays as it was.
  RunResult r = Run("", kFill + "COLOUR 0 7 WIN 21 40 2 10 %");
  const Screen& s = r.last;
  EXPECT_EQ(s.Text(24, 40, 10), Chars({200}) + Repeat(205, 8) + Chars({188})) << s.Show();
  for (int row = 22; row <= 24; ++row) EXPECT_EQ(s.Attr(row, 39), kShadow) << row;
  for (int col = 39; col <= 50; ++col) EXPECT_EQ(s.Attr(25, col), kFilled) << col;
}

// The usable width is the window width less five, so 14, 17 and 5 leave 9, 12 and 0. A text up to
// two longer than the room is still printed whole, because it may use the columns next to the
// frame.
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
  // The cut text fills exactly the nine usable columns, 4 to 12, with > and < as its first and
  // last character. Column 13 therefore has the window colour again.
  EXPECT_EQ(s.Text(4, 2, 14), Chars({186, 32}) + "> Esc=Co<" + Chars({32, 32, 186})) << s.Show();
  EXPECT_EQ(s.Attr(4, 4), 0x07);
  EXPECT_EQ(s.Attr(4, 13), kReverse);
  EXPECT_EQ(s.Text(4, 30, 17), Chars({186, 32}) + " Esc=Continue " + Chars({186}));
  EXPECT_EQ(s.Text(4, 60, 5), Chars({186}) + Repeat(32, 3) + Chars({186}));
  EXPECT_EQ(s.Attr(4, 61), kReverse);
  // Row 25: centred in 80 columns in the colours of the cell at (25, 1).
  std::string help = "F1=Help " + Chars({179}) + " Esc=Quit";
  // The text is 18 long, which leaves 31 blanks on either side. The dots of the fill are gone, so
  // the whole row was cleared first. The 0x16 also shows that the COLOUR 7 1 set before is not
  // used, since that would give 0x17.
  EXPECT_EQ(s.Row(25), std::string(31, ' ') + help + std::string(31, ' ')) << s.Show();
  EXPECT_EQ(s.Attr(25, 40), 0x16);  // (yellow AND 7) on blue
}

// The three windows cross the right and bottom, the top, and the left edge. Each edge needs its
// own check, because a position computed as row times 80 plus column would land on another row
// instead of being cut.
TEST_F(Ui, WindowsAndShadowsAreCutAtTheScreenEdge) {
  RunResult r = Run("", kFill + "COLOUR 0 7 WIN 20 70 6 20 Cut WIN 0 5 1 10 % WIN 3 0 1 6 %");
  const Screen& s = r.last;
  // Off the right and the bottom: nothing wraps to the next row's start.
  EXPECT_EQ(s.Text(20, 70, 11), Chars({201, 32}) + "Cut " + Repeat(205, 5)) << s.Show();
  // The window spans columns 70 to 89, so columns 81 onwards would appear at the start of the next
  // row if they were not cut. The characters and the attribute there are both checked, as a shadow
  // would change only the latter.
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
  // Column 0 of row 3 is offset 2 * 80 - 1 = 159, the same cell as column 80 of row 2. The dot
  // shows that the cut column was not written there.
  EXPECT_EQ(s.Text(2, 80, 1), ".");
  EXPECT_EQ(s.Text(6, 1, 5), ".....");
  EXPECT_EQ(s.Attr(6, 1), kShadow);
  EXPECT_EQ(s.Attr(6, 5), kFilled);
}

// The actions mix drawing and queries, so the cell and row events are compared as whole lists in
// the order the actions ran.
TEST_F(Ui, CellColoursPrintRowAndKeyTextMarkers) {
  RunResult r = Run("",
                    "COLOUR 23 1 PRINTROW 4 3 Hello CELL 4 3 COLOUR 14 1 PRINTROW 24 79 abc "
                    "CELL 24 79 CELL 26 1 HELP 25 1 a~u~X~|~L~R~H~V~");
  // Foreground 23 is 16 + 7: the 16 means blinking, which the attribute keeps in the top bit of
  // the background. It therefore reads back as 7 on 1 + 8 = 9. Row 26 lies off the screen and
  // gives 7 on 0.
  EXPECT_EQ(Logged(r, "cell"), (std::vector<std::string>{"7 9", "14 1", "7 0"}));
  // PRINTROW reports the row after the one it printed on: 4 gives 5 and 24 gives 25.
  EXPECT_EQ(Logged(r, "row"), (std::vector<std::string>{"5", "25"}));
  EXPECT_EQ(r.last.Text(4, 3, 5), "Hello");
  // Column 79 leaves room for two characters, so the c of abc is dropped.
  EXPECT_EQ(r.last.Text(24, 79, 2), "ab");
  // Only the six capital letters are arrows; "~|" is no separator; a last "~" goes.
  EXPECT_EQ(r.last.Row(25),
            std::string(35, ' ') + "a~u~X~|" + Chars({27, 26, 29, 18}) + std::string(34, ' '));
}

// A bounce state: the six words current, top, width, last, rows, more.
std::string State(std::initializer_list<int> words) {
  std::string hex;
  // Room for four hex digits and the closing zero that snprintf writes.
  char digits[5];
  for (int w : words) {
    // The casts bring a negative word to its 16-bit form, so -1 becomes FFFF.
    auto u = static_cast<uint16_t>(static_cast<int16_t>(w));
    // The low byte comes first: 30 is written as 1E00.
    std::snprintf(digits, sizeof digits, "%02X%02X", u & 0xFF, u >> 8);
    hex += digits;
  }
  return hex;
}

// Puts a ^ before each pair of hex digits, so 1E00 becomes ^1E^00, the form in which an action
// word carries raw bytes. The string must have an even number of digits, which State guarantees
// with four per word.
std::string StateWord(const std::string& hex) {
  std::string word;
  for (std::size_t i = 0; i < hex.size(); i += 2) word += "^" + hex.substr(i, 2);
  return word;
}

TEST_F(Ui, BounceMenuOfThirtyItemsScrollsWithThumbArrowAndMore) {
  // Centred: width 10, window 16 wide at column 33, rows 7 to 18.
  RunResult r = Run("<Dump:first><End><Dump:tenth><End><Dump:bottom><Enter>",
                    "STATE % BOUNCE 0 0 10 1 % #30 %");
  // Current counts from 1 and top is the number of items scrolled off above: item 30 is on the
  // tenth line when 20 items are above it. The first <End> goes to the last visible line, the
  // second to the end of the list.
  EXPECT_EQ(Logged(r, "bounce"),
            (std::vector<std::string>{"30 state " + State({30, 20, 10, 30, 10, -1})}));
  const Screen& first = r.screens["first"];
  EXPECT_EQ(first.Text(7, 33, 16), Chars({201}) + Repeat(205, 14) + Chars({187})) << first.Show();
  EXPECT_EQ(first.Text(8, 33, 16), Chars({186, 16}) + "   ITEM01   " + Chars({17, 178}));
  EXPECT_EQ(first.Text(17, 33, 16), Chars({186}) + "    ITEM10    " + Chars({186}));
  // The arrow after More points down (25) while there are items below, and up (24) once the end of
  // the list is in view.
  EXPECT_EQ(first.Text(18, 33, 16), Chars({200}) + Repeat(205, 4) + Chars({181}) + "More " +
                                        Chars({25, 198}) + Repeat(205, 2) + Chars({188}));
  EXPECT_EQ(first.Attr(8, 34), kFlash);
  EXPECT_EQ(first.Attr(8, 35), kHigh);
  EXPECT_EQ(first.Attr(8, 47), kFlash);
  EXPECT_EQ(first.Attr(8, 48), 0x07);  // the thumb in the normal colour
  EXPECT_EQ(first.Attr(9, 35), kReverse);
  const Screen& tenth = r.screens["tenth"];
  EXPECT_EQ(tenth.Text(17, 34, 14), Chars({16}) + "   ITEM10   " + Chars({17})) << tenth.Show();
  EXPECT_EQ(tenth.Text(8, 34, 1), " ");
  EXPECT_EQ(tenth.Text(11, 48, 1), Chars({178}));  // 1 + floor(9 * 10 / 30) lines down
  const Screen& last = r.screens["bottom"];
  EXPECT_EQ(last.Text(8, 38, 6), "ITEM21") << last.Show();
  EXPECT_EQ(last.Text(17, 38, 6), "ITEM30");
  EXPECT_EQ(last.Text(18, 44, 1), Chars({24}));
  // The thumb for item 30 is floor(29 * 10 / 30) = 9 lines below row 8, the last line of the
  // window.
  EXPECT_EQ(last.Text(17, 48, 1), Chars({178}));
  // The menu saved the screen and put it back.
  EXPECT_EQ(r.last.Text(8, 33, 16), Repeat(0, 16));
}

// One list of 30 in a window of ten serves all rows, so the expected item follows from the keys
// alone. A page key puts the bar on the first visible line: with top 20 that is item 21. Esc gives
// 0, which no item can have.
TEST_F(Ui, BounceMenuKeysMoveTheBarAndBeepAtTheEnds) {
  struct Case {
    const char* keys;
    int result, beeps;
  } cases[] = {
      {"<Up><Enter>", 1, 1},                           // at item 1
      {"<Down><Down><Up><Enter>", 2, 0},               //
      {"<End><End><Down><Enter>", 30, 1},              // below the last: no wrap
      {"<PgDn><PgDn><Enter>", 21, 0},                  // top 10, then top 20
      {"<PgDn><PgDn><PgDn><Enter>", 21, 0},            // no page left: n is 0
      {"<PgUp><Enter>", 1, 0},                         // at the top: no beep
      {"<Down><Home><End><End><Home><Enter>", 21, 0},  // first visible line
      {"<End><End><Home><Home><Enter>", 1, 0},
      {"<Ins><Enter>", 1, 1},
      {"<Esc>", 0, 0},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.keys, "BOUNCE 3 5 10 1 % #30 %");
    // This stops the test if there is not exactly one event, because the next line reads element
    // 0.
    ASSERT_EQ(Logged(r, "bounce").size(), 1u) << c.keys;
    // The comparison includes the blank after the number, so an expected 2 does not accept 21.
    EXPECT_EQ(Logged(r, "bounce")[0].rfind(std::to_string(c.result) + " ", 0), 0u)
        << c.keys << ": " << Logged(r, "bounce")[0];
    EXPECT_EQ(ErrorBeeps(r), c.beeps) << c.keys;
  }
}

// An initial is matched without regard to case and past a leading blank, so b goes from Apple to
// Banana, berry and blueberry, and then back to Banana. An Alt letter starts a search that grows
// with each key: <Alt-S> and t look for ST and find START, and o makes it STO and finds STOP.
TEST_F(Ui, BounceMenuInitialLettersWrapAndTypeAheadSearches) {
  struct Case {
    const char* keys;
    const char* items;
    int result, beeps;
  } cases[] = {
      {"bbb<Enter>", "Apple,Banana,_berry,Cherry,blueberry", 5, 0},
      {"bbbb<Enter>", "Apple,Banana,_berry,Cherry,blueberry", 2, 0},  // round the list
      {"bb<Enter>", "Apple,Banana,Cherry", 2, 1},                     // only the current one
      {"x<Enter>", "Apple,Banana,Cherry", 1, 1},
      {"<Alt-S>t<Enter>", "SAVE,START,STOP,TEST", 2, 0},
      {"<Alt-S>to<Enter>", "SAVE,START,STOP,TEST", 3, 0},
      {"<Alt-S>tx<Enter>", "SAVE,START,STOP,TEST", 2, 1},       // fails: the bar stays
      {"<Alt-S>txt<Enter>", "SAVE,START,STOP,TEST", 4, 1},      // then an initial jump
      {"<Alt-S><Down>t<Enter>", "SAVE,START,STOP,TEST", 4, 0},  // a cursor key ends it
      {"<Alt-1><Enter>", "A,B,1_x,C", 3, 0},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.keys, std::string("BOUNCE 2 2 8 1 % ") + c.items + " %");
    ASSERT_EQ(Logged(r, "bounce").size(), 1u) << c.keys;
    // Two characters are enough, since every expected result is a single digit followed by a
    // blank.
    EXPECT_EQ(Logged(r, "bounce")[0].substr(0, 2), std::to_string(c.result) + " ")
        << c.keys << " in " << c.items;
    EXPECT_EQ(ErrorBeeps(r), c.beeps) << c.keys << " in " << c.items;
  }
}

TEST_F(Ui, BounceMenuStateInitialItemAndExitKeys) {
  // Enter stores the state, Esc leaves it; the next menu opens where it was.
  RunResult r = Run("<Down><Down><Enter><Dump:again><Down><Esc><Enter><F1>",
                    "STATE % BOUNCE 3 5 10 1 % #30 % BOUNCE 3 5 10 1 % #30 % "
                    "BOUNCE 3 5 10 1 % #30 % EXIT ^00^3B BOUNCE 3 5 10 1 % #30 %");
  std::string third = State({3, 0, 10, 30, 10, -1});
  // In the second menu the bar has moved to item 4 when Esc is pressed, yet the state still says
  // 3. An exit key returns its code as a negative number, here -101.
  EXPECT_EQ(Logged(r, "bounce"),
            (std::vector<std::string>{"3 state " + third, "0 state " + third, "3 state " + third,
                                      "-101 state " + third}));
  // An initial item further down than one window is shown on the last line.
  RunResult initial = Run("<Dump:open><Enter>", "BOUNCE 3 5 10 1 % #30 ITEM25");
  EXPECT_EQ(Logged(initial, "bounce"), (std::vector<std::string>{"25 state 21"}));
  // Ten lines ending with item 25 begin with item 16, so rows 4 to 13 show 16 to 25.
  EXPECT_EQ(initial.screens["open"].Text(4, 10, 6), "ITEM16") << initial.screens["open"].Show();
  EXPECT_EQ(initial.screens["open"].Text(13, 10, 6), "ITEM25");
}

TEST_F(Ui, BounceStateOfAnotherListIsKeptInsideThisOne) {
  // A state from a longer list: current 40 and top 35 in a list of five.
  std::string stale = StateWord(State({40, 35, 10, 40, 10, -1}));
  RunResult r = Run("<Dump:open><Enter><Up><Enter>",
                    "STATE " + stale + " BOUNCE 3 5 10 1 % A,B,C,D,E % STATE " +
                        StateWord(State({-7, -3, 0, 0, 0, 0})) + " BOUNCE 3 5 10 1 % A,B,C,D,E %");
  // Current 40 is brought down to 5, and top 35 to 0, since five items need no scrolling. The
  // negative words are brought up to 1 and 0, which makes <Up> beep at the first item. The width,
  // count, rows and more words are those of this list and not of the stored one.
  EXPECT_EQ(Logged(r, "bounce"),
            (std::vector<std::string>{"5 state " + State({5, 0, 10, 5, 5, 0}),
                                      "1 state " + State({1, 0, 10, 5, 5, 0})}));
  EXPECT_EQ(r.screens["open"].Text(4, 6, 14), Chars({32}) + "     A      " + Chars({32}))
      << r.screens["open"].Show();
  EXPECT_EQ(r.screens["open"].Text(8, 6, 14), Chars({16}) + "     E      " + Chars({17}));
  EXPECT_EQ(ErrorBeeps(r), 1);
  // A repaint from a stale state stays inside the list too.
  RunResult redraw = Run("", "STATE " + stale + " REDRAW 3 5 % A,B,C");
  // Three items from row 3 put C on row 6 and the bottom line on row 7. The high colour on C shows
  // that the bar was moved to the last item.
  EXPECT_EQ(redraw.last.Text(6, 12, 1), "C") << redraw.last.Show();
  EXPECT_EQ(redraw.last.Attr(6, 7), kHigh);
  EXPECT_EQ(redraw.last.Text(7, 5, 16), Chars({200}) + Repeat(205, 14) + Chars({188}));
}

TEST_F(Ui, BounceMenuCentredOnTheScreen) {
  // Five items, the longest 20 long: 26 columns wide at row 13 - 7 / 2 = 10 and
  // column 41 - 13 = 28; a header makes it two lines taller and one line higher.
  const std::string items = " A,B,C,D,ITEM_OF_TWENTY_CHARS %";
  RunResult r = Run("<Dump:plain><Enter><Dump:header><Enter>",
                    kFill + "BOUNCE 0 0 10 1 %" + items + " BOUNCE 0 0 10 1 Head" + items);
  const Screen& plain = r["plain"];
  EXPECT_EQ(plain.Text(10, 28, 26), Chars({201}) + Repeat(205, 24) + Chars({187})) << plain.Show();
  EXPECT_EQ(plain.Text(15, 28, 26), Chars({186}) + "  ITEM OF TWENTY CHARS  " + Chars({186}));
  EXPECT_EQ(plain.Text(16, 28, 1), Chars({200}));
  EXPECT_EQ(plain.Text(9, 28, 26), Repeat('.', 26));
  const Screen& header = r["header"];
  // With a header the box is nine lines tall and starts at 13 - 9 / 2 = 9. The header is on row
  // 10, its divider on 11 and the bottom on 17.
  EXPECT_EQ(header.Text(9, 28, 1), Chars({201})) << header.Show();
  EXPECT_EQ(header.Text(11, 28, 1), Chars({204}));
  EXPECT_EQ(header.Text(17, 28, 1), Chars({200}));
}

TEST_F(Ui, BounceMenuInTheZoomColoursLeftForTheCallerToRestore) {
  // Style -98: the window in the zoom colour, the thumb in the zoom reverse
  // colour; the caller restores the screen, so the menu stays after Enter.
  RunResult r = Run("<Dump:menu><Down><Enter>", kFill + "BOUNCE 3 5 5 -98 % #12 %");
  EXPECT_EQ(Logged(r, "bounce").at(0).substr(0, 2), "2 ");
  const Screen& menu = r["menu"];
  EXPECT_EQ(menu.Attr(5, 7), kZoom) << menu.Show();
  EXPECT_EQ(menu.Attr(3, 5), kZoom);
  EXPECT_EQ(menu.Attr(4, 6), kFlash);
  EXPECT_EQ(menu.Attr(4, 7), kHigh);
  EXPECT_EQ(menu.Text(4, 20, 1), Chars({178}));
  EXPECT_EQ(menu.Attr(4, 20), 0x70);
  const Screen& s = r.last;
  EXPECT_EQ(s.Text(5, 6, 14), Chars({16}) + "   ITEM02   " + Chars({17})) << s.Show();
  // By position the thumb for item 2 of 12 would still be on row 4, as floor(1 * 5 / 12) is 0. The
  // plain border there shows that the thumb is taken away when the menu ends.
  EXPECT_EQ(s.Text(4, 20, 1), Chars({186}));
  EXPECT_EQ(s.Attr(4, 20), kZoom);
}

TEST_F(Ui, BounceMenuAtTheScreenEdgeShowsFewerLinesAndIsCut) {
  // Ten lines from row 20 would end on row 31: four fit above row 25.
  RunResult r = Run("<End><End><Dump:edge><Enter>", kFill + "STATE % BOUNCE 20 70 10 1 % #30 %");
  // The state holds the four lines really shown and not the ten asked for, so top is 30 - 4 = 26
  // and the first visible item is 27.
  EXPECT_EQ(Logged(r, "bounce"),
            (std::vector<std::string>{"30 state " + State({30, 26, 10, 30, 4, -1})}));
  const Screen& edge = r.screens["edge"];
  EXPECT_EQ(edge.Text(20, 70, 11), Chars({201}) + Repeat(205, 10)) << edge.Show();
  EXPECT_EQ(edge.Text(21, 70, 11), Chars({186}) + "    ITEM27");
  EXPECT_EQ(edge.Text(24, 70, 11), Chars({186, 16}) + "   ITEM30");
  EXPECT_EQ(edge.Attr(24, 80), kHigh);
  EXPECT_EQ(edge.Text(25, 70, 11), Chars({200}) + Repeat(205, 4) + Chars({181}) + "More ");
  // The window is 16 wide from column 70, so its last five columns would show up in columns 1 to 5
  // if they wrapped.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(edge.Text(row, 1, 5), ".....") << row;
  EXPECT_EQ(edge.Row(19), Repeat('.', 80));
}

TEST_F(Ui, SmallMenuYesNoAndAMenuLeftOnTheScreen) {
  RunResult r = Run("<Down><Enter><Esc><Enter>",
                    "SMALL 0 0 1 % Yes,No_ % SMALL 0 0 1 % Global,User % "
                    "SMALL 0 0 1 % % % BOUNCE 4 4 5 -1 Pick A,B,C B");
  // The third menu has no items and returns 0 without taking a key. If it did take one, the last
  // <Enter> would be missing for the bounce menu.
  EXPECT_EQ(Logged(r, "small"), (std::vector<std::string>{"2", "0", "0"}));
  // Each menu hands its help context to the launcher as it starts.
  EXPECT_EQ(r.Count("help 3"), 2);
  EXPECT_EQ(r.Count("help 7"), 1);
  EXPECT_EQ(Logged(r, "bounce").at(0).substr(0, 2), "2 ");
  // Style -1: the menu stays, with its header bar and the bar on B.
  const Screen& s = r.last;
  EXPECT_EQ(s.Text(5, 4, 16), Chars({186}) + "     Pick     " + Chars({186})) << s.Show();
  // With its top on row 4, the header is on 5, the divider on 6 and A on 7, so the initial item B
  // is on row 8.
  EXPECT_EQ(s.Text(8, 4, 16), Chars({186, 16}) + "     B      " + Chars({17, 186}));
  EXPECT_EQ(s.Attr(8, 6), kHigh);
  EXPECT_EQ(s.Attr(7, 6), kReverse);
}

const std::string kFillChar = "\xB1";
std::string Fills(int n) {
  return Repeat(177, n);
}

// A negative length makes a field that ends by itself when full: abc in -3 needs no Enter. With a
// length of 3 the d beeps and replaces the last character, giving abd. Type 7 fills an empty field
// with zeros and type 8 leaves it blank. In type 8 a blank counts as a used place but is dropped
// from the value, so 4, blank, 2 gives 3 used and 00042.
TEST_F(Ui, FieldEditorKeysModesAndResultCodes) {
  struct Case {
    const char* keys;
    const char* actions;
    std::string logged;
    int beeps;
  } cases[] = {
      {"<Enter>", "EDIT 3 10 5 5 0 ! ABC %", "255 used 3 mode [!] value [ABC  ]", 0},
      {"X<Enter>", "EDIT 3 10 5 5 0 ! ABC %", "255 used 1 mode [!] value [X    ]", 0},
      {"<Ctrl-Right>X<Enter>", "EDIT 3 10 5 5 0 ! ABC %", "255 used 3 mode [!] value [AXC  ]", 0},
      {"<Esc>", "EDIT 3 10 5 5 0 ! ABC %", "1 used 3 mode [!] value [ABC  ]", 0},
      {"<Up>", "EDIT 3 10 5 5 0 ! ABC %", "2 used 3 mode [!] value [ABC  ]", 0},
      {"<Left>", "EDIT 3 10 5 5 0 ! ABC %", "2 used 3 mode [!] value [ABC  ]", 0},
      {"<Down>", "EDIT 3 10 5 5 0 ! ABC %", "3 used 3 mode [!] value [ABC  ]", 0},
      {"<Right>", "EDIT 3 10 5 5 0 ! ABC %", "3 used 3 mode [!] value [ABC  ]", 0},
      {"<F2>", "EDIT 3 10 5 5 0 @ ABC %", "12 used 3 mode [@] value [ABC  ]", 0},
      {"<F10>", "EDIT 3 10 5 5 0 @ ABC %", "20 used 3 mode [@] value [ABC  ]", 0},
      {"<F2><F1><Enter>", "EDIT 3 10 5 5 0 ! ABC %", "255 used 3 mode [!] value [ABC  ]", 2},
      {"<F1>", "EXIT ^00^3B EXIT ^00^20 EDIT 3 10 5 5 0 ! ABC %",
       "101 used 3 mode [!] value [ABC  ]", 0},
      {"<Alt-D>", "EXIT ^00^3B EXIT ^00^20 EDIT 3 10 5 5 0 @ ABC %",
       "102 used 3 mode [@] value [ABC  ]", 0},
      {"<Home><End><PgUp><PgDn><Enter>", "EDIT 3 10 5 5 0 ! ABC %",
       "255 used 3 mode [!] value [ABC  ]", 4},
      {"abc", "EDIT 3 10 3 -3 0 ! % %", "255 used 3 mode [!] value [abc]", 0},
      {"abcd<Enter>", "EDIT 3 10 3 3 0 ! % %", "255 used 3 mode [!] value [abd]", 1},
      {"<Del><Enter>", "EDIT 3 10 6 6 0 ! ABCD %", "255 used 3 mode [!] value [BCD   ]", 0},
      {"<Ctrl-Right><Ctrl-Right><Bksp><Enter>", "EDIT 3 10 6 6 0 ! ABCD %",
       "255 used 3 mode [!] value [ACD   ]", 0},
      {"<Bksp><Ctrl-Left><Enter>", "EDIT 3 10 6 6 0 ! ABCD %", "255 used 4 mode [!] value [ABCD  ]",
       2},
      {"<Ins><Ctrl-Right>X<Enter>", "EDIT 3 10 5 5 0 ! ABC %", "255 used 4 mode [!] value [AXBC ]",
       0},
      {"<Ctrl-End>C<Ctrl-Home>Z<Enter>", "EDIT 3 10 5 5 0 ! AB %",
       "255 used 3 mode [!] value [ZBC  ]", 0},
      {"<Ctrl-End><Ctrl-End><Ctrl-Home><Ctrl-Home><Enter>", "EDIT 3 10 5 5 0 ! AB %",
       "255 used 2 mode [!] value [AB   ]", 2},
      {"<Enter>", "EDIT 3 10 5 5 7 ! 12 %", "255 used 2 mode [!] value [00012]", 0},
      {"<Enter>", "EDIT 3 10 5 5 7 ! % %", "255 used 0 mode [!] value [00000]", 0},
      {"<Enter>", "EDIT 3 10 5 5 8 ! % %", "255 used 0 mode [!] value [     ]", 0},
      {"4a<Space>2<Enter>", "EDIT 3 10 5 5 8 ! % %", "255 used 3 mode [!] value [00042]", 1},
      {"X<F5>", "EDIT 3 10 8 8 0 % % %", "15 used 0 mode [+] value [X" + Fills(7) + "]", 0},
  };
  // The event list is compared as a whole, so an edit that logged twice or not at all fails too.
  for (const Case& c : cases) {
    RunResult r = Run(c.keys, c.actions);
    EXPECT_EQ(Logged(r, "edit"), (std::vector<std::string>{c.logged}))
        << c.keys << " " << c.actions;
    EXPECT_EQ(ErrorBeeps(r), c.beeps) << c.keys << " " << c.actions;
  }
}

TEST_F(Ui, FieldLeftOpenByAFunctionKeyIsResumed) {
  RunResult r = Run("X<F5>Y<F9><Bksp>Z<Enter><F3>",
                    "EDIT 3 10 8 8 0 % % % EDIT 3 10 8 8 0 = % % EDIT 3 10 8 8 0 = % % "
                    "EDIT 3 10 8 8 0 = Q %");
  // The two open results end in fill characters and the closed one in blanks, so a caller can see
  // from the value that editing is not finished.
  EXPECT_EQ(Logged(r, "edit"),
            (std::vector<std::string>{"15 used 0 mode [+] value [X" + Fills(7) + "]",
                                      "19 used 0 mode [+] value [XY" + Fills(6) + "]",
                                      "255 used 2 mode [+] value [XZ      ]",
                                      // resumed with nothing left open: a fresh field
                                      "13 used 0 mode [+] value [Q" + Fills(7) + "]"}));
}

TEST_F(Ui, FieldShownInReverseAndLeftInTheCellColours) {
  RunResult r = Run("<Dump:editing>X<Dump:typed><Enter>", kFill + "EDIT 3 10 5 5 0 ! ABC %");
  const Screen& editing = r.screens["editing"];
  EXPECT_EQ(editing.Text(3, 9, 7), ".ABC" + Fills(2) + ".") << editing.Show();
  // The first and last cells of the field are checked, and then the cell after it, to fix where
  // the edit colour ends.
  EXPECT_EQ(editing.Attr(3, 10), 0x61);
  EXPECT_EQ(editing.Attr(3, 14), 0x61);
  EXPECT_EQ(editing.Attr(3, 15), kFilled);
  EXPECT_EQ(r.screens["typed"].Text(3, 10, 5), "X" + Fills(4));
  EXPECT_EQ(r.last.Text(3, 10, 5), "X    ");
  EXPECT_EQ(r.last.Attr(3, 10), kFilled);
  EXPECT_EQ(r.last.Attr(3, 14), kFilled);
}

TEST_F(Ui, NarrowWindowScrollsWithMarksAndFrames) {
  RunResult r = Run("abcdef<Dump:six><Ins><Dump:insert><Enter>", kFill + "EDIT 3 10 5 8 0 ! % %");
  const Screen& six = r.screens["six"];
  // After five characters the window scrolls on each one typed.
  EXPECT_EQ(six.Text(3, 8, 9), Chars({27, 179}) + "cdef" + kFillChar + Chars({179, 26}))
      << six.Show();
  EXPECT_EQ(six.Attr(3, 8), 0x61);
  EXPECT_EQ(r.screens["insert"].Text(3, 8, 9),
            Chars({27, 186}) + "cdef" + kFillChar + Chars({186, 26}));
  // The value is padded to the field length of eight, whatever the width of the window.
  EXPECT_EQ(Logged(r, "edit"), (std::vector<std::string>{"255 used 6 mode [!] value [abcdef  ]"}));
  EXPECT_EQ(r.last.Text(3, 7, 11), ".  abcde  .") << r.last.Show();
  EXPECT_EQ(r.last.Attr(3, 8), kFilled);
}

TEST_F(Ui, DigitFieldsLongerThanARealKeepEveryDigit) {
  // The first field starts empty and gets typed digits; the other two are only confirmed with
  // Enter, so their start values must survive unchanged as well.
  RunResult r = Run("98765432109876543210<Enter><Enter><Enter>",
                    "EDIT 3 1 20 20 8 ! % % EDIT 4 1 20 20 7 ! 1234567890123456789 % "
                    "EDIT 5 1 20 20 8 ! __12345678901234567 %");
  EXPECT_EQ(Logged(r, "edit"),
            (std::vector<std::string>{"255 used 20 mode [!] value [98765432109876543210]",
                                      "255 used 19 mode [!] value [01234567890123456789]",
                                      "255 used 19 mode [!] value [00012345678901234567]"}));
  EXPECT_EQ(r.last.Text(3, 1, 20), "98765432109876543210");
}

TEST_F(Ui, PlaceholderShownForAnEmptyField) {
  // Both EDIT actions are in one run, so the dump shows the finished first field and the second
  // one still open.
  RunResult r = Run("<Enter><Dump:short>x<Bksp><Enter>",
                    kFill + "EDIT 3 10 6 6 0 ! % (none) EDIT 5 10 4 4 0 ! % (empty)");
  EXPECT_EQ(r.screens["short"].Text(3, 9, 8), ".(none).") << r.screens["short"].Show();
  // A placeholder wider than the field: its width is cleared first.
  EXPECT_EQ(r.screens["short"].Text(5, 9, 9), "." + Fills(4) + "   .");
  EXPECT_EQ(r.last.Text(5, 10, 8), "(empty).") << r.last.Show();
  EXPECT_EQ(r.last.Attr(5, 16), kFilled);
}

// LIST takes the field's row, column and width, then the row and column of the pop-up at 8 and 20.
// The header, start value and items come last. <F8> steps from User to Global, and <F7> twice
// comes back to User. An exit key pressed inside the pop-up ends the field too, with the item
// unchanged.
TEST_F(Ui, ListFieldStepsPicksByInitialAndPopsUpItsList) {
  const std::string field = "LIST 5 10 6 8 20 5 1 Type ";
  struct Case {
    const char* keys;
    std::string actions;
    const char* logged;
    int beeps;
  } cases[] = {
      {"<Enter>", field + "User Global,User", "255 index 2 out [User  ]", 0},
      {"<F8><Enter>", field + "User Global,User", "255 index 1 out [Global]", 0},
      {"<F7><F7><Enter>", field + "User Global,User", "255 index 2 out [User  ]", 0},
      {"u", field + "% Global,User", "255 index 2 out [User  ]", 0},
      {"g", field + "% Global,User", "255 index 1 out [Global]", 0},
      {"x<Enter>", field + "% Global,User", "255 index 1 out [Global]", 1},
      {"<F2><Enter>", field + "% Global,User", "255 index 1 out [Global]", 1},
      {"<Esc>", field + "User Global,User", "1 index 2 out [User  ]", 0},
      {"<Up>", field + "% Global,User", "2 index 1 out [Global]", 0},
      {"<Left>", field + "% Global,User", "2 index 1 out [Global]", 0},
      {"<Down>", field + "% Global,User", "3 index 1 out [Global]", 0},
      {"<Right>", field + "% Global,User", "3 index 1 out [Global]", 0},
      {"<End><Enter>", field + "% A,B,C", "255 index 3 out [C     ]", 0},
      {"<End><Home><Enter>", field + "% A,B,C", "255 index 1 out [A     ]", 0},
      {"<Enter>", field + "Gl User,Global", "255 index 2 out [Global]", 0},
      {"<Enter>", field + "Globalx User,Global", "255 index 1 out [User  ]", 0},
      {"<F1>", "EXIT ^00^3B " + field + "% Global,User", "101 index 1 out [Global]", 0},
      {"<Alt-Z><Esc><Enter>", field + "User Global,User", "255 index 2 out [User  ]", 0},
      {"<Alt-Z><Up><Enter>", field + "User Global,User", "255 index 1 out [Global]", 0},
      {"<Alt-Z><F1>", "EXIT ^00^3B " + field + "User Global,User", "101 index 2 out [User  ]", 0},
      {"<End><Enter>", field + "% A,B,C,D,E,F,G,H,I,J", "255 index 8 out [H     ]", 0},
      {"", field + "% ,A", "255 index 0 out []", 0},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.keys, c.actions);
    EXPECT_EQ(Logged(r, "list"), (std::vector<std::string>{c.logged}))
        << c.keys << " " << c.actions;
    EXPECT_EQ(ErrorBeeps(r), c.beeps) << c.keys << " " << c.actions;
  }
}

TEST_F(Ui, ListFieldShowsABlockCursorAndItsPopUp) {
  RunResult r = Run("<Dump:field><Alt-Z><Dump:popup><Esc><Dump:back><Enter>",
                    kFill + "LIST 5 10 6 8 20 5 1 Type User Global,User");
  const Screen& field = r.screens["field"];
  EXPECT_EQ(field.Text(5, 10, 6), "User  ") << field.Show();
  EXPECT_EQ(field.Attr(5, 10), 0x61);
  EXPECT_EQ(field.Attr(5, 11), kFilled);
  // The pop-up at row 8, column 20, with its header bar and the bar on User.
  const Screen& popup = r.screens["popup"];
  EXPECT_EQ(popup.Text(9, 20, 16), Chars({186}) + "     Type     " + Chars({186})) << popup.Show();
  EXPECT_EQ(popup.Text(12, 21, 14), Chars({16}) + "    User    " + Chars({17}));
  // The state before the pop-up is the reference here, block cursor included, so the field must be
  // ready for further keys.
  EXPECT_EQ(r.screens["back"].Cells(), field.Cells());
  EXPECT_EQ(r.last.Attr(5, 10), kFilled);
}

TEST_F(Ui, MessageBoxWaitsForEscAndRestoresTheScreen) {
  // WAIT takes the w, which holds the program until the first dump is stored. Without it the dump
  // could not show the screen before the box. The printed text lies where the box will be, so
  // restoring it is really tested.
  RunResult r = Run("<Dump:before>w<Dump:box><Enter><Esc>",
                    kFill +
                        "COLOUR 7 1 PRINTROW 12 30 Under_the_box WAIT "
                        "MSG Illegal_option_passed_to_Zoom.~");
  const Screen& box = r.screens["box"];
  // 31 wide inside: 34 columns from column 24, rows 11 to 15.
  EXPECT_EQ(box.Text(11, 24, 34), Chars({201}) + Repeat(205, 32) + Chars({187})) << box.Show();
  // The message is 30 characters and one blank, and the frame with its left margin adds three,
  // which makes 34. The ~ ends the line and is not shown.
  EXPECT_EQ(box.Text(12, 24, 34),
            Chars({186, 32}) + "Illegal option passed to Zoom. " + Chars({186}));
  EXPECT_EQ(box.Attr(12, 26), kZoom);
  EXPECT_EQ(box.Text(13, 24, 34), Chars({204}) + Repeat(205, 32) + Chars({185}));
  // The help text with its blanks is 14 long, leaving nine of the 32 inner columns on each side.
  // It starts in column 34, where the reverse colour begins.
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

// Each ~ ends one line, so two in a row keep an empty line between first and third. The third
// message is empty: it opens no box, takes no key and does not beep, which is why two <Esc> keys
// are enough for three MSG actions.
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
  // F10 runs the hot key's child while the box is up, and the child reads 2. After Esc the old
  // value must be back. Starting from 5 shows that it is restored, and starting from 2 that a
  // value equal to the box's own is kept as well.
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
  // Thirty numbered lines are more than 25 rows can hold, and the line of 90 characters added
  // below makes the box wider than 80 columns.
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

// The raw bytes are the two letters in order, 41 52 for AR. A single letter leaves the second byte
// zero, and a third letter is dropped. Raw 0000 reads back as UT.
TEST_F(Ui, SystemIdIsUpperCasedIntoTwoBytes) {
  RunResult r = Run("", "SYSID ar SYSID? SYSID x SYSID? SYSID abc SYSID? SYSID % SYSID?");
  EXPECT_EQ(Logged(r, "sysid"), (std::vector<std::string>{"[AR] raw 4152", "[X] raw 5800",
                                                          "[AB] raw 4142", "[UT] raw 0000"}));
}

// The logged number starts with a place for the sign, a blank or a minus. The first digit typed
// replaces the start value, so 56.7 does not extend 1234.5, whereas Enter alone returns it
// unchanged.
TEST_F(Ui, NumberEditorWorksLikeACalculator) {
  const std::string edit = "NUMBER 3 10 ###,###.## ";
  struct Case {
    const char* keys;
    std::string actions;
    const char* logged;
    int beeps;
  } cases[] = {
      {"<Enter>", edit + "1234.5", "255 [ 1234.5]", 0},
      {"56.7<Enter>", edit + "1234.5", "255 [ 56.7]", 0},
      {"56-<Esc>", edit + "1234.5", "1 [-56]", 0},
      {"-<Up>", edit + "0", "2 [ 0]", 1},
      {"123<Bksp>.9<Bksp><Bksp>5<Down>", edit + "0", "3 [ 12.5]", 0},
      {"1234567<Enter>", edit + "0", "255 [ 123456]", 1},
      {"5-+<Enter>", edit + "0", "255 [ 5]", 0},
      {"x+<Enter>", edit + "7", "255 [ 7]", 2},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.keys, c.actions);
    EXPECT_EQ(Logged(r, "number"), (std::vector<std::string>{c.logged}))
        << c.keys << " " << c.actions;
    EXPECT_EQ(ErrorBeeps(r), c.beeps) << c.keys << " " << c.actions;
  }
  // During editing the number is in the reverse colour, and afterwards in 0x07. The shorter result
  // also has to blank out the digits and the comma of the longer one before it.
  RunResult shown = Run("<Dump:editing>5.25<Enter>", edit + "1234.5");
  EXPECT_EQ(shown.screens["editing"].Text(3, 10, 10), "  1,234.50");
  EXPECT_EQ(shown.screens["editing"].Attr(3, 10), kReverse);
  EXPECT_EQ(shown.last.Text(3, 10, 10), "      5.25");
  EXPECT_EQ(shown.last.Attr(3, 10), 0x07);
}

}  // namespace
}  // namespace kst::test
