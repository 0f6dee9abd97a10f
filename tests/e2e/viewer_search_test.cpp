// The text file viewer end to end: the search, its highlight, the next match,
// a text not found, and matches the window has to move to or cannot show.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/viewer_fixture.h"

namespace kst::test {
namespace {

// --- the search -----------------------------------------------------------------

TEST_F(Viewer, SearchHighlightsAndFindsTheNextMatch) {
  std::string text = Lines(50, "\r\n");
  text += "there is abc here and ABC there\r\n" + Lines(10, "\r\n", 50) + "last Abc\r\n";
  Write("find.txt", text);
  // Each poll of a search lets a tick pass: the waits keep later keys for later.
  ViewerRun r = Run({"find.txt"},
                    "<PgDn><PgDn>F<Dump:prompt>abc<Enter><Wait:100><Dump:first>"
                    "F<Dump:again><Enter><Wait:100><Dump:second>"
                    "<F3><Wait:100><Dump:third><Esc>");
  ASSERT_FALSE(r["prompt"].Empty()) << r.output;
  EXPECT_EQ(r["prompt"].Text(25, 2, 10), "Find What?");
  EXPECT_EQ(r["prompt"].Text(25, 62, 17), "<ESC>=Cancel Find");
  EXPECT_EQ(r["prompt"].Attr(25, 1), kReverse);

  const Screen& first = r["first"];
  EXPECT_EQ(RTrim(first.Row(4)), "there is abc here and ABC there");
  EXPECT_EQ(first.Attr(4, 10), kHigh);
  EXPECT_EQ(first.Attr(4, 12), kHigh);
  EXPECT_EQ(first.Attr(4, 13), kNormal);
  EXPECT_EQ(first.Attr(4, 23), kNormal);
  EXPECT_EQ(first.Text(25, 22, 37), "<Tab>=Help  <F>=Find text  <Esc>=Exit");

  EXPECT_EQ(r["again"].Text(25, 13, 3), "ABC");  // the text is offered again
  const Screen& second = r["second"];
  EXPECT_EQ(RTrim(second.Row(4)), "there is abc here and ABC there");
  EXPECT_EQ(second.Attr(4, 10), kNormal);
  EXPECT_EQ(second.Attr(4, 23), kHigh);  // the second match, where it is
  EXPECT_EQ(second.Attr(4, 25), kHigh);

  const Screen& third = r["third"];
  EXPECT_EQ(RTrim(third.Row(4)), "last Abc");
  EXPECT_EQ(third.Attr(4, 6), kHigh);
  EXPECT_EQ(Beeps(r), 0);
}

TEST_F(Viewer, SecondMatchAfterOneAtColumnZeroIsHighlightedWhereItIs) {
  Write("zero.txt", "abc\tand abc\n");
  ViewerRun r =
      Run({"zero.txt"}, "Fabc<Enter><Wait:10><Dump:first><F3><Wait:10><Dump:second><Esc>");
  ASSERT_FALSE(r["first"].Empty()) << r.output;
  EXPECT_EQ(r["first"].Attr(4, 1), kHigh);
  EXPECT_EQ(r["first"].Attr(4, 4), kNormal);
  EXPECT_EQ(r["second"].Attr(4, 1), kNormal);
  EXPECT_EQ(r["second"].Text(4, 16, 3), "abc");  // after the tab's 8 blanks
  EXPECT_EQ(r["second"].Attr(4, 15), kNormal);
  EXPECT_EQ(r["second"].Attr(4, 16), kHigh);
  EXPECT_EQ(r["second"].Attr(4, 18), kHigh);
}

// The offset of the last match belongs to the page it was found on: after a
// jump, F3 goes on from the new top and skips nothing.
TEST_F(Viewer, FindNextAfterAJumpStartsAtTheNewTop) {
  Write("jump.txt", "ab and ab\r\nxxxxxxxxxxxx ab\r\n" + Lines(30, "\r\n"));
  ViewerRun r = Run({"jump.txt"},
                    "Fab<Enter><Wait:50><F3><Wait:50><F3><Wait:50><Dump:third>"
                    "<Ctrl-Home><F3><Wait:50><Dump:after><Esc>");
  ASSERT_FALSE(r["third"].Empty()) << r.output;
  EXPECT_EQ(RTrim(r["third"].Row(4)), "xxxxxxxxxxxx ab");
  EXPECT_EQ(RTrim(r["after"].Row(4)), "ab and ab");
  EXPECT_EQ(r["after"].Attr(4, 1), kNormal);
  EXPECT_EQ(r["after"].Attr(4, 8), kHigh);
  EXPECT_EQ(r["after"].Attr(4, 9), kHigh);
}

TEST_F(Viewer, NewTextStartsAtTheFileStartAndBackspaceEdits) {
  Write("ab.txt", "A first\r\n" + Lines(100, "\r\n") + "AB second\r\n");
  ViewerRun r = Run({"ab.txt"}, "<Ctrl-End>FAB<Bksp><Enter><Wait:200><Dump:found><Esc>");
  ASSERT_FALSE(r["found"].Empty()) << r.output;
  EXPECT_EQ(RTrim(r["found"].Row(4)), "A first");
  EXPECT_EQ(r["found"].Attr(4, 1), kHigh);
  EXPECT_EQ(r["found"].Attr(4, 2), kNormal);
}

TEST_F(Viewer, TextNotFoundPutsThePageBack) {
  Write("none.txt", Lines(3000, "\n"));
  ViewerRun r = Run({"none.txt"},
                    "<PgDn><PgDn><PgDn>Fnothere<Enter><Wait:3000><Dump:nf>"
                    "<Down><Dump:after><Esc>");
  const Screen& s = r["nf"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Text(25, 62, 17), "   TEXT NOT FOUND");
  EXPECT_EQ(RTrim(s.Row(4)), "L0060");
  EXPECT_EQ(Beeps(r), 1);
  EXPECT_EQ(RTrim(r["after"].Row(4)), "L0061");  // paging goes on where it was
  EXPECT_EQ(r["after"].Text(25, 65, 14), std::string(14, ' '));
}

TEST_F(Viewer, EscStopsASearchAlsoWithoutLineEnds) {
  Write("flat.txt", std::string(100000, 'q') + "needle");
  ViewerRun r = Run({"flat.txt"}, "Fneedle<Enter><Esc><Wait:100><Dump:nf><Esc>");
  ASSERT_FALSE(r["nf"].Empty()) << r.output;
  EXPECT_EQ(r["nf"].Text(25, 62, 17), "   TEXT NOT FOUND");
  EXPECT_EQ(r["nf"].Text(2, 75, 3), "  1");
}

TEST_F(Viewer, SearchReachesTheEndOfAFileWithoutLineEnds) {
  Write("flat.txt", std::string(70000, 'q'));
  ViewerRun r = Run({"flat.txt"}, "Fneedle<Enter><Wait:100><Dump:nf><Esc>");
  EXPECT_EQ(r["nf"].Text(25, 62, 17), "   TEXT NOT FOUND") << r.output;
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(Viewer, MatchBeyondColumn255CannotBeDisplayed) {
  Write("far.txt", std::string(260, '.') + "XYZ\n");
  ViewerRun r = Run({"far.txt"}, "Fxyz<Enter><Wait:10><Dump:far><Esc>");
  const Screen& s = r["far"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Text(25, 66, 14), "CANNOT DISPLAY");
  EXPECT_EQ(s.Attr(25, 66), kReverse);
  EXPECT_EQ(s.Row(4), std::string(80, '.'));  // the window at column 175
  for (int c = 1; c <= 80; ++c) ASSERT_EQ(s.Attr(4, c), kNormal) << c;
  EXPECT_EQ(Beeps(r), 1);
}

TEST_F(Viewer, MatchRightOfTheWindowMovesIt) {
  Write("right.txt", std::string(150, '.') + "XYZ\n");
  ViewerRun r = Run({"right.txt"}, "Fxyz<Enter><Wait:10><Dump:m><Esc>");
  const Screen& s = r["m"];
  ASSERT_FALSE(s.Empty()) << r.output;
  EXPECT_EQ(s.Text(4, 78, 3), "XYZ");  // leftColumn 153 - 80 = 73
  EXPECT_EQ(s.Attr(4, 78), kHigh);
  EXPECT_EQ(s.Attr(4, 77), kNormal);
}

}  // namespace
}  // namespace kst::test
