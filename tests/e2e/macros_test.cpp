// The macro recorder KURECORD and the macro player KUPLAY end to end: KTMACRO
// stands in for the menu shell (it leaves the block as the shell would and
// asks the launcher for the macro program, returning to KTMACRO) and for the
// program that runs next, which records or plays.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/bytes.h"
#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

// The block as the menu shell leaves it: system id, hot keys, data drives.
const std::string kShell =
    "KTMACRO SYSID UT HOTKEY 1 09 KTLAUNCH_HELP_NONE DRIVES " + std::string(28, 'C') + " ";
// Some tests cut these strings by position: substr(8) drops "KTMACRO " and substr(17) drops
// "KTMACRO SYSID UT ", so a change to the start of kShell must change those numbers too. The
// closing "+ " lets a test append the next program's commands directly.
const std::string kRecorder = kShell + "LAUNCH KURECORD/T_/P + ";
// Built from kShell during start-up, so it has to stay below it in this file.
const std::string kPlayer = kShell + "LAUNCH KUPLAY/T_/P + ";
// Text attributes: the low four bits are the foreground and the bits above them the background, so
// these are 7 and 15 on 0.
constexpr uint8_t kZoom = 0x07, kHigh = 0x0F;

// Picks the events that start with "ktmacro <what> " and returns what follows, in the order
// logged. The 9 is "ktmacro " plus the space after the word: for "key" the cut is at 12, and
// "ktmacro key 61" gives "61".
std::vector<std::string> Logged(const RunResult& r, const std::string& what) {
  std::vector<std::string> found;
  for (const std::string& e : r.events)
    if (e.rfind("ktmacro " + what + " ", 0) == 0) found.push_back(e.substr(9 + what.size()));
  return found;
}

// Record 1 of a macro file as the recorder and the engine write it.
std::string MacroFile(const std::string& description, const std::string& keys) {
  // The layout is 2 bytes of "01", 40 of description, 2 of count, 6 blanks and 1000 of data, 1050
  // in all. The count therefore lies at offsets 42 and 43 and the keys begin at 50. It is taken
  // before the padding, so blanks after the last key are not counted.
  std::string d = description;
  d.resize(40, ' ');
  std::string data = keys;
  data.resize(1000, ' ');
  return "01" + d + Word(static_cast<int>(keys.size())) + std::string(6, ' ') + data;
}

// True when some row of the screen holds the text.
bool Shows(const Screen& screen, const std::string& text) {
  // Rows count from 1. The text must lie within one row; a message broken over two is not found.
  for (int row = 1; row <= 25; ++row)
    if (screen.Row(row).find(text) != std::string::npos) return true;
  return false;
}

// Reads the count low byte first, so 2C 01 is 300; -1 means the file ends before the count does.
// The casts to uint8_t matter where char is signed: a byte of 80 or more would otherwise be
// negative and spoil the bits above it.
int KeyCount(const std::string& file) {
  return file.size() < 44 ? -1
                          : static_cast<uint8_t>(file[42]) | static_cast<uint8_t>(file[43]) << 8;
}

// GoogleTest builds a new fixture for each test, so no macro file passes from one test to another.
// Rounds of a loop inside one test do share kst_ unless they make an Installation of their own.
class Macros : public testing::Test {
 protected:
  // The .keep files are there for their directories: USER1 takes user macros and RESOURCE global
  // ones. A test that counts the files of USER1 has to leave .keep out.
  void SetUp() override {
    kst_.WriteFile("USER1/.keep", "");
    kst_.WriteFile("RESOURCE/.keep", "");
  }
  // Uses EXPECT because ASSERT cannot stand in a function that returns a value. After a failed run
  // the caller still gets the result and goes on to its own checks.
  RunResult Run(const std::string& keys, const std::string& programs) {
    RunResult r = kst_.Run(keys, SplitWords(programs));
    EXPECT_EQ(r.exitCode, 0) << r.output << r.last.Show();
    EXPECT_EQ(r.Count("ktmacro failed"), 0) << r.output;
    return r;
  }
  bool Exists(const std::string& file) const { return std::filesystem::exists(kst_.Root() / file); }
  // One beep is two "tone " events; the division drops an odd one.
  static int Beeps(const RunResult& r) { return r.Count("tone ") / 2; }

  Installation kst_;
};

