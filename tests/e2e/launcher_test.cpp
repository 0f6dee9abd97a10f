// The launcher: launch requests of every code, the environment and directories
// programs get, no shell, bad settings, and its clean end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> LogLines(const Installation& kst) {
  std::vector<std::string> lines;
  std::istringstream in(kst.ReadFile("LAUNCH.LOG"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Launcher, UnloadRequestEndsTheSession) {
  Installation kst;
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(LogLines(kst).size(), 1u);
  EXPECT_EQ(LogLines(kst)[0], "ran A in C:\\KST tail [A 2] started 60");
}

TEST(Launcher, CommandRunsWhereTheProgramLeftOffThenTheReturnProgramInTheRoot) {
  Installation kst;
  fs::create_directories(kst.Root() / "SUB");
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "CD:\\KST\\SUB:0:KTLAUNCH_B_NONE:KTLAUNCH_C_2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> log = LogLines(kst);
  ASSERT_EQ(log.size(), 3u) << r.output;
  EXPECT_EQ(log[0],
            "ran A in C:\\KST tail [A CD:\\KST\\SUB:0:KTLAUNCH_B_NONE:KTLAUNCH_C_2] started 60");
  EXPECT_EQ(log[1], "ran B in C:\\KST\\SUB tail [B NONE] started 60");
  EXPECT_EQ(log[2], "ran C in C:\\KST tail [C 2] started 60");
}

TEST(Launcher, ARequestOfTheCommandWinsOverTheReturnProgram) {
  Installation kst;
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "0:KTLAUNCH_B_2:KTLAUNCH_C_2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(LogLines(kst).size(), 2u) << r.output;
}

TEST(Launcher, ProgramSplitTheDosWay) {
  Installation kst;
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "0:KTLAUNCH/T_/P:KTLAUNCH_C_2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> log = LogLines(kst);
  ASSERT_EQ(log.size(), 3u) << r.output;
  EXPECT_EQ(log[1], "ran /T in C:\\KST tail [/T /P] started 60");
}

TEST(Launcher, ChainInPlaceKeepsTheCommonVariables) {
  Installation kst;
  RunResult r = kst.Run(
      "", {"KTLAUNCH", "A", "0:KTLAUNCH_B_CHAIN/KTLAUNCH+C+NONE/COMMON-BYTES:KTLAUNCH_D_2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> log = LogLines(kst);
  ASSERT_EQ(log.size(), 4u) << r.output;
  EXPECT_EQ(log[2], "ran C in C:\\KST tail [C NONE] started 60 common [COMMON-BYTES]");
  // A program the launcher starts gets no common variables of an earlier chain.
  EXPECT_EQ(log[3], "ran D in C:\\KST tail [D 2] started 60");
}

TEST(Launcher, EndToTheOperatingSystemNamesTheProgramToContinueWith) {
  Installation kst;
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "1:KTLAUNCH"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Type KST to continue with KTLAUNCH."), std::string::npos) << r.output;
  kst.Set("start", "KTLAUNCH NOT-THIS-ONE 2");
  RunResult next = kst.Run("");
  std::vector<std::string> log = LogLines(kst);
  ASSERT_EQ(log.size(), 2u) << next.output;
  EXPECT_EQ(log[1], "ran  in C:\\KST tail [] started 60");
  EXPECT_FALSE(fs::exists(kst.Root() / "KST.NXT"));
  // The request is consumed: the next start goes back to the start setting.
  kst.Run("");
  EXPECT_EQ(LogLines(kst).back(), "ran NOT-THIS-ONE in C:\\KST tail [NOT-THIS-ONE 2] started 60");
}

TEST(Launcher, ProgramWithoutARequestOrThatDiesIsReported) {
  struct Case {
    const char* action;
    const char* report;
  };
  for (Case c :
       {Case{"NONE", "KTLAUNCH ended without a launch request"},
        Case{"DIE", "KTLAUNCH ended abnormally"}, Case{"0:NOSUCH:", "program not found: NOSUCH"}}) {
    Installation kst;
    RunResult r = kst.Run("", {"KTLAUNCH", "A", c.action});
    EXPECT_EQ(r.exitCode, 1) << c.action;
    EXPECT_NE(r.output.find(c.report), std::string::npos) << c.action << ": " << r.output;
  }
}

TEST(Launcher, ShellCharactersRunNoShell) {
  Installation kst;
  RunResult r = kst.Run(
      "", {"KTLAUNCH", "A",
           "0:KTLAUNCH_B_$(touch_PWNED1);touch_PWNED2|touch_PWNED3&&`touch_PWNED4`:KTLAUNCH_C_2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> log = LogLines(kst);
  ASSERT_EQ(log.size(), 3u) << r.output;
  EXPECT_EQ(log[1],
            "ran B in C:\\KST tail [B $(touch PWNED1);touch PWNED2|touch PWNED3&&`touch PWNED4`] "
            "started 60");
  for (const auto& entry : fs::recursive_directory_iterator(kst.DriveC()))
    EXPECT_EQ(entry.path().filename().string().find("PWNED"), std::string::npos) << entry.path();
  for (const char* name : {"PWNED1", "PWNED2", "PWNED3", "PWNED4"}) EXPECT_FALSE(fs::exists(name));
}

TEST(Launcher, ProgramsGetTheMasterEnvironment) {
  Installation kst;
  kst.Set("env.XTRPATH", "C:\\KST\\XTRIEVE");
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "ENV:PATH:ENV:XTRPATH:ENV:HOME:2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> log = LogLines(kst);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], "env PATH=C:\\KST");
  EXPECT_EQ(log[2], "env XTRPATH=C:\\KST\\XTRIEVE");
  EXPECT_EQ(log[3], "env HOME=(unset)");
}

TEST(Launcher, BadSettingIsNamed) {
  Installation kst;
  kst.Set("video", "plasma");
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "2"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("setting video"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(kst.Root() / "LAUNCH.LOG"));
}

TEST(Launcher, SessionMemoryIsPrivateAndRemovedAtTheEnd) {
  Installation kst;
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "ENV:KST_MEMORY:2"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string line = LogLines(kst).at(1);
  fs::path memory = line.substr(line.find('=') + 1);
  EXPECT_EQ(memory.filename(), "memory");
  EXPECT_FALSE(fs::exists(memory.parent_path())) << memory;
}

TEST(Launcher, SignalEndsTheSessionCleanly) {
  Installation kst;
  // A first run writes the settings file; then start the launcher by hand.
  kst.Run("", {"KTLAUNCH", "X", "2"});
  fs::path cfg = kst.Root().parent_path().parent_path() / "run-1" / "KST.CFG";
  pid_t child = fork();
  if (child == 0) {
    std::string bin = (BinDirectory() / "KST").string();
    execl(bin.c_str(), bin.c_str(), "-c", cfg.c_str(), "KTLAUNCH", "A", "ENV:KST_MEMORY:SLEEP",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string memory;
  for (int i = 0; i < 400 && memory.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const std::string& line : LogLines(kst))
      if (line.rfind("env KST_MEMORY=", 0) == 0) memory = line.substr(15);
  }
  ASSERT_FALSE(memory.empty());
  EXPECT_TRUE(fs::exists(memory));
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_FALSE(fs::exists(fs::path(memory).parent_path()));
}

}  // namespace
}  // namespace kst::test
