#include "platform/killpoint.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/dos.h"

namespace plat {
namespace {

std::string ProgramName() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string name(path, static_cast<std::size_t>(n));
  name = name.substr(name.rfind('/') + 1);
  return dos::Upper(name.substr(0, name.find('.')));
}

// The step to stop at in this process, 0 for none.
long Target() {
  const char* value = std::getenv(kKillVariable);
  if (!value) return 0;
  std::string setting = value;
  std::size_t colon = setting.rfind(':');
  if (colon == std::string::npos) return 0;
  const std::string name = dos::Upper(setting.substr(0, colon));
  if (name != "*" && name != ProgramName()) return 0;
  return std::atol(setting.c_str() + colon + 1);
}

long steps = 0;

}  // namespace

void KillPoint() {
  static const long target = Target();
  if (++steps == target) std::raise(SIGKILL);
}

long KillSteps() {
  return steps;
}

}  // namespace plat