// --- the recorder -------------------------------------------------------------------

TEST_F(Macros, NewMacroIsRecordedByTheNextProgramAndSavedByCtrlQ) {
  // <Enter> on the first row opens the edit screen, and two more go from the description past the
  // type to the file name. The keys after the first <F1> are for the next program. Its READ 4 gets
  // a, F1, b and c, because the engine takes Ctrl-Q for itself.
  RunResult r =
      Run("<Dump:list><Enter><Dump:edit>Weekly<Enter><Enter>WEEK<F1>"
          "a<F1>b<Dump:recording><Ctrl-Q><Dump:saved>c",
          kRecorder + "AREA READ 4 AREA");
  const Screen& list = r["list"];
  // Nothing on file: "Make New Macro" and the separator, centred, in the zoom colours.
  EXPECT_EQ(list.Text(11, 10, 62), "Macro Description                           Filename  Type    ")
      << list.Show();
  // The items start on row 13, so the separator is on 14 and the first macro on file would be on
  // 15.
  EXPECT_EQ(list.Text(13, 10, 14), "Make New Macro") << list.Show();
  EXPECT_EQ(list.Text(14, 10, 63), Repeat(196, 63));
  EXPECT_EQ(list.Text(15, 7, 1), "\xC8");
  EXPECT_EQ(list.Row(25),
            " Macro Recorder: Select item from bounce menu and press <Enter>, <Esc>=Cancel   ");
  EXPECT_EQ(list.Attr(25, 1), kZoom);
  EXPECT_EQ(list.Text(3, 70, 7), " 9:00am");  // the clock of "/T"

  const Screen& edit = r["edit"];
  EXPECT_EQ(edit.Text(9, 9, 27), "\xC9 Kestrane Macro Recorder \xCD") << edit.Show();
  EXPECT_EQ(edit.Text(11, 12, 13), "Description: ");
  EXPECT_EQ(edit.Text(12, 12, 17), "Macro type:  User");
  EXPECT_EQ(edit.Text(13, 12, 13), "File name:   ");
  EXPECT_EQ(edit.Text(15, 30, 23), "F1=Process \xB3 Esc=Cancel");  // no Alt-D for a new one
  EXPECT_EQ(edit.Row(25).substr(0, 16), " Macro Recorder ");

  // The engine armed: name, user kind, recording, status field 25 wide at
  // (2, 3), the stop key Ctrl-Q; idle after Ctrl-Q.
  EXPECT_EQ(Logged(r, "area"),
            (std::vector<std::string>{"WEEK.UTM 1 2 0 25 2 3 11FFFF 000000 0 0",
                                      "WEEK.UTM 1 0 4 25 2 3 11FFFF 000000 0 0"}));
  // A plain key is logged as one byte, an extended key as 00 and its scan code: F1 is 003B.
  EXPECT_EQ(Logged(r, "key"), (std::vector<std::string>{"61", "003B", "62", "63"}));
  const Screen& recording = r["recording"];
  // The figure counts bytes, not keys: a and b take one each and F1 two, which makes 4.
  EXPECT_EQ(recording.Text(2, 3, 25), " Ctrl-Q=Quit Record: 4   ") << recording.Show();
  EXPECT_EQ(recording.Attr(2, 3), kHigh);
  EXPECT_EQ(r["saved"].Text(2, 3, 25), " Recorder Off            ");

  // The length 4 is needed because the string holds a zero byte, at which a plain literal would
  // end. Zero and ';' (3B) are F1. The c came after the stop key and is not in the file.
  EXPECT_EQ(kst_.ReadFile("USER1/WEEK.UTM"), MacroFile("Weekly", std::string("a\0;b", 4)));
}

TEST_F(Macros, ARecordingInProgressIsSavedBeforeANewOneStarts) {
  // OLD records "x" in KTMACRO and the keys typed in the recorder; NEW then
  // records "y".
  RunResult r = Run("x<Enter>New<Up>NEW<F1>y<Ctrl-Q>z",
                    "KTMACRO RECORD OLD.UTM READ 1 " + kRecorder.substr(8) + "READ 2");
  // The first <Enter>, which picks "Make New Macro", is itself recorded, hence the carriage return
  // after x. How many more keys of the recorder reach OLD is left open; the count only has to
  // exceed 1.
  std::string old = kst_.ReadFile("USER1/OLD.UTM");
  // Stops the test on a short file, since substr(50, 2) throws when the string ends before offset
  // 50.
  ASSERT_EQ(old.size(), 1050u);
  EXPECT_GT(KeyCount(old), 1);
  EXPECT_EQ(old.substr(50, 2), "x\r");
  EXPECT_EQ(kst_.ReadFile("USER1/NEW.UTM"), MacroFile("New", "y"));
}

