// Recovery of a damaged data file: its records read into a plain save file,
// the file made anew from its template and the records loaded again.
#include <cstdint>

#include "basic/basic.h"
#include "basic/mbf.h"
#include "kubuild/kubuild.h"
#include "platform/dos.h"
#include "platform/recman/status.h"

namespace kubuild {
namespace {

// Slot 2 holds the data file and slot 3 the save file. Both are open while the records are read,
// and the save file stays open through the reload.
constexpr int kSaveSlot = 3;
constexpr std::size_t kKeyLength = 30, kStatKey = 64, kStatBuffer = 400;

// The result has exactly the given length. With a length of 100, a record of 120 bytes loses its
// last 20 and one of 80 gains 20 blanks.
Text Padded(const Text& text, std::size_t length) {
  Text out = text.substr(0, length);
  out.resize(length, ' ');
  return out;
}

// A blank and the number right-aligned in 6 places.
Text Count6(long n) {
  Text digits = std::to_string(n);
  // The test also keeps the unsigned subtraction from wrapping. 42 gets four blanks in front;
  // 1234567 stays whole, so the result is then eight characters long instead of seven.
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), ' ');
  return " " + digits;
}

void WaitForEsc(frame::ProgramFrame& frame) {
  while (frame.FrameGetFieldKey() != fk::Key(fk::kEsc)) {
  }
}

void PrintAt(frame::ProgramFrame& frame, int row, int column, const Text& text) {
  frame.FrameSetPosition(static_cast<Int>(row), static_cast<Int>(column));
  frame.FramePrintText(text);
}

// The save file's name: the data file's name before any extension, ".SAV".
Text SaveName(const Text& name, bool chart) {
  if (chart) return "GLCHART.SAV";
  // A name without a dot is taken whole, since substr accepts npos as a length. Names that differ
  // in their extension alone share one save file.
  return name.substr(0, name.find('.')) + ".SAV";
}

}  // namespace

// Leaves the order in keyNumber_ for RecoverDataFile: -1 steps through the records without a key,
// 0 or more follows that key. Esc at either question returns false and leaves keyNumber_ as it
// was.
bool BuildProgram::ChooseReadingOrder() {
  ShowCentred(frame_, 18, "Recover to CORRECT damaged file");
  ShowCentred(frame_, 19, "OR");
  ShowCentred(frame_, 20, "Recover to OPTIMIZE file size/performance");
  frame_.FrameShowStatusLine(0, "<Esc>=Abort");
  Text answer;
  for (;;) {
    if (!AskField(frame_, 22, "CORRECT/OPTIMIZE (C/O): ", 1, answer, "C")) return false;
    // The size test comes first because an empty answer has no answer[0].
    if (answer.size() == 1 && Text("CcOo").find(answer[0]) != Text::npos) break;
    frame_.FrameWarningBeep();
  }
  if (answer != "O" && answer != "o") {
    keyNumber_ = -1;
    return true;
  }
  frame_.UseNormalColours();
  // The second question reuses these rows, so the first one is blanked out.
  for (int row = 18; row <= 22; ++row) PrintAt(frame_, row, 1, Text(79, ' '));
  ShowCentred(frame_, 18, "Enter Key Number to access file by (zero is the default)");
  for (;;) {
    if (!AskField(frame_, 20, "KEY NUMBER: ", 2, answer, "0")) return false;
    long value = basic::Val(answer);
    // A negative number must not get through, because RecoverDataFile takes a keyNumber_ below
    // zero as step order. Whether the file has such a key shows at the first read there.
    if (value >= 0) {
      keyNumber_ = static_cast<int>(value);
      return true;
    }
    frame_.FrameWarningBeep();
  }
}

// Needs the data file open in slot 2. The request overwrites that slot's buffer and
// request.status, so a caller that still needs the status must hold a copy. A failed request gives
// 0.
long BuildProgram::RecordsOnFile() {
  frame_.request.slot = 2;
  frame_.Slot().buffer = Text(kStatBuffer, ' ');
  frame_.Request(op::kStat, 2, Text(kStatKey, ' '));
  const Text& b = frame_.Slot().buffer;
  // The count occupies bytes 6 to 9 of the reply, so fewer than 10 bytes cannot hold it.
  if (frame_.request.status != 0 || b.size() < 10) return 0;
  return static_cast<long>(static_cast<uint32_t>(basic::Cvl(b.substr(6, 4))));
}

