// KTFRAME ROLE [NAME=VALUE]... [ACTION]... [+ NEXT]: a program on the frame for
// the frame's end-to-end tests. Its return program is "KTFRAME NEXT" (all
// after the first "+"), else "KTFRAME END".
// Roles: BUILD builds the common settings as the start-up program does (the
//        drive table all C:); MAINT takes them from the program before, as the
//        programs that return to the menu do; END asks the launcher to unload.
// Settings of the block, before the common settings are built:
//   DATE=TEXT (11 characters)  RETRIES=N  DELAY=N  LAUNCH=N or FUNCTION=N (the launch
//   parameter)  COMPANY=CODE (the company code, "_" for each blank)
//   COLOURS=HEX or COLOURS=N,N,... (the first colours of the scheme, from normal
//   foreground on: hex bytes, or decimal numbers with commas)
// Actions:
//   NOTE N TEXT     statusNote(N) := TEXT ("_" for each blank)
//   CONTEXT N       contextNumber := N
//   DUMP FILE       the encoded common settings into FILE in the root
//   OPEN N NAME STATE   opens slot N
//   GET N KEY       get equal on slot N; logs "ktframe status S", with
//                   " conflict" after an update conflict
//   COPY FROM TO    CopyFile as a step of its own (line 1210); logs "ktframe copied"
//   PICK N [NOESC]  the pick window over N entries; logs "ktframe pick E escaped X"
//   LIST N [NOESC]  the scrolling list window; logs "ktframe list first F line L enter X"
//   INSERT N KEY    inserts a record of KEY in slot N
//   HOLD N KEY      get equal with a single-record lock (no wait); logs "ktframe held S"
//   UNLOCK N        gives the record lock of slot N up
//   SIGNAL FILE     makes FILE (host, in the root) for another workstation
//   WAITFILE FILE   waits until FILE is there (at most half a minute)
//   HOTKEY N HEX COMMAND  hot key N: its key in hex bytes, COMMAND with "_" for blanks
//   DENIED          the access-denied notice; logs "ktframe denied"
//   CHAIN           starts the next program in this one's place
//   CHAINTO PROGRAM starts PROGRAM in this one's place, as the menu starts its programs
// Role SHELL: the menu shell's start and exit. KTFRAME WAITFOR A B (a hot-key
// command) makes the file A, then waits for the file B.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/frame.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "platform/recman/status.h"
#include "platform/session.h"