TEST_F(Macros, TheSeparatorBeepsAndAltDDoesNothingForANewMacro) {
  RunResult r = Run("<Down><Enter><Dump:again><Up><Enter><Alt-D>Desc<Dump:edit><Esc><Esc>",
                    kRecorder + "STATE");
  // The list reopens on the separator.
  EXPECT_EQ(r["again"].Attr(14, 9), kHigh) << r["again"].Show();
  EXPECT_EQ(r["again"].Attr(13, 9), kZoom);
  EXPECT_EQ(r["edit"].Text(11, 25, 4), "Desc") << r["edit"].Show();
  // The single beep is the separator's. Alt-D is silent and leaves the edit screen open, as
  // "Desc", typed after it, still lands in the description.
  EXPECT_EQ(Beeps(r), 1);
}

TEST_F(Macros, ATypedFileNameIsOneToEightDosNameCharacters) {
  for (const char* name : {"*", "A?", "..", "A\\B", "A.B", "A B", "CON"}) {
    SCOPED_TRACE(name);
    // <Up> from the description wraps round to the file name, the last field. The three <Esc>
    // close the message, the edit screen and the list in turn.
    RunResult r = Run(std::string("<Enter>Bad<Up>") + name + "<F1><Dump:refused><Esc><Esc><Esc>",
                      kRecorder + "STATE");
    EXPECT_EQ(r["refused"].Text(11, 15, 17), "Invalid file name") << r["refused"].Show();
    EXPECT_EQ(Logged(r, "state"), (std::vector<std::string>{"0"}));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kst_.Root() / "USER1"))
      files += entry.path().filename() != ".keep";
    // The rounds share one directory, so a file left by one name would fail the later rounds as
    // well.
    EXPECT_EQ(files, 0);
  }
  // A name of eight DOS name characters is taken.
  Run("<Enter>Good<Up>A$_~-9Z!<F1><Ctrl-Q>", kRecorder + "READ 0 STATE");
  EXPECT_TRUE(Exists("USER1/A$_~-9Z!.UTM"));
}

// An existing user macro WEEK, "Weekly", with the keys "ab": the list's third row.
class ExistingMacro : public Macros {
 protected:
  // The base SetUp has to be called by hand, as an override replaces it.
  void SetUp() override {
    Macros::SetUp();
    kst_.WriteFile("USER1/WEEK.UTM", week_);
  }
  // Two <Down> pass "Make New Macro" and the separator and reach WEEK on row 15. The keys given
  // must end back at the list, because the dump and the last <Esc> are meant for it.
  RunResult Edit(const std::string& keys, const std::string& extra = "") {
    return Run("<Down><Down><Enter>" + keys + "<Dump:list><Esc>", kRecorder + "STATE" + extra);
  }
  const std::string week_ = MacroFile("Weekly", "ab");
};

TEST_F(ExistingMacro, RenamedUnderANewFileNameWithItsKeys) {
  RunResult r = Edit("<Dump:edit><Up>MONTH<F1>");
  EXPECT_EQ(r["edit"].Text(15, 23, 38), "F1=Process \xB3 Alt-D=Delete \xB3 Esc=Cancel")
      << r["edit"].Show();
  EXPECT_EQ(r["edit"].Text(13, 25, 4), "WEEK");
  // The whole file is compared, so description, count and keys must all survive the new name.
  EXPECT_EQ(kst_.ReadFile("USER1/MONTH.UTM"), week_);
  EXPECT_FALSE(Exists("USER1/WEEK.UTM"));
  // The list read again shows the new name.
  EXPECT_EQ(r["list"].Text(15, 10 + 44, 5), "MONTH") << r["list"].Show();
  EXPECT_EQ(Beeps(r), 0);
}