// The short form is for a first read that failed: nothing can be saved, so it waits for Esc and
// returns 'A'. The long form is for a read that broke off later and returns the user's choice, 'S'
// or 'A'. Closing the files is left to the caller.
char BuildProgram::AbnormalTermination(Int status, bool longForm) {
  // Asked before anything is drawn. The request changes request.status, but the cause shown below
  // comes from the parameter, which is a copy.
  long onFile = longForm ? RecordsOnFile() : 0;
  const Text name = frame_.common.slots[2].fileName;
  Rt().DrawScreenHeader(frame_.title);
  frame_.FrameShowStatusLine(0, "");
  frame_.UseHighColours();
  PrintAt(frame_, 10, 16, "ABNORMAL TERMINATION OF RECOVER ON FILE : " + name);
  frame_.UseNormalColours();
  PrintAt(frame_, 13, 20, "Cause : " + RecordStatusText(status));
  if (!longForm) {
    frame_.FrameShowStatusLine(0, "<Esc>=Exit");
    WaitForEsc(frame_);
    return 'A';
  }
  PrintAt(frame_, 15, 20, "Total no. of records on file     :" + Count6(onFile));
  PrintAt(frame_, 16, 20, "Total no. of reclaimable records :" + Count6(read_));
  PrintAt(frame_, 25, 1, Text(79, ' '));
  for (;;) {
    frame::FieldEntryParams p;
    p.row = 25;
    p.column = 1;
    p.prompt = "Save reclaimable records or Abort recovery? (S/A) ";
    p.length = 1;
    Text answer = frame_.FrameFieldEntry(p).result;
    // The key that ended the entry is not looked at; the question comes back until the answer is
    // exactly one of these capitals.
    if (answer == "S" || answer == "A") return answer[0];
  }
}

