// The lists of macro files: the recorder's (with "Make New Macro" and the
// file names) and the player's (with each file's path).
#include <algorithm>

#include "kurecord/kurecord.h"

namespace kurecord {

namespace {

constexpr int kFirstMacroRow = 3;  // the recorder's rows 1 and 2 are its own

// The description field of a macro file, blanks when it cannot be read.
Text DescriptionOf(const Text& path) {
  MacroRecord record;
  if (!ReadMacroRecord(path, record)) return Text(rtm::macrofile::kDescriptionLength, ' ');
  return record.description;
}

Text Stem(const Text& fileName) {
  return fileName.substr(0, fileName.find('.'));
}

}  // namespace

// --- the recorder -----------------------------------------------------------------

void BuildMacroList(Recorder& r) {
  for (int i = 0; i <= kListRows; ++i)
    for (int c = 0; c <= kLineColumn; ++c) r.list.At(c, i).clear();
  InsertMacroLine(r, 1, "Make New Macro", "", "");
  r.list.At(kLineColumn, 2) = Text(63, '\xC4');
  int count = 2;
  ScanMacroFiles(r, count, r.globalDirectory, "Global");
  ScanMacroFiles(r, count, r.userDirectory, "User");
}

void ScanMacroFiles(Recorder& r, int& count, const Text& directory, const Text& type) {
  for (const Text& name : FindMacroFiles(directory, r.extension)) {
    count = std::min(count + 1, kListRows);
    InsertMacroLine(r, count, DescriptionOf(directory + name), Stem(name), type);
  }
}

void InsertMacroLine(Recorder& r, int row, const Text& description, const Text& fileName,
                     const Text& type) {
  Text line = PadWith255(description, 44) + PadWith255(fileName, 10) + PadWith255(type, 9);
  InsertSorted(r.list, kFirstMacroRow, row, description, line, nullptr);
}

// --- the player -------------------------------------------------------------------

bool BuildPlayList(Player& p) {
  for (int i = 0; i <= kListRows; ++i)
    for (int c = 0; c <= kLineColumn; ++c) p.list.At(c, i).clear();
  int count = 0;
  ScanPlayFiles(p, count, p.globalDirectory, "Global");
  ScanPlayFiles(p, count, p.userDirectory, "User");
  if (count > 0) return true;
  uilib::MessageBox("Macro Player:~~  No " + p.extension.substr(1, 2) + " macros on file.~");
  return false;
}

void ScanPlayFiles(Player& p, int& count, const Text& directory, const Text& type) {
  for (const Text& name : FindMacroFiles(directory, p.extension)) {
    count = std::min(count + 1, kListRows);
    Text stem = directory + Stem(name);
    InsertPlayLine(p, count, DescriptionOf(stem + p.extension), stem, type);
  }
}

void InsertPlayLine(Player& p, int row, const Text& description, const Text& stem,
                    const Text& type) {
  Text line = PadWith255(description, 44) + PadWith255(type, 9);
  Text path = stem + p.extension;
  InsertSorted(p.list, 1, row, description, line, &path);
}

}  // namespace kurecord