TEST_F(ExistingMacro, ANewDescriptionAsksNothingAndKeepsTheKeys) {
  // Typing replaces the old text of the field: written over "Weekly" letter by letter, the result
  // would be "Dailyy".
  Edit("Daily<F1>");
  EXPECT_EQ(kst_.ReadFile("USER1/WEEK.UTM"), MacroFile("Daily", "ab"));
}

TEST_F(ExistingMacro, MovedToTheGlobalDirectory) {
  // <Enter> goes on to the macro type, where g chooses Global.
  Edit("<Enter>g<F1>");
  EXPECT_EQ(kst_.ReadFile("RESOURCE/WEEK.UTM"), week_);
  EXPECT_FALSE(Exists("USER1/WEEK.UTM"));
}

TEST_F(ExistingMacro, AMoveOntoAnotherMacroAsksFirst) {
  // Keys and description differ from week_, so the content shows which of the two files survived.
  const std::string global = MacroFile("Global week", "zz");
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    // Both files are written anew, so neither round depends on what the other left.
    kst_.WriteFile("RESOURCE/WEEK.UTM", global);
    kst_.WriteFile("USER1/WEEK.UTM", week_);
    // "Global week" sorts before "Weekly".
    RunResult r = Run(std::string("<Down><Down><Down><Enter><Enter>g<F1><Dump:asked>") +
                          (overwrite ? "<Enter>" : "<Down><Enter><Esc>") + "<Esc>",
                      kRecorder + "STATE");
    EXPECT_TRUE(Shows(r["asked"], " File Exists. Overwrite? ")) << r["asked"].Show();
    EXPECT_EQ(Beeps(r), 1);
    EXPECT_EQ(kst_.ReadFile("RESOURCE/WEEK.UTM"), overwrite ? week_ : global);
    EXPECT_EQ(Exists("USER1/WEEK.UTM"), !overwrite);
  }
}

TEST_F(ExistingMacro, AMoveThatCannotWriteKeepsTheOldFile) {
  // With the directory gone the write fails even for root, whom permission bits would not stop.
  // The old file may be removed only after the new one is written.
  std::filesystem::remove_all(kst_.Root() / "RESOURCE");
  RunResult r = Edit("<Enter>g<F1><Dump:failed><Esc>");
  EXPECT_TRUE(Shows(r["failed"], "Macro file could not be written:")) << r["failed"].Show();
  EXPECT_EQ(kst_.ReadFile("USER1/WEEK.UTM"), week_);
}

TEST_F(ExistingMacro, DeletedAfterTheQuestion) {
  // <Enter> alone confirms, so the question opens with the deleting choice selected.
  RunResult r = Edit("<Alt-D><Dump:asked><Enter>");
  EXPECT_TRUE(Shows(r["asked"], " Delete Macro? ")) << r["asked"].Show();
  EXPECT_FALSE(Exists("USER1/WEEK.UTM"));
  EXPECT_TRUE(Shows(r["list"], "Make New Macro")) << r["list"].Show();
  EXPECT_FALSE(Shows(r["list"], "Weekly"));
}

TEST_F(ExistingMacro, ADeleteOfAMissingFileSaysSoAndKeepsTheList) {
  // The delete goes by the name now in the field, not by the row picked in the list, so WEEK
  // stays.
  RunResult r = Edit("<Up>GONE<Alt-D><Enter><Dump:missing><Esc>");
  EXPECT_TRUE(Shows(r["missing"], "Macro file could not be found. It was not deleted."))
      << r["missing"].Show();
  EXPECT_EQ(kst_.ReadFile("USER1/WEEK.UTM"), week_);
}

TEST_F(ExistingMacro, EscLeavesEverythingAsItWas) {
  // Both the description and the file name are changed before <Esc>, and neither may reach the
  // disk.
  Edit("Changed<Up>OTHER<Esc>");
  EXPECT_EQ(kst_.ReadFile("USER1/WEEK.UTM"), week_);
  EXPECT_FALSE(Exists("USER1/OTHER.UTM"));
}

// --- the player ---------------------------------------------------------------------

