// The loader and the start-up check in a session: KTPROBE finds the run-time
// module in the current directory, on PATH or where the operator says.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// Moves the module out of the root into C:\RTM.
void MoveModule(Installation& installation) {
  fs::create_directories(installation.DriveC() / "RTM");
  fs::rename(installation.Root() / "KSTRTM.RTM", installation.DriveC() / "RTM" / "KSTRTM.RTM");
}

TEST(LoaderTest, ModuleInTheCurrentDirectory) {
  for (const char* mode : {"CHECK", "SIMPLE"}) {
    Installation installation;
    RunResult run = installation.Run("<Dump:probe>x", {"KTPROBE", mode});
    EXPECT_EQ(run.screens["probe"].Text(1, 1, 12), "PROBE PASSED") << mode << "\n" << run.output;
  }
}

TEST(LoaderTest, ModuleOnPath) {
  Installation installation;
  MoveModule(installation);
  installation.Set("path", "C:\\KST;C:\\NOWHERE;C:\\RTM");
  RunResult run = installation.Run("<Dump:probe>x", {"KTPROBE", "CHECK"});
  EXPECT_EQ(run.screens["probe"].Text(1, 1, 12), "PROBE PASSED") << run.output;
}

TEST(LoaderTest, ModuleWhereTheOperatorSays) {
  Installation installation;
  MoveModule(installation);
  RunResult run = installation.Run("C:\\NOWHERE<Enter><Dump:again>C:\\RTM<Enter><Dump:probe>x",
                                   {"KTPROBE", "CHECK"});
  const Screen& again = run.screens["again"];
  EXPECT_EQ(again.Text(1, 1, 38), "Input run-time module path: C:\\NOWHERE") << again.Show();
  EXPECT_EQ(again.Text(3, 1, 28), "Input run-time module path: ") << again.Show();
  EXPECT_EQ(run.screens["probe"].Text(1, 1, 12), "PROBE PASSED") << run.screens["probe"].Show();
}

TEST(LoaderTest, EscapeAtThePromptEndsTheProgram) {
  Installation installation;
  MoveModule(installation);
  RunResult run = installation.Run("<Esc>", {"KTPROBE", "CHECK"});
  EXPECT_NE(run.last.Show().find("KSTRTM.RTM was not found; the program ends."), std::string::npos)
      << run.last.Show();
}

}  // namespace
}  // namespace kst::test
