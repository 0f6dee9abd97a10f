// KTMENUST: a stand-in for the programs the menu starts, installed under their
// names. It logs how it was started: "ktstand run NAME TAIL", the menu bytes of
// the block ("ktstand block 0B=G 0C=I 50=.. 51=.. 52=.. 53=.. 54=.."), the
// current directory ("ktstand cwd DIR"), the query tool's variables
// ("ktstand env NAME=VALUE") and, when common settings came along a chain,
// "ktstand note LEVEL context N", the company of the block ("ktstand company CODE NAME|DRIVES",
// the fields as they are). It then waits for a key and logs it ("ktstand key HEX"). Started
// in place of the menu, it goes back to KUSHELL in its place with the settings it was given;
// started by the launcher, it ends and the launcher goes on with the return program.
#include <string>

#include "frame/frame.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/process.h"

namespace {

using rtm::Call;
using rtm::Rt;
namespace block = plat::block;

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

void Log(const std::string& line) {
  plat::term::LogEvent("ktstand " + line);
}

}  // namespace

int main(int argc, char** argv) {
  rtm::Real offset = 0, segment = 0;
  Rt().StartupCheck(offset, segment);
  std::string name = Upper(argv[0]);
  name = name.substr(name.find_last_of("/\\") + 1);
  if (name.size() > 4 && name.ends_with(".EXE")) name.resize(name.size() - 4);
  Log("run " + name + " " + plat::CommandTail(argc, argv));
  auto byte = [](const block::Field& field, int plus = 0) {
    return std::to_string(Call(Rt().EnvPeekByte, field.offset + plus));
  };
  Log("block 0B=" + byte(block::kMenuGroup) + " 0C=" + byte(block::kMenuItem) +
      " 50=" + byte(block::kApplicationNumber) + " 51=" + byte(block::kLaunchParameter) +
      " 52=" + byte(block::kItemFlags) + " 53=" + byte(block::kItemFlags, 1) +
      " 54=" + byte(block::kShellSetup));
  auto fixed = [](const block::Field& field) {
    return Call(Rt().EnvPeekFixed, field.offset, field.width);
  };
  Log("company " + fixed(block::kCompanyCode) + fixed(block::kCompanyName) + "|" +
      fixed(block::kDriveLetters));
  Log("cwd " + std::string(1, plat::dos::CurrentDrive()) + ":" + plat::dos::CurrentDirectory());
  for (const std::string& variable : plat::MasterEnvironment())
    if (variable.rfind("XTR", 0) == 0) Log("env " + variable);
  const std::string carried = plat::LoadFrameCommon();
  std::optional<frame::FrameCommon> common = frame::DecodeFrameCommon(carried);
  if (common)
    Log("note " + common->statusNote[0] + " context " +
        std::to_string(static_cast<int>(common->contextNumber)));
  rtm::Text key;
  Rt().GetKey(key);
  std::string hex;
  for (unsigned char c : key) hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
  Log("key " + hex);
  if (common) {
    std::string error;
    plat::ChainTo(frame::kMenuProgram, carried, error);
    Log("chain failed " + error);
    return 1;
  }
  return 0;
}
