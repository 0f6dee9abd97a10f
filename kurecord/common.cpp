#include <algorithm>

#include "basic/basic.h"
#include "basic/mbf.h"
#include "kurecord/kurecord.h"
#include "platform/dos.h"
#include "platform/process.h"

namespace kurecord {

using rtm::Call;
using rtm::Rt;
namespace macrofile = rtm::macrofile;

Text MacroExtension() {
  Text id;
  uilib::GetSystemId(id);
  return "." + id + "M";
}

Text UserMacroDirectory() {
  Text directory, user;
  Rt().GetSystemDirectory(directory);
  Rt().GetUserName(user);
  return directory + "\\" + user + "\\";
}

Text GlobalMacroDirectory() {
  Text directory, drive;
  Rt().GetSystemDirectory(directory);
  Call(Rt().GetDataDrive, "LOW", drive);
  return drive + (directory.size() > 2 ? directory.substr(2) : Text()) + "\\RESOURCE\\";
}

Text TrimPad255(const Text& text) {
  Text trimmed = text.substr(0, text.find(kPad));
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  return trimmed;
}

Text PadWith255(const Text& text, int n) {
  return Call(Rt().PadWith255, text, n);
}

Text PadRight(const Text& text, int n) {
  return Call(Rt().PadRight, text, n);
}

Text ReadCommandTail(int argc, char** argv) {
  Text tail = plat::CommandTail(argc, argv);
  tail.erase(0,
             tail.find_first_not_of(' ') == Text::npos ? tail.size() : tail.find_first_not_of(' '));
  return basic::UCase(tail);
}

void StartProgram(const Text& tail) {
  Call(Rt().StartupCheckSimple, 0);
  Call(Rt().SetPosition, 1, 1);
  Rt().CursorOff();
  if (tail.find("/T") != Text::npos) Call(Rt().ClockOn, 3, 70);
}

void ShowStatusLine(const Text& text) {
  Rt().ColourZoom();
  Call(Rt().PrintAt, 25, 1, PadRight(text, 80));
}

bool IsMacroName(const Text& name) {
  return name.find('.') == Text::npos && plat::dos::IsValidFileName(name);
}

void ListScreen::Save() {
  Rt().SaveScreen(image_);
}

void ListScreen::Restore() {
  Rt().RestoreScreen(image_);
}

namespace {

int Word(const Text& bytes, std::size_t at) {
  return static_cast<uint16_t>(basic::Cvi(bytes.substr(at, 2)));
}

}  // namespace

bool ReadMacroRecord(const Text& path, MacroRecord& record) {
  plat::dos::RandomFile file;
  Text data;
  if (file.Open(path, macrofile::kRecordLength, false) != plat::dos::kOk ||
      file.Read(1, data) != plat::dos::kOk)
    return false;
  data.resize(macrofile::kRecordLength, ' ');
  record.description = data.substr(macrofile::kDescription, macrofile::kDescriptionLength);
  record.keyCount = Word(data, macrofile::kKeyCount);
  record.reserved =
      data.substr(macrofile::kKeyCount + 2, macrofile::kKeyData - macrofile::kKeyCount - 2);
  record.keys = data.substr(macrofile::kKeyData, macrofile::kKeyDataLength);
  return true;
}

// The file appears only whole under its name: a kill leaves the old one or the
// new, and never an empty file that the lists would show without a description.
bool WriteMacroRecord(const Text& path, const MacroRecord& record) {
  Text data = macrofile::kVersionText + PadRight(record.description, macrofile::kDescriptionLength);
  data += static_cast<char>(record.keyCount & 0xFF);
  data += static_cast<char>(record.keyCount >> 8 & 0xFF);
  Text reserved = record.reserved;
  reserved.resize(macrofile::kKeyData - data.size(), ' ');
  data += reserved + PadRight(record.keys, macrofile::kKeyDataLength);
  return plat::dos::WriteWholeFile(path, data) == plat::dos::kOk;
}

std::vector<Text> FindMacroFiles(const Text& directory, const Text& extension) {
  std::vector<Text> names;
  Text findData(128, '\0');
  Int result = 0;
  Call(Rt().FindFirst, 0, findData, directory + "*" + extension, result);
  while (result == 0) {
    Text name = findData.substr(plat::dos::kFindName, 13);
    names.push_back(name.substr(0, name.find('\0')));
    Rt().FindNext(findData, result);
  }
  return names;
}

namespace {

// The sort key: upper-cased (a to z), cut or blank-padded to 40.
Text SortKey(const Text& text) {
  Text key = text.substr(0, macrofile::kDescriptionLength);
  key.resize(macrofile::kDescriptionLength, ' ');
  return basic::UCase(key);
}

}  // namespace

void InsertSorted(TextArray& list, int first, int row, const Text& description, const Text& line,
                  const Text* path) {
  int place = row;
  if (row > first) {
    const Text key = SortKey(description);
    for (int i = first; i < row; ++i) {
      if (SortKey(list.At(kLineColumn, i)) > key) {
        place = i;
        break;
      }
    }
    for (int i = row - 1; i >= place; --i) {
      list.At(kLineColumn, i + 1) = list.At(kLineColumn, i);
      if (path) list.At(kPathColumn, i + 1) = list.At(kPathColumn, i);
    }
  }
  list.At(kLineColumn, place) = line;
  if (path) list.At(kPathColumn, place) = *path;
}

}  // namespace kurecord
