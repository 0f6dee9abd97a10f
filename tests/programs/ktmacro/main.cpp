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
//   LAUNCH COMMAND  asks the launcher to run COMMAND ("_" for each blank) and
//                then "KTMACRO NEXT", as the menu shell starts the macro programs
//   SYSID ID     the block's system id      DRIVES TEXT  the block's drive letters
//   AREA         logs "ktmacro area" and the macro area's name, kind, state,
//                count, status width, row and column, the record-stop and
//                play-stop keys in hex, pause allowed and delay
//   SETCOLOURS HEX  the eleven colour bytes of the block, in hex
//   COLOURS      logs "ktmacro colours" and the eleven colour bytes in hex, and
//                prints "Normal" in the normal and "Reverse" in the reverse
//                colours at row 12
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "runtime/rtm.h"

namespace {

using rtm::Int;
using rtm::Text;

using rtm::Call;
using rtm::Rt;
namespace block = plat::block;
namespace macrofile = rtm::macrofile;

Text Padded(Text text, char fill) {
  return fill == ' ' ? Call(Rt().PadRight, text, 3) : Call(Rt().PadWith255, text, 3);
}

Text UserMacroPath(const Text& name) {
  Text directory, user;
  Rt().GetSystemDirectory(directory);
  Rt().GetUserName(user);
  plat::dos::MakeDirectory(directory + "\\" + user);
  return directory + "\\" + user + "\\" + name;
}

void ArmStatus(Int width) {
  Rt().ColourHigh();
  Int attribute = 0;
  Rt().GetAttribute(attribute);
  Call(Rt().MacroSetStatusLayout, 2, 3, width, attribute, attribute);
}

bool Record(const Text& name) {
  plat::dos::RandomFile file;
  Text description = "KTMACRO TEST";
  description.resize(macrofile::kDescriptionLength, ' ');
  Text record = macrofile::kVersionText + description;
  record.resize(macrofile::kKeyData, '\0');
  record.resize(macrofile::kRecordLength, ' ');
  if (file.Open(UserMacroPath(name), macrofile::kRecordLength, true) != plat::dos::kOk ||
      file.Write(1, record) != 0)
    return false;
  file.Close();
  Call(Rt().MacroRecordStart, name, 1);
  Call(Rt().MacroSetRecordMessage, "Ctrl-Q=Quit Record", Padded("\x11", '\xFF'));
  ArmStatus(25);
  return true;
}

bool Play(const Text& name) {
  plat::dos::RandomFile file;
  Text record;
  if (file.Open(UserMacroPath(name), macrofile::kRecordLength, false) != plat::dos::kOk ||
      file.Read(1, record) != 0)
    return false;
  file.Close();
  const std::size_t count = static_cast<uint8_t>(record[macrofile::kKeyCount]) |
                            static_cast<uint8_t>(record[macrofile::kKeyCount + 1]) << 8;
  Text keys = record.substr(macrofile::kKeyData, macrofile::kKeyDataLength);
  keys = Call(Rt().PadRight, keys, count);
  Call(Rt().MacroRecordStart, name, 1);
  Call(Rt().MacroSetRecordMessage, "Ctrl-Q=Quit Record", Padded("\x11", '\xFF'));
  Call(Rt().MacroSetPlayMessage, "Esc=Abort Macro", Padded("\x1B", '\xFF'));
  Call(Rt().MacroPlayKeys, keys);
  Call(Rt().MacroSetPauseAllowed, -1);
  ArmStatus(40);
  const Text none("\0\0", 2);
  Call(Rt().MacroSetSpeedKeys, none, none);
  Call(Rt().MacroSetDelay, 0);
  Call(Rt().MacroSetPauseKeys, "Abort macro? (Y/N)",
       Padded("Y", '\xFF') + Padded("N", '\xFF') + Text(6, '\xFF'));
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

namespace area = plat::macro_area;

std::string launchCommand;

Text Underscores(std::string text) {
  for (char& c : text)
    if (c == '_') c = ' ';
  return text;
}

Int AreaWord(const block::Field& field) {
  Int base = Call(Rt().EnvPeekWord, block::kMacroAreaOffset.offset);
  return Call(Rt().EnvPeekWord, static_cast<Int>(base + field.offset));
}

Text AreaBytes(const block::Field& field) {
  Int base = Call(Rt().EnvPeekWord, block::kMacroAreaOffset.offset);
  return Call(Rt().EnvPeekFixed, static_cast<Int>(base + field.offset), field.width);
}

void LogArea() {
  Text name = AreaBytes(area::kFileName);
  name = name.substr(0, name.find('\0'));
  auto byte = [](const block::Field& field) {
    return std::to_string(static_cast<uint8_t>(AreaBytes(field)[0]));
  };
  plat::term::LogEvent(
      "ktmacro area " + name + " " + byte(area::kKind) + " " + byte(area::kState) + " " +
      std::to_string(AreaWord(area::kCount)) + " " + std::to_string(AreaWord(area::kStatusWidth)) +
      " " + std::to_string(AreaWord(area::kStatusRow)) + " " +
      std::to_string(AreaWord(area::kStatusColumn)) + " " + Hex(AreaBytes(area::kRecordStopKey)) +
      " " + Hex(AreaBytes(area::kPlayStopKey)) + " " +
      std::to_string(AreaWord(area::kPauseAllowed)) + " " + std::to_string(AreaWord(area::kDelay)));
}

constexpr const block::Field* kColourFields[] = {
    &block::kNormalForeground,    &block::kNormalBackground, &block::kBorder,
    &block::kHighForeground,      &block::kFlashForeground,  &block::kFlashInverseForeground,
    &block::kUnderlineForeground, &block::kHelpForeground,   &block::kHelpBackground,
    &block::kZoomForeground,      &block::kZoomBackground,
};

void LogColours() {
  Text bytes;
  for (const block::Field* field : kColourFields)
    bytes += static_cast<char>(Call(Rt().EnvPeekByte, field->offset));
  plat::term::LogEvent("ktmacro colours " + Hex(bytes));
  Rt().ColourNormal();
  Call(Rt().PrintAt, 12, 1, "Normal");
  Rt().ColourReverse();
  Call(Rt().PrintAt, 12, 10, "Reverse");
}

void Read(int n) {
  Text shown;
  for (int i = 0; i < n; ++i) {
    Text key;
    Rt().GetKey(key);
    plat::term::LogEvent("ktmacro key " + Hex(key));
    shown += Hex(key) + " ";
    Call(Rt().PrintAt, 10, 1, shown);
  }
}

// The launch request: code 0 with an empty command and KTMACRO NEXT to return
// to, or code "2" (the end of the session).
void Request(const std::string& next) {
  auto poke = [](const block::Field& field, const Text& text) {
    Call(Rt().EnvPokeText, field.offset, field.width, text);
  };
  if (!launchCommand.empty()) {
    poke(block::kLaunchCode, Text(3, '\0'));
    poke(block::kCommandLine, Underscores(launchCommand) + "\r");
    poke(block::kReturnProgram, (next.empty() ? Text() : "KTMACRO " + next) + "\r");
    return;
  }
  if (next.empty()) {
    poke(block::kLaunchCode, "2");
    return;
  }
  poke(block::kLaunchCode, Text(3, '\0'));
  poke(block::kReturnProgram, "KTMACRO " + next + "\r");
  poke(block::kCommandLine, "\r");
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
  Call(Rt().SetHotKey, std::stoi(number), FromHex(key), command);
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
    } else if (word == "LAUNCH" && hasArgument) {
      launchCommand = words[++i];
    } else if (word == "SYSID" && hasArgument) {
      Call(Rt().EnvPokeText, block::kSystemId.offset, block::kSystemId.width, words[++i]);
    } else if (word == "DRIVES" && hasArgument) {
      Call(Rt().EnvPokeText, block::kDriveLetters.offset, block::kDriveLetters.width, words[++i]);
    } else if (word == "AREA") {
      LogArea();
    } else if (word == "SETCOLOURS" && hasArgument) {
      Text bytes = FromHex(words[++i]);
      for (std::size_t c = 0; c < bytes.size() && c < std::size(kColourFields); ++c)
        Call(Rt().EnvPokeByte, kColourFields[c]->offset, static_cast<uint8_t>(bytes[c]));
    } else if (word == "COLOURS") {
      LogColours();
    } else if (word == "STATE") {
      plat::term::LogEvent("ktmacro state " + std::to_string(Call(Rt().GetSetMacroState, 0)));
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Call(Rt().StartupCheckSimple, 0);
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
