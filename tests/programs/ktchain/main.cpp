// KTCHAIN N [MAPS]: a program on the run-time module that starts itself in its
// own place N times (the start-up check first, each time), then asks the
// launcher to unload. The program-start benchmark times its hops. With MAPS
// the last one lists the shared libraries it has loaded in C:\KST\LAUNCH.LOG.
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "platform/dos.h"
#include "platform/process.h"
#include "runtime/loader.h"

namespace {

void LogLibraries() {
  std::set<std::string> libraries;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    std::size_t slash = line.rfind('/');
    if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
      libraries.insert(line.substr(slash + 1));
  }
  std::string host;
  if (plat::dos::ToHost("C:\\KST\\LAUNCH.LOG", host) != plat::dos::kOk) return;
  std::ofstream log(host, std::ios::app);
  for (const std::string& library : libraries) log << library << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const rtm::RtmExportTable& rtm = rtm::LoadRuntime();
  rtm::Real offset = 0, segment = 0;
  rtm.StartupCheck(offset, segment);
  long left = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  std::string maps = argc > 2 ? argv[2] : "";
  if (left > 0) {
    std::string error;
    plat::ChainTo("KTCHAIN " + std::to_string(left - 1) + " " + maps, plat::LoadFrameCommon(),
                  error);
    return 1;
  }
  if (maps == "MAPS") LogLibraries();
  rtm::Int request = 0x100, unload = '2';
  rtm.EnvPokeByte(request, unload);
  return 0;
}