TEST_F(Macros, PlayerListsGlobalAndUserMacrosSortedAndPlaysTheChosenOne) {
  // Written neither in the order of the list nor in its reverse. The sort ignores case: by plain
  // byte values "alpha" would come after "Beta".
  kst_.WriteFile("RESOURCE/BETA.UTM", MacroFile("Beta", "b"));
  kst_.WriteFile("USER1/ALOW.UTM", MacroFile("alpha", std::string("a\0;z", 4)));
  kst_.WriteFile("RESOURCE/ALPHA.UTM", MacroFile("Alpha", "A"));
  RunResult r = Run("<Dump:list><Down><Enter>", kPlayer + "AREA READ 3 AREA");
  const Screen& list = r["list"];
  EXPECT_EQ(list.Text(11, 15, 52), "Macro Description                           Type    ")
      << list.Show();
  // The type column starts 44 columns after the description, at 15 + 44 = 59.
  EXPECT_EQ(list.Text(13, 15, 5) + list.Text(13, 59, 6), "AlphaGlobal");
  EXPECT_EQ(list.Text(14, 15, 5) + list.Text(14, 59, 4), "alphaUser");
  EXPECT_EQ(list.Text(15, 15, 4) + list.Text(15, 59, 6), "BetaGlobal");
  EXPECT_EQ(list.Row(25),
            " Macro Player: Select item from bounce menu and press <Enter>, <Esc>=Cancel     ");
  EXPECT_EQ(list.Attr(25, 1), kZoom);
  // Armed: the user macro, playing 4 bytes, pause allowed, status 40 wide.
  EXPECT_EQ(Logged(r, "area"),
            (std::vector<std::string>{"ALOW.UTM 1 1 4 40 2 3 11FFFF 1BFFFF -1 0",
                                      "ALOW.UTM 1 0 0 40 2 3 11FFFF 1BFFFF -1 0"}));
  // Nothing is typed after <Enter>, so all three keys come from the macro; its four bytes are
  // three keys, as F1 takes two.
  EXPECT_EQ(Logged(r, "key"), (std::vector<std::string>{"61", "003B", "7A"}));
  EXPECT_EQ(r.last.Text(2, 3, 40), " Play Finished" + std::string(26, ' '));
  EXPECT_EQ(kst_.ReadFile("USER1/ALOW.UTM"), MacroFile("alpha", std::string("a\0;z", 4)));
}

TEST_F(Macros, KeysRecordedThroughTheRecorderArePlayedThroughThePlayer) {
  Run("<Enter>Round trip<Up>TRIP<F1>x<F10>y<Ctrl-Q>z", kRecorder + "READ 4");
  // The same installation is used again, and TRIP is its only macro, so it is on the first row.
  RunResult r = Run("<Enter><Dump:playing>", kPlayer + "READ 3 STATE");
  EXPECT_EQ(Logged(r, "key"), (std::vector<std::string>{"78", "0044", "79"}));
  EXPECT_EQ(Logged(r, "state"), (std::vector<std::string>{"0"}));
}

TEST_F(Macros, PlayerWithoutMacrosSaysSoForItsSystemId) {
  for (const char* id : {"UT", "AR"}) {
    // A well formed macro that is still not listed: the extension decides, not the content.
    kst_.WriteFile("USER1/OTHER.XXM", MacroFile("Other", "o"));
    RunResult r = Run("<Dump:none><Esc>",
                      "KTMACRO SYSID " + std::string(id) + " " + kPlayer.substr(17) + "STATE");
    const Screen& none = r["none"];
    EXPECT_EQ(none.Text(11, 26, 13), "Macro Player:") << none.Show();
    EXPECT_EQ(none.Text(12, 26, 1), " ");
    EXPECT_EQ(none.Text(13, 26, 23), "  No " + std::string(id) + " macros on file.");
    EXPECT_EQ(Logged(r, "state"), (std::vector<std::string>{"0"}));
  }
}

