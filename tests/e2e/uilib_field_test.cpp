// The window and field-entry library end to end through KTUI: the field
// editor, the list field and its pop-up, and the number editor.
#include <gtest/gtest.h>

#include "tests/e2e/uilib_fixture.h"

namespace kst::test {
namespace {

// Each test sends keys and a list of actions through the fixture's Run, then checks the result
// events, the count of error beeps and, where looks matter, the screens. A key such as <Dump:six>
// stores the screen under that name at that point, while r.last is the screen left at the end. The
// table tests start a new run for each row, so the rows do not depend on one another. The resume
// test needs several EDIT actions in one run, because the open field passes from one action to the
// next. Byte 177 marks the unused cells of a field being edited.
const std::string kFillChar = "\xB1";
std::string Fills(int n) {
  return Repeat(177, n);
}

// EDIT takes row, column, window width, field length, type, mode, start value and placeholder,
// with % for an empty word. The first key decides what happens to the start value: X at once
// replaces ABC, but after <Ctrl-Right> it only overwrites the B, giving AXC. Function key n ends
// the field with 10 + n in modes @ and %, and beeps in mode !. The EXIT keys return 101 and 102 in
// the order they were given, in either mode.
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
  for (const Case& c : cases) {
    RunResult r = Run(c.keys, c.actions);
    EXPECT_EQ(Logged(r, "edit"), (std::vector<std::string>{c.logged}))
        << c.keys << " " << c.actions;
    EXPECT_EQ(ErrorBeeps(r), c.beeps) << c.keys << " " << c.actions;
  }
}

// One run holds all four fields, since the open field has to survive from one EDIT to the next.
// Mode = takes up the text F5 left, so Y makes XY; after F9, <Bksp>Z makes XZ. Enter closes the
// field, which is why the last = starts from its own value Q. A field left open reports 0 used and
// keeps its fill characters.
TEST_F(Ui, FieldLeftOpenByAFunctionKeyIsResumed) {
  RunResult r = Run("X<F5>Y<F9><Bksp>Z<Enter><F3>",
                    "EDIT 3 10 8 8 0 % % % EDIT 3 10 8 8 0 = % % EDIT 3 10 8 8 0 = % % "
                    "EDIT 3 10 8 8 0 = Q %");
  EXPECT_EQ(Logged(r, "edit"),
            (std::vector<std::string>{"15 used 0 mode [+] value [X" + Fills(7) + "]",
                                      "19 used 0 mode [+] value [XY" + Fills(6) + "]",
                                      "255 used 2 mode [+] value [XZ      ]",
                                      // resumed with nothing left open: a fresh field
                                      "13 used 0 mode [+] value [Q" + Fills(7) + "]"}));
}

// The edit colour 0x61 comes from the cell's 0x1E: foreground E AND 7 gives background 6, and
// background 1 becomes the foreground. Columns 9 and 15 are read too, to show that nothing outside
// the five cells is touched.
TEST_F(Ui, FieldShownInReverseAndLeftInTheCellColours) {
  RunResult r = Run("<Dump:editing>X<Dump:typed><Enter>", kFill + "EDIT 3 10 5 5 0 ! ABC %");
  const Screen& editing = r.screens["editing"];
  EXPECT_EQ(editing.Text(3, 9, 7), ".ABC" + Fills(2) + ".") << editing.Show();
  EXPECT_EQ(editing.Attr(3, 10), 0x61);
  EXPECT_EQ(editing.Attr(3, 14), 0x61);
  EXPECT_EQ(editing.Attr(3, 15), kFilled);
  EXPECT_EQ(r.screens["typed"].Text(3, 10, 5), "X" + Fills(4));
  EXPECT_EQ(r.last.Text(3, 10, 5), "X    ");
  EXPECT_EQ(r.last.Attr(3, 10), kFilled);
  EXPECT_EQ(r.last.Attr(3, 14), kFilled);
}

// The window is five columns, 10 to 14, on a field of eight. After six characters the cursor
// stands on the seventh place, so the window shows places 3 to 7: cdef and one fill character. The
// marks and frames take two columns on each side, 8 to 9 and 15 to 16. Insert mode changes the
// frame from 179 to 186, and leaving blanks both sides and shows the text from its start.
TEST_F(Ui, NarrowWindowScrollsWithMarksAndFrames) {
  RunResult r = Run("abcdef<Dump:six><Ins><Dump:insert><Enter>", kFill + "EDIT 3 10 5 8 0 ! % %");
  const Screen& six = r.screens["six"];
  // After five characters the window scrolls on each one typed.
  EXPECT_EQ(six.Text(3, 8, 9), Chars({27, 179}) + "cdef" + kFillChar + Chars({179, 26}))
      << six.Show();
  EXPECT_EQ(six.Attr(3, 8), 0x61);
  EXPECT_EQ(r.screens["insert"].Text(3, 8, 9),
            Chars({27, 186}) + "cdef" + kFillChar + Chars({186, 26}));
  EXPECT_EQ(Logged(r, "edit"), (std::vector<std::string>{"255 used 6 mode [!] value [abcdef  ]"}));
  EXPECT_EQ(r.last.Text(3, 7, 11), ".  abcde  .") << r.last.Show();
  EXPECT_EQ(r.last.Attr(3, 8), kFilled);
}

// The first number has 20 digits and is larger than a 64-bit integer can hold, so any detour
// through a number type would change it. The third value is two blanks and 17 digits: 19 places
// used, and three zeros in front once the blanks are dropped.
TEST_F(Ui, DigitFieldsLongerThanARealKeepEveryDigit) {
  RunResult r = Run("98765432109876543210<Enter><Enter><Enter>",
                    "EDIT 3 1 20 20 8 ! % % EDIT 4 1 20 20 7 ! 1234567890123456789 % "
                    "EDIT 5 1 20 20 8 ! __12345678901234567 %");
  EXPECT_EQ(Logged(r, "edit"),
            (std::vector<std::string>{"255 used 20 mode [!] value [98765432109876543210]",
                                      "255 used 19 mode [!] value [01234567890123456789]",
                                      "255 used 19 mode [!] value [00012345678901234567]"}));
  EXPECT_EQ(r.last.Text(3, 1, 20), "98765432109876543210");
}

// The first Enter leaves a field empty, which prints its placeholder; <Bksp> after x makes the
// second one empty again. "(empty)" needs columns 10 to 16 although the field ends at 13, so
// columns 14 to 16 are already blank during editing.
TEST_F(Ui, PlaceholderShownForAnEmptyField) {
  RunResult r = Run("<Enter><Dump:short>x<Bksp><Enter>",
                    kFill + "EDIT 3 10 6 6 0 ! % (none) EDIT 5 10 4 4 0 ! % (empty)");
  EXPECT_EQ(r.screens["short"].Text(3, 9, 8), ".(none).") << r.screens["short"].Show();
  // A placeholder wider than the field: its width is cleared first.
  EXPECT_EQ(r.screens["short"].Text(5, 9, 9), "." + Fills(4) + "   .");
  EXPECT_EQ(r.last.Text(5, 10, 8), "(empty).") << r.last.Show();
  EXPECT_EQ(r.last.Attr(5, 16), kFilled);
}

// A letter that matches an initial ends the field at once, without Enter; one that matches none
// beeps and the field goes on. The start value may be a prefix of an item, so Gl finds Global, but
// Globalx finds nothing and falls back to item 1. An Enter in the pop-up ends the field as well,
// whereas Esc only closes the pop-up. With ten items <End> reaches the eighth, and an empty first
// item returns index 0 without reading a key.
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

// The reverse colour covers only column 10, the first of the field's six cells. After Esc the
// whole screen must equal the one dumped before the pop-up opened, not just the area under it.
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
  EXPECT_EQ(r.screens["back"].Cells(), field.Cells());
  EXPECT_EQ(r.last.Attr(5, 10), kFilled);
}

// The mask has six places before the point, so the seventh digit of 1234567 beeps and is dropped.
// After 12.9 two <Bksp> keys remove the 9 but leave the point, so 5 gives 12.5 and not 125. Minus
// on zero beeps, and so does plus on a number that is already positive.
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
  // The mask is ten characters wide, so both numbers are right-aligned in columns 10 to 19. The
  // start value gets its comma and two decimals while it is still being edited.
  RunResult shown = Run("<Dump:editing>5.25<Enter>", edit + "1234.5");
  EXPECT_EQ(shown.screens["editing"].Text(3, 10, 10), "  1,234.50");
  EXPECT_EQ(shown.screens["editing"].Attr(3, 10), kReverse);
  EXPECT_EQ(shown.last.Text(3, 10, 10), "      5.25");
  EXPECT_EQ(shown.last.Attr(3, 10), 0x07);
}

}  // namespace
}  // namespace kst::test
