// KTMACRO ACTIONS [+ NEXT]: a program on the run-time module for the macro
// engine's end-to-end tests. It runs its actions through the routine table,
// then asks the launcher for "KTMACRO NEXT" (everything after the first "+"),
// or, with no "+", for the end of the session.
//   RECORD NAME  creates the user macro NAME (as the macro recorder does) and
//                arms the engine to record into it
//   PLAY NAME    reads the user macro NAME and arms the engine to play it (as
//                the macro player does)
//   READ N       reads N keys with GetKey; each is shown on row 10 and logged
//                as "ktmacro key" and its bytes in hex
//   STATE        logs "ktmacro state N"
//   HOTKEY N KEY COMMAND  sets hot key N: KEY in hex bytes ("0044" is F10),
//                COMMAND with "_" for each blank
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "runtime/loader.h"

namespace {

using rtm::Int;
using rtm::Text;

const rtm::RtmExportTable* table = nullptr;
const rtm::RtmExportTable& Rtm() {
  return *table;
}

Text Padded(Text text, char fill) {
  Int three = 3;
  return fill == ' ' ? Rtm().PadRight(text, three) : Rtm().PadWith255(text, three);
}

Text UserMacroPath(const Text& name) {
  Text directory, user;
  Rtm().GetSystemDirectory(directory);
  Rtm().GetUserName(user);
  plat::dos::MakeDirectory(directory + "\\" + user);
  return directory + "\\" + user + "\\" + name;
}

void ArmStatus(Int width) {
  Rtm().ColourHigh();
  Int attribute = 0, row = 2, column = 3;
  Rtm().GetAttribute(attribute);
  Rtm().MacroSetStatusLayout(row, column, width, attribute, attribute);
}

bool Record(const Text& name) {
  plat::dos::RandomFile file;
  Text record = "01" + Text("KTMACRO TEST") + Text(28, ' ') + Text(8, '\0') + Text(1000, ' ');
  if (file.Open(UserMacroPath(name), 1050, true) != plat::dos::kOk || file.Write(1, record) != 0)
    return false;
  file.Close();
  Text fileName = name, message = "Ctrl-Q=Quit Record", stop = Padded("\x11", '\xFF');
  Int kind = 1;
  Rtm().MacroRecordStart(fileName, kind);
  Rtm().MacroSetRecordMessage(message, stop);
  ArmStatus(25);
  return true;
}

bool Play(const Text& name) {
  plat::dos::RandomFile file;
  Text record;
  if (file.Open(UserMacroPath(name), 1050, false) != plat::dos::kOk || file.Read(1, record) != 0)
    return false;
  file.Close();
  Int count =
      static_cast<Int>(static_cast<uint8_t>(record[42]) | static_cast<uint8_t>(record[43]) << 8);
  Text keys = record.substr(50, 1000);
  keys = Rtm().PadRight(keys, count);
  Text fileName = name, recordMessage = "Ctrl-Q=Quit Record", recordStop = Padded("\x11", '\xFF');
  Text playMessage = "Esc=Abort Macro", playStop = Padded("\x1B", '\xFF');
  Int kind = 1, allowed = -1, delay = 0;
  Rtm().MacroRecordStart(fileName, kind);
  Rtm().MacroSetRecordMessage(recordMessage, recordStop);
  Rtm().MacroSetPlayMessage(playMessage, playStop);
  Rtm().MacroPlayKeys(keys);
  Rtm().MacroSetPauseAllowed(allowed);
  ArmStatus(40);
  Text none("\0\0", 2), noneToo = none;
  Rtm().MacroSetSpeedKeys(none, noneToo);
  Rtm().MacroSetDelay(delay);
  Text pause = "Abort macro? (Y/N)",
       pauseKeys = Padded("Y", '\xFF') + Padded("N", '\xFF') + Text(6, '\xFF');
  Rtm().MacroSetPauseKeys(pause, pauseKeys);
  return true;
}

Text Hex(const Text& key) {
  Text hex;
  char digits[3];
  for (unsigned char c : key) {
    std::snprintf(digits, sizeof digits, "%02X", c);
    hex += digits;
  }
  return hex;
}

void Read(int n) {
  Int row = 10, column = 1;
  Text shown;
  for (int i = 0; i < n; ++i) {
    Text key;
    Rtm().GetKey(key);
    plat::term::LogEvent("ktmacro key " + Hex(key));
    shown += Hex(key) + " ";
    Text line = shown;
    Rtm().PrintAt(row, column, line);
  }
}

// The launch request: code 0 with an empty command and KTMACRO NEXT to return
// to, or code "2" (the end of the session).
void Request(const std::string& next) {
  auto poke = [](Int offset, Int width, Text text) { Rtm().EnvPokeText(offset, width, text); };
  if (next.empty()) {
    poke(0x100, 3, "2");
    return;
  }
  poke(0x100, 3, Text(3, '\0'));
  poke(0x104, 80, "KTMACRO " + next + "\r");
  poke(0x154, 80, "\r");
}

Text FromHex(const std::string& hex) {
  Text bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

void HotKey(const std::string& number, const std::string& key, std::string command) {
  for (char& c : command)
    if (c == '_') c = ' ';
  Int n = static_cast<Int>(std::stoi(number));
  Text keyText = FromHex(key);
  Rtm().SetHotKey(n, keyText, command);
}

bool Act(const std::vector<std::string>& words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    bool hasArgument = i + 1 < words.size();
    if (word == "RECORD" && hasArgument) {
      if (!Record(words[++i])) return false;
    } else if (word == "PLAY" && hasArgument) {
      if (!Play(words[++i])) return false;
    } else if (word == "READ" && hasArgument) {
      Read(std::stoi(words[++i]));
    } else if (word == "HOTKEY" && i + 3 < words.size()) {
      HotKey(words[i + 1], words[i + 2], words[i + 3]);
      i += 3;
    } else if (word == "STATE") {
      Int zero = 0;
      plat::term::LogEvent("ktmacro state " + std::to_string(Rtm().GetSetMacroState(zero)));
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  table = &rtm::LoadRuntime();
  Int value = 0;
  Rtm().StartupCheckSimple(value);
  std::string tail = plat::CommandTail(argc, argv);
  std::size_t plus = tail.find('+');
  std::string mine = tail.substr(0, plus);
  std::string next = plus == std::string::npos ? std::string() : tail.substr(plus + 1);
  while (!next.empty() && next.front() == ' ') next.erase(0, 1);
  std::istringstream in(mine);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  bool done = Act(words);
  Request(done ? next : std::string());
  if (!done) {
    plat::term::LogEvent("ktmacro failed: " + mine);
    return 1;
  }
  return 0;
}
