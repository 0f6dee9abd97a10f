// The front end of KUBUILD: the caution screen, the application and the file,
// the prompts that complete a file name, the confirmation box and the run over
// all files; and what KUDICT shares of it.
#include <cstdlib>

#include "basic/basic.h"
#include "kubuild/kubuild.h"
#include "platform/dos.h"
#include "platform/recman/status.h"

namespace kubuild {
namespace {

const Text kEnter = fk::Key(fk::kEnter), kEsc = fk::Key(fk::kEsc);

// The order is that of the pick window, and application_ counts these rows from 1. The last row
// must stay last, because recovery leaves it out by asking for one row fewer.
const Application kApplications[kApplicationRows] = {
    {"ACCOUNTS RECEIVABLE", "AR"},
    {"ORDER ENTRY", "OE"},
    {"INVENTORY", "IV"},
    {"MANUFACTURING", "MF"},
    {"ACCOUNTS PAYABLE", "AP"},
    {"PURCHASE ORDER", "PO"},
    {"PAYROLL", "PR"},
    {"JOB COST", "JC"},
    {"GENERAL LEDGER", "GL"},
    {"BANK BOOK", "BB"},
    {"FIXED ASSETS", "FA"},
    {"SPREADSHEET INTERFACE", "SS"},
    {"JOB COST INTERFACE", "JI"},
    {"XTRIEVE", "XT"},
};

// The box covers columns 16 to 65: a border, 48 characters inside and a border. The inside splits
// into a label of 13, a divider at column 30 and a cell of 34.
constexpr int kBoxRow = 10, kBoxColumn = 16, kBoxInside = 48;
// The cell runs from column 31 to 64. Fields start one blank after the divider and end at column
// 60.
constexpr int kFieldColumn = 32, kFieldWidth = 29;

Text Repeat(int n, char c) {
  return Text(static_cast<std::size_t>(n), c);
}

Text Padded(const Text& text, int width) {
  return Call(Rt().PadRight, text, static_cast<Int>(width));
}

// Takes its argument by value, so TrimRight changes the copy and not the caller's text.
Text Trimmed(Text text) {
  Rt().TrimRight(text);
  return text;
}

}  // namespace

// True for Enter, false for Esc; other keys are swallowed.
bool EnterOrEsc(frame::ProgramFrame& frame) {
  for (;;) {
    Text key = frame.FrameGetFieldKey();
    if (key == kEnter) return true;
    if (key == kEsc) return false;
  }
}

// Drops the two-letter prefix, so that one test serves the files of several applications:
// GLCHART.001 gives CHART.001. Padding to 12 first keeps substr(2) within range for an empty or
// one-letter name.
Text NameRest(const Text& name) {
  Text twelve = Padded(name, 12).substr(0, 12);
  return Trimmed(twelve.substr(2));
}

// Reads the list file of an application code, such as GLFILES, as groups of three items: name,
// description and a number. A list file that cannot be opened gives an empty list. The number is
// read to keep the groups in step and then dropped.
std::vector<FileEntry> ReadDataFileList(const Text& code, ListFilter filter, int limit) {
  std::vector<FileEntry> list;
  plat::dos::SequentialInput input;
  if (input.Open(code + "FILES") != plat::dos::kOk) return list;
  for (;;) {
    FileEntry entry;
    Text number;
    // A group that breaks off at the end of the file is not added.
    if (!input.ReadItem(entry.name) || !input.ReadItem(entry.description) ||
        !input.ReadItem(number))
      break;
    // Initialization lists every file. The other filters leave out the names below whatever their
    // prefix, so PRSTTAX is dropped for its STTAX.
    if (filter != ListFilter::kInitialize) {
      const Text rest = NameRest(entry.name);
      if (rest == "ONE" || rest == "KEYS" || rest == "CKFILE" || rest == "STTAX") continue;
      // The dictionary list also leaves out names that begin with LO or have a dot after the
      // prefix, such as GLCHART.001.
      if (filter == ListFilter::kDictionary &&
          (entry.name.substr(0, 2) == "LO" || rest.find('.') != Text::npos))
        continue;
    }
    // Tested after the filters, so entries that were skipped do not count towards the limit.
    if (static_cast<int>(list.size()) >= limit) break;
    list.push_back(entry);
  }
  return list;
}

Text AllFilesDescription() {
  return Repeat(3, '\xC4') + "ALL FILES" + Repeat(3, '\xC4');
}

Text Decimal(long number) {
  return basic::Str(number);
}

// Gives the first count rows; count must lie between 0 and kApplicationRows, the bounds of the
// array.
std::vector<Application> ApplicationTable(int count) {
  return std::vector<Application>(kApplications, kApplications + count);
}

Text StatusArrowsHelp() {
  return frame::PickWindowHelp();
}

Text CompanyCode(const frame::ProgramFrame& frame) {
  const Text& piece = frame.common.directoryPiece[0];
  // The first character is dropped. An empty piece is returned as it is, because substr(1) would
  // throw on it.
  return piece.empty() ? piece : piece.substr(1);
}

// Uses the field entry for display alone: no length is set and the result is ignored.
void ShowCentred(frame::ProgramFrame& frame, int row, const Text& text, bool header, bool blink) {
  frame::FieldEntryParams p;
  p.row = row;
  p.column = 0;
  p.prompt = text;
  p.header = header ? 1 : 0;
  p.blink = blink ? 1 : 0;
  p.title = frame.title;
  frame.FrameFieldEntry(p);
}

// Returns the entry's number counted from 1, or 0 when the window is left without a choice.
// Callers subtract 1 to index files.
int ChooseFile(frame::ProgramFrame& frame, const std::vector<FileEntry>& files,
               frame::ListPosition& position, const frame::ListWindowOptions& options) {
  std::vector<Text> descriptions;
  for (const FileEntry& f : files) descriptions.push_back(f.description);
  for (;;) {
    if (!frame.ScrollingListWindow(descriptions, kListWidth, "SELECT FILE(S):", position, options))
      return 0;
    const int chosen = position.Chosen();
    // A position outside the list, as with an empty list, opens the window again instead of
    // returning a bad index.
    if (chosen >= 1 && chosen <= static_cast<int>(files.size())) return chosen;
  }
}

void ShowMessage(frame::ProgramFrame& frame, const Text& text) {
  frame::FieldEntryParams p;
  p.prompt = text;
  p.header = 1;
  p.centre = 1;
  p.title = frame.title;
  frame.FrameFieldEntry(p);
}

// False means Esc. The answer is overwritten in that case as well, so callers test the return
// value before using it.
bool AskField(frame::ProgramFrame& frame, int row, const Text& prompt, int length, Text& answer,
              const Text& defaultText, bool header) {
  frame::FieldEntryParams p;
  p.row = row;
  p.column = 0;
  p.prompt = prompt;
  p.length = length;
  p.defaultText = defaultText;
  p.header = header ? 1 : 0;
  p.title = frame.title;
  frame::FieldEntryResult r = frame.FrameFieldEntry(p);
  answer = r.result;
  return r.key != kEsc;
}

bool IsTwoDigits(const Text& text) {
  // The casts matter because isdigit is undefined for negative values, which a plain char above
  // 127 can have.
  return text.size() == 2 && std::isdigit(static_cast<unsigned char>(text[0])) &&
         std::isdigit(static_cast<unsigned char>(text[1]));
}

bool AskCurrentYear(frame::ProgramFrame& frame, Text& year) {
  for (;;) {
    Rt().DrawScreenHeader(frame.title);
    frame.FrameShowStatusLine(0, "<Esc>=Abort");
    if (!AskField(frame, 13, "Enter CURRENT YEAR (2 digits): ", 2, year)) return false;
    // The year names files: two digits, nothing else.
    if (IsTwoDigits(year)) return true;
    frame.FrameWarningBeep();
  }
}

bool ShowCaution(frame::ProgramFrame& frame, const Text& warning, bool beep) {
  ShowMessage(frame, "CAUTION:");
  ShowCentred(frame, 15, warning);
  frame.FrameShowStatusLine(0, "<Enter>=Continue,  <Esc>=Return to Menu");
  if (beep) frame.FrameWarningBeep();
  return EnterOrEsc(frame);
}

// --- KUBUILD's selection ---------------------------------------------------------------

BuildProgram::BuildProgram() : frame_("", Policy()) {}

// Called while frame_ is still being constructed. That works because the lambda is merely stored
// here and touches the members when a slot path is wanted. It holds this, so the object must stay
// at its address.
frame::FramePolicy BuildProgram::Policy() {
  frame::FramePolicy policy;
  policy.slotPathRule = [this] {
    // An empty slotDirectory_ is the normal case. RecoverDataFile fills it for the one open that
    // must find the work file.
    return slotDirectory_.empty() ? SlotPath(frame_.Slot().fileName) : slotDirectory_;
  };
  return policy;
}

void BuildProgram::Run() {
  frame_.ProgramStart([&] { InitRecoverMain(); });
}

void BuildProgram::InitRecoverMain() {
  // The launch parameter decides the mode for the whole run: 1 initializes, any other value
  // recovers.
  mode_ = Call(Rt().EnvPeekByte, plat::block::kLaunchParameter.offset) == 1 ? Mode::kInitialize
                                                                            : Mode::kRecover;
  frame_.title = Recovery() ? "RECOVER DATA FILES" : "INITIALIZE DATA FILES";
  if (!ShowCaution(frame_,
                   Recovery()
                       ? "Backup data files prior to attempting Recovery."
                       : "Initializing files which already contain data will erase that data.",
                   true))
    frame_.ExitProgram();
  ReadApplicationTable();
  // The loop has no end of its own: Esc in the file list comes back to the applications, and Esc
  // there leaves through ExitProgram.
  for (;;) {
    if (!ChooseApplication()) frame_.ExitProgram();
    ChooseFiles();
  }
}

void BuildProgram::ReadApplicationTable() {
  applications_ = ApplicationTable(Recovery() ? kApplicationRows - 1 : kApplicationRows);
}

// Besides the choice this loads files_ for the chosen application, so ChooseFiles must come after
// it. application_ counts from 1 and is kept, which makes the last choice the starting entry next
// time.
bool BuildProgram::ChooseApplication() {
  Rt().DrawScreenHeader(frame_.title);
  frame_.FrameShowStatusLine(0, StatusArrowsHelp());
  std::vector<Text> names;
  for (const Application& a : applications_) names.push_back(a.name);
  frame::PickResult r = frame_.PickWindow(names, kPickWidth, "SELECT APPLICATION:", application_);
  if (r.escaped) return false;
  application_ = r.entry;
  // Initialization gives up one place for the ALL FILES entry added below, so the list stays
  // within kListLimit in both modes.
  const int limit = Recovery() ? kListLimit : kListLimit - 1;
  files_ = ReadDataFileList(applications_[application_ - 1].code,
                            Recovery() ? ListFilter::kRecover : ListFilter::kInitialize, limit);
  // This entry must stay last: ChooseFiles knows it by its position and AllFilesRun leaves it out
  // by counting one fewer.
  if (!Recovery()) files_.push_back({"", AllFilesDescription()});
  // The old position belonged to another application's list.
  position_ = frame::ListPosition{};
  return true;
}

// Runs until Esc in the file list. A file's entry carries its completed name just for the
// confirmation box; the listed name goes back afterwards, so the same entry can be chosen again
// with another year or key.
void BuildProgram::ChooseFiles() {
  std::vector<Text> names;
  for (const Application& a : applications_) names.push_back(a.name);
  frame::ListWindowOptions options;
  options.caption = frame_.title;
  options.beside = [&] {
    frame::PickWindowOptions side;
    side.displayOnly = true;
    side.fixedColumn = 8;
    frame_.PickWindow(names, kPickWidth, "SELECT APPLICATION:", application_, side);
  };
  for (;;) {
    const int chosen = ChooseFile(frame_, files_, position_, options);
    if (chosen == 0) return;
    // The chosen number counts from 1, so the last entry equals the size of the list.
    if (!Recovery() && chosen == static_cast<int>(files_.size())) {
      AllFilesRun();
      continue;
    }
    // A reference into files_: setting entry.name changes the list itself, hence the copy kept in
    // listed.
    FileEntry& entry = files_[chosen - 1];
    const Text listed = entry.name;
    Text name = Trimmed(Padded(listed, 12));
    yearGiven_ = keyGiven_ = false;
    completedName_ = name;
    // A general ledger name ending in XX has its year filled in: GLYRXX with 97 becomes GLYR97.
    // Esc at the question goes back to the list with the entry untouched.
    if (name.substr(0, 2) == "GL" && name.size() >= 2 && name.substr(name.size() - 2) == "XX") {
      if (!AskYear(name)) continue;
      entry.name = name;
      yearGiven_ = true;
    } else if (name == "GLCHART.001") {
      if (!AskMultiFormatKey(name)) continue;
      entry.name = name;
      keyGiven_ = true;
    }
    completedName_ = name;
    listedName_ = listed;
    // Goes round again only when RecoverDataFile refuses the key number. The completed name is
    // then put back into the entry, so that the box shows it while the user chooses again.
    for (;;) {
      const bool go = ConfirmSelection(entry.description, entry.name, false);
      // Restored before the answer is looked at, so every way out of the loop leaves the listed
      // name in place.
      entry.name = listed;
      if (!go) break;
      frame_.request.slot = 2;
      // Recovery reads the real file of that year or key. Initialization starts from the listed
      // name and has the completed one in completedName_.
      frame_.Slot().fileName = Recovery() && (yearGiven_ || keyGiven_) ? completedName_ : listed;
      if (!Recovery()) {
        InitializeDataFile();
        break;
      }
      if (RecoverDataFile()) break;
      entry.name = name;
    }
    // Cleared here because an ALL FILES run started from this list does not reset keyGiven_
    // itself.
    yearGiven_ = keyGiven_ = false;
  }
}

// Puts the year in place of the last two characters of name. Initialization takes any two digits,
// since the file may not exist yet; recovery insists on an existing file. On false, name is
// unchanged.
bool BuildProgram::AskYear(Text& name) {
  for (;;) {
    Rt().DrawScreenHeader(frame_.title);
    frame_.FrameShowStatusLine(0, "<Esc>=Abort");
    Text year;
    if (!AskField(frame_, 13, "Enter YEAR (2 digits): ", 2, year)) return false;
    // The year becomes part of a file name: two digits only.
    if (!IsTwoDigits(year)) {
      frame_.FrameWarningBeep();
      continue;
    }
    Text withYear = name.substr(0, name.size() - 2) + year;
    if (!Recovery()) {
      name = withYear;
      return true;
    }
    // Recovery: the year's file must be there.
    const Text directory = FileDirectory(withYear);
    // The directory is passed with a closing zero byte. The file counts as found only if this
    // request succeeds and the file exists there.
    RawRequest(plat::recman::op::kSetDirectory, directory + Text(1, '\0'), 0);
    const bool found = frame_.request.status == 0 && plat::dos::Exists(directory + "\\" + withYear);
    // The list file is read from the root directory: the record manager's
    // directory goes back there.
    SetRecordManagerDirectory(frame_.StartDrive() + frame_.common.rootDirectory);
    if (found) {
      name = withYear;
      return true;
    }
    frame_.FrameShowStatusLine(0, "<Enter>=Re-Enter Year,  <Esc>=Abort");
    ShowCentred(frame_, 16, "Year " + Text(1, '"') + year + Text(1, '"') + "' NOT on file ", false,
                true);
    frame_.FrameWarningBeep();
    if (!EnterOrEsc(frame_)) return false;
  }
}

// The key becomes the extension of the chart file. Unlike AskYear, this wants an existing file in
// both modes.
bool BuildProgram::AskMultiFormatKey(Text& name) {
  for (;;) {
    Rt().DrawScreenHeader(frame_.title);
    frame_.FrameShowStatusLine(0, "<Esc>=Abort");
    Text entry;
    if (!AskField(frame_, 13, "Enter MULTI FORMAT Key: ", 3, entry)) return false;
    // Brought to exactly three characters, the length of an extension, before ZeroFillDigits works
    // on it in place.
    Text key = Padded(entry, 3).substr(0, 3);
    Rt().ZeroFillDigits(key);
    const Text chart = "GLCHART." + key;
    Int result = 0;
    Call(Rt().FileExists, FileDirectory(chart) + "\\" + chart, result);
    // Here 0 means that the file is there; any other result leads to the message below.
    if (result == 0) {
      name = chart;
      frame_.request.slot = 2;
      frame_.Slot().fileName = chart;
      return true;
    }
    ShowMessage(frame_, "Chart of Accounts file not found for MULTI-FORMAT Key " + key);
    frame_.FrameShowStatusLine(0, "<Enter>=Try Again,  <Esc>=Abort");
    frame_.FrameWarningBeep();
    Rt().CursorOff();
    if (!EnterOrEsc(frame_)) return false;
  }
}

// Draws seven rows, 10 to 16, of 50 characters. The rows with a divider use the fixed widths 13
// and 34, which with the divider make up kBoxInside; the three labels are 13 characters each. A
// change to one of these widths needs the others changed too.
void BuildProgram::DrawConfirmationBox() {
  Rt().DrawScreenHeader(frame_.title);
  frame_.UseHighColours();
  auto line = [&](int row, const Text& text) {
    frame_.FrameSetPosition(static_cast<Int>(row), kBoxColumn);
    frame_.FramePrintText(text);
  };
  line(kBoxRow, "\xC9" + Repeat(kBoxInside, '\xCD') + "\xBB");
  line(kBoxRow + 1, "\xBA" + Repeat(kBoxInside, ' ') + "\xBA");
  line(kBoxRow + 2, "\xC7" + Repeat(13, '\xC4') + "\xC2" + Repeat(34, '\xC4') + "\xB6");
  const char* labels[] = {" Description ", " File Name   ", " Company Key "};
  for (int i = 0; i < 3; ++i)
    line(kBoxRow + 3 + i, "\xBA" + Text(labels[i]) + "\xB3" + Repeat(34, ' ') + "\xBA");
  line(kBoxRow + 6, "\xC8" + Repeat(13, '\xCD') + "\xCF" + Repeat(34, '\xCD') + "\xBC");
  if (Recovery()) {
    frame_.FrameSetPosition(kBoxRow + 1, 28);
    frame_.FramePrintText("FILE SELECTED FOR RECOVERY:");
  } else {
    frame_.FrameSetPosition(kBoxRow + 1, 25);
    frame_.FramePrintText("FILE SELECTED FOR INITILIZATION:");
  }
}

// Description and name are padded to the full width because an ALL FILES run writes them over
// those of the file before, without redrawing the box. A shorter text would otherwise leave the
// end of the old one standing.
void BuildProgram::ShowConfirmationFields(const Text& description, const Text& name) {
  frame_.UseNormalColours();
  frame_.FrameSetPosition(kBoxRow + 3, kFieldColumn);
  frame_.FramePrintText(Padded(description, kFieldWidth).substr(0, kFieldWidth));
  frame_.FrameSetPosition(kBoxRow + 4, kFieldColumn);
  frame_.FramePrintText(Padded(name, kFieldWidth).substr(0, kFieldWidth));
  frame_.FrameSetPosition(kBoxRow + 5, kFieldColumn);
  frame_.FramePrintText(CompanyCode(frame_));
}

// In an ALL FILES run this only shows progress and returns true at once. For a single file it
// waits for Enter or Esc, and in recovery goes on to the reading order.
bool BuildProgram::ConfirmSelection(const Text& description, const Text& name, bool allFiles) {
  for (;;) {
    if (!allFiles || !boxDrawn_) DrawConfirmationBox();
    // A single file leaves this false, so its box is drawn afresh each time; an ALL FILES run
    // draws the box for its first file and then refreshes the fields.
    boxDrawn_ = allFiles;
    ShowConfirmationFields(description, name);
    if (allFiles) return true;
    frame_.FrameShowStatusLine(0, "<Enter>=Continue,   <Esc>=Abort");
    if (!EnterOrEsc(frame_)) return false;
    // In recovery Esc at the reading order counts as Esc here.
    return !Recovery() || ChooseReadingOrder();
  }
}

void BuildProgram::AllFilesRun() {
  // Leaves out the ALL FILES entry itself, which has no file name.
  const int count = static_cast<int>(files_.size()) - 1;
  // The first file's prefix stands for the whole list, so the year is asked once, before the run
  // starts.
  const bool ledger = count > 0 && files_[0].name.substr(0, 2) == "GL";
  Text year;
  if (ledger && !AskCurrentYear(frame_, year)) return;
  Rt().DrawScreenHeader(frame_.title);
  frame_.UseReverseColours();
  const Text company = " Company Key: " + CompanyCode(frame_) + " ";
  frame_.FrameSetPosition(11, static_cast<Int>(frame::CentreOffset(company, 80) + 1));
  frame_.FramePrintText(company);
  frame_.UseNormalColours();
  frame_.FrameShowStatusLine(0, "<Esc>=Abort");
  ShowCentred(frame_, 13, "Type 'ALL' and press <Enter> to begin");
  Text answer;
  // Anything but ALL in capitals goes back to the list with nothing initialized.
  if (!AskField(frame_, 15, "", 3, answer) || answer != "ALL") return;
  allFilesRun_ = true;
  boxDrawn_ = false;
  prepared_ = 0;
  for (int i = 0; i < count; ++i) {
    // Looked at between files and without waiting, so Esc ends the run after the current file is
    // finished, never halfway through it.
    if (frame_.FrameReadKeyNoWait() == kEsc) break;
    const FileEntry& entry = files_[static_cast<std::size_t>(i)];
    frame_.request.slot = 2;
    frame_.Slot().fileName = entry.name;
    completedName_ = entry.name;
    // Only GLYR names take the year: with 97, GLYRXX is completed to GLYR97, while the slot keeps
    // the listed name.
    if (ledger && entry.name.substr(0, 4) == "GLYR") {
      completedName_ = entry.name.substr(0, 4) + year;
      yearGiven_ = true;
    }
    ConfirmSelection(entry.description, entry.name, true);
    InitializeDataFile();
    // Cleared for each file, or the next one would be treated as having a year.
    yearGiven_ = false;
  }
  allFilesRun_ = false;
  boxDrawn_ = false;
}

}  // namespace kubuild
