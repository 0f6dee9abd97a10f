// The keyboard macro engine across programs: a recording started in one
// program goes on in the next, the record-stop key saves the file, and a later
// program receives exactly the recorded keys when the macro plays.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

std::vector<std::string> SplitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<std::string> KeysRead(const RunResult& r) {
  std::vector<std::string> keys;
  for (const std::string& e : r.events)
    if (e.rfind("ktmacro key ", 0) == 0) keys.push_back(e.substr(12));
  return keys;
}

TEST(MacroEngine, RecordedInTwoProgramsAndPlayedIntoTwoMore) {
  Installation kst;
  // Program 1 starts recording and reads a b; program 2 goes on recording F1 c,
  // then Ctrl-Q saves the file (it is neither recorded nor read) and d is read
  // unrecorded; program 3 arms the playback; programs 4 and 5 receive the macro.
  RunResult r =
      kst.Run("ab<F1>c<Dump:recording><Ctrl-Q><Dump:saved>d",
              SplitWords("KTMACRO RECORD TEST.UTM READ 2 + READ 3 + STATE + PLAY TEST.UTM "
                         "+ READ 2 + READ 2 STATE"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(KeysRead(r),
            (std::vector<std::string>{"61", "62", "003B", "63", "64", "61", "62", "003B", "63"}))
      << r.output;
  EXPECT_EQ(r.Count("ktmacro state 0"), 2);

  std::string file = kst.ReadFile("USER1/TEST.UTM");
  ASSERT_EQ(file.size(), 1050u);
  EXPECT_EQ(file.substr(0, 14), "01KTMACRO TEST");
  EXPECT_EQ(static_cast<uint8_t>(file[42]) | static_cast<uint8_t>(file[43]) << 8, 5);
  EXPECT_EQ(file.substr(50, 6), std::string("ab\0;c ", 6));

  // The status field at row 2, column 3, in the engine's texts.
  const Screen& recording = r.screens["recording"];
  EXPECT_EQ(recording.Text(2, 3, 25), " Ctrl-Q=Quit Record: 5   ") << recording.Show();
  EXPECT_EQ(recording.Attr(2, 3), 0x0F);
  EXPECT_EQ(r.screens["saved"].Text(2, 3, 25), " Recorder Off            ");
  EXPECT_EQ(r.last.Text(2, 3, 40), " Play Finished" + std::string(26, ' ')) << r.last.Show();
}

TEST(MacroEngine, PlaybackPausedWithEscAndAborted) {
  Installation kst;
  RunResult first = kst.Run("xyz<Ctrl-Q>w", SplitWords("KTMACRO RECORD ABC.UTM READ 4"));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // Esc typed while the macro plays pauses it; Y aborts.
  RunResult r = kst.Run("<Esc><Dump:paused>Yq", SplitWords("KTMACRO PLAY ABC.UTM + READ 2 STATE"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(KeysRead(r), (std::vector<std::string>{"78", "71"})) << r.output;
  EXPECT_EQ(r.screens["paused"].Text(2, 3, 22), " Abort macro? (Y/N): 2");
  EXPECT_EQ(r.Count("ktmacro state 0"), 1);
}

TEST(HotKeys, RunTheirCommandThroughTheLauncherAndTheHookWhenOffered) {
  for (bool hook : {false, true}) {
    Installation kst;
    kst.Set("hook", hook ? "1" : "0");
    // F10 runs KTLAUNCH as the hot key's command while a macro records; neither
    // the hot key nor anything of the command reaches the program or the macro.
    RunResult r = kst.Run("a<F10>b<Ctrl-Q>c", SplitWords("KTMACRO HOTKEY 1 0044 KTLAUNCH_HOT_NONE "
                                                         "RECORD HOT.UTM READ 3"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(KeysRead(r), (std::vector<std::string>{"61", "62", "63"})) << r.output;
    EXPECT_EQ(kst.ReadFile("LAUNCH.LOG").rfind("ran HOT in C:\\KST", 0), 0u)
        << kst.ReadFile("LAUNCH.LOG");
    EXPECT_EQ(r.Count("command KTLAUNCH HOT NONE"), 1);
    EXPECT_EQ(r.Count("hook"), hook ? 1 : 0);
    std::string file = kst.ReadFile("USER1/HOT.UTM");
    ASSERT_EQ(file.size(), 1050u);
    EXPECT_EQ(file.substr(50, 3), "ab ");
  }
}

}  // namespace
}  // namespace kst::test
