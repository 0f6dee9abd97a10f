// A data file made anew from its empty template: KUBUILD's path rule, its
// record-manager call without the status rule, the directories of the data,
// and the replacement of the old file that never loses it.
//
// The file under its name is at every moment the old one or the new one,
// whole: the template is copied under a work name (<user>.NEW), a recovery
// reloads its records there, and the work file then takes the name in one
// rename. Meanwhile the old file is kept under the guard name (<user>.CHK)
// too, by a second link. A run cut short leaves at most the work file and the
// guard, which the next run in that directory clears; the notes (<user>.CHN,
// <user>.CHL) of a run of earlier versions still give their old file back.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "basic/basic.h"
#include "kubuild/kubuild.h"
#include "platform/dos.h"
#include "platform/killpoint.h"
#include "platform/recman/status.h"

namespace kubuild {
namespace {

constexpr std::size_t kKeyLength = 30;
constexpr std::size_t kNoteLength = 128;
constexpr int kFileNotFound = 53;         // BASIC's error of a rename without its file
constexpr int kFileAlreadyExists = 58;    // and of one whose new name is taken
constexpr int kLedger = 9, kShared = 12;  // application indexes of GL and LO
constexpr int kMakeDirectoryLine = 2110;

bool EndsWith(const Text& text, const Text& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool BeginsWith(const Text& text, const Text& begin) {
  return text.compare(0, begin.size(), begin) == 0;
}

// The files of one replacement in a directory.
struct Replacement {
  Text guard, copy, initNote, loadNote;
  Replacement(const Text& directory, const Text& base)
      : guard(directory + "\\" + base + ".CHK"),
        copy(directory + "\\" + base + ".NEW"),
        initNote(directory + "\\" + base + ".CHN"),
        loadNote(directory + "\\" + base + ".CHL") {}
};

bool ReadNote(const Text& path, Text& destination) {
  if (!dos::Exists(path)) return false;
  dos::RandomFile file;
  Text data;
  if (file.Open(path, kNoteLength, false) != dos::kOk || file.Read(1, data) != dos::kOk)
    return false;
  destination = data.substr(0, data.find('\0'));
  return !destination.empty();
}

void Remove(const Text& path) {
  dos::DeleteFiles(path);
}

// What a run cut short left in the directory, put right: the work file goes;
// a note of an earlier version's run gives its old file back under its name,
// unless the new one had been put wholly in its place. False when the old
// file could not be put back (it then stays under the guard name).
bool SettleInterruptedRun(const Replacement& r) {
  Remove(r.copy);
  Text destination;
  const bool reloading = ReadNote(r.loadNote, destination);
  if (!reloading && !ReadNote(r.initNote, destination)) {
    Remove(r.loadNote);
    Remove(r.initNote);
    return true;
  }
  if (dos::Exists(r.guard)) {
    if (reloading) {
      // The reload did not end: its file goes, the old one comes back.
      if (dos::Exists(destination) && dos::DeleteFiles(destination) != dos::kOk) return false;
      if (dos::Rename(r.guard, destination) != dos::kOk) return false;
    } else if (!dos::Exists(destination)) {
      if (dos::Rename(r.guard, destination) != dos::kOk) return false;
    } else {
      Remove(r.guard);  // the new file had been put in place
    }
  }
  Remove(r.loadNote);
  Remove(r.initNote);
  return true;
}

// The old file kept under the guard name as well, by a second link: the DOS
// error of the rename that the guard stands for (file not found: there is no
// old file; access denied: it is open at a workstation; file exists: the
// guard name is taken). A file system without links keeps no guard.
int KeepOldFile(const Text& destination, const Text& guard) {
  plat::KillPoint();
  std::string from, to;
  if (int error = dos::ToHostForWriting(destination, from); error != dos::kOk) return error;
  struct stat info {};
  if (lstat(from.c_str(), &info) != 0) return dos::kFileNotFound;
  if (dos::IsOpenAnywhere(from)) return dos::kAccessDenied;
  if (int error = dos::ToHostForWriting(guard, to); error != dos::kOk) return error;
  if (link(from.c_str(), to.c_str()) != 0 && errno == EEXIST) return dos::kFileExists;
  return dos::kOk;
}

// The work file renamed over the file's name in one step, unless the file is
// open at a workstation meanwhile.
int PutInPlace(const Text& work, const Text& destination) {
  plat::KillPoint();
  std::string from, to;
  if (int error = dos::ToHostForWriting(work, from); error != dos::kOk) return error;
  if (int error = dos::ToHostForWriting(destination, to); error != dos::kOk) return error;
  if (dos::IsOpenAnywhere(to)) return dos::kAccessDenied;
  // The journal of a writer killed on the old file belongs to the old file.
  unlink(dos::JournalOf(to).c_str());
  return rename(from.c_str(), to.c_str()) == 0 ? dos::kOk : dos::FromErrno(errno);
}

}  // namespace

Text BuildProgram::SlotPath(const Text& name) {
  bool dot = name.find('.') != Text::npos;
  if (BeginsWith(name, "GL") && !EndsWith(name, "TMP") && !EndsWith(name, ".SAV")) dot = false;
  int index = frame::applicationIndex(frame_.common.applicationCodeList, name.substr(0, 2));
  if (name.size() > 4 && EndsWith(name, ".SAV")) index = 0;
  int piece = dot ? (BeginsWith(name, "UT") ? 2 : 1) : 0;
  const Int at = static_cast<Int>(frame_.common.driveTableOffset + 2 * index + (dot ? 1 : 0));
  const char drive = static_cast<char>(Call(Rt().EnvPeekByte, at));
  return Text(1, drive) + ":" + frame_.common.rootDirectory + frame_.common.directoryPiece[piece];
}

Text BuildProgram::FileDirectory(const Text& name) {
  Text directory = SlotPath(name);
  auto companyOn = [&](int index) {
    const Int at = static_cast<Int>(frame_.common.driveTableOffset + 2 * index);
    return Text(1, static_cast<char>(Call(Rt().EnvPeekByte, at))) + ":" +
           frame_.common.rootDirectory + "\\" + CompanyCode(frame_);
  };
  if (name.size() >= 5) {
    const Text ending = name.substr(name.size() - 4);
    if (ending == ".XTC" || ending == ".XTT" || ending == ".VTB" || ending == ".LYT")
      directory = companyOn(kShared);
    else if (ending == ".DDF")
      directory = frame_.StartDrive() + frame_.common.rootDirectory + "\\XTRIEVE";
  }
  if (BeginsWith(name, "GL") && name.find('.') != Text::npos) directory = companyOn(kLedger);
  return directory;
}

void BuildProgram::OpenDataFile(Int openMode, const Text& shown) {
  if (firstOpen_) {
    Rt().DrawScreenHeader(frame_.title);
    frame_.FrameShowStatusLine(1, "");
    firstOpen_ = false;
  }
  frame::FileSlot& slot = frame_.Slot();
  frame_.UseReverseColours();
  frame_.FrameSetPosition(25, 1);
  frame_.FramePrintText("OPENING FILE:");
  frame_.UseNormalColours();
  frame_.FramePrintText(" " + (shown.empty() ? slot.fileName : shown) + Text(8, ' '));
  if (slot.state != frame::slotstate::kPlainFile) slot.buffer.clear();  // no owner name
  frame_.OpenDataFile(openMode);
}

void BuildProgram::RawRequest(Int opcode, const Text& key, Int keyNumber) {
  frame_.request.op = opcode;
  frame_.request.key = key;
  if (frame_.request.key.size() < kKeyLength) frame_.request.key.resize(kKeyLength, ' ');
  frame_.request.keyNumber = keyNumber;
  frame_.IssueRecordCall();
  if (frame_.request.status == 99) frame_.FatalRecordError();
}

void BuildProgram::SetRecordManagerDirectory(const Text& directory) {
  frame_.request.key = directory + Text(1, '\0');
  frame_.request.op = op::kSetDirectory;
  frame_.CallRecordManager();
}

void BuildProgram::PrepareDataDirectories(const Text& name) {
  int index = frame::applicationIndex(frame_.common.applicationCodeList, name.substr(0, 2));
  const Int at = static_cast<Int>(frame_.common.driveTableOffset + 2 * index);
  const Text drive = Text(1, static_cast<char>(Call(Rt().EnvPeekByte, at))) + ":";
  const std::array<Text, 2> directories = {
      drive + frame_.common.rootDirectory,
      drive + frame_.common.rootDirectory + frame_.common.directoryPiece[0]};
  for (const Text& directory : directories) {
    frame_.fileName = directory;
    frame_.Step(kMakeDirectoryLine, [&] {
      if (dos::Exists(directory)) return;
      frame::CheckDos(dos::MakeDirectory(directory));
    });
  }
  RawRequest(op::kSetDirectory, frame_.StartDrive() + frame_.common.rootDirectory + Text(1, '\0'),
             0);
}

Text BuildProgram::TemplateName(const Text& name) const {
  if (keyGiven_) return "GLCHART.NUL";
  if (Recovery() && name.size() == 8 && EndsWith(name, "PARAMS")) return "XXPARAMS";
  return name;
}

Text BuildProgram::GuardBase() const {
  // The user name may hold a dot (a screen group) or characters no file name
  // takes: the guard's name is made of those it does take.
  const Text& piece = frame_.common.directoryPiece[1];
  Text base;
  for (std::size_t i = 1; i < piece.size() && base.size() < 8; ++i) {
    const char c = piece[i];
    if (c != '.' && dos::IsValidFileName(Text(1, c))) base += c;
  }
  return base.empty() ? Text("KUBUILD") : base;
}

void BuildProgram::ShowInitFailure(const Text& message) {
  ShowMessage(frame_, message);
  frame_.FrameShowStatusLine(0, "<Esc>=Return to Menu");
  frame_.FrameWarningBeep();
  while (frame_.FrameGetFieldKey() != fk::Key(fk::kEsc)) {
  }
  frame_.ExitProgram();
}

void BuildProgram::InitializeDataFile(bool reload) {
  frame_.request.slot = 2;
  const Text name = frame_.Slot().fileName;
  frame_.FrameShowStatusLine(1, "");
  frame_.UseReverseColours();
  frame_.FrameSetPosition(25, 1);
  frame_.FramePrintText("INITIALIZING FILE:");
  frame_.UseNormalColours();
  frame_.FramePrintText(" " + name);
  if (frame_.Slot().state != frame::slotstate::kFree) {
    frame_.CloseDataFile();
    frame_.request.slot = 2;
    frame_.Slot().fileName = name;
  }
  const Text directory = FileDirectory(name);
  if (!allFilesRun_ || prepared_ < 2) {
    PrepareDataDirectories(name);
    ++prepared_;
  }
  const Text source = frame_.TemplateDirectory() + "\\" + TemplateName(name);
  const Text destination = directory + "\\" + (yearGiven_ || keyGiven_ ? completedName_ : name);
  const Replacement r(directory, GuardBase());
  const auto inUse = [&](int error) {
    ShowInitFailure("Can't Init: " + destination + " currently in use (Error=" + Decimal(error) +
                    ")");
  };
  // A guard that an earlier version's run left with its note holds an old
  // file: it is put back, never deleted. One that cannot be put back yet
  // stands in the way, with its note, until a later run can.
  if (!SettleInterruptedRun(r)) inUse(kFileAlreadyExists);
  Remove(r.guard);
  const int keepError = dos::BasicErrorFor(KeepOldFile(destination, r.guard));
  if (keepError != 0 && keepError != kFileNotFound) inUse(keepError);
  Int status = 0;
  Call(Rt().CopyFile, source + Text(1, '\0'), r.copy + Text(1, '\0'), status);
  if (status == 0 && !reload) status = static_cast<Int>(PutInPlace(r.copy, destination));
  if (status != 0) {
    Remove(r.copy);
    Remove(r.guard);
    ShowInitFailure("Init Failed: Source=" + source + ", Dest=" + destination +
                    ", Status=" + Decimal(status));
  }
  if (reload) {
    work_ = {directory, r.copy, destination};
  } else {
    Remove(r.guard);
  }
  frame_.request.slot = 2;
  frame_.Slot().directory.clear();
}

// The end of a reload: the whole work file takes the file's name, and the old
// file kept under the guard name goes.
void BuildProgram::PutReloadInPlace() {
  const Replacement r(work_.directory, GuardBase());
  if (int error = PutInPlace(work_.file, work_.destination); error != dos::kOk) {
    Remove(r.copy);
    Remove(r.guard);
    ShowInitFailure("Can't Init: " + work_.destination +
                    " currently in use (Error=" + Decimal(dos::BasicErrorFor(error)) + ")");
  }
  Remove(r.guard);
  work_ = {};
}

// Before a recovery reads its file: what an earlier run cut short is put right.
bool SettleDirectory(const Text& directory, const Text& base) {
  return SettleInterruptedRun(Replacement(directory, base));
}

}  // namespace kubuild
