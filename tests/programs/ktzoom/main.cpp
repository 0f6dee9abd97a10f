// KTZOOM ACTIONS: a program for the end-to-end tests of the zoom look-up
// window. It runs its actions in turn, logs what the zoom gave back as events
// "ktzoom ...", and at the end asks the launcher to end the session.
//
// In a text argument "_" stands for a blank, "^HH" for the byte HH (hex) and a
// lone "%" for the empty text.
//   FILL HH AA            every cell: the character HH in the attribute AA
//   DRIVES L              every drive of the block's drive table is L
//   ZOOMFILE NAME         SetZoomFile
//   CONTEXT N             the help context
//   POPUP N               the block's pop-up state
//   WAIT                  reads one key, so that a dump shows the screen as it is
//   ZOOM ID START OPTIONS ZoomLookup with the result "unchanged"; logs
//                         "ktzoom result [R] popup N context M" afterwards
//   PROBE45               a read on file number 45; logs "ktzoom file45 STATUS"
#include <string>
#include <vector>

#include "frame/frame.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "runtime/rtm.h"
#include "tests/programs/actionwords.h"
#include "zoom/zoom.h"

namespace {

using rtm::Call;
using rtm::Int;
using rtm::Rt;
using rtm::Text;
namespace block = plat::block;

using kst::program::DecodeWord;

void Log(const std::string& line) {
  plat::term::LogEvent("ktzoom " + line);
}

bool Run(const std::vector<std::string>& words) {
  std::size_t at = 0;
  auto has = [&](std::size_t n) { return at + n <= words.size(); };
  while (at < words.size()) {
    const std::string action = words[at++];
    if (action == "FILL" && has(2)) {
      auto character = static_cast<char>(std::stoi(words[at++], nullptr, 16));
      Int attribute = static_cast<Int>(std::stoi(words[at++], nullptr, 16));
      Rt().SetAttribute(attribute);
      for (int row = 1; row <= 25; ++row) Call(Rt().PrintAt, row, 1, Text(80, character));
    } else if (action == "DRIVES" && has(1)) {
      Call(Rt().EnvPokeText, block::kDriveLetters.offset, block::kDriveLetters.width,
           Text(block::kDriveLetters.width, words[at++][0]));
    } else if (action == "ZOOMFILE" && has(1)) {
      frame::SetZoomFile(DecodeWord(words[at++]));
    } else if (action == "CONTEXT" && has(1)) {
      Call(Rt().SetHelpContext, std::stoi(words[at++]));
    } else if (action == "POPUP" && has(1)) {
      Call(Rt().EnvPokeByte, block::kPopUpState.offset, std::stoi(words[at++]));
    } else if (action == "WAIT") {
      Text key;
      Rt().GetKey(key);
    } else if (action == "ZOOM" && has(3)) {
      const Text id = DecodeWord(words[at]), start = DecodeWord(words[at + 1]),
                 options = DecodeWord(words[at + 2]);
      at += 3;
      Text result = "unchanged";
      zoom::ZoomLookup(id, start, result, options, 0);
      Int context = -1;
      zoom::GetHelpContext(context);
      Log("result [" + result + "] popup " +
          std::to_string(Call(Rt().EnvPeekByte, block::kPopUpState.offset)) + " context " +
          std::to_string(context));
    } else if (action == "PROBE45") {
      Int opcode = 12, status = 0, keyNumber = 0, file = 45, state = 1;
      Text key(30, ' '), data(1008, ' ');
      Rt().InvokeRecordManager(opcode, status, key, keyNumber, data, file, state);
      Log("file45 " + std::to_string(status));
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Call(Rt().StartupCheckSimple, 0);
  const std::string tail = plat::CommandTail(argc, argv);
  bool done = false;
  try {
    done = Run(kst::program::ActionWords(tail));
  } catch (const std::exception&) {
    done = false;
  }
  Call(Rt().EnvPokeText, block::kLaunchCode.offset, block::kLaunchCode.width, "2");
  if (!done) {
    Log("failed: " + tail);
    return 1;
  }
  return 0;
}