TEST_F(Macros, ARefusedPlaybackLeavesTheFileAndTheEngineAlone) {
  struct Case {
    std::string capacity, keys, message;
  };
  // Ten bytes for a room of five, one byte for no room at all, and an empty macro with room to
  // spare.
  for (const Case& c : {Case{"5", "abcdefghij", "is too long"}, Case{"0", "a", "is too long"},
                        Case{"1000", "", "holds no keys"}}) {
    SCOPED_TRACE(c.capacity + " " + c.keys);
    // A fresh installation keeps one case's capacity from the next. The fixture prepared only
    // kst_, so directories and the exit code check are repeated here.
    Installation kst;
    kst.Set("macro_capacity", c.capacity);
    kst.WriteFile("RESOURCE/.keep", "");
    const std::string file = MacroFile("Long", c.keys);
    kst.WriteFile("USER1/LONG.UTM", file);
    RunResult r = kst.Run("<Enter><Dump:refused><Esc>q", SplitWords(kPlayer + "AREA READ 1"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(Shows(r["refused"], "LONG.UTM " + c.message)) << r["refused"].Show();
    EXPECT_EQ(kst.ReadFile("USER1/LONG.UTM"), file);
    // The leading blank follows an empty macro name: the engine was never armed.
    EXPECT_EQ(Logged(r, "area"), (std::vector<std::string>{" 0 0 0 0 0 0 000000 000000 0 0"}));
    // 71 is the q typed after the message, so no key of the macro was played.
    EXPECT_EQ(Logged(r, "key"), (std::vector<std::string>{"71"}));
  }
}

// The key read tells the source: 75 is u from the user's file, 67 is g from the global one, and 71
// is the typed q, read when nothing was played.
TEST_F(Macros, ANamedMacroIsLookedForInTheUserDirectoryFirst) {
  struct Case {
    bool user, global;
    std::string tail, area, key;
  };
  // Joined to the name and the kind, 1 for user and 0 for global. The one key has been read by the
  // time AREA logs, so the engine is idle again.
  const std::string played = " 0 0 40 2 3 11FFFF 1BFFFF -1 0";
  const std::string none = " 0 0 0 0 0 0 000000 000000 0 0";
  // A name is taken in small letters too, but it needs its extension and may hold neither a
  // wildcard nor a path.
  for (const Case& c : {
           Case{true, true, "DAILY.UTM_/P", "DAILY.UTM 1" + played, "75"},
           Case{false, true, "DAILY.UTM_/P", "DAILY.UTM 0" + played, "67"},
           Case{true, false, "daily.utm", "DAILY.UTM 1" + played, "75"},
           Case{true, true, "DAILY_/P", none, "71"},
           Case{true, true, "*.UTM_/P", none, "71"},
           Case{true, true, "..\\USER1\\DAILY.UTM", none, "71"},
       }) {
    SCOPED_TRACE(c.tail);
    Installation kst;
    kst.WriteFile("RESOURCE/.keep", "");
    kst.WriteFile("USER1/.keep", "");
    if (c.user) kst.WriteFile("USER1/DAILY.UTM", MacroFile("Daily", "u"));
    if (c.global) kst.WriteFile("RESOURCE/DAILY.UTM", MacroFile("Daily", "g"));
    // No <Esc> is typed, so a refused name must not wait for a key, or the q would be lost to it.
    RunResult r = kst.Run("q", SplitWords(kShell + "LAUNCH KUPLAY_" + c.tail + " + READ 1 AREA"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Logged(r, "key"), (std::vector<std::string>{c.key}));
    EXPECT_EQ(Logged(r, "area"), (std::vector<std::string>{c.area}));
  }
}

TEST_F(Macros, WhilePausedOnlyTheAbortAndContinueKeysAct) {
  kst_.WriteFile("USER1/ABC.UTM", MacroFile("Abc", "abc"));
  // Esc pauses; the empty pause keys (three bytes 255) match no key, so R and
  // S beep like any other key; N goes on.
  RunResult r = Run("<Enter><Esc><Dump:paused>RS<Dump:still>N", kPlayer + "READ 3 AREA");
  EXPECT_EQ(r["paused"].Text(2, 3, 22), " Abort macro? (Y/N): 2") << r["paused"].Show();
  EXPECT_EQ(r["still"].Text(2, 3, 22), " Abort macro? (Y/N): 2");
  // R, S and N are missing here: keys typed during the pause do not reach the program, and the
  // macro goes on without losing one of its own.
  EXPECT_EQ(Logged(r, "key"), (std::vector<std::string>{"61", "62", "63"}));
  EXPECT_EQ(Logged(r, "area"),
            (std::vector<std::string>{"ABC.UTM 1 0 0 40 2 3 11FFFF 1BFFFF -1 0"}));
  // One beep each for R and S; Esc and N are silent.
  EXPECT_EQ(Beeps(r), 2);
  EXPECT_EQ(kst_.ReadFile("USER1/ABC.UTM"), MacroFile("Abc", "abc"));
}

}  // namespace
}  // namespace kst::test