// Expects slot 2's file name, listedName_, completedName_ and keyNumber_ to be set by ChooseFiles.
// False means that the key number was refused and the caller should ask again. True means that the
// run is over, which includes an empty file, a failed read and an abort.
bool BuildProgram::RecoverDataFile() {
  read_ = loaded_ = duplicates_ = 0;
  loadStatus_ = 0;
  loadStopped_ = false;
  frame_.FrameShowStatusLine(1, "");
  frame_.request.slot = 2;
  // A copy, because slot 2 is later given the listed name, the work file's name and the final name
  // in turn.
  const Text name = frame_.Slot().fileName;
  SettleDirectory(FileDirectory(name), GuardBase());

  frame_.Slot().state = frame::slotstate::kRequestPlain;
  OpenDataFile(-2);
  const auto length = static_cast<std::size_t>(frame_.Slot().recordLength);
  frame_.request.slot = kSaveSlot;
  frame_.Slot().fileName = SaveName(name, keyGiven_);
  // The save file takes the data file's record length, so one record fills exactly one save
  // record.
  frame_.Slot().recordLength = static_cast<rtm::Real>(length);
  frame_.Slot().state = frame::slotstate::kPlainFile;
  OpenDataFile();
  // CloseDataFile works on the slot in request.slot, so each slot is selected before its close.
  // This is for the early exits; a full run closes the two files at different times.
  auto closeBoth = [&] {
    frame_.request.slot = 2;
    frame_.CloseDataFile();
    frame_.request.slot = kSaveSlot;
    frame_.CloseDataFile();
  };

  Rt().DrawScreenHeader(frame_.title);
  frame_.FrameShowStatusLine(1, "");
  frame_.UseReverseColours();
  PrintAt(frame_, 25, 1, "RECOVERING FILE:");
  frame_.UseNormalColours();
  frame_.FramePrintText(" " + name);
  frame_.UseColours(frame_.common.highColour, frame_.common.normalForeground);
  PrintAt(frame_, 13, 27, "Records recovered: ");
  frame_.UseNormalColours();

  const bool alongKey = keyNumber_ >= 0;
  const Int next = alongKey ? op::kGetNext : op::kStepNext;
  const Int keyNumber = static_cast<Int>(alongKey ? keyNumber_ : 0);
  // The reads go in one transaction: they see one state of the file, and
  // cost no lock of their own each.
  const auto endReads = [&] {
    // Ending the transaction is a request too and replaces the status. The tests that follow need
    // the status of the read, so it is put back.
    const Int status = frame_.request.status;
    frame_.Request(op::kEndTransaction, 2, Text(kKeyLength, ' '), 0);
    frame_.request.status = status;
  };
  frame_.Request(op::kBeginTransaction, 2, Text(kKeyLength, ' '), 0);
  frame_.request.slot = 2;
  RawRequest(alongKey ? op::kGetFirst : op::kStepNext, Text(kKeyLength, ' '), keyNumber);
  // The three branches below return without reaching the endReads after the loop, so a failed
  // first read ends the transaction here.
  if (frame_.request.status != st::kOk) endReads();
  if (frame_.request.status == st::kInvalidKeyNumber && alongKey) {
    ShowMessage(frame_, "User Input Error:" + Decimal(keyNumber_) +
                            " is not a valid Key Number for the file " + name);
    frame_.FrameShowStatusLine(0, "<Esc>=Abort");
    Rt().CursorOff();
    frame_.FrameWarningBeep();
    WaitForEsc(frame_);
    closeBoth();
    return false;
  }
  // Nothing was read, so the data file is closed as it stands and no new one is made.
  if (frame_.request.status == st::kEndOfFile) {
    Rt().DrawScreenHeader(frame_.title);
    frame_.UseNormalColours();
    PrintAt(frame_, 12, 17, "Attempt to recover records from file " + name);
    PrintAt(frame_, 14, 26, "No records found to recover");
    frame_.FrameShowStatusLine(0, "<Esc>=Exit");
    WaitForEsc(frame_);
    closeBoth();
    return true;
  }
  if (frame_.request.status != st::kOk) {
    AbnormalTermination(frame_.request.status, false);
    closeBoth();
    return true;
  }
  while (frame_.request.status == st::kOk) {
    // Taken from slot 2 by number and copied, because the next line makes the save slot current.
    const Text record = frame_.common.slots[2].buffer;
    frame_.request.slot = kSaveSlot;
    frame_.Slot().buffer = Padded(record, length);
    // Counted before the write because save records are numbered from 1; LoadRecords reads them
    // back as 1 to read_.
    ++read_;
    frame_.PutSlotRecord(read_);
    frame_.UseNormalColours();
    PrintAt(frame_, 13, 46, Count6(read_));
    // The key left by the last read is handed back, so that a get-next goes on from it.
    frame_.Request(next, 2, frame_.request.key, keyNumber);
  }
  // Done before the question below, so that no transaction stays open while the user makes up his
  // mind.
  if (read_ > 0) endReads();
  // End of file is the one normal end of the loop. After any other status, 'A' leaves the data
  // file unchanged and the save file on disk, while 'S' goes on to reload the records read so far.
  if (frame_.request.status != st::kEndOfFile) {
    if (AbnormalTermination(frame_.request.status, true) == 'A') {
      closeBoth();
      return true;
    }
  }
  frame_.request.slot = 2;
  frame_.CloseDataFile();

  // The reload, into the template under its work name, as one transaction;
  // the file takes its name only when the load is over.
  Rt().DrawScreenHeader(frame_.title);
  frame_.FrameShowStatusLine(1, "");
  frame_.request.slot = 2;
  // The new file is made from the listed name, as in a plain initialization; a year or key typed
  // by the user is in completedName_.
  frame_.Slot().fileName = listedName_;
  InitializeDataFile(true);
  frame_.request.slot = 2;
  const Text shown = yearGiven_ || keyGiven_ ? completedName_ : listedName_;
  frame_.FrameShowStatusLine(1, "");
  // Without a backslash rfind gives npos, and adding 1 wraps to 0, so the whole name is kept.
  frame_.Slot().fileName = work_.file.substr(work_.file.rfind('\\') + 1);
  frame_.Slot().state = frame::slotstate::kRequestPlain;
  // Overrides the slot path rule set up in Policy for this one open. Left set, it would send later
  // opens to the work directory as well.
  slotDirectory_ = work_.directory;
  OpenDataFile(0, shown);
  slotDirectory_.clear();
  frame_.Slot().fileName = shown;
  // The new file's record length may differ from the old one; LoadRecords cuts or pads to this
  // length.
  const auto newLength = static_cast<std::size_t>(frame_.Slot().recordLength);
  frame_.UseReverseColours();
  PrintAt(frame_, 25, 1, "LOADING FILE:");
  frame_.UseNormalColours();
  frame_.FramePrintText(" " + name + Text(6, ' '));
  frame_.Request(op::kBeginTransaction, 2, Text(kKeyLength, ' '), 0);
  LoadRecords(newLength);
  frame_.request.slot = 2;
  frame_.Request(op::kEndTransaction, 2, Text(kKeyLength, ' '), 0);
  frame_.CloseDataFile();
  // Also reached after a load that stopped early. The new file then holds part of the records, and
  // the save file is kept with all that were read.
  PutReloadInPlace();
  frame_.request.slot = kSaveSlot;
  // Put together while the save slot is current. The file is closed before FinalStatus, which may
  // delete it.
  const Text savePath = frame_.Slot().directory + "\\" + frame_.Slot().fileName;
  frame_.CloseDataFile();
  FinalStatus(name, savePath);
  read_ = loaded_ = duplicates_ = 0;
  loadStatus_ = 0;
  loadStopped_ = false;
  return true;
}

