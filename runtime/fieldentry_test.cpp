/*
 * Drives GetFieldKey and FieldEntry with scripted keystrokes and checks the returned key or text,
 * the variables written back and the cells on the screen. Keys queues a script in which names in
 * angle brackets stand for special keys or a screen dump; Screen and Attr then read cells by row
 * and column counted from 1, and Count tells how often an event such as a tone was recorded. The
 * field tests share the Entry struct, whose defaults describe a five-character field at row 10,
 * column 11, and a test changes just the members it is about.
 */
#include "runtime/fieldentry.h"

#include <gtest/gtest.h>

#include "runtime/screens.h"
#include "runtime/workstation_fixture.h"

// Some checks below call the routines through this table, as a program that has loaded the module
// does.
extern "C" const rtm::RtmExportTable KstRtmExportTable;

namespace rtm {
namespace {

// Fills 18 slots: 128 to 137 come first, whose two ends CodeTable ties to F1 and F10, and eight
// separate codes follow from slot 10 on.
ExitKeyTable FrameExitKeys() {
  ExitKeyTable keys;
  for (int i = 0; i < 10; ++i) keys[i] = Text(1, static_cast<char>(128 + i));
  const int rest[] = {141, 149, 146, 144, 8, 17, 29, 28};
  for (int i = 0; i < 8; ++i) keys[10 + i] = Text(1, static_cast<char>(rest[i]));
  return keys;
}

class FieldKeyTest : public testing::Workstation {};

TEST_F(FieldKeyTest, CodeTable) {
  struct Case {
    const char* typed;  // ignored keys first, then the one that is accepted
    int code;
    bool alt;
    // Zero admits no further key. The Alt-Q case passes 16 and gets 205, while the Alt-X typed
    // before it is still skipped.
    Real extraScan = 0;
  } cases[] = {
      {"<F1>", 128, false},
      {"<F10>", 137, false},
      {"<Home>", 140, false},
      {"<Up>", 141, false},
      {"<Left>", 144, false},
      {"<Del>", 152, false},
      {"<GreyMinus>", '-', false},
      {"<CtrlLeft>", 184, false},
      {"<Alt-1>", 189, false},
      {"<CtrlPgUp>", 201, false},
      {"<Alt-U>", 211, true},
      {"<Alt-N>", 238, true},
      {"<Alt-Z>", 233, false},
      {"<Alt-R>", 208, false},
      {"<Alt-X><Alt-Q>", 205, true, 16},
      {"<ShiftF1><Tab><Alt-X>a", 'a', false},
      {"<Key:4:32>", 4, false},
      {"<Key:6:33>", 6, false},
      {"<Bksp>", 8, false},
      {"<Enter>", 13, false},
      {"<Esc>", 27, false},
      {"~", '~', false},
  };
  for (Case& c : cases) {
    Keys(c.typed);
    // The flag starts at 7, so both 0 and 1 prove that the call wrote it. The context of 12.4 has
    // to show up as the whole number 12 in the recorded help event.
    Real numeric = 0, context = 12.4, alt = 7;
    Text key;
    GetFieldKey(numeric, c.extraScan, context, alt, key);
    EXPECT_EQ(key, Text(1, static_cast<char>(c.code))) << c.typed;
    EXPECT_EQ(alt, c.alt ? 1 : 0) << c.typed;
    EXPECT_GE(Count("help 12"), 1) << c.typed;
  }
}

// The script a-.x/5b gives four accepted keys in numeric mode; a and x are refused with a beep and
// the call goes on reading.
TEST_F(FieldKeyTest, NumericModeHoldsForOneCall) {
  Keys("a-.x/5b");
  Real numeric = 1, extra = 0, context = 0, alt = 0;
  Text key;
  for (const char* wanted : {"-", ".", "/", "5"}) {
    // Must be set again on each pass, because the call before it has put the variable back to 0.
    numeric = 1;
    GetFieldKey(numeric, extra, context, alt, key);
    EXPECT_EQ(key, wanted);
    EXPECT_EQ(numeric, 0);
  }
  EXPECT_EQ(Count("tone"), 2);  // a and x beeped
  // Numeric is 0 by now, so the letter b is accepted where a and x were not.
  GetFieldKey(numeric, extra, context, alt, key);
  EXPECT_EQ(key, "b");
}

class FieldEntryTest : public testing::Workstation {
 protected:
  // FieldEntry takes several of these by reference and resets them, so a test needs a fresh Entry
  // for each run. The key starts as K0 to show whether a key was read at all.
  struct Entry {
    Real row = 10, column = 5;
    Text prompt = "Name: ";
    Real length = 5, blink = 0, centre = 0, reverse = 0, header = 0;
    Text defaultText, title = "T";
    Real context = 3;
    ExitKeyTable exitKeys = FrameExitKeys();
    Text accept = "\r", restore = "\x1B", result, key = "K0";
  };
  void Run(Entry& e) {
    FieldEntry(e.row, e.column, e.prompt, e.length, e.blink, e.centre, e.reverse, e.header,
               e.defaultText, e.title, e.context, e.exitKeys, e.accept, e.restore, e.result, e.key);
  }
};

TEST_F(FieldEntryTest, ResultsFromDefaultsAndKeys) {
  // The result depends on what was typed over the default: with ABCDE, two Rights take over A and
  // B, so Enter gives AB, whereas XY and the restore key give XYCDE. With neither typed text nor a
  // default, the ending key itself is the result.
  struct Case {
    const char* name;
    Text defaultText;
    const char* typed;
    Text result, key;
  } cases[] = {
      {"accept with default", "ABCDE", "<Enter>", "ABCDE", "\r"},
      {"accept without default", "", "<Enter>", "\r", "\r"},
      {"right twice", "ABCDE", "<Right><Right><Enter>", "AB", "\r"},
      {"typed over default", "ABCDE", "X<Enter>", "X", "\r"},
      {"restore with default", "ABCDE", "XY<Esc>", "XYCDE", "\x1B"},
      {"restore without default", "", "XY<Esc>", "\x1B", "\x1B"},
      {"tilde and 127 not taken", "", "a~<Key:127:14>b<Enter>", "ab", "\r"},
      {"backspace", "", "abc<Bksp>d<Enter>", "abd", "\r"},
      {"left then type", "", "abc<Left>X<Enter>", "abX", "\r"},
      {"full field", "", "abcdefg<Enter>", "abcde", "\r"},
      {"right stops at the end", "AB", "<Right><Right><Right><Right><Right><Right><Enter>", "AB   ",
       "\r"},
      {"function key ends", "", "ab<F2>", "ab", "\x81"},
      {"up does nothing", "", "a<Up><Down><Ctrl-Q>b<Enter>", "ab", "\r"},
  };
  for (const Case& c : cases) {
    Keys(c.typed);
    Entry e;
    e.defaultText = c.defaultText;
    Run(e);
    EXPECT_EQ(e.result, c.result) << c.name;
    EXPECT_EQ(e.key, c.key) << c.name;
    EXPECT_EQ(e.length, 0);
    EXPECT_EQ(e.defaultText, "");
    // The field is shown again in the normal colour.
    Text shown = c.result.substr(0, 5);
    // Cuts or pads the expected text to the five cells of the field, which starts at column 11:
    // column 5 plus the six characters of the prompt.
    shown.resize(5, ' ');
    EXPECT_EQ(Screen(10, 11, 5), shown) << c.name;
    EXPECT_EQ(Attr(10, 11), 0x07);
  }
}

// The dump is taken between X and Enter, since at the end the field is drawn anew and the state
// while editing would be lost.
TEST_F(FieldEntryTest, FirstTypedCharacterBlanksTheRestOfTheField) {
  Keys("X<Dump:typed><Enter>");
  setenv("KST_SCREENS", (dir_ / "screens").c_str(), 1);
  Entry e;
  e.defaultText = "ABCDE";
  Run(e);
  std::ifstream in(dir_ / "screens" / "typed.scr", std::ios::binary);
  std::string cells((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A dump holds 25 rows of 80 cells with two bytes each, the character first and its attribute
  // after it.
  ASSERT_EQ(cells.size(), 4000u);
  std::string field;
  // Row 10, column 11 is cell 9 * 80 + 10 counted from 0; doubling gives the byte offset of its
  // character.
  for (int i = 0; i < 5; ++i) field += cells[(9 * 80 + 10 + i) * 2];
  EXPECT_EQ(field, "X    ");
  EXPECT_EQ(static_cast<uint8_t>(cells[(9 * 80 + 10) * 2 + 1]), 0x70);
  EXPECT_EQ(e.result, "X");
}

TEST_F(FieldEntryTest, HiddenEntry) {
  setenv("KST_SCREENS", (dir_ / "screens").c_str(), 1);
  Keys("abc<Dump:hidden><Enter>");
  Entry e;
  // A negative length asks for a hidden field of that size, here four characters. The result still
  // holds what was typed.
  e.length = -4;
  Run(e);
  EXPECT_EQ(e.result, "abc");
  EXPECT_EQ(e.length, 0);
  EXPECT_EQ(Screen(10, 11, 3), "\xFE\xFE\xFE");  // not shown again at the end
}

// With no room for input the call returns without waiting. An empty default leaves the incoming
// key K0 as the result, while DEF is cut to zero characters and gives an empty one. The prompt is
// drawn all the same.
TEST_F(FieldEntryTest, LengthZeroReadsNoKey) {
  Keys("");
  Entry e;
  e.length = 0;
  Run(e);
  EXPECT_EQ(e.result, "K0");
  EXPECT_EQ(e.key, "K0");
  e = Entry();
  e.length = 0;
  e.defaultText = "DEF";
  Run(e);
  EXPECT_EQ(e.result, "");
  EXPECT_EQ(Screen(10, 5, 6), "Name: ");
}

// Through the table the same variables come back reset, and only those.
TEST_F(FieldEntryTest, TheTableWritesBackWhatTheRoutineWrites) {
  Keys("ab<Enter>");
  Entry e;
  e.defaultText = "XYZ";
  // Nonzero start values make the zeros checked below evidence of a write.
  e.blink = e.centre = e.reverse = 1;
  e.header = 2;
  KstRtmExportTable.FieldEntry(e.row, e.column, e.prompt, e.length, e.blink, e.centre, e.reverse,
                               e.header, e.defaultText, e.title, e.context, e.exitKeys, e.accept,
                               e.restore, e.result, e.key);
  EXPECT_EQ(e.result, "ab");
  EXPECT_EQ(e.key, "\r");
  EXPECT_EQ(e.length + e.blink + e.centre + e.reverse + e.header, 0);
  EXPECT_EQ(e.defaultText, "");
  // A second, unused Entry supplies the values that the call must have left alone.
  const Entry untouched;
  EXPECT_EQ(e.row, untouched.row);
  EXPECT_EQ(e.column, untouched.column);
  EXPECT_EQ(e.prompt, untouched.prompt);
  EXPECT_EQ(e.title, untouched.title);
  EXPECT_EQ(e.context, untouched.context);
  EXPECT_EQ(e.exitKeys, untouched.exitKeys);
  EXPECT_EQ(e.accept, untouched.accept);
  EXPECT_EQ(e.restore, untouched.restore);

  Real mode = 1;
  Text message = "Ready";
  KstRtmExportTable.ShowStatusLine(mode, message);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(message, "WAIT");
  Real numeric = 1, extraScan = 16, context = 4, altFlag = 5;
  Text key;
  Keys("<Alt-Q>");
  KstRtmExportTable.GetFieldKey(numeric, extraScan, context, altFlag, key);
  EXPECT_EQ(key, Text(1, static_cast<char>(205)));
  EXPECT_EQ(numeric, 0);
  EXPECT_EQ(altFlag, 1);
  EXPECT_EQ(extraScan, 16);
  EXPECT_EQ(context, 4);
}

// A row or column off the screen is replaced: row 0 or 30 becomes 13 and column 81 becomes the
// centred one, (80 - 12) / 2 = 34. The centre flag overrides even a valid place such as 3, 3.
// Blink with reverse gives 0xF7, the bits of 0x87 and 0x70 joined.
TEST_F(FieldEntryTest, PlaceAndPromptColours) {
  struct Case {
    Real row, column, blink, reverse, centre;
    int shownRow, shownColumn;
    uint8_t attribute;
  } cases[] = {
      {10, 5, 1, 1, 0, 10, 5, 0xF7}, {10, 5, 1, 0, 0, 10, 5, 0x87},   {10, 5, 0, 1, 0, 10, 5, 0x70},
      {0, 5, 0, 0, 0, 13, 5, 0x07},  {30, 81, 0, 0, 0, 13, 34, 0x07}, {3, 3, 0, 0, 1, 13, 34, 0x07},
  };
  for (const Case& c : cases) {
    Keys("<Enter>");
    Entry e;
    e.row = c.row;
    e.column = c.column;
    e.blink = c.blink;
    e.reverse = c.reverse;
    e.centre = c.centre;
    e.prompt = "Code: ";
    e.length = 6;  // prompt and field are 12 wide: centre column 34
    Run(e);
    EXPECT_EQ(Screen(c.shownRow, c.shownColumn, 6), "Code: ") << c.row << "," << c.column;
    EXPECT_EQ(Attr(c.shownRow, c.shownColumn), c.attribute) << c.row << "," << c.column;
    EXPECT_EQ(e.blink + e.reverse + e.centre + e.header, 0);
    EXPECT_EQ(Count("help 3"), 1);
  }
}

}  // namespace
}  // namespace rtm
