/*
 * Checks the order of the key sources, the hot keys, the clock, the delay and the cursor against a
 * scripted session. Keys supplies the keyboard, PushKeys the queue and MacroPlayKeys the macro,
 * and Next fetches through GetKey what a program would see. Settings that a program loads at its
 * start are tested by changing the environment block and calling Start again. The clock tests fix
 * the time first, so their results do not depend on the real one.
 */
#include "runtime/keys.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "runtime/console.h"
#include "runtime/macros.h"
#include "runtime/workstation_fixture.h"

namespace rtm {
namespace {

namespace block = plat::block;

// The length is given because the text begins with a NUL, at which a plain C string would end.
const Text kF1("\0;", 2), kF10("\0D", 2);

class KeysTest : public testing::Workstation {
 protected:
  Text Next() {
    Text key;
    GetKey(key);
    return key;
  }
  // The file is written first with just its two leading characters; recording itself goes to the
  // macro area in the block.
  void Record() {
    Text name = "KEYS.UTM";
    Int kind = 1;
    WriteHost("KST/USER1/KEYS.UTM", "01");
    MacroRecordStart(name, kind);
  }
  // Reads as many bytes of the key buffer as the area's count says are recorded so far.
  static Text Recorded() {
    return BlockBytes(testing::kMacroArea + macro::kKeyBuffer.offset,
                      Word(testing::kMacroArea + macro::kCount.offset));
  }
};

TEST_F(KeysTest, TypeAheadThenMacroThenKeyboard) {
  Keys("K");
  Text queued = "T" + kF1, macro = "M";
  Int value = 9;
  PushKeys(queued, value);
  EXPECT_EQ(value, 0);
  MacroPlayKeys(macro);
  EXPECT_EQ(Next(), "T");
  EXPECT_EQ(Next(), kF1);  // NUL and its scan code come as one key
  EXPECT_EQ(Next(), "M");
  EXPECT_EQ(Next(), "K");
}

// The a is read past the queued Q. The flush then drops both Q and the waiting b, so c, typed
// later, is the next key.
TEST_F(KeysTest, FlushKeysEmptiesTheQueueAndReadKeyNoWaitSkipsIt) {
  Keys("<Ahead>ab</Ahead>c");
  Text queued = "Q";
  Int value = 0;
  PushKeys(queued, value);
  Text key;
  ReadKeyNoWait(key);
  EXPECT_EQ(key, "a");
  FlushKeys();
  EXPECT_EQ(Next(), "c");
}

// F10 and Z run their commands while a recording is on, and a and b alone are returned and
// recorded. Start then shows that the block keeps the hot keys for a following program.
TEST_F(KeysTest, HotKeysRunTheirCommandAndAreNeitherReturnedNorRecorded) {
  Int one = 1, two = 2;
  Text key1 = kF10, command1 = "NOPROG1", key2 = "Z", command2 = "NOPROG2";
  SetHotKey(one, key1, command1);
  SetHotKey(two, key2, command2);
  EXPECT_EQ(BlockBytes(block::kHotKey1.offset, 2), kF10);
  EXPECT_EQ(BlockBytes(block::kHotKey1Command.offset, 8), Text("NOPROG1\0", 8));
  EXPECT_EQ(BlockBytes(block::kHotKey2.offset, 2), Text("Z\0", 2));
  EXPECT_EQ(BlockBytes(block::kHotKey2Command.offset, 8), Text("NOPROG2\0", 8));
  Record();
  Keys("<F10>aZb");
  EXPECT_EQ(Next(), "a");
  EXPECT_EQ(Next(), "b");
  EXPECT_EQ(Recorded(), "ab");
  EXPECT_EQ(Count("command NOPROG1"), 1);
  EXPECT_EQ(Count("command NOPROG2"), 1);

  // The next program loads them from the block.
  Start();
  Keys("Zc");
  EXPECT_EQ(Next(), "c");
  EXPECT_EQ(Count("command NOPROG2"), 1);
}

TEST_F(KeysTest, HotKeyOfTwoNulsNeverMatches) {
  // Sets a command but leaves the key field as it is, so that a wrong match would show up as a
  // recorded command.
  PutText(block::kHotKey1Command.offset, "NOPROG");
  Start();
  Keys("<F1>x");
  EXPECT_EQ(Next(), kF1);
  EXPECT_EQ(Next(), "x");
  EXPECT_EQ(Count("command"), 0);
}

// Compares a stretch of the block wider than the hot-key fields, which also catches a write beside
// them.
TEST_F(KeysTest, SetHotKeyThreeDoesNothing) {
  // The hot-key fields and their neighbours on both sides.
  const int from = block::kSystemId.offset, to = block::kScreenTitle.End();
  Text before = BlockBytes(from, to - from);
  Int three = 3;
  Text key = "x", command = "NOPROG";
  SetHotKey(three, key, command);
  EXPECT_EQ(BlockBytes(from, to - from), before);
  Keys("x");
  EXPECT_EQ(Next(), "x");
  EXPECT_EQ(Count("command"), 0);
}

TEST_F(KeysTest, ClockTexts) {
  struct Case {
    int hour, minute;
    Text shown;
  } cases[] = {
      {0, 7, "12:07am"},   {12, 30, "12:30pm"}, {13, 5, " 1:05pm"},
      {11, 59, "11:59am"}, {23, 0, "11:00pm"},
  };
  for (const Case& c : cases) {
    plat::clock::Fix({1991, 1, 5, c.hour, c.minute, 0, 0});
    Int attribute = 0x1E, row = 3, column = 70, here = 10, there = 20;
    // An unusual colour and position are set first, to show that ShowClock puts both back.
    SetAttribute(attribute);
    SetPosition(here, there);
    int before = CurrentCellOffset();
    ShowClock(row, column);
    EXPECT_EQ(Screen(3, 70, 7), c.shown);
    EXPECT_EQ(Attr(3, 70), 0x07);
    EXPECT_EQ(Attr(3, 72), 0x87);  // the colon blinks
    EXPECT_EQ(Attr(3, 73), 0x07);
    Int now = 0;
    GetAttribute(now);
    EXPECT_EQ(now, 0x1E);
    EXPECT_EQ(CurrentCellOffset(), before);
  }
}

TEST_F(KeysTest, ClockRunsWhileAKeyIsAwaited) {
  plat::clock::Fix({1991, 1, 5, 9, 41, 0, 0});
  Int row = 1, column = 74;
  ClockOn(row, column);
  Keys("a");
  EXPECT_EQ(Next(), "a");
  EXPECT_EQ(Screen(1, 74, 7), " 9:41am");
}

// The half second is measured on the session's own timer, with about a hundredth allowed for its
// steps; zero and negative counts add nothing.
TEST_F(KeysTest, DelayTenthsWaitsOnTheSessionClock) {
  plat::clock::Fix({1991, 1, 5, 10, 0, 0, 0});
  double start = plat::clock::Timer();
  Int n = 5;
  DelayTenths(n);
  EXPECT_NEAR(plat::clock::Timer() - start, 0.5, 0.011);
  n = 0;
  DelayTenths(n);
  n = -3;
  DelayTenths(n);
  EXPECT_NEAR(plat::clock::Timer() - start, 0.5, 0.011);

  // Started just before midnight, it ends when the timer wraps.
  plat::clock::Fix({1991, 1, 5, 23, 59, 59, 90});
  // A full second from 23:59:59.90 would end at 0.90 past midnight. The wrap ends the wait early,
  // hence the limit of 0.20.
  n = 10;
  DelayTenths(n);
  plat::clock::DateTime now = plat::clock::Now();
  EXPECT_EQ(now.hour, 0);
  EXPECT_LT(now.second * 100 + now.hundredths, 20);
}

// The shape comes from the block at Start. Row 5, column 10 is stored counted from 0, as column 9
// in the first byte and row 4 in the second.
TEST_F(KeysTest, CursorOnAndOff) {
  Block(block::kCursorStart.offset) = 12;
  Block(block::kCursorEnd.offset) = 13;
  Start();
  Int row = 5, column = 10;
  CursorOn(row, column);
  EXPECT_EQ(plat::Byte(plat::bios::kCursorPosition), 9);
  EXPECT_EQ(plat::Byte(plat::bios::kCursorPosition + 1), 4);
  EXPECT_EQ(plat::Byte(plat::bios::kCursorStartLine), 12);
  EXPECT_EQ(plat::Byte(plat::bios::kCursorEndLine), 13);
  CursorOff();
  EXPECT_NE(plat::Byte(plat::bios::kCursorStartLine) & 0x20, 0);
}

}  // namespace
}  // namespace rtm