namespace {

using frame::Text;
using rtm::Call;
using rtm::Rt;
namespace block = plat::block;

constexpr int kCopyLine = 1210;

std::string HostFile(const Text& name) {
  std::string host;
  plat::dos::ToHost(plat::dos::FullPath(plat::Area().rootDirectory + Text("\\") + name), host);
  return host;
}

void Signal(const Text& name) {
  std::ofstream(HostFile(name)) << "1";
}

void WaitFor(const Text& name) {
  for (int i = 0; i < 3000 && !std::filesystem::exists(HostFile(name)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

Text FromHex(const Text& hex) {
  Text bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

void Log(const std::string& line) {
  plat::term::LogEvent("ktframe " + line);
}

Text Blanks(Text text) {
  for (char& c : text)
    if (c == '_') c = ' ';
  return text;
}

std::vector<Text> Entries(int n) {
  std::vector<Text> list;
  for (int k = 1; k <= n; ++k) {
    Text number = std::to_string(k);
    list.push_back(Text(1, static_cast<char>('A' + (k - 1) % 26)) + " ENTRY " +
                   (k < 10 ? "0" : "") + number);
  }
  return list;
}

void Preset(const Text& name, const Text& value) {
  if (name == "DATE")
    Call(Rt().EnvPokeText, block::kProcessingDate.offset, block::kProcessingDate.width, value);
  if (name == "RETRIES") Call(Rt().EnvPokeByte, block::kLockRetries.offset, std::stoi(value));
  if (name == "DELAY") Call(Rt().EnvPokeWord, block::kLockDelay.offset, std::stoi(value));
  if (name == "LAUNCH" || name == "FUNCTION")
    Call(Rt().EnvPokeByte, block::kLaunchParameter.offset, std::stoi(value));
  if (name == "COLOURS") {
    Text bytes;
    if (value.find(',') == Text::npos) {
      bytes = FromHex(value);
    } else {
      std::istringstream list(value);
      for (Text number; std::getline(list, number, ',');)
        bytes += static_cast<char>(std::stoi(number));
    }
    for (std::size_t i = 0; i < bytes.size() && i < block::kColours1.width; ++i)
      Call(Rt().EnvPokeByte, block::kColours1.offset + static_cast<int>(i),
           static_cast<uint8_t>(bytes[i]));
  }
  if (name == "COMPANY")
    Call(Rt().EnvPokeText, block::kCompanyCode.offset, block::kCompanyCode.width, Blanks(value));
}

class Program {
 public:
  static frame::FramePolicy Policy(frame::FrameRole role, const Text& next) {
    frame::FramePolicy policy;
    policy.role = role;
    policy.exit.returnProgram = next;
    return policy;
  }

  Program(frame::FrameRole role, std::vector<Text> words, Text next)
      : frame_("KTFRAME TEST", Policy(role, next)),
        role_(role),
        words_(std::move(words)),
        next_(std::move(next)) {}

  void Run() {
    frame_.ProgramStart([&] {
      std::size_t i = 0;
      for (; i < words_.size() && words_[i].find('=') != Text::npos; ++i) {
        std::size_t eq = words_[i].find('=');
        Preset(words_[i].substr(0, eq), words_[i].substr(eq + 1));
      }
      if (role_ != frame::FrameRole::kMaintenance) {
        Call(Rt().EnvPokeText, block::kDriveLetters.offset, block::kDriveLetters.width,
             Text(block::kDriveLetters.width, 'C'));
        frame_.common.programPrefix = "UT";
        frame_.InitProgramFrame();
      }
      for (; i < words_.size(); ++i) i = Act(i);
    });
  }

 private:
  Text Word(std::size_t i) const { return i < words_.size() ? words_[i] : ""; }
  bool Flag(std::size_t i, const char* flag) const { return Word(i) == flag; }

  // Runs the action at i; returns the index of its last word.
  std::size_t Act(std::size_t i) {
    const Text& word = words_[i];
    if (word == "NOTE") {
      frame_.common.statusNote.at(std::stoi(Word(i + 1))) = Blanks(Word(i + 2));
      return i + 2;
    }
    if (word == "CONTEXT") {
      frame_.common.contextNumber = std::stoi(Word(i + 1));
      return i + 1;
    }
    if (word == "DUMP") {
      std::string host;
      plat::dos::ToHost(frame_.StartDrive() + frame_.common.rootDirectory + "\\" + Word(i + 1),
                        host);
      std::ofstream(host, std::ios::binary) << frame::EncodeFrameCommon(frame_.common);
      return i + 1;
    }
    if (word == "OPEN") {
      frame_.request.slot = std::stoi(Word(i + 1));
      frame_.Slot().fileName = Word(i + 2);
      frame_.Slot().state = static_cast<rtm::Int>(std::stoi(Word(i + 3)));
      frame_.OpenDataFile();
      Log("opened " + Word(i + 1) + " length " +
          std::to_string(static_cast<int>(frame_.Slot().recordLength)));
      return i + 3;
    }
    if (word == "GET") {
      frame_.Request(plat::recman::op::kGetEqual, std::stoi(Word(i + 1)), Word(i + 2));
      Log("status " + std::to_string(frame_.request.status) +
          (frame_.request.updateConflict ? " conflict" : ""));
      return i + 2;
    }
    if (word == "COPY") {
      Text from = Word(i + 1), to = Word(i + 2);
      frame_.Step(kCopyLine, [&] {
        rtm::Int status = 0;
        Call(Rt().CopyFile, from, to, status);
        if (status != 0) throw frame::BasicError(plat::dos::BasicErrorFor(status));
      });
      Log("copied");
      return i + 2;
    }
    if (word == "PICK") {
      frame::PickWindowOptions options;
      options.escAllowed = !Flag(i + 2, "NOESC");
      frame::PickResult r =
          frame_.PickWindow(Entries(std::stoi(Word(i + 1))), 20, "PICK ONE", 1, options);
      Log("pick " + std::to_string(r.entry) + " escaped " + std::to_string(r.escaped));
      return options.escAllowed ? i + 1 : i + 2;
    }
    if (word == "LIST") {
      frame::ListWindowOptions options;
      options.caption = "LIST TEST";
      options.escAllowed = !Flag(i + 2, "NOESC");
      options.beside = [&] {
        frame::PickWindowOptions side;
        side.displayOnly = true;
        side.fixedColumn = 8;
        frame_.PickWindow({"UT", "GL"}, 4, "APP", 1, side);
      };
      frame::ListPosition position;
      bool enter = frame_.ScrollingListWindow(Entries(std::stoi(Word(i + 1))), 20, "CHOOSE",
                                              position, options);
      Log("list first " + std::to_string(position.firstShown) + " line " +
          std::to_string(position.line) + " enter " + std::to_string(enter));
      return options.escAllowed ? i + 1 : i + 2;
    }
    if (word == "INSERT") {
      frame_.request.slot = std::stoi(Word(i + 1));
      frame_.Slot().buffer = Call(Rt().PadRight, Word(i + 2), frame_.Slot().recordLength);
      frame_.Request(plat::recman::op::kInsert, frame_.request.slot, Word(i + 2));
      return i + 2;
    }
    if (word == "HOLD") {
      frame_.Request(plat::recman::op::kGetEqual + plat::recman::op::kNoWaitLock,
                     std::stoi(Word(i + 1)), Word(i + 2));
      Log("held " + std::to_string(frame_.request.status));
      return i + 2;
    }
    if (word == "UNLOCK") {
      frame_.Request(plat::recman::op::kUnlock, std::stoi(Word(i + 1)), "");
      return i + 1;
    }
    if (word == "SIGNAL" || word == "WAITFILE") {
      if (word == "SIGNAL")
        Signal(Word(i + 1));
      else
        WaitFor(Word(i + 1));
      return i + 1;
    }
    if (word == "HOTKEY") {
      Call(Rt().SetHotKey, std::stoi(Word(i + 1)), FromHex(Word(i + 2)), Blanks(Word(i + 3)));
      return i + 3;
    }
    if (word == "DENIED") {
      frame_.ShowAccessDenied();
      Log("denied");
      return i;
    }
    if (word == "CHAIN") frame_.ChainInPlace(next_);
    if (word == "CHAINTO") frame_.ChainInPlace(Word(i + 1));
    Log("unknown action " + word);
    return i;
  }

  frame::ProgramFrame frame_;
  frame::FrameRole role_;
  std::vector<Text> words_;
  Text next_;
};

}  // namespace

int main(int argc, char** argv) {
  std::istringstream tail(plat::CommandTail(argc, argv));
  std::vector<Text> words, rest;
  bool after = false;
  for (Text w; tail >> w;) {
    if (!after && w == "+") {
      after = true;
      continue;
    }
    (after ? rest : words).push_back(w);
  }
  Text next = "KTFRAME";
  for (const Text& w : rest) next += " " + w;
  if (rest.empty()) next += " END";
  const Text role = words.empty() ? "" : words.front();
  if (!words.empty()) words.erase(words.begin());
  if (role == "WAITFOR" && words.size() == 2) {
    Signal(words[0]);
    WaitFor(words[1]);
    return 0;
  }
  if (role == "END") {
    rtm::Real offset = 0, segment = 0;
    Rt().StartupCheck(offset, segment);
    frame::RequestUnload();
    return 0;
  }
  frame::FrameRole kind = role == "MAINT"   ? frame::FrameRole::kMaintenance
                          : role == "SHELL" ? frame::FrameRole::kShell
                                            : frame::FrameRole::kStartUp;
  Program program(kind, words, next);
  program.Run();
}
