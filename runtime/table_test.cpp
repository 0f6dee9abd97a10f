// The routine table as programs call it: reals of any value reach the routines
// within the 16-bit range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "runtime/rtm_table.h"
#include "runtime/workstation_fixture.h"

extern "C" const rtm::RtmExportTable KstRtmExportTable;

namespace rtm {
namespace {

const RtmExportTable& Table() {
  return KstRtmExportTable;
}

// Each value lies outside the 16-bit range or is no number. 1e9 would still fit a 32-bit integer
// and 1e18 a 64-bit one, so a conversion through a wider type does not hide a missing range check.
// The order matters to ErrorScreensTakeAnyReal, which looks at the screen after the last value.
const std::vector<Real> kWild = {std::numeric_limits<Real>::quiet_NaN(),
                                 std::numeric_limits<Real>::infinity(),
                                 -std::numeric_limits<Real>::infinity(),
                                 1e300,
                                 -1e300,
                                 1e18,
                                 1e9};

class TableReals : public testing::Workstation {};

TEST_F(TableReals, DrawBoxAndStatusLineTakeAnyReal) {
  for (Real wild : kWild) {
    // The arguments are variables, fresh for each value, because the routines write back through
    // them.
    Real row = wild, column = wild, width = wild, height = wild;
    Table().DrawBox(row, column, width, height);
    Real one = 1;
    Table().DrawBox(one, one, width, height);
    // NaN needs its own branch: std::clamp would hand it back, and NaN equals nothing, itself
    // included. The other values stop at the nearer limit, so 1e9 gives 32767 and -1e300 gives
    // -32768.
    EXPECT_EQ(width, std::isnan(wild) ? 0 : std::clamp(wild, -32768.0, 32767.0));
    Real mode = wild;
    Text message = "Hello";
    Table().ShowStatusLine(mode, message);
    EXPECT_EQ(mode, 0);  // what the routine writes still reaches the caller
  }
}

TEST_F(TableReals, FieldEntryAndFieldKeysTakeAnyReal) {
  for (Real wild : kWild) {
    Keys("x<Enter>");
    Real row = wild, column = wild, length = 5, blink = wild, centre = wild, reverse = wild,
         header = 0, context = wild;
    Text prompt = "Name: ", defaultText, title = "T", result, key;
    ExitKeyTable exitKeys;
    Text accept = "\r", restore = "\x1B";
    Table().FieldEntry(row, column, prompt, length, blink, centre, reverse, header, defaultText,
                       title, context, exitKeys, accept, restore, result, key);
    EXPECT_EQ(key, "\r") << wild;
    Keys("<Enter>");
    length = wild;  // a field of any length (no key is read at 0)
    Table().FieldEntry(row, column, prompt, length, blink, centre, reverse, header, defaultText,
                       title, context, exitKeys, accept, restore, result, key);
    EXPECT_EQ(length, 0);  // as the routine leaves it
    // Keys restarts the script, so an <Enter> that the zero-length field left unread cannot reach
    // GetFieldKey.
    Keys("a");
    Real numeric = wild, extraScan = wild, altFlag = wild;
    Table().GetFieldKey(numeric, extraScan, context, altFlag, key);
    EXPECT_EQ(key, "a") << wild;
  }
  // Out of range is as 0: the prompt goes to row 13.
  Keys("<Enter>");
  // NaN stands for the whole set here, and an ordinary column and length leave the row as the one
  // value under test.
  Real row = std::numeric_limits<Real>::quiet_NaN(), column = 1, length = 5, none = 0;
  Text prompt = "Code: ", defaultText, title, result, key, accept = "\r", restore = "\x1B";
  ExitKeyTable exitKeys;
  Table().FieldEntry(row, column, prompt, length, none, none, none, none, defaultText, title, none,
                     exitKeys, accept, restore, result, key);
  EXPECT_EQ(Screen(13, 1, 6), "Code: ");
}

TEST_F(TableReals, ErrorScreensTakeAnyReal) {
  for (Real wild : kWild) {
    Keys("<Enter>");
    Real error = wild, line = wild;
    Text file = "F", title = "T", key1 = "\r", key2 = "\x1B", keyOut;
    Table().ErrorScreen(error, line, file, title, key1, key2, keyOut);
    EXPECT_EQ(keyOut, "\r");
    Keys("<Esc>");
    Real fileNumber = wild;
    Int opcode = 0, keyNumber = 0, status = 4;
    Text key, message, exitKey = "\x1B";
    Table().RecordErrorScreen(fileNumber, opcode, keyNumber, key, file, title, message, status,
                              exitKey);
  }
  // The screen still shows the last pass, whose value 1e9 was cut to 32767. With a negative value
  // at the end of kWild this text would be -32768 and the search would fail.
  EXPECT_NE(Screen(17, 25, 20).find("32767"), Text::npos) << Screen(17, 25, 20);
}

}  // namespace
}  // namespace rtm
