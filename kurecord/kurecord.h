// The macro recorder KURECORD and the macro player KUPLAY: their state and
// routines. Both list the macro files of the user and global macro
// directories and hand one to the run-time module's macro engine; neither
// records or plays a key itself.
#pragma once

#include <string>
#include <vector>

#include "runtime/rtm.h"
#include "uilib/uilib.h"

namespace kurecord {

using rtm::Int;
using rtm::Text;
using uilib::TextArray;

constexpr int kListRows = 200;
constexpr char kPad = '\xFF';
// The list shows column 2; the player keeps each file's path in column 1.
constexpr int kPathColumn = 1, kLineColumn = 2;

// --- shared by both programs (common.cpp) -----------------------------------------

// "." + the system id + "M": ".UTM" for the system id UT.
Text MacroExtension();
Text UserMacroDirectory();
Text GlobalMacroDirectory();
// The text before its first byte 255, without trailing blanks.
Text TrimPad255(const Text& text);
Text PadWith255(const Text& text, int n);
Text PadRight(const Text& text, int n);
// The command tail without leading blanks, a to z in capitals.
Text ReadCommandTail(int argc, char** argv);
// The start of both programs: the start-up check, the cursor at row 1, column 1
// and hidden, the clock when the tail asks for it.
void StartProgram(const Text& tail);
// A status line in the zoom colours on row 25.
void ShowStatusLine(const Text& text);
// A typed macro name is one to eight DOS name characters, so that it can name
// no other file, directory or set of files.
bool IsMacroName(const Text& name);

// The 80 x 25 screen as it was when the list was first built.
class ListScreen {
 public:
  void Save();
  void Restore();

 private:
  Text image_;
};

// Record 1 of a macro file and its fields.
struct MacroRecord {
  Text description;  // 40 bytes
  int keyCount = 0;
  Text reserved;  // 6 bytes
  Text keys;      // 1000 bytes
};
bool ReadMacroRecord(const Text& path, MacroRecord& record);
bool WriteMacroRecord(const Text& path, const MacroRecord& record);

// The names of the macro files of a directory, in the order the directory
// search gives them.
std::vector<Text> FindMacroFiles(const Text& directory, const Text& extension);
// Puts line (and path, when given) into its place among the rows first to row
// - 1 of the list, sorted by description without regard to case; ties keep
// the order of the calls. rows up to first are stored without a search.
void InsertSorted(TextArray& list, int first, int row, const Text& description, const Text& line,
                  const Text* path);

// --- the recorder -----------------------------------------------------------------

struct Recorder {
  Text extension;
  Text userDirectory, globalDirectory;
  TextArray list{kLineColumn, kListRows};
  Text listState;
  ListScreen screen;
};

constexpr const char* kDeleteItem = "Delete Item";

void RecorderMain(Recorder& r);
void BuildMacroList(Recorder& r);
void ScanMacroFiles(Recorder& r, int& count, const Text& directory, const Text& type);
void InsertMacroLine(Recorder& r, int row, const Text& description, const Text& fileName,
                     const Text& type);
void EditMacro(Recorder& r, Text& description, Text& fileName, Text& type);
bool CreateMacroFile(Recorder& r, const Text& fileName, const Text& description, const Text& type);
void DeleteMacroFile(const Text& path, Int& result);
// Rewrites a macro under its new description, type and name.
bool MoveMacroFile(Recorder& r, const Text& oldType, const Text& oldName, const Text& description,
                   const Text& type, const Text& fileName);
Text MacroDirectory(const Recorder& r, const Text& type);

// --- the player -------------------------------------------------------------------

struct Player {
  Text extension;
  Text userDirectory, globalDirectory;
  TextArray list{kLineColumn, kListRows};
  Text listState;
  ListScreen screen;
};

void SelectAndPlay(Player& p);
bool BuildPlayList(Player& p);
void ScanPlayFiles(Player& p, int& count, const Text& directory, const Text& type);
void InsertPlayLine(Player& p, int row, const Text& description, const Text& stem,
                    const Text& type);
void PlayMacroFile(Player& p, const Text& path);
void PlayNamedMacro(Player& p, const Text& name);
Text PathFileName(const Text& path);

}  // namespace kurecord
