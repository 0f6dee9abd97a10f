// The start-up check of a program built on the run-time module: it runs when
// the launcher started it, and refuses otherwise with the screen as it must be.
#include <gtest/gtest.h>

#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

TEST(StartupCheck, PassesWhenTheLauncherStartedTheProgram) {
  Installation kst;
  RunResult r = kst.Run("<Dump:probe>x", {"KTPROBE", "CHECK"});
  EXPECT_EQ(r.screens["probe"].Text(1, 1, 12), "PROBE PASSED") << r.output;
}

TEST(StartupCheck, WithoutTheLauncherTheScreenIsClearedAndTheProgramEnds) {
  Installation kst;  // only for its directory
  RunResult r = RunAlone("KTPROBE.EXE", {"CHECK"}, "x", kst.Root());
  EXPECT_EQ(r.exitCode, 1) << r.output;
  ASSERT_FALSE(r.last.Empty()) << r.output;
  EXPECT_EQ(r.last.Text(1, 1, 37), "Kestrane Environment not initialized.") << r.last.Show();
  EXPECT_EQ(r.last.Attr(1, 1), 0x07);
  EXPECT_EQ(r.last.Text(1, 38, 43), std::string(43, ' '));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(r.last.Row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(r.Count("keys-ended"), 0) << "the program must end without reading a key";
}

TEST(StartupCheck, NotStartedByTheLauncherLeavesTheScreenAndEnds) {
  Installation kst;
  RunResult r = kst.Run("x", {"KTLAUNCH", "A", "ZAP:KTPROBE_CHECK"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(kst.ReadFile("LAUNCH.LOG").find("child status 1"), std::string::npos)
      << kst.ReadFile("LAUNCH.LOG");
  EXPECT_EQ(r.last.Text(1, 1, 12), "EARLIER TEXT") << r.last.Show();
  EXPECT_EQ(r.last.Attr(1, 1), 0x1E);
  std::string message = "May not be executed directly. Type KST <ENTER> to execute.";
  EXPECT_EQ(r.last.Text(3, 1, static_cast<int>(message.size())), message) << r.last.Show();
  EXPECT_EQ(r.last.Attr(3, 1), 0x07);
}

}  // namespace
}  // namespace kst::test
