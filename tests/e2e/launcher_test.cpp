// The launcher: launch requests of every code, the environment and directories
// programs get, no shell, bad settings, and its clean end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/block_layout.h"
#include "platform/session.h"
#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// The log is read afresh on each call and grows over all runs of one installation, so a test that
// runs the launcher twice sees the entries of both. A program adds a "ran" line when it starts,
// and actions such as ENV and FDS add lines of their own, which shift the later indexes.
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
  // An ASSERT, since the next line indexes the log and an empty one would be read out of range.
  ASSERT_EQ(LogLines(kst).size(), 1u);
  EXPECT_EQ(LogLines(kst)[0], "ran A in C:\\KST tail [A 2] started 60");
}

TEST(Launcher, CommandRunsWhereTheProgramLeftOffThenTheReturnProgramInTheRoot) {
  Installation kst;
  fs::create_directories(kst.Root() / "SUB");
  // KTLAUNCH takes its first word as the name it logs and the rest as actions parted by colons.
  // Here it changes directory, then makes request 0 with a command and a return program.
  // Underscores stand for blanks inside those two: KTLAUNCH_B_NONE arrives as the tail [B NONE],
  // while A's own tail is logged with the underscores still in it.
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "CD:\\KST\\SUB:0:KTLAUNCH_B_NONE:KTLAUNCH_C_2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> log = LogLines(kst);
  ASSERT_EQ(log.size(), 3u) << r.output;
  EXPECT_EQ(log[0],
            "ran A in C:\\KST tail [A CD:\\KST\\SUB:0:KTLAUNCH_B_NONE:KTLAUNCH_C_2] started 60");
  // B inherits the directory A changed to; C, the return program, is put back in the root.
  EXPECT_EQ(log[1], "ran B in C:\\KST\\SUB tail [B NONE] started 60");
  EXPECT_EQ(log[2], "ran C in C:\\KST tail [C 2] started 60");
}

TEST(Launcher, ReturnProgramStartsInTheRootWhateverDriveWasLeftCurrent) {
  Installation kst;
  // Drive D is a host directory beside drive C's, so nothing under C can pass for it.
  fs::create_directories(kst.DriveC().parent_path() / "d");
  kst.Set("drive.D", (kst.DriveC().parent_path() / "d").string());
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "DRIVE:D:0:KTLAUNCH_B_NONE:KTLAUNCH_C_2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> log = LogLines(kst);
  ASSERT_EQ(log.size(), 3u) << r.output;
  EXPECT_EQ(log[1], "ran B in D:\\ tail [B NONE] started 60");
  EXPECT_EQ(log[2], "ran C in C:\\KST tail [C 2] started 60");
}

