#include "platform/killpoint.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace {

// Runs steps KillPoint calls in a child under the setting; the signal that
// ended it (0 when it lived) and, by exit code, how many steps it counted.
int SignalAfterSteps(const char* setting, int steps) {
  pid_t child = fork();
  if (child == 0) {
    setenv(plat::kKillVariable, setting, 1);
    for (int i = 0; i < steps; ++i) plat::KillPoint();
    _exit(static_cast<int>(plat::KillSteps()));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(KillPoint, StopsAtTheNamedStepOfTheNamedProgram) {
  EXPECT_EQ(SignalAfterSteps("*:3", 3), SIGKILL);
  EXPECT_EQ(SignalAfterSteps("*:3", 2), 0);
  EXPECT_EQ(SignalAfterSteps("KUGUARD:1", 5), 0);  // another program
  EXPECT_EQ(SignalAfterSteps("*:0", 5), 0);
  EXPECT_EQ(SignalAfterSteps("garbage", 5), 0);
}

}  // namespace
