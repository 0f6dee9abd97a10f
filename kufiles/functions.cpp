// The function table, the start and the main loop of the maintenance program.
#include "frame/envfields.h"
#include "kufiles/kufiles.h"
#include "zoom/zoom.h"

namespace kufiles {
namespace {

constexpr Function kFunctions[] = {
    {1, "PRINTER FILE MAINTENANCE", "UTPRNTR.", Mode::kMultiRecord, ""},
    {2, "MULTI-COMPANY FILE MAINTENANCE", "UTMCFILE.", Mode::kMultiRecord, ""},
    {3, "SYSTEM CONFIGURATION", "UTCONFIG.", Mode::kOneRecord, "ONEREC"},
    {4, "PASSWORD FILE MAINTENANCE", "UTPASS.", Mode::kOneRecord, "ONEREC"},
    {5, "XTRIEVE START-UP OPTIONS", "UTCONFIG.", Mode::kOneRecord, "XTRCNF"},
};

constexpr const char* kMultiPrompt =
    "<F1>=Process, <F2>=Clear Screen, <F9> <F10>=Select Action, <Esc>=Return to Menu";
constexpr const char* kOnePrompt = "<F1>=Process,  <F2>=Clear Screen,  <Esc>=Return to Menu";
constexpr const char* kContinue = "<Enter>=Continue ";
constexpr int kDataSlot = 1;

}  // namespace

frame::FramePolicy Policy() {
  frame::FramePolicy policy;
  policy.exit.closesOnlySlot = kDataSlot;
  return policy;
}

const Function* FindFunction(int number) {
  for (const Function& f : kFunctions)
    if (f.number == number) return &f;
  return nullptr;
}

void Maintenance::Main() {
  Start();
  MainLoop();
}

bool Maintenance::ReadOnly() const {
  return frame_.common.statusNote[0] == "R";
}

void Maintenance::Start() {
  frame_.FrameShowStatusLine(1, "");
  function_ = FindFunction(frame::env::Byte(plat::block::kLaunchParameter));
  if (!function_) {
    frame_.UseNormalColours();
    frame_.FrameClearTextScreen();
    Call(Rt().PrintAt, 1, 1, "INVALID SPEC FILE ASSIGNMENT");
    Call(Rt().PrintAt, 3, 1, "ABORTING");
    frame_.ExitProgram();
  }
  frame_.title = function_->title;
  multi_ = function_->mode == Mode::kMultiRecord;
  prompt_ = multi_ ? kMultiPrompt : kOnePrompt;
  screen_ = ReadScreenDefinition(function_->number, multi_);
  if (multi_) {
    action_ = 4;
    SetFieldText(edit_, screen_.Field(1), "I");
  }
  OpenDataFile();
  image_ = Text(static_cast<std::size_t>(frame_.Slot().recordLength), ' ');
  frame_.request.keyNumber = 0;
  frame_.request.key = multi_ && screen_.Field(2).IsText()
                           ? Text(static_cast<std::size_t>(screen_.Field(2).length), ' ')
                           : Text(2, ' ');
  savedKey_ = frame_.request.key;
  savedKeyNumber_ = 0;
}

void Maintenance::OpenDataFile() {
  frame_.request.slot = kDataSlot;
  frame::FileSlot& slot = frame_.Slot();
  slot.fileName = function_->file;
  slot.state = frame::slotstate::kRequestPlain;
  slot.buffer.clear();  // the open carries no owner name
  frame_.UseReverseColours();
  Call(Rt().PrintAt, 25, 1, "OPENING FILE:");
  frame_.UseNormalColours();
  frame_.FramePrintText(" " + slot.fileName + Text(8, ' '));
  frame_.OpenDataFile();
}

void Maintenance::MainLoop() {
  for (;;) {
    edit_.assign(kEditLength, ' ');
    PaintScreen();
    if (!multi_) {
      frame_.Request(op::kGetEqual, kDataSlot, function_->fixedKey, 0);
      if (frame_.request.status != st::kOk) frame_.FatalRecordError();
      image_ = frame_.Slot().buffer.substr(std::min<std::size_t>(6, frame_.Slot().buffer.size()));
      values_ = records::UnpackRecord(image_, screen_.DataSpecs());
      ValuesToFieldText(screen_, values_, edit_);
      ShowValues();
    }
    for (bool paint = false; !paint;) {
      savedKey_ = frame_.request.key;
      savedKeyNumber_ = frame_.request.keyNumber;
      EntryEnd end = FieldEntry();
      frame_.FrameShowStatusLine(1, "");
      if (end == EntryEnd::kEscape) frame_.ExitProgram();
      if (multi_) {
        DoAction(edit_[0]);
      } else {
        paint = SaveOneRecord();
      }
    }
  }
}

bool Maintenance::SaveOneRecord() {
  if (ReadOnly()) {
    frame_.ShowAccessDenied();
    return false;
  }
  values_ = FieldTextToValues(screen_, edit_);
  const Text key = function_->fixedKey;
  const std::size_t length = static_cast<std::size_t>(frame_.Slot().recordLength);
  Text packed;
  std::size_t failed = 0;
  if (records::PackRecord(values_, screen_.DataSpecs(),
                          length > key.size() ? length - key.size() : 0, packed, failed) != 0) {
    ShowInvalidValue(LabelOf(screen_, screen_.firstDataField + static_cast<int>(failed)));
    return false;
  }
  Text record = (key + packed).substr(0, length);
  if (function_->number == 3) {
    if (Text refusal = ValidateColours(record); !refusal.empty()) {
      ShowMessage(refusal);
      return false;
    }
  }
  frame_.Slot().buffer = record;
  frame_.Request(op::kUpdate, kDataSlot, key, 0);
  if (frame_.request.status != st::kOk) frame_.FatalRecordError();
  // The settings follow the file: a write refused by a conflict changes nothing.
  if (function_->number == 3 && !frame_.request.updateConflict) ApplyConfiguration(record);
  frame_.Request(op::kGetEqual, kDataSlot, key, 0);
  if (frame_.request.status != st::kOk) frame_.FatalRecordError();
  return true;
}

void Maintenance::ShowMessage(const Text& text) {
  frame_.FrameWarningBeep();
  frame_.UseNormalColours();
  Text line = text;
  if (line.size() < 80) line.resize(80, ' ');
  Call(Rt().PrintAt, 25, 1, line.substr(0, 80));
  Call(Rt().PrintAt, 25, 61, kContinue);
  frame_.WaitForKey({fk::Key(fk::kEnter)});
  Call(Rt().PrintAt, 25, 1, Text(79, ' '));
}

// The message ends before the continue text at column 61: a label too long for
// the full sentence is shown whole after "Invalid" alone.
void Maintenance::ShowInvalidValue(const Text& label) {
  constexpr std::size_t kRoom = 60;
  const Text name = frame_.FrameTrimRight(label);
  const Text message = "Can not Process: Invalid " + name + " value";
  ShowMessage(message.size() <= kRoom ? message : ("Invalid " + name).substr(0, kRoom));
}

}  // namespace kufiles