TEST(Launcher, ACommandIsNotStartedInACurrentDirectoryThatIsGone) {
  Installation kst;
  fs::create_directories(kst.Root() / "SUB" / "DEEP");
  // GONE takes away the directory that CD has just made current. The launcher reports this and
  // skips B, yet the exit code stays 0 because C still runs and ends the session with request 2.
  RunResult r =
      kst.Run("", {"KTLAUNCH", "A", "CD:\\KST\\SUB\\DEEP:GONE:0:KTLAUNCH_B_NONE:KTLAUNCH_C_2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("the current directory C:\\KST\\SUB\\DEEP is gone"), std::string::npos)
      << r.output;
  std::vector<std::string> log = LogLines(kst);
  ASSERT_EQ(log.size(), 2u) << r.output;  // B never ran
  EXPECT_EQ(log[1], "ran C in C:\\KST tail [C 2] started 60");
}

TEST(Launcher, ARequestOfTheCommandWinsOverTheReturnProgram) {
  Installation kst;
  // B asks for 2, the end of the session, so C must not start: the two entries are A and B. Had B
  // ended with NONE, C would have followed.
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "0:KTLAUNCH_B_2:KTLAUNCH_C_2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(LogLines(kst).size(), 2u) << r.output;
}

TEST(Launcher, ProgramSplitTheDosWay) {
  Installation kst;
  // The program name ends at the slash though no blank stands there: KTLAUNCH/T_/P starts KTLAUNCH
  // with the tail [/T /P], whose first word is then logged as the name.
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "0:KTLAUNCH/T_/P:KTLAUNCH_C_2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> log = LogLines(kst);
  ASSERT_EQ(log.size(), 3u) << r.output;
  EXPECT_EQ(log[1], "ran /T in C:\\KST tail [/T /P] started 60");
}

TEST(Launcher, ChainInPlaceKeepsTheCommonVariables) {
  Installation kst;
  // Slashes and plus signs part the inner levels, as colon and underscore are taken by the outer
  // request. B chains to KTLAUNCH with the tail [C NONE] and hands over COMMON-BYTES. C leaves no
  // request, so the return program D, named by A before the chain, still follows.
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
  // A start setting that differs from the kept program shows which of the two the next run takes.
  kst.Set("start", "KTLAUNCH NOT-THIS-ONE 2");
  RunResult next = kst.Run("");
  std::vector<std::string> log = LogLines(kst);
  // One entry is A's from the first run, the other the continued program's. That one was kept
  // without a tail, hence the empty name and the two blanks after "ran".
  ASSERT_EQ(log.size(), 2u) << next.output;
  EXPECT_EQ(log[1], "ran  in C:\\KST tail [] started 60");
  EXPECT_FALSE(fs::exists(kst.Root() / "KST.NXT"));
  // The request is consumed: the next start goes back to the start setting.
  kst.Run("");
  EXPECT_EQ(LogLines(kst).back(), "ran NOT-THIS-ONE in C:\\KST tail [NOT-THIS-ONE 2] started 60");
}

TEST(Launcher, AContinueFileThatIsNoFileIsNeitherReadNorClaimedAsKept) {
  Installation kst;
  // A directory with something in it can be neither read as a file, nor replaced by renaming a
  // file onto it, nor deleted by a plain remove, so reading and keeping both fail here.
  fs::create_directories(kst.Root() / "KST.NXT" / "X");
  kst.Set("start", "KTLAUNCH A 2");
  RunResult r = kst.Run("");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(LogLines(kst).size(), 1u) << r.output;
  // Nor does the launcher claim to have kept a program it could not keep there.
  r = kst.Run("", {"KTLAUNCH", "A", "1:KTLAUNCH"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("cannot keep the program to continue with (KTLAUNCH)"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("Type KST"), std::string::npos) << r.output;
}

TEST(Launcher, ProgramWithoutARequestOrThatDiesIsReported) {
  struct Case {
    const char* action;
    const char* report;
  };
  // In the third case nothing follows the last colon, so there is no return program to carry on
  // after the failed command, and the session ends with 1 instead of 0.
  for (Case c :
       {Case{"NONE", "KTLAUNCH ended without a launch request"},
        Case{"DIE", "KTLAUNCH ended abnormally"}, Case{"0:NOSUCH:", "program not found: NOSUCH"}}) {
    Installation kst;
    RunResult r = kst.Run("", {"KTLAUNCH", "A", c.action});
    EXPECT_EQ(r.exitCode, 1) << c.action;
    EXPECT_NE(r.output.find(c.report), std::string::npos) << c.action << ": " << r.output;
  }
}

TEST(Launcher, ControlBytesOfACommandAreShownEscaped) {
  Installation kst;
  // ESC [2J and ESC [H would clear a terminal and move its cursor if the name were echoed raw. The
  // report must spell such bytes as backslash, x and two hex digits.
  RunResult r = kst.Run("", {"\x1B[2J\x1B[HNOSUCH\x07"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("program not found: \\x1B[2J\\x1B[HNOSUCH\\x07"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find_first_of("\x1B\x07"), std::string::npos) << r.output;
}

TEST(Launcher, ReturnProgramFollowsACommandThatCannotRunOrDies) {
  struct Case {
    const char* command;
    const char* report;
  };
  // Unlike a first program that fails, a failed command does not fail the session: C runs, asks
  // for 2, and the exit code is 0.
  for (Case c : {Case{"NOSUCH", "program not found: NOSUCH"},
                 Case{"KTLAUNCH_B_DIE", "KTLAUNCH ended abnormally"}}) {
    Installation kst;
    RunResult r = kst.Run("", {"KTLAUNCH", "A", std::string("0:") + c.command + ":KTLAUNCH_C_2"});
    EXPECT_EQ(r.exitCode, 0) << c.command << ": " << r.output;
    EXPECT_NE(r.output.find(c.report), std::string::npos) << c.command << ": " << r.output;
    // Only the last entry is compared, because the number before it depends on the case: NOSUCH
    // never runs and so logs nothing between A and C.
    std::vector<std::string> log = LogLines(kst);
    ASSERT_FALSE(log.empty()) << c.command;
    EXPECT_EQ(log.back(), "ran C in C:\\KST tail [C 2] started 60") << c.command;
  }
}

TEST(Launcher, ShellCharactersRunNoShell) {
  Installation kst;
  // After the underscores become blanks, the tail holds a command substitution, a separator, a
  // pipe, an and-list and backquotes. Any shell on the way would act on at least one of them and
  // create a PWNED file.
  RunResult r = kst.Run(
      "", {"KTLAUNCH", "A",
           "0:KTLAUNCH_B_$(touch_PWNED1);touch_PWNED2|touch_PWNED3&&`touch_PWNED4`:KTLAUNCH_C_2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> log = LogLines(kst);
  ASSERT_EQ(log.size(), 3u) << r.output;
  EXPECT_EQ(log[1],
            "ran B in C:\\KST tail [B $(touch PWNED1);touch PWNED2|touch PWNED3&&`touch PWNED4`] "
            "started 60");
  // A shell could have run in the program's directory or in the test's own, so drive C is searched
  // whole and the plain names are looked up in the working directory.
  for (const auto& entry : fs::recursive_directory_iterator(kst.DriveC()))
    EXPECT_EQ(entry.path().filename().string().find("PWNED"), std::string::npos) << entry.path();
  for (const char* name : {"PWNED1", "PWNED2", "PWNED3", "PWNED4"}) EXPECT_FALSE(fs::exists(name));
}

TEST(Launcher, ProgramsGetTheMasterEnvironment) {
  Installation kst;
  kst.Set("env.XTRPATH", "C:\\KST\\XTRIEVE");
  // Each ENV action logs one line, so the three follow A's start line. PATH has its value without
  // being set here, XTRPATH comes from an env. setting, and HOME shows that the host's variables
  // are not passed on.
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "ENV:PATH:ENV:XTRPATH:ENV:HOME:2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> log = LogLines(kst);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1], "env PATH=C:\\KST");
  EXPECT_EQ(log[2], "env XTRPATH=C:\\KST\\XTRIEVE");
  EXPECT_EQ(log[3], "env HOME=(unset)");
}

TEST(Launcher, WritesWhatOnlyItWritesFromItsSettings) {
  Installation kst;
  // Only the first element names std::pair; the list's type is deduced from it, which lets the
  // others be plain braces.
  for (auto [name, value] : {std::pair{"user", "ANN.003"},
                             {"warning_beep", "880,3"},
                             {"error_beep", "700,400,5"},
                             {"shadow_attribute", "0x70"},
                             {"macro_capacity", "900"},
                             {"master_environment_size", "32"},
                             {"system_directory", "C:\\SYS"},
                             {"env.XTR", "ON"}})
    kst.Set(name, value);
  RunResult r = kst.Run("", {"KSTDUMP"});  // the block as the running program sees it
  namespace block = plat::block;
  namespace layout = plat::layout;
  // Builds a line just as KSTDUMP prints it, with the offset as three hex digits and the name
  // padded to 26, so that one search checks a field's place, name and value together.
  auto word = [](int offset, const char* name, int value) {
    char line[80];
    std::snprintf(line, sizeof line, "  %03X  %-26s %d\n", offset, name, value);
    return std::string(line);
  };
  // The beep settings list frequencies first and the duration last: "700,400,5" becomes first 700,
  // second 400, duration 5. The dump shows some values in hex: 3C is 60, the number after
  // "started" in the log.
  for (const std::string& expected :
       {std::string("signature 11, block 9000:0010"), std::string("\"ANN.003\\0"),
        std::string("\"C:\\SYS\\0"), std::string("started by launcher        3C"),
        word(block::kWarningFrequency.offset, "warning beep frequency", 880),
        word(block::kWarningDuration.offset, "warning beep duration", 3),
        word(block::kErrorDuration.offset, "error beep duration", 5),
        word(block::kErrorFirst.offset, "error beep frequency 1", 700),
        word(block::kErrorSecond.offset, "error beep frequency 2", 400),
        std::string("shadow attribute           70"),
        word(block::kMacroAreaOffset.offset, "macro area offset", layout::kMacroAreaOffset),
        word(layout::kMacroAreaOffset + plat::macro_area::kCapacity.offset, "capacity", 900),
        word(block::kMasterEnvParagraphs.offset, "master env paragraphs", 32),
        std::string("  PATH=C:\\KST\n  XTR=ON\n")})
    EXPECT_NE(r.output.find(expected), std::string::npos) << expected << "\n" << r.output;
}

TEST(Launcher, ProgramsGetOnlyTheStandardStreams) {
  Installation kst;
  // FDS logs the descriptors a program finds open. It is asked of the first program and of a later
  // command, since either start could leak a file the launcher holds. The start lines come
  // between, so the answers are entries 1 and 3.
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "FDS:0:KTLAUNCH_B_FDS:KTLAUNCH_C_2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> log = LogLines(kst);
  ASSERT_EQ(log.size(), 5u) << r.output;
  EXPECT_EQ(log[1], "fds 0 1 2");
  EXPECT_EQ(log[3], "fds 0 1 2");
}

TEST(Launcher, BadSettingIsNamed) {
  Installation kst;
  kst.Set("video", "plasma");
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "2"});
  // Settings errors end with 2, failures of programs with 1. The missing log shows that the
  // launcher stopped before it started anything.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("setting video"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(kst.Root() / "LAUNCH.LOG"));
}

TEST(Launcher, BadFilesAndDrivesAreNamedBeforeAnyProgramRuns) {
  struct Case {
    const char* name;
    std::string value;
    const char* report;
  };
  // The process id keeps test processes running at the same time out of each other's directories.
  fs::path deep = fs::temp_directory_path() / ("kst-long-" + std::to_string(getpid()));
  // Each part of 200 characters fits the usual limit of 255 for one name, so the directory can be
  // created, but the path as a whole exceeds 400 characters, too long for a drive.
  fs::path longName = deep / std::string(200, 'd') / std::string(200, 'e');
  fs::create_directories(longName);
  for (const Case& c : {Case{"keys", "/",
                             "setting keys: the key script / cannot be read: it is a "
                             "directory"},
                        Case{"keys", "/nonexistent/keys", "No such file"},
                        Case{"drive.D", longName.string(), "has too long a name to be a drive"}}) {
    Installation kst;
    kst.Set(c.name, c.value);
    RunResult r = kst.Run("", {"KTLAUNCH", "A", "2"});
    EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.output;
    EXPECT_NE(r.output.find(c.report), std::string::npos) << c.name << ": " << r.output;
    EXPECT_EQ(r.output.find("root"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(kst.Root() / "LAUNCH.LOG")) << c.name;
  }
  // Reached even when a case fails, as the loop uses only EXPECTs, which do not return from the
  // test.
  fs::remove_all(deep);
  Installation kst;
  // The newline puts the bad key on the second line of the script, which the report must count
  // correctly.
  RunResult r = kst.Run("ab\n<Bogus>", {"KTLAUNCH", "A", "2"});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("setting keys: the key script"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("line 2: unknown key <Bogus>"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(kst.Root() / "LAUNCH.LOG"));
  r = kst.Run("", {"-c", kst.Root().string(), "KTLAUNCH", "A", "2"});
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("the settings file " + kst.Root().string() + " is a directory"),
            std::string::npos)
      << r.output;
}

TEST(Launcher, AProgramStartLoadsNoDatabaseEngine) {
  Installation kst;
  RunResult r = kst.Run("", {"KTCHAIN", "2", "MAPS"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> libraries = LogLines(kst);
  // Finding the platform library proves that the list was written; with an empty log the loop
  // below would pass without checking anything.
  EXPECT_NE(std::find(libraries.begin(), libraries.end(), "libkstplat.so"), libraries.end())
      << kst.ReadFile("LAUNCH.LOG");
  for (const std::string& library : libraries)
    EXPECT_EQ(library.find("sqlite"), std::string::npos) << library;  // loaded on first use only
}

TEST(Launcher, SessionMemoryIsPrivateAndRemovedAtTheEnd) {
  Installation kst;
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "ENV:KST_MEMORY:2"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // at() throws when the line is missing, which fails the test instead of reading past the end.
  std::string line = LogLines(kst).at(1);
  fs::path memory = line.substr(line.find('=') + 1);
  EXPECT_EQ(memory.filename(), "memory");
  // The directory around the memory file must go too, not just the file.
  EXPECT_FALSE(fs::exists(memory.parent_path())) << memory;
}

// Starts the launcher by hand on the installation (a first run writes its
// settings file) with KTLAUNCH A doing action after it has logged the session
// memory; returns the launcher's process id and the memory file.
pid_t StartLauncher(Installation& kst, const std::string& action, std::string& memory) {
  // This run asks for no ENV, so it logs no line that the search below could take for the session
  // memory.
  kst.Run("", {"KTLAUNCH", "X", "2"});
  // The path is fixed to the first run's directory, so a second call on the same installation
  // starts with that same settings file.
  fs::path cfg = kst.Root().parent_path().parent_path() / "run-1" / "KST.CFG";
  std::string actions = "ENV:KST_MEMORY:" + action;
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);  // the launcher and its programs can be killed as one
    std::string bin = (BinDirectory() / "KST").string();
    execl(bin.c_str(), bin.c_str(), "-c", cfg.c_str(), "KTLAUNCH", "A", actions.c_str(),
          static_cast<char*>(nullptr));
    // _exit leaves without running the exit handlers or flushing the buffers the child copied from
    // the test process.
    _exit(127);
  }
  // Waits about 4 seconds at most (400 times 10 ms). The string must be empty on entry, or nothing
  // is waited for, and it stays empty on a timeout, so callers assert on it first.
  for (int i = 0; i < 400 && memory.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The prefix "env KST_MEMORY=" is 15 characters long. The search covers the whole log, so a
    // line left by an earlier launcher would be taken as well.
    for (const std::string& line : LogLines(kst))
      if (line.rfind("env KST_MEMORY=", 0) == 0) memory = line.substr(15);
  }
  return child;
}

// The launcher's exit status, or -1 when it has not ended within the time.
int EndOf(pid_t launcher, std::chrono::milliseconds within) {
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + within;
  // WNOHANG gives 0 while the launcher runs. Once it has ended, this call also reaps it, so its
  // process id must not be used afterwards; after a -1 for lateness the caller still has to kill
  // and wait.
  while (waitpid(launcher, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Death by a signal maps to 128 plus its number, for example 137 for SIGKILL, and so cannot be
  // mistaken for the launcher's own exit code 4.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Launcher, SignalEndsTheSessionCleanly) {
  for (int signo : {SIGTERM, SIGQUIT}) {
    Installation kst;
    std::string memory;
    pid_t launcher = StartLauncher(kst, "SLEEP", memory);
    ASSERT_FALSE(memory.empty());
    EXPECT_TRUE(fs::exists(memory));
    // Private to the user who runs the session.
    EXPECT_EQ(fs::status(fs::path(memory).parent_path()).permissions(), fs::perms::owner_all);
    // Only the bits of group and others must be clear; what the owner may do with the file is left
    // open.
    EXPECT_EQ(fs::status(memory).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
    // The signal goes to the launcher alone, not to its group, so the launcher itself has to deal
    // with the sleeping program.
    kill(launcher, signo);
    EXPECT_EQ(EndOf(launcher, std::chrono::seconds(20)), 4) << signo;
    EXPECT_FALSE(fs::exists(fs::path(memory).parent_path())) << signo;
  }
}

TEST(Launcher, ASecondSignalEndsAProgramThatIgnoresTheFirst) {
  Installation kst;
  std::string memory;
  pid_t launcher = StartLauncher(kst, "DEAF", memory);
  ASSERT_FALSE(memory.empty());
  kill(launcher, SIGTERM);
  // Two signals of the same number merge into one while the first is still pending; the pause lets
  // the launcher take the first before the second is sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(launcher, SIGTERM);
  int end = EndOf(launcher, std::chrono::seconds(5));
  // Clears away a launcher that did not end, so it does not outlive the test. The value stays -1,
  // so the check below still fails.
  if (end < 0) {
    kill(launcher, SIGKILL);
    waitpid(launcher, nullptr, 0);
  }
  EXPECT_EQ(end, 4);
  EXPECT_FALSE(fs::exists(fs::path(memory).parent_path()));
}

// The session directories of the launchers of a test, in a folder of its own.
class RuntimeDirectory {
 public:
  explicit RuntimeDirectory(const fs::path& path) : path_(path) {
    fs::create_directories(path_);
    fs::permissions(path_, fs::perms::owner_all);
    // Launchers inherit the variable when they are started, so this object must exist before the
    // first of them.
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~RuntimeDirectory() { unsetenv("XDG_RUNTIME_DIR"); }
  // A copy would unset the variable in its destructor while the original still relied on it.
  RuntimeDirectory(const RuntimeDirectory&) = delete;
  RuntimeDirectory& operator=(const RuntimeDirectory&) = delete;
  fs::path Make(const std::string& name, bool lockFile) const {
    fs::create_directories(path_ / name / "keys");
    // The temporary stream creates an empty file and closes it at once, so no process holds the
    // lock file, as after a launcher that has died.
    if (lockFile) std::ofstream(path_ / name / "lock");
    return path_ / name;
  }

 private:
  fs::path path_;
};

// A launcher killed with -9 leaves its directory; the next start removes it,
// and only it: never the directory of a launcher that runs, one still being
// made (no lock file yet), another Unix user's or another name.
TEST(Launcher, AStartRemovesTheSessionDirectoriesOfLaunchersThatNoLongerRun) {
  Installation kst;
  RuntimeDirectory runtime(kst.DriveC().parent_path() / "runtime");
  std::string killedMemory, runningMemory;
  pid_t killed = StartLauncher(kst, "SLEEP", killedMemory);
  ASSERT_FALSE(killedMemory.empty());
  // The negative id reaches the whole group, so the sleeping program dies along with its launcher.
  // The group surely exists by now: the child set it up before it started the launcher, and the
  // memory has been logged since. SIGKILL cannot be caught, so nothing is cleaned up.
  kill(-killed, SIGKILL);
  waitpid(killed, nullptr, 0);
  const fs::path killedDirectory = fs::path(killedMemory).parent_path();
  ASSERT_TRUE(fs::exists(killedDirectory));
  fs::remove(kst.Root() / "LAUNCH.LOG");  // the memory logged next is the second launcher's
  // StartLauncher first runs a complete session, so the killed launcher's directory may already be
  // removed here; the check further down only asks that it is gone by then.
  pid_t running = StartLauncher(kst, "SLEEP", runningMemory);
  ASSERT_FALSE(runningMemory.empty());
  ASSERT_NE(runningMemory, killedMemory);

  // These directories are made after both launchers have started, so the run below is the first to
  // judge them. The names that count have six characters after "kst-"; "toolong1" has eight.
  const fs::path unlocked = runtime.Make("kst-Ab12Cd", true);
  const fs::path beingMade = runtime.Make("kst-Ef34Gh", false);
  // Left without its lock file by a launcher killed while it made it.
  const fs::path leftUnmade = runtime.Make("kst-Mn78Op", false);
  const auto twoHoursAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
  // Set after Make, because creating "keys" inside renews the directory's time. Age is what tells
  // this one from beingMade, as neither has a lock file.
  fs::last_write_time(leftUnmade, twoHoursAgo);
  const fs::path otherName = runtime.Make("kst-toolong1", true);
  fs::path otherUser;
  // Only root may give a directory to another user. Otherwise the path stays empty and its check
  // is skipped.
  if (geteuid() == 0) {
    otherUser = runtime.Make("kst-Ij56Kl", true);
    ASSERT_EQ(chown(otherUser.c_str(), 65534, 65534), 0);
  }
  RunResult r = kst.Run("", {"KTLAUNCH", "A", "2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(fs::exists(killedDirectory));
  EXPECT_FALSE(fs::exists(unlocked));
  // The second launcher is still asleep in its session, so its directory must survive although it
  // has the same kind of name as those removed.
  EXPECT_TRUE(fs::exists(runningMemory));
  EXPECT_TRUE(fs::exists(beingMade));
  EXPECT_FALSE(fs::exists(leftUnmade));
  EXPECT_TRUE(fs::exists(otherName));
  if (!otherUser.empty()) {
    EXPECT_TRUE(fs::exists(otherUser));
  }

  // The group is killed again so that the sleeping program does not outlive the test.
  kill(-running, SIGKILL);
  waitpid(running, nullptr, 0);
}

}  // namespace
}  // namespace kst::test
