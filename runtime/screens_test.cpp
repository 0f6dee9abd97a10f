/*
 * Runs the screen routines against the simulated workstation and checks characters, attributes,
 * returned arguments and recorded events. Keys are queued before a routine that waits for one,
 * because the call returns only after a wanted key. Expected columns are mostly written out as
 * numbers, so a change in the centring arithmetic shows up here. The last test needs no
 * workstation and covers the plain text helpers.
 */
#include "runtime/screens.h"

#include <gtest/gtest.h>

#include "basic/basic.h"
#include "platform/clock.h"
#include "runtime/keys.h"
#include "runtime/macros.h"
#include "runtime/workstation_fixture.h"

namespace rtm {
namespace {

// Text-mode attribute bytes hold the background in the high half and the foreground in the low
// half, so 0x70 is 0x07 with the two swapped.
constexpr uint8_t kNormal = 0x07, kReverse = 0x70, kHigh = 0x0F, kFlashInverse = 0xF7;

class ScreensTest : public testing::Workstation {
 protected:
  // Strips blanks and NULs on the right only, so the result's length is the last used column. The
  // explicit length 2 is needed to get the NUL into the search set.
  static Text Trimmed(int row) {
    Text text = Screen(row, 1, 80);
    std::size_t last = text.find_last_not_of(std::string(" \0", 2));
    return last == Text::npos ? Text() : text.substr(0, last + 1);
  }
  // For a row with nothing on it npos becomes -1, and the result is 0, which is no valid column.
  static int FirstColumn(int row) {
    Text text = Screen(row, 1, 80);
    return static_cast<int>(text.find_first_not_of(std::string(" \0", 2))) + 1;
  }
};

// "Hello" has 5 characters and starts at 75 / 2 = 37; the 20 of the menu text start at 30. Mode 5
// stands for the values without a word of their own.
TEST_F(ScreensTest, ShowStatusLineModes) {
  struct Case {
    Real mode;
    Text message, shown;
    int column;
    uint8_t wordAttribute, lineAttribute;
  } cases[] = {
      {1, "ignored", "WAIT", 76, kFlashInverse, kHigh},
      {2, "ignored", "PRINTING", 72, kFlashInverse, kHigh},
      {0, "Hello", "Hello", 37, kReverse, kReverse},
      {5, "<Esc>=Return to Menu", "<Esc>=Return to Menu", 30, kReverse, kReverse},
  };
  // Taken by value, because the call changes both mode and message.
  for (Case c : cases) {
    ShowStatusLine(c.mode, c.message);
    EXPECT_EQ(c.mode, 0);
    EXPECT_EQ(Screen(24, 1, 79), Text(79, '\xC4'));
    EXPECT_EQ(Attr(24, 1), kHigh);
    EXPECT_EQ(FirstColumn(25), c.column) << c.shown;
    EXPECT_EQ(Screen(25, c.column, static_cast<int>(c.shown.size())), c.shown);
    // Proves that nothing follows the text: WAIT from column 76 must end at 75 + 4 = 79.
    EXPECT_EQ(Trimmed(25).size(), c.column - 1 + c.shown.size());
    EXPECT_EQ(Attr(25, c.column), c.wordAttribute);
    EXPECT_EQ(Attr(25, 1), c.lineAttribute);
    EXPECT_EQ(Attr(25, 80), 0);  // the last cell is not touched
    if (c.shown == "WAIT" || c.shown == "PRINTING") {
      EXPECT_EQ(c.message, c.shown);
    }
  }
}

// Covers an even split, a text cut from 90 to 80, and an empty text that still paints the whole
// row.
TEST_F(ScreensTest, StatusCentredAndWait) {
  Text message = "ABCD";
  ShowStatusCentred(message);
  EXPECT_EQ(Screen(25, 1, 80), Text(38, ' ') + "ABCD" + Text(38, ' '));
  EXPECT_EQ(Attr(25, 80), kReverse);
  message = Text(90, 'L');
  ShowStatusCentred(message);
  EXPECT_EQ(Screen(25, 1, 80), Text(80, 'L'));
  message = "";
  ShowStatusCentred(message);
  EXPECT_EQ(Screen(25, 1, 80), Text(80, ' '));

  message = "Loading";
  ShowStatusWait(message);
  // 7 + 69 + 4 = 80 characters, which puts WAIT at column 77. Column 10 lies in the gap and must
  // have the normal colour.
  EXPECT_EQ(Screen(25, 1, 80), "Loading" + Text(69, ' ') + "WAIT");
  EXPECT_EQ(Attr(25, 1), kReverse);
  EXPECT_EQ(Attr(25, 10), kNormal);
  EXPECT_EQ(Attr(25, 77), kFlashInverse);
}

TEST_F(ScreensTest, DrawBoxAndHeader) {
  Real row = 5, column = 10, width = 6, height = 3;
  DrawBox(row, column, width, height);
  EXPECT_EQ(Screen(5, 10, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(Screen(6, 10, 6), Text("\xBA\0\0\0\0\xBA", 6));  // the inside is not cleared
  EXPECT_EQ(Screen(7, 10, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");

  // A fixed clock makes the date line predictable. The single-digit day checks that its leading
  // zero is dropped.
  plat::clock::Fix({1991, 1, 5, 9, 0, 0, 0});
  struct Case {
    Text user, groupLine;
  } cases[] = {{"MARY.003", " Screen Group 3 "}, {"MARY", ""}};
  for (const Case& c : cases) {
    // The field is wiped first, since writing "MARY" over "MARY.003" would leave ".003" behind and
    // the second case would still show a group.
    PutText(plat::block::kUserName.offset, Text(plat::block::kUserName.width, '\0'));
    PutText(plat::block::kUserName.offset, c.user);
    Text title = "PRINTER FILE MAINTENANCE";
    DrawScreenHeader(title);
    EXPECT_EQ(Screen(1, 1, 79), "\xC9" + Text(77, '\xCD') + "\xBB");
    // The title's 24 characters start at (80 - 24) / 2 = 28, the date's 15 at 32.
    EXPECT_EQ(Screen(2, 28, 24), title);
    EXPECT_EQ(Screen(3, 32, 15), "January 5, 1991");
    EXPECT_EQ(Attr(2, 2), kReverse);
    EXPECT_EQ(Attr(10, 1), kNormal);  // the screen was cleared in the normal colour
    if (c.groupLine.empty()) {
      // Without a dot in the user name the bottom border must be unbroken.
      EXPECT_EQ(Screen(4, 1, 79), "\xC8" + Text(77, '\xCD') + "\xBC");
    } else {
      EXPECT_EQ(Screen(4, CentreColumn(c.groupLine.size()), 16), c.groupLine);
    }
  }
}

TEST_F(ScreensTest, ErrorScreenTexts) {
  struct Case {
    Real error, line;
    Text first, second;
  } cases[] = {
      {53, 1210, "Error 53 in line 1210", "File not found"},
      {24, 10, "Printer not ready", ""},
      {25, 10, "Printer not ready", ""},
      {27, 10, "Printer not ready", ""},
      {61, 10, "Disk full", ""},
      {67, 10, "Missing/Invalid CONFIG.SYS", ""},
      {68, 10, "Device unavailable", ""},
      {64, 450, "Error 64 in line 450", "Invalid File Name - AB?.DAT"},
      {52, 401, "Error 52 in line 401", "Invalid File Name - AB?.DAT"},
      {64, 500, "Error 64 in line 500", ""},
      {52, 400, "Error 52 in line 400", ""},
      {5, -1, "Error 5 in line-1", ""},
  };
  for (Case c : cases) {
    Keys("x<Enter>");
    // The old value of key must be replaced, not kept or added to.
    Text file = "AB?.DAT", title = "TITLE", enter = "\r", esc = "\x1B", key = "old";
    ErrorScreen(c.error, c.line, file, title, enter, esc, key);
    EXPECT_EQ(key, "\r");  // the x before it was read and ignored
    EXPECT_EQ(Screen(13, CentreColumn(c.first.size()), static_cast<int>(c.first.size())), c.first);
    // Trimmed keeps the blanks on the left, so this checks the column as well as the text.
    EXPECT_EQ(Trimmed(15),
              c.second.empty() ? Text() : Text(CentreColumn(c.second.size()) - 1, ' ') + c.second)
        << c.error;
    EXPECT_EQ(Screen(25, 21, 37), "<Enter>=Retry,   <Esc>=Return to Menu");
    // One tone means the warning beep; the error beep would give two.
    EXPECT_EQ(Count("tone"), 1);
  }
}

// The screen has to close the recording before it reads the Esc, so the macro is idle and its file
// written once the call returns.
TEST_F(ScreensTest, ErrorScreenStopsARecording) {
  WriteHost("KST/USER1/REC.UTM", "01");
  Text name = "REC.UTM";
  Int kind = 1;
  MacroRecordStart(name, kind);
  Keys("<Esc>");
  Real error = 5, line = 20;
  Text file, title = "T", enter = "\r", esc = "\x1B", key;
  ErrorScreen(error, line, file, title, enter, esc, key);
  Int state = 0;
  EXPECT_EQ(GetSetMacroState(state), kMacroIdle);
  EXPECT_EQ(ReadHost("KST/USER1/REC.UTM").size(), 1050u);  // saved, without the Esc
}

// Two empty keys switch the filter off, so the first key read ends the wait.
TEST_F(ScreensTest, ErrorScreenWithoutKeysEndsOnAnyKey) {
  Keys("x");
  Real error = 5, line = 20;
  Text file, title = "T", none, alsoNone, key;
  ErrorScreen(error, line, file, title, none, alsoNone, key);
  EXPECT_EQ(key, "x");
}

TEST_F(ScreensTest, RecordErrorScreen) {
  Keys("a<Esc>");
  Real fileNumber = 3;
  Int opcode = 5, keyNumber = -1, status = 4;
  Text key = "ACME", file = "C:\\KST\\UTMCFILE.", title = "T", message, exitKey = "\x1B";
  RecordErrorScreen(fileNumber, opcode, keyNumber, key, file, title, message, status, exitKey);
  // The empty message was filled in by the call and handed back.
  EXPECT_EQ(message, "Cannot find Error Message File");
  EXPECT_EQ(Trimmed(10), Text(24, ' ') + "ERROR   = Cannot find Error Message File");
  EXPECT_EQ(Trimmed(12), Text(24, ' ') + "STAT%   = 4");
  EXPECT_EQ(Trimmed(13), Text(24, ' ') + "OPCODE% = 5");
  // The minus sign takes the place of the blank that Str gives the other numbers.
  EXPECT_EQ(Trimmed(14), Text(24, ' ') + "KYNUM%  =-1");
  EXPECT_EQ(Trimmed(15), Text(24, ' ') + "KY$     = ACME");
  EXPECT_EQ(Trimmed(16), Text(24, ' ') + "FILE$   = C:\\KST\\UTMCFILE.");
  EXPECT_EQ(Trimmed(17), Text(24, ' ') + "FS      = 3");
  EXPECT_EQ(Attr(10, 25), kReverse);
  // The label covers columns 25 to 33, so column 36 belongs to the value.
  EXPECT_EQ(Attr(10, 36), kNormal);
  EXPECT_EQ(Screen(25, 30, 20), "<Esc>=Return to Menu");

  // A given message is shown as it is; a playing macro goes on feeding the keys.
  Text macro = "q\x1B";
  // The q is not the exit key and must be dropped; the Esc after it ends the wait. This screen,
  // unlike ErrorScreen, does not stop macros.
  MacroPlayKeys(macro);
  message = "Own text";
  Text longKey(100, 'K');
  RecordErrorScreen(fileNumber, opcode, keyNumber, longKey, file, title, message, status, exitKey);
  EXPECT_EQ(Trimmed(10), Text(24, ' ') + "ERROR   = Own text");
  // From column 34 to 80 there is room for 47 characters: the blank and 46 of the 100 letters.
  EXPECT_EQ(Screen(15, 34, 47), " " + Text(46, 'K'));
  EXPECT_EQ(Trimmed(16),
            Text(24, ' ') + "FILE$   = C:\\KST\\UTMCFILE.");  // the key stays on its row

  // A status text longer than its row is shown whole: the row below it is free.
  message = "File opened in accelerated mode: access incomplete";
  Keys("<Esc>");
  RecordErrorScreen(fileNumber, opcode, keyNumber, key, file, title, message, status, exitKey);
  // The blank and the 50 characters of the message make 51, so 47 fit on row 10 and 4 run on into
  // row 11.
  EXPECT_EQ(Screen(10, 34, 47) + Screen(11, 1, 4), " " + message);
}

// Leaves both pushed and typed-ahead keys waiting, so that the flush has two sources to empty.
TEST_F(ScreensTest, Beeps) {
  Keys("<Ahead>ab</Ahead>c");
  Text queued = "q";
  Int value = 0;
  PushKeys(queued, value);
  WarningBeep();
  ErrorBeep();
  // The warning gives one tone and the error two, both of the error's lasting 100.
  EXPECT_EQ(Events(), (std::vector<std::string>{"tone 1000 120", "tone 600 100", "tone 300 100"}));
  Text key;
  GetKey(key);
  EXPECT_EQ(key, "c");  // the error beep flushed what was waiting
}

TEST(DateTextTest, ZeroFillDigitsFormatLongDateMonthName) {
  // A letter or a minus sign leaves the whole text as it was, blanks included. "007" has nothing
  // to fill.
  struct Fill {
    Text text, filled;
  } fills[] = {{" 12 ", "0012"}, {"1A", "1A"}, {"", ""}, {"007", "007"}, {" - 1", " - 1"}};
  for (Fill f : fills) {
    ZeroFillDigits(f.text);
    EXPECT_EQ(f.text, f.filled);
  }
  struct Date {
    Text date, text;
  } dates[] = {{"01-05-1991", "January 5, 1991"},
               {"12-31-2026", "December 31, 2026"},
               {"13-05-1991", "**ERROR** 5, 1991"}};
  for (Date d : dates) {
    Text result;
    FormatLongDate(d.date, result);
    EXPECT_EQ(result, d.text);
  }
  // 0 and 13 are the nearest values outside the valid months.
  for (Int month : {0, 13, -1}) {
    Text name;
    MonthName(month, name);
    EXPECT_EQ(name, "**ERROR**");
  }
  Int may = 5;
  Text name;
  MonthName(may, name);
  EXPECT_EQ(name, "May");
  // The screens build their texts on this format: a blank in place of a plus sign, and no zero
  // before the decimal point.
  EXPECT_EQ(basic::Str(-5.0), "-5");
  EXPECT_EQ(basic::Str(0.5), " .5");
  EXPECT_EQ(basic::Str(1210.0), " 1210");
}

}  // namespace
}  // namespace rtm
