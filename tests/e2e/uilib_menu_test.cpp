// The window and field-entry library end to end through KTUI: the bounce menu
// (its scrolling, keys, searches, state and placing) and the small menu.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "tests/e2e/uilib_fixture.h"

namespace kst::test {
namespace {

// A bounce state: the six words current, top, width, last, rows, more.
std::string State(std::initializer_list<int> words) {
  std::string hex;
  char digits[5];
  for (int w : words) {
    auto u = static_cast<uint16_t>(static_cast<int16_t>(w));
    std::snprintf(digits, sizeof digits, "%02X%02X", u & 0xFF, u >> 8);
    hex += digits;
  }
  return hex;
}

std::string StateWord(const std::string& hex) {
  std::string word;
  for (std::size_t i = 0; i < hex.size(); i += 2) word += "^" + hex.substr(i, 2);
  return word;
}

TEST_F(Ui, BounceMenuOfThirtyItemsScrollsWithThumbArrowAndMore) {
  // Centred: width 10, window 16 wide at column 33, rows 7 to 18.
  RunResult r = Run("<Dump:first><End><Dump:tenth><End><Dump:bottom><Enter>",
                    "STATE % BOUNCE 0 0 10 1 % #30 %");
  EXPECT_EQ(Logged(r, "bounce"),
            (std::vector<std::string>{"30 state " + State({30, 20, 10, 30, 10, -1})}));
  const Screen& first = r.screens["first"];
  EXPECT_EQ(first.Text(7, 33, 16), Chars({201}) + Repeat(205, 14) + Chars({187})) << first.Show();
  EXPECT_EQ(first.Text(8, 33, 16), Chars({186, 16}) + "   ITEM01   " + Chars({17, 178}));
  EXPECT_EQ(first.Text(17, 33, 16), Chars({186}) + "    ITEM10    " + Chars({186}));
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
  EXPECT_EQ(last.Text(17, 48, 1), Chars({178}));
  // The menu saved the screen and put it back.
  EXPECT_EQ(r.last.Text(8, 33, 16), Repeat(0, 16));
}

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
    ASSERT_EQ(Logged(r, "bounce").size(), 1u) << c.keys;
    EXPECT_EQ(Logged(r, "bounce")[0].rfind(std::to_string(c.result) + " ", 0), 0u)
        << c.keys << ": " << Logged(r, "bounce")[0];
    EXPECT_EQ(ErrorBeeps(r), c.beeps) << c.keys;
  }
}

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
  EXPECT_EQ(Logged(r, "bounce"),
            (std::vector<std::string>{"3 state " + third, "0 state " + third, "3 state " + third,
                                      "-101 state " + third}));
  // An initial item further down than one window is shown on the last line.
  RunResult initial = Run("<Dump:open><Enter>", "BOUNCE 3 5 10 1 % #30 ITEM25");
  EXPECT_EQ(Logged(initial, "bounce"), (std::vector<std::string>{"25 state 21"}));
  EXPECT_EQ(initial.screens["open"].Text(4, 10, 6), "ITEM16") << initial.screens["open"].Show();
  EXPECT_EQ(initial.screens["open"].Text(13, 10, 6), "ITEM25");
}

TEST_F(Ui, BounceStateOfAnotherListIsKeptInsideThisOne) {
  // A state from a longer list: current 40 and top 35 in a list of five.
  std::string stale = StateWord(State({40, 35, 10, 40, 10, -1}));
  RunResult r = Run("<Dump:open><Enter><Up><Enter>",
                    "STATE " + stale + " BOUNCE 3 5 10 1 % A,B,C,D,E % STATE " +
                        StateWord(State({-7, -3, 0, 0, 0, 0})) + " BOUNCE 3 5 10 1 % A,B,C,D,E %");
  EXPECT_EQ(Logged(r, "bounce"),
            (std::vector<std::string>{"5 state " + State({5, 0, 10, 5, 5, 0}),
                                      "1 state " + State({1, 0, 10, 5, 5, 0})}));
  EXPECT_EQ(r.screens["open"].Text(4, 6, 14), Chars({32}) + "     A      " + Chars({32}))
      << r.screens["open"].Show();
  EXPECT_EQ(r.screens["open"].Text(8, 6, 14), Chars({16}) + "     E      " + Chars({17}));
  EXPECT_EQ(ErrorBeeps(r), 1);
  // A repaint from a stale state stays inside the list too.
  RunResult redraw = Run("", "STATE " + stale + " REDRAW 3 5 % A,B,C");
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
  EXPECT_EQ(s.Text(4, 20, 1), Chars({186}));
  EXPECT_EQ(s.Attr(4, 20), kZoom);
}

TEST_F(Ui, BounceMenuAtTheScreenEdgeShowsFewerLinesAndIsCut) {
  // Ten lines from row 20 would end on row 31: four fit above row 25.
  RunResult r = Run("<End><End><Dump:edge><Enter>", kFill + "STATE % BOUNCE 20 70 10 1 % #30 %");
  EXPECT_EQ(Logged(r, "bounce"),
            (std::vector<std::string>{"30 state " + State({30, 26, 10, 30, 4, -1})}));
  const Screen& edge = r.screens["edge"];
  EXPECT_EQ(edge.Text(20, 70, 11), Chars({201}) + Repeat(205, 10)) << edge.Show();
  EXPECT_EQ(edge.Text(21, 70, 11), Chars({186}) + "    ITEM27");
  EXPECT_EQ(edge.Text(24, 70, 11), Chars({186, 16}) + "   ITEM30");
  EXPECT_EQ(edge.Attr(24, 80), kHigh);
  EXPECT_EQ(edge.Text(25, 70, 11), Chars({200}) + Repeat(205, 4) + Chars({181}) + "More ");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(edge.Text(row, 1, 5), ".....") << row;
  EXPECT_EQ(edge.Row(19), Repeat('.', 80));
}

TEST_F(Ui, SmallMenuYesNoAndAMenuLeftOnTheScreen) {
  RunResult r = Run("<Down><Enter><Esc><Enter>",
                    "SMALL 0 0 1 % Yes,No_ % SMALL 0 0 1 % Global,User % "
                    "SMALL 0 0 1 % % % BOUNCE 4 4 5 -1 Pick A,B,C B");
  EXPECT_EQ(Logged(r, "small"), (std::vector<std::string>{"2", "0", "0"}));
  // Each menu hands its help context to the launcher as it starts.
  EXPECT_EQ(r.Count("help 3"), 2);
  EXPECT_EQ(r.Count("help 7"), 1);
  EXPECT_EQ(Logged(r, "bounce").at(0).substr(0, 2), "2 ");
  // Style -1: the menu stays, with its header bar and the bar on B.
  const Screen& s = r.last;
  EXPECT_EQ(s.Text(5, 4, 16), Chars({186}) + "     Pick     " + Chars({186})) << s.Show();
  EXPECT_EQ(s.Text(8, 4, 16), Chars({186, 16}) + "     B      " + Chars({17, 186}));
  EXPECT_EQ(s.Attr(8, 6), kHigh);
  EXPECT_EQ(s.Attr(7, 6), kReverse);
}

}  // namespace
}  // namespace kst::test
