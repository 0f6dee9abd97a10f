// KUBUILD (data files initialized from their templates, or recovered and
// reloaded) and KUDICT (data-dictionary definitions copied from the master
// dictionary into the query tool's): what the two programs share and the
// state of each.
#pragma once

#include <string>
#include <vector>

#include "frame/frame.h"
#include "platform/recman/status.h"
#include "zoom/zoom.h"

namespace kubuild {

using frame::Text;
using rtm::Call;
using rtm::Int;
using rtm::Rt;
namespace op = plat::recman::op;
namespace st = plat::recman::status;
namespace fk = rtm::fieldkey;
namespace dos = plat::dos;

struct Application {
  Text name, code;
};

struct FileEntry {
  Text name, description;
};

constexpr int kListLimit = 50;  // entries of the file list, the all-files entry included
constexpr int kPickWidth = 25;
constexpr int kListWidth = 29, kListLines = 10;

// --- shared by both programs (selection.cpp) --------------------------------------

// Why a list line is left out of the list.
enum class ListFilter {
  kInitialize,  // every line
  kRecover,     // not the files whose rest is ONE, KEYS, CKFILE or STTAX
  kDictionary,  // as kRecover, and not "LO" files nor names with a dot in their rest
};
// The application's file list (code + "FILES" in the current directory), read
// up to its end or its first fault; at most limit entries.
std::vector<FileEntry> ReadDataFileList(const Text& code, ListFilter filter, int limit);
// Characters 3 to 12 of the name made 12 long, trailing blanks removed.
Text NameRest(const Text& name);
Text AllFilesDescription();
// A number as the messages write it: a leading blank when not negative.
Text Decimal(long number);
using zoom::RecordStatusText;
// The program title at the top, "CAUTION:" and the line below it; the status
// line asks Enter or Esc. False on Esc.
bool ShowCaution(frame::ProgramFrame& frame, const Text& warning, bool beep);
// A text centred on a row (FieldEntry's way: column 0 centres).
void ShowCentred(frame::ProgramFrame& frame, int row, const Text& text, bool header = false,
                 bool blink = false);
// The entry of files chosen in the scrolling list (counted from 1), 0 on Esc.
int ChooseFile(frame::ProgramFrame& frame, const std::vector<FileEntry>& files,
               frame::ListPosition& position, const frame::ListWindowOptions& options);
// Enter or Esc, read without stopping a macro; true on Enter.
bool EnterOrEsc(frame::ProgramFrame& frame);
// A message on a fresh screen under the header, centred on row 13.
void ShowMessage(frame::ProgramFrame& frame, const Text& text);
// A prompt with an entry field; false when the operator pressed Esc.
bool AskField(frame::ProgramFrame& frame, int row, const Text& prompt, int length, Text& answer,
              const Text& defaultText = "", bool header = false);
// The current-year prompt of an all-files run; false on Esc.
bool AskCurrentYear(frame::ProgramFrame& frame, Text& year);
bool IsTwoDigits(const Text& text);
Text CompanyCode(const frame::ProgramFrame& frame);
Text StatusArrowsHelp();
// The first count rows of the applications table.
constexpr int kApplicationRows = 14;
std::vector<Application> ApplicationTable(int count);

// What a run cut short left in directory, by the guard's base name, put
// right (false when an old file could not be put back).
bool SettleDirectory(const Text& directory, const Text& base);

// --- KUBUILD ------------------------------------------------------------------------

enum class Mode { kInitialize, kRecover };

class BuildProgram {
 public:
  BuildProgram();
  [[noreturn]] void Run();

  // The directory of a file (the path rule and the overrides of the
  // initialization); public for the tests of the rule.
  Text FileDirectory(const Text& name);
  Text SlotPath(const Text& name);
  frame::ProgramFrame& Frame() { return frame_; }

 private:
  // Selection.
  void InitRecoverMain();
  void ReadApplicationTable();
  bool ChooseApplication();
  void ChooseFiles();
  bool AskYear(Text& name);
  bool AskMultiFormatKey(Text& name);
  bool ConfirmSelection(const Text& description, const Text& name, bool allFiles);
  void DrawConfirmationBox();
  void ShowConfirmationFields(const Text& description, const Text& name);
  void AllFilesRun();
  bool Recovery() const { return mode_ == Mode::kRecover; }

  // Initialization.
  // reload: the template is left under the work name for the records to be
  // loaded into; PutReloadInPlace then gives it the file's name.
  void InitializeDataFile(bool reload = false);
  void PutReloadInPlace();
  void PrepareDataDirectories(const Text& name);
  // The program's exceptions to the frame: its slot-path rule.
  frame::FramePolicy Policy();
  // The banner names shown, or the slot's name.
  void OpenDataFile(Int openMode = 0, const Text& shown = "");
  void RawRequest(Int opcode, const Text& key, Int keyNumber);
  void SetRecordManagerDirectory(const Text& directory);
  Text TemplateName(const Text& name) const;
  [[noreturn]] void ShowInitFailure(const Text& message);
  Text GuardBase() const;

  // Recovery.
  bool ChooseReadingOrder();
  // False when the confirmation is to be asked again.
  bool RecoverDataFile();
  char AbnormalTermination(Int status, bool longForm);
  void LoadRecords(std::size_t length);
  void FinalStatus(const Text& name, const Text& savePath);
  long RecordsOnFile();

  frame::ProgramFrame frame_;
  Mode mode_ = Mode::kInitialize;
  std::vector<Application> applications_;
  int application_ = 1;
  std::vector<FileEntry> files_;
  frame::ListPosition position_;
  Text listedName_, completedName_;
  bool yearGiven_ = false, keyGiven_ = false;
  int keyNumber_ = -1;  // the reading order: -1 physical, else the key
  bool firstOpen_ = true;
  int prepared_ = 0;  // files of the all-files run whose directories were made
  bool allFilesRun_ = false;
  bool boxDrawn_ = false;
  // The counters of one recovery.
  long read_ = 0, loaded_ = 0, duplicates_ = 0;
  Int loadStatus_ = 0;
  bool loadStopped_ = false;
  // The file a reload goes into, under its work name, and where it goes.
  struct WorkFile {
    Text directory, file, destination;
  } work_;
  Text slotDirectory_;  // when set, the directory of the slot opened
};

// --- KUDICT -------------------------------------------------------------------------

class DictProgram {
 public:
  DictProgram();
  [[noreturn]] void Run();

 private:
  // The program's exceptions to the frame: its slot-path rule and the
  // slots its exit closes.
  frame::FramePolicy Policy();
  void DictionaryInitMain();
  Text BuildDictionaryPath();
  void OpenDictionaries();
  bool ChooseApplication();
  void ChooseFiles();
  void ShowSelectionBox(const FileEntry& entry, bool fresh);
  void InitAllFiles();
  bool ConfirmReplace(const Text& name);
  bool DeleteDefinition(const Text& name);
  void CopyDefinition(const Text& name);
  void CopyFields(const Text& oldFileId, const Text& newFileId);
  void CopyIndexes(const Text& oldFileId, const Text& newFileId);
  Text NextDictionaryId(int slot);
  bool Matches(int slot, const Text& name);
  bool FindTargetField(const Text& fieldName, const Text& newFileId, Text& fieldId);
  bool MasterHas(const Text& name);
  void WarnMasterLacks(const Text& name);
  Text& Buffer(int slot);

  frame::ProgramFrame frame_;
  std::vector<Application> applications_;
  int application_ = 1;
  std::vector<FileEntry> files_;
  frame::ListPosition position_;
  bool boxDrawn_ = false;
};

}  // namespace kubuild
