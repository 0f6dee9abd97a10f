// KTSHSTUB: stands in for the menu shell, under the name KUSHELL.EXE, in the
// start-up program's tests. It takes the common settings as a program started
// in another's place does and logs what it received:
//   "ktshell visit N"        N counts the visits of the run (from 1)
//   "ktshell env HEX"        the first 256 bytes of the environment block
//   "ktshell key HEX"        each key that a macro still plays
// and writes the encoded common settings to KTSHSTUB.FC in the root. Then it
// leaves as the master-environment variable KTSHSTUB says for this visit (a
// comma-separated word per visit; UNLOAD when the list has none):
//   BACK    asks the launcher for KUSTART, as the menu does on Esc
//   CHAIN   starts KUSTART in its place with the common settings
//   RECORD  arms the macro recorder (user macro KTREC.UTM), then BACK
//   UNLOAD  asks the launcher to unload
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "frame/frame.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/session.h"

namespace {

using frame::Text;
using rtm::Call;
using rtm::Rt;

Text Hex(const Text& bytes) {
  Text out;
  char two[3];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02X", c);
    out += two;
  }
  return out;
}

std::string HostFile(const Text& name) {
  std::string host;
  plat::dos::ToHost(plat::Area().rootDirectory + Text("\\") + name, host);
  return host;
}

int NextVisit() {
  int visits = 0;
  std::ifstream(HostFile("KTSHSTUB.CNT")) >> visits;
  std::ofstream(HostFile("KTSHSTUB.CNT")) << visits + 1;
  return visits + 1;
}

Text ModeOf(int visit) {
  const char* list = std::getenv("KTSHSTUB");
  std::stringstream words(list ? list : "");
  Text word;
  for (int n = 1; std::getline(words, word, ','); ++n)
    if (n == visit) return word;
  return "UNLOAD";
}

void Log(const Text& line) {
  plat::term::LogEvent("ktshell " + line);
}

}  // namespace

int main() {
  Text mode = "UNLOAD";
  frame::FramePolicy policy;
  policy.exit.own = [&] {
    if (mode == "BACK" || mode == "RECORD")
      frame::RequestLaunch(frame::kStartProgram, "", 100);
    else
      frame::RequestUnload();
  };
  frame::ProgramFrame f("KTSHSTUB", std::move(policy));
  f.ProgramStart([&] {
    const int visit = NextVisit();
    mode = ModeOf(visit);
    Log("visit " + std::to_string(visit));
    Log("env " + Hex(Call(Rt().EnvPeekFixed, 0, 128) + Call(Rt().EnvPeekFixed, 128, 128)));
    std::ofstream(HostFile("KTSHSTUB.FC"), std::ios::binary) << frame::EncodeFrameCommon(f.common);
    while (Call(Rt().GetSetMacroState, 0) == plat::macro_area::kPlaying) {
      Text key;
      Rt().GetKey(key);
      Log("key " + Hex(key));
    }
    if (mode == "CHAIN") f.ChainInPlace(frame::kStartProgram);
    if (mode == "RECORD") {
      Call(Rt().MacroRecordStart, "KTREC.UTM", 1);
      Call(Rt().MacroSetRecordMessage, "Recording", Text(3, '\xFF'));
    }
  });
}
