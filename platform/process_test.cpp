// Starting programs: a stop request that comes before a child exists.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace plat {
namespace {

// A process without a session sees the host's file system as drive C.
TEST(Process, AStopRequestKeepsTheNextProgramFromStarting) {
  if (!std::filesystem::exists("/bin/true")) GTEST_SKIP() << "no /bin/true";
  std::string error;
  ASSERT_EQ(StartProgram("C:\\BIN\\TRUE.", error), 0) << error;
  StopChildren();  // as a signal handler does between two programs
  EXPECT_EQ(StartProgram("C:\\BIN\\TRUE.", error), -1);
  EXPECT_NE(error.find("stopped"), std::string::npos) << error;
  EXPECT_EQ(RunningChild(), 0);
}

}  // namespace
}  // namespace plat