// Needs the save file open in slot 3 and the new file in slot 2. A duplicate key is counted and
// passed over; any other error stops the load. Unless it stopped, loaded_ and duplicates_ add up
// to read_.
void BuildProgram::LoadRecords(std::size_t length) {
  for (long i = 1; i <= read_; ++i) {
    frame_.request.slot = kSaveSlot;
    frame_.GetSlotRecord(i);
    const Text record = frame_.Slot().buffer;
    const Text line = "  Loading Record: " + Decimal(i) + " of " + Decimal(read_) + "  ";
    frame_.UseNormalColours();
    PrintAt(frame_, 13, static_cast<int>((79 - line.size()) / 2), line);
    frame_.request.slot = 2;
    frame_.Slot().buffer = Padded(record, length);
    frame_.Request(op::kInsert, 2, Text(kKeyLength, ' '), 0);
    if (frame_.request.status == st::kOk) {
      ++loaded_;
    } else if (frame_.request.status == st::kDuplicateKey) {
      ++duplicates_;
      ShowCentred(frame_, 15,
                  "  " + Decimal(duplicates_) + " record(s) not loaded due to duplicate keys  ");
    } else {
      // Kept apart from request.status, which the caller's end of transaction overwrites before
      // FinalStatus shows the cause.
      loadStatus_ = frame_.request.status;
      loadStopped_ = true;
      return;
    }
  }
}

void BuildProgram::FinalStatus(const Text& name, const Text& savePath) {
  Rt().DrawScreenHeader(frame_.title);
  const Text heading = "\xC4 FINAL RECOVERY STATUS FOR FILE " + name + " \xC4";
  frame_.UseHighColours();
  PrintAt(frame_, 10, static_cast<int>((80 - heading.size()) / 2), heading);
  frame_.UseNormalColours();
  // Duplicates fail this test too: 100 read with 3 duplicates gives 97 loaded. The save file is
  // deleted only when every record read was loaded.
  if (loaded_ == read_ && !loadStopped_) {
    ShowCentred(frame_, 15, "All" + Decimal(read_) + " records recovered successfully.");
    plat::dos::DeleteFiles(savePath);
  } else {
    PrintAt(frame_, 13, 10, "Total records in original file before recovery:" + Count6(read_));
    // With duplicates their count takes row 14 and the recovered count row 15; without them the
    // recovered count moves up to row 14.
    int row = 14;
    if (duplicates_ != 0)
      PrintAt(frame_, row++, 10,
              "Total records NOT LOADED due to duplicate keys:" + Count6(duplicates_));
    frame_.UseHighColours();
    PrintAt(frame_, row, 10, "Total records RECOVERED to new file           :" + Count6(loaded_));
    frame_.UseNormalColours();
    if (loadStopped_) {
      ShowCentred(frame_, 17, "- Abnormal TERMINATION of load -", false, true);
      ShowCentred(frame_, 19, "Cause: " + RecordStatusText(loadStatus_));
    }
    // A stopped load has used rows 17 and 19, so the note then takes rows 21 to 23 instead of 17
    // to 19.
    const int first = loadStopped_ ? 21 : 17;
    ShowCentred(frame_, first,
                "NOTE: Recovery was INCOMPLETE.  New File may not be useful; therefore, the");
    ShowCentred(frame_, first + 1,
                "original " + Text(1, '"') + "Raw" + Text(1, '"') +
                    " Data has been saved in file " + savePath);
    ShowCentred(frame_, first + 2, "in case you wish to attempt recovery by some other means.");
  }
  frame_.FrameShowStatusLine(0, "<Esc>=Exit");
  WaitForEsc(frame_);
}

}  // namespace kubuild
