// The macro recorder and the macro engine killed at each step of their saves
// and moves in turn: what the operator and the next station then find.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

const std::string kShell =
    "KTMACRO SYSID UT HOTKEY 1 09 KTLAUNCH_HELP_NONE DRIVES " + std::string(28, 'C') + " ";
const std::string kRecorder = kShell + "LAUNCH KURECORD/T_/P + STATE";
const std::string kPlayer = kShell + "LAUNCH KUPLAY/T_/P + STATE";

std::string MacroFile(const std::string& description, const std::string& keys) {
  std::string d = description, data = keys;
  d.resize(40, ' ');
  data.resize(1000, ' ');
  return "01" + d + static_cast<char>(keys.size()) + '\0' + std::string(6, ' ') + data;
}

struct Cut {
  const char* what;
  const char* keys;  // the recorder's keys, from its list
  // The files as they may be after the run, each either absent or whole with
  // one of the contents given.
  std::vector<std::pair<const char*, std::set<std::string>>> files;
  // Names of which one at least holds the macro whole.
  std::vector<const char*> kept;
};

class MacroKill : public testing::Test {
 protected:
  // Every file of the two macro directories: the work files of a killed save
  // are gone once the next recorder has started.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const char* directory : {"USER1", "RESOURCE"})
      for (const auto& entry : fs::directory_iterator(kst_.Root() / directory)) {
        if (entry.path().filename() != ".keep")
          names.push_back(std::string(directory) + "/" + entry.path().filename().string());
      }
    return names;
  }
  // The player's list as the next station shows it: no entry without a description.
  void ExpectNoBlankEntry(const std::string& trace) {
    RunResult r = kst_.Run("<Dump:list><Esc>", SplitWords(kPlayer));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Screen& list = r["list"];
    for (int row = 13; row <= 22; ++row) {
      const std::string type = list.Text(row, 59, 6);
      if (type == "Global" || type.substr(0, 4) == "User") {
        EXPECT_NE(list.Text(row, 15, 40), std::string(40, ' ')) << trace << list.Show();
      }
    }
  }

  Installation kst_;
};

const std::string kWeek = MacroFile("Weekly", "ab"), kDaily = MacroFile("Daily", "ab");
const std::string kGlobal = MacroFile("Global week", "zz"), kBlank = MacroFile("Weekly", "");

TEST_F(MacroKill, AKillAtAnyStepLeavesEveryMacroWholeAndOneCopyOfAMovedOne) {
  const Cut kCuts[] = {
      {"move to global with a new description",
       "<Down><Down><Enter>Daily<Enter>g<F1>",
       {{"USER1/WEEK.UTM", {kWeek}}, {"RESOURCE/WEEK.UTM", {kWeek, kDaily}}},
       {"USER1/WEEK.UTM", "RESOURCE/WEEK.UTM"}},
      {"rename in the user directory",
       "<Down><Down><Enter><Up>MONTH<F1>",
       {{"USER1/WEEK.UTM", {kWeek}}, {"USER1/MONTH.UTM", {kWeek}}},
       {"USER1/WEEK.UTM", "USER1/MONTH.UTM"}},
      {"move onto a global macro, overwriting it",
       "<Down><Down><Down><Enter><Enter>g<F1><Enter>",
       {{"USER1/WEEK.UTM", {kWeek}}, {"RESOURCE/WEEK.UTM", {kGlobal, kWeek}}},
       {"USER1/WEEK.UTM", "RESOURCE/WEEK.UTM"}},
      {"a new macro over an existing one",
       "<Enter>Weekly<Up>WEEK<F1><Enter>",
       {{"USER1/WEEK.UTM", {kWeek, kBlank}}},
       {"USER1/WEEK.UTM"}},
  };
  for (const Cut& c : kCuts) {
    int cuts = 0;
    for (int step = 1; step <= 20; ++step) {
      const std::string trace = std::string(c.what) + ", killed at step " + std::to_string(step);
      SCOPED_TRACE(trace);
      fs::remove_all(kst_.Root() / "USER1");
      fs::remove_all(kst_.Root() / "RESOURCE");
      kst_.WriteFile("USER1/.keep", "");
      kst_.WriteFile("RESOURCE/.keep", "");
      kst_.WriteFile("USER1/WEEK.UTM", kWeek);
      if (std::string(c.what).find("overwriting") != std::string::npos)
        kst_.WriteFile("RESOURCE/WEEK.UTM", kGlobal);
      kst_.Set("env.KST_KILL_AT", "KURECORD:" + std::to_string(step));
      RunResult cut = kst_.Run(std::string(c.keys) + "<Esc><Esc><Esc>", SplitWords(kRecorder));
      kst_.Set("env.KST_KILL_AT", "");
      const bool wasCut = cut.output.find("signal 9") != std::string::npos;

      bool kept = false;
      int copies = 0;  // of the macro moved: a global macro it overwrites is no copy
      for (const auto& [name, allowed] : c.files) {
        if (!fs::exists(kst_.Root() / name)) continue;
        const std::string now = kst_.ReadFile(name);
        EXPECT_TRUE(allowed.count(now)) << name << " holds " << now.size() << " bytes";
        for (const char* k : c.kept) kept |= name == std::string(k) && allowed.count(now);
        copies += now != kGlobal ? 1 : 0;
      }
      EXPECT_TRUE(kept);
      EXPECT_EQ(copies, 1) << "the macro is under one name at every moment";
      ExpectNoBlankEntry(trace);
      // The next recorder clears what the killed one left half-made.
      RunResult next = kst_.Run("<Esc>", SplitWords(kRecorder));
      ASSERT_EQ(next.exitCode, 0) << next.output;
      for (const std::string& name : Entries())
        EXPECT_TRUE(name.ends_with(".UTM")) << name << " left behind";
      if (!wasCut) break;
      ++cuts;
    }
    EXPECT_GE(cuts, 3) << c.what;
  }
}

// The engine's save after Ctrl-Q, killed at each of its steps: the macro file
// holds the description and either no keys or the recorded ones.
TEST_F(MacroKill, AKillDuringTheEnginesSaveLeavesTheFileWhole) {
  int cuts = 0;
  for (int step = 1; step <= 20; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    fs::remove_all(kst_.Root() / "USER1");
    kst_.WriteFile("USER1/.keep", "");
    kst_.WriteFile("RESOURCE/.keep", "");
    kst_.WriteFile("USER1/WEEK.UTM", kBlank);
    kst_.Set("env.KST_KILL_AT", "KTMACRO:" + std::to_string(step));
    RunResult cut = kst_.Run("ab<Ctrl-Q>", SplitWords("KTMACRO RECORD WEEK.UTM READ 3"));
    kst_.Set("env.KST_KILL_AT", "");
    const bool wasCut = cut.output.find("signal 9") != std::string::npos;
    // KTMACRO writes its own description first, as the recorder would.
    const std::string now = kst_.ReadFile("USER1/WEEK.UTM");
    ASSERT_EQ(now.size(), 1050u);
    EXPECT_TRUE(now.starts_with("01Weekly ") || now.starts_with("01KTMACRO TEST ")) << now;
    const int count = static_cast<uint8_t>(now[42]);
    EXPECT_EQ(now.substr(50, 2), count == 0 ? "  " : "ab") << count;
    RunResult next = kst_.Run("<Esc>", SplitWords(kRecorder));
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(Entries(), std::vector<std::string>{"USER1/WEEK.UTM"});
    if (!wasCut) break;
    ++cuts;
  }
  EXPECT_GE(cuts, 2);
}

}  // namespace
}  // namespace kst::test
