// The frame of the utility programs through the launcher, with KTFRAME: the
// common settings along a chain in place, the status policy under injected
// record-manager statuses, the error trap, and the two list windows' keys.
#include "frame/frame.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/recman/engine.h"
#include "tests/support/headless_run.h"
#include "tests/support/record_files.h"

namespace kst::test {
namespace {

// The test file UTTEST. in the user's directory: records of 20 bytes, key 1-6.
void MakeTestFile(const Installation& kst) {
  MakeRecordFile(kst.Root() / "USER1" / "UTTEST", 20, {"1:6:string"}, {});
}

TEST(Frame, ChainInPlaceCarriesEveryCommonSetting) {
  Installation kst;
  MakeTestFile(kst);
  // A builds the settings and opens a slot; B starts in its place and, at its
  // exit, closes the slot that the record manager of its process never knew.
  RunResult r = kst.Run(
      "",
      SplitWords(
          "KTFRAME BUILD DATE=JAN0719XY01 RETRIES=3 DELAY=250 NOTE 0 R "
          "CONTEXT 12 OPEN 2 UTTEST. -1 OPEN 3 UTTEST. -2 DUMP A.BIN CHAIN + MAINT DUMP B.BIN"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::optional<frame::FrameCommon> a = frame::DecodeFrameCommon(kst.ReadFile("A.BIN"));
  std::optional<frame::FrameCommon> b = frame::DecodeFrameCommon(kst.ReadFile("B.BIN"));
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(*a == *b);
  EXPECT_EQ(a->processingDate, "01/07/00");
  EXPECT_EQ(a->lockRetryLimit, 3);
  EXPECT_EQ(a->lockDelay, 250);
  EXPECT_EQ(a->statusNote[0], "R");
  EXPECT_EQ(a->contextNumber, 12);
  EXPECT_EQ(a->rootDirectory, "\\KST");
  EXPECT_EQ(a->slots[0].directory, "C:");
  EXPECT_EQ(a->directoryPiece[1], "\\USER1");
  EXPECT_EQ(a->slots[2].directory, "C:\\KST\\USER1");
  EXPECT_EQ(a->slots[2].state, frame::slotstate::kOpen);
  EXPECT_EQ(a->slots[2].recordLength, 20);
  EXPECT_EQ(a->fieldExitKeys[11], std::string(1, '\x8D'));
  // Slot 3's buffer is the record of its field-buffer file UT03FLD.TMP.
  EXPECT_EQ(a->slots[3].state, frame::slotstate::kOpenFieldBuffer);
  EXPECT_EQ(a->slots[3].buffer, std::string(20, ' '));
  EXPECT_TRUE(std::filesystem::exists(kst.Root() / "USER1" / "UT03FLD.TMP"));
  EXPECT_EQ(r.Count("ktframe opened 2 length 20"), 1);
  EXPECT_EQ(r.last.Text(25, 1, 17), "RETURNING TO MENU") << r.last.Show();
  // In reverse, on the status line of "WAIT".
  EXPECT_EQ(r.last.Attr(25, 1), 0x70);
  EXPECT_EQ(r.last.Attr(25, 18), 0x0F);
  EXPECT_EQ(r.last.Text(25, 76, 4), "WAIT");
}

TEST(Frame, AProgramWithoutSettingsFromTheMenuAsksForTheMenu) {
  Installation kst;
  // No menu to go to: the run ends on the program's own line.
  std::filesystem::remove(kst.Root() / "KUSHELL.EXE");
  RunResult r = kst.Run("", SplitWords("KTFRAME MAINT DUMP B.BIN"));
  EXPECT_EQ(r.last.Row(1).substr(0, 54), "No settings came from the menu: returning to the menu.")
      << r.last.Show();
  EXPECT_NE(r.output.find("KUSHELL"), std::string::npos) << r.output;
  EXPECT_FALSE(std::filesystem::exists(kst.Root() / "B.BIN"));
}

TEST(Frame, SlotOpenedTwiceEndsOnTheRecordErrorScreen) {
  Installation kst;
  MakeTestFile(kst);
  RunResult r =
      kst.Run("<Dump:error><Esc>", SplitWords("KTFRAME BUILD OPEN 5 UTTEST. -1 OPEN 5 UTTEST. -1"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r["error"].Text(10, 25, 41), "ERROR   = File No. 5 in use prior to open")
      << r["error"].Show();
  EXPECT_EQ(r.Count("ktframe opened"), 1);
}

// The status policy, under statuses the record manager is made to give for the
// get equal on UTTEST.
struct PolicyCase {
  const char* name;
  const char* faults;
  const char* keys;  // "<Dump:shown>" where statusLine is to be seen
  int retries;
  const char* expectedEvent;  // "" when the program must not go on
  const char* statusLine = nullptr;
  int beeps = -1;  // -1: not counted
};

void PrintTo(const PolicyCase& c, std::ostream* os) {
  *os << c.name;
}

class FramePolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(FramePolicy, Statuses) {
  const PolicyCase& c = GetParam();
  Installation kst;
  MakeTestFile(kst);
  kst.Set("env.KST_RECMAN_FAULTS", c.faults);
  RunResult r = kst.Run(c.keys, SplitWords("KTFRAME BUILD RETRIES=" + std::to_string(c.retries) +
                                           " DELAY=100 OPEN 2 UTTEST. -1 GET 2 KEY1"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  if (*c.expectedEvent) {
    EXPECT_EQ(r.Count(c.expectedEvent), 1) << r.output;
  } else {
    EXPECT_EQ(r.Count("ktframe status"), 0) << r.output;
  }
  if (c.statusLine) {
    EXPECT_EQ(r["shown"].Text(25, 1, 77), c.statusLine) << r["shown"].Show();
  }
  if (c.beeps >= 0) {
    EXPECT_EQ(r.Count("tone"), c.beeps);
  }
}

constexpr const char* kLockLine =
    "LOCK ACTIVE                                 <Enter>=Retry,   <Esc>=Abort/Exit";
constexpr const char* kConflictLine =
    "UPDATE CONFLICT - Must Re-Inquire & Update                   <Enter>=Continue";

INSTANTIATE_TEST_SUITE_P(
    Frame, FramePolicy,
    ::testing::Values(
        // Three failures are absorbed by three automatic retries: no prompt.
        PolicyCase{"ThreeRetries", "op=5,file=UTTEST.,status=84,count=3", "", 3, "ktframe status 4",
                   nullptr, 0},
        // A fourth failure asks; other keys are dropped, Enter retries and the
        // record manager answers.
        PolicyCase{"LockEnter", "op=5,file=UTTEST.,status=84,count=4", "<Dump:shown>x<Enter>", 3,
                   "ktframe status 4", kLockLine, 1},
        PolicyCase{"LockEsc", "op=5,file=UTTEST.,status=85,count=9", "<Esc>", 3, ""},
        PolicyCase{"NoRetriesAsksAtOnce", "op=5,file=UTTEST.,status=84,count=1",
                   "<Dump:shown><Enter>", 0, "ktframe status 4", kLockLine, 1},
        // The conflict takes Enter alone, and the caller receives 0.
        PolicyCase{"Conflict", "op=5,file=UTTEST.,status=80,count=1", "<Dump:shown>x<Esc><Enter>",
                   3, "ktframe status 0 conflict", kConflictLine, 1},
        PolicyCase{"Unlisted", "op=5,file=UTTEST.,status=22", "<Esc>", 3, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Frame, LostServerWaitsForEscAndEnds) {
  Installation kst;
  MakeTestFile(kst);
  kst.Set("env.KST_RECMAN_FAULTS", "op=5,file=UTTEST.,status=91");
  RunResult r =
      kst.Run("<Enter>x<Dump:gone><Esc>", SplitWords("KTFRAME BUILD OPEN 2 UTTEST. -1 GET 2 K"));
  EXPECT_EQ(r["gone"].Text(13, 29, 23), "Server no longer active") << r["gone"].Show();
  EXPECT_NE(r["gone"].Row(25).find("<Esc>=Return to Dos"), std::string::npos);
  EXPECT_EQ(r.Count("ktframe status"), 0);
  // The start-up program's form: the suite goes on with KUSTART.
  EXPECT_NE(r.output.find("Type KST to continue with KUSTART."), std::string::npos) << r.output;
}

TEST(Frame, UnlistedStatusShowsTheRecordErrorScreenWithItsNote) {
  Installation kst;
  MakeTestFile(kst);
  kst.Set("env.KST_RECMAN_FAULTS", "op=5,file=UTTEST.,status=22");
  RunResult r =
      kst.Run("<Dump:error><Esc>", SplitWords("KTFRAME BUILD NOTE 22 BUFFER_TOO_SHORT OPEN 2 "
                                              "UTTEST. -1 GET 2 K"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Screen& s = r["error"];
  EXPECT_EQ(s.Text(10, 25, 26), "ERROR   = BUFFER TOO SHORT") << s.Show();
  EXPECT_EQ(s.Text(12, 25, 12), "STAT%   = 22");
  EXPECT_EQ(s.Text(16, 25, 17), "FILE$   = UTTEST.");
  EXPECT_EQ(r.last.Text(25, 1, 17), "RETURNING TO MENU");
}

TEST(Frame, AFailingStepShowsTheErrorScreenAndEnterRunsItAgain) {
  Installation kst;
  kst.WriteFile("SRC.TXT", "text");
  kst.Set("env.KST_COPY_FAIL", "1");
  RunResult r = kst.Run("<Dump:error><Enter>",
                        SplitWords("KTFRAME BUILD COPY C:\\KST\\SRC.TXT C:\\KST\\DST.TXT"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r["error"].Text(13, 29, 21), "Error 75 in line 1210") << r["error"].Show();
  EXPECT_EQ(r.Count("ktframe copied"), 1);
  EXPECT_EQ(kst.ReadFile("DST.TXT"), "text");
}

TEST(Frame, AnExitWhoseOwnStepFailsGoesOnToItsEnd) {
  Installation kst;
  // The set-directory of the exit fails: its record error screen leaves
  // through the exit again, which goes on with the chain instead of starting over.
  kst.Set("env.KST_RECMAN_FAULTS", "op=17,file=*,status=35");
  RunResult r = kst.Run("<Dump:error><Esc>", SplitWords("KTFRAME BUILD"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r["error"].Text(12, 25, 12), "STAT%   = 35") << r["error"].Show();
  EXPECT_EQ(r["error"].Text(13, 25, 12), "OPCODE% = 17");
  EXPECT_EQ(r.Count("tone"), 1);  // one error screen, and the chain to the next program
}

TEST(Frame, AccessDeniedWaitsForEnter) {
  Installation kst;
  RunResult r = kst.Run("x<Dump:denied><Esc><Enter>", SplitWords("KTFRAME BUILD DENIED"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r["denied"].Row(25).find("Access Denied  -  Press <Enter> to continue"),
            std::string::npos)
      << r["denied"].Show();
  EXPECT_EQ(r.Count("ktframe denied"), 1);
  EXPECT_EQ(r.Count("tone"), 1);
}

TEST(Frame, TheShellLeavesThroughTheLauncherToTheStartProgram) {
  Installation kst;
  // Without the start program the launcher stops at the request, on the screen the shell left.
  std::filesystem::remove(kst.Root() / "KUSTART.EXE");
  RunResult r = kst.Run("", SplitWords("KTFRAME SHELL"));
  EXPECT_EQ(r.last.Text(25, 1, 20), "TRANSFERRING CONTROL") << r.last.Show();
  EXPECT_NE(r.output.find("KUSTART"), std::string::npos) << r.output;
}

// Two workstations on the same file: the first holds the record; the second
// retries, asks, and gets the record once the first has let it go (the hot
// key F10 of the second waits for that).
TEST(Frame, LockRetryBetweenTwoWorkstations) {
  Installation first, second;
  MakeTestFile(first);
  second.Set("drive.C", first.DriveC().string());
  RunResult holder;
  std::thread one([&] {
    holder = first.Run("", SplitWords("KTFRAME BUILD OPEN 2 UTTEST. -1 INSERT 2 KEY1 HOLD 2 KEY1 "
                                      "SIGNAL LOCKED WAITFILE ASKED UNLOCK 2 SIGNAL FREED"));
  });
  RunResult waiter = second.Run(
      "<Dump:lock><F10><Enter>",
      SplitWords("KTFRAME BUILD RETRIES=2 DELAY=10 HOTKEY 1 0044 KTFRAME_WAITFOR_ASKED_FREED "
                 "WAITFILE LOCKED OPEN 2 UTTEST. -1 HOLD 2 KEY1"));
  one.join();
  ASSERT_EQ(holder.exitCode, 0) << holder.output;
  ASSERT_EQ(waiter.exitCode, 0) << waiter.output;
  EXPECT_EQ(holder.Count("ktframe held 0"), 1);
  EXPECT_EQ(waiter["lock"].Text(25, 1, 11), "LOCK ACTIVE") << waiter["lock"].Show();
  EXPECT_EQ(waiter.Count("ktframe held 0"), 1) << waiter.output;
}

// The list windows: the logged result and the warning beeps (tones).
struct ListCase {
  const char* name;
  const char* action;
  const char* keys;
  const char* result;
  int beeps;
};

void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name;
}

class FrameLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(FrameLists, Keys) {
  const ListCase& c = GetParam();
  Installation kst;
  RunResult r = kst.Run(c.keys, SplitWords(std::string("KTFRAME BUILD ") + c.action));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.Count(c.result), 1) << r.output;
  EXPECT_EQ(r.Count("tone"), c.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Frame, FrameLists,
    ::testing::Values(
        ListCase{"ShortDownWraps", "LIST 3", "<Down><Down><Down><Enter>",
                 "ktframe list first 1 line 1 enter 1", 0},
        ListCase{"ShortUpBeeps", "LIST 3", "<Up><Enter>", "ktframe list first 1 line 1 enter 1", 1},
        ListCase{"ShortPgDnBeeps", "LIST 3", "<PgDn><End><Enter>",
                 "ktframe list first 1 line 3 enter 1", 1},
        ListCase{"EscNotAllowed", "LIST 3 NOESC", "<Esc><Down><Enter>",
                 "ktframe list first 1 line 2 enter 1", 0},
        ListCase{"Esc", "LIST 3", "<Down><Esc>", "ktframe list first 1 line 2 enter 0", 0},
        ListCase{"LongPagesStayFull", "LIST 25", "<PgDn><PgDn><PgDn><Enter>",
                 "ktframe list first 16 line 1 enter 1", 0},
        ListCase{"LongLastDownBeeps", "LIST 25", "<End><End><Down><Enter>",
                 "ktframe list first 16 line 10 enter 1", 1},
        ListCase{"LongScrollsByOne", "LIST 25", "<End><Down><Down><Up><Enter>",
                 "ktframe list first 3 line 9 enter 1", 0},
        ListCase{"LongHomeTwiceThenBeep", "LIST 25", "<PgDn><Down><Home><Home><Home><Enter>",
                 "ktframe list first 1 line 1 enter 1", 1},
        ListCase{"LongPgUp", "LIST 25", "<PgDn><PgDn><PgUp><PgUp><PgUp><Enter>",
                 "ktframe list first 1 line 1 enter 1", 1},
        ListCase{"LetterOnShownLines", "LIST 25", "cab<Enter>",
                 "ktframe list first 1 line 2 enter 1", 0},
        ListCase{"PickWraps", "PICK 3", "<Up><Enter>", "ktframe pick 3 escaped 0", 0},
        ListCase{"PickDownWraps", "PICK 3", "<End><Down><Enter>", "ktframe pick 1 escaped 0", 0},
        ListCase{"PickLetter", "PICK 3", "cB<Enter>", "ktframe pick 2 escaped 0", 0},
        ListCase{"PickEsc", "PICK 3", "<Down><Esc>", "ktframe pick 2 escaped 1", 0},
        ListCase{"PickEscNotAllowed", "PICK 3 NOESC", "<Esc><Enter>", "ktframe pick 1 escaped 0",
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Frame, ScrollingListShowsItsPagesAndTheMoreMarker) {
  Installation kst;
  RunResult r = kst.Run("<Dump:first><PgDn><Dump:second><PgDn><Dump:last><Enter>",
                        SplitWords("KTFRAME BUILD COLOURS=0701000F0C0E09 LIST 25"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Ten lines from row 10; the window's text column is 29 + 1.
  const Screen& first = r["first"];
  EXPECT_EQ(first.Text(10, 30, 22), "\x10     A ENTRY 01     \x11") << first.Show();
  // The bar: its pointers in the flash colour, the entry in the high colour;
  // the other lines in reverse (normal 7 on 1, high 15, flash 12).
  EXPECT_EQ(first.Attr(10, 30), 0x1C);
  EXPECT_EQ(first.Attr(10, 31), 0x1F);
  EXPECT_EQ(first.Attr(10, 51), 0x1C);
  EXPECT_EQ(first.Attr(11, 31), 0x71);
  // The pick window beside at column 8, its bar the same way.
  EXPECT_EQ(first.Text(15, 9, 6), "\x10 UT \x11");
  EXPECT_EQ(first.Attr(15, 9), 0x1C);
  EXPECT_EQ(first.Attr(15, 11), 0x1F);
  EXPECT_EQ(first.Attr(16, 11), 0x71);
  EXPECT_EQ(first.Text(19, 29, 22), "       J ENTRY 10     ");
  EXPECT_EQ(first.Text(20, 44, 8), "\xB5More \x19\xC6");
  EXPECT_EQ(first.Text(2, 1, 80).find("LIST TEST") != std::string::npos, true);
  EXPECT_EQ(first.Text(8, 29, 22), "         CHOOSE       ");
  EXPECT_EQ(r["second"].Text(10, 36, 10), "J ENTRY 10");
  EXPECT_EQ(r["second"].Text(20, 44, 8), "\xB5More \x12\xC6");
  EXPECT_EQ(r["last"].Text(10, 36, 10), "P ENTRY 16");
  EXPECT_EQ(r["last"].Text(19, 36, 10), "Y ENTRY 25");
  EXPECT_EQ(r["last"].Text(20, 44, 8), "\xB5More \x18\xC6");
}

}  // namespace
}  // namespace kst::test
