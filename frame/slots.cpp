// File slots and the record-manager call.
#include <cstdint>

#include "basic/basic.h"
#include "frame/envfields.h"
#include "frame/frame.h"
#include "platform/recman/status.h"

namespace frame {
namespace {

using rtm::Call;
using rtm::Rt;
namespace op = plat::recman::op;

constexpr std::size_t kShortestKey = 30;
constexpr std::size_t kStatKeyLength = 64, kStatBufferLength = 400;

int SlotNumber(Real fs) {
  return static_cast<int>(basic::RoundHalfEven(fs));
}

bool InTable(int n) {
  return n >= 0 && n <= kSlotLimit;
}

}  // namespace

FileSlot& ProgramFrame::Slot() {
  int n = SlotNumber(request.slot);
  return InTable(n) ? common.slots[n] : spareSlot_;
}

void ProgramFrame::BuildSlotPath() {
  FileSlot& slot = Slot();
  if (policy_.slotPathRule) {
    slot.directory = policy_.slotPathRule();
    return;
  }
  const Text code = slot.fileName.substr(0, 2);
  int dot = slot.fileName.find('.') != Text::npos ? 1 : 0;
  int index = applicationIndex(common.applicationCodeList, code);
  int piece = dot;
  if (dot == 1 && code == common.applicationCodeList.substr(0, 2)) piece = 2;
  char drive = static_cast<char>(Call(Rt().EnvPeekByte, common.driveTableOffset + 2 * index + dot));
  slot.directory = Text(1, drive) + ":" + common.rootDirectory + common.directoryPiece[piece];
}

void ProgramFrame::OpenDataFile(Int openMode) {
  FileSlot& slot = Slot();
  if (!slot.directory.empty()) {
    common.statusNote[0] = "File No." + basic::Str(static_cast<long>(SlotNumber(request.slot))) +
                           " in use prior to open";
    request.status = 0;
    request.key = slot.directory;
    FatalRecordError();
  }
  BuildSlotPath();
  bool fieldBuffer = false;
  if (slot.state == slotstate::kPlainFile) {
    if (slot.recordLength < 1) {
      slot.recordLength = defaultRecordLength_;
      if (slot.recordLength < 1) slot.recordLength = 255;
    }
  } else {
    fieldBuffer = slot.state == slotstate::kRequestFieldBuffer;
    slot.state = slotstate::kOpen;
    request.keyNumber = openMode;
    request.key = slot.directory + "\\" + slot.fileName + Text(1, '\0');
    request.op = op::kOpen;
    CallRecordManager();  // the slot buffer carries the caller's owner name
    request.key = Text(kStatKeyLength, ' ');
    request.op = op::kStat;
    request.keyNumber = 0;
    slot.buffer = Text(kStatBufferLength, ' ');
    CallRecordManager();
    slot.recordLength = static_cast<uint8_t>(slot.buffer[0]) | static_cast<uint8_t>(slot.buffer[1])
                                                                   << 8;
  }
  slot.bufferLength = slot.recordLength;
  if (slot.state == slotstate::kPlainFile || fieldBuffer)
    OpenFieldBufferFile();
  else
    slot.buffer = Text(static_cast<std::size_t>(slot.recordLength), ' ');
}

void ProgramFrame::OpenFieldBufferFile() {
  FileSlot& slot = Slot();
  const int n = SlotNumber(request.slot);
  Text path;
  if (slot.state == slotstate::kPlainFile) {
    path = slot.directory + "\\" + slot.fileName;
  } else {
    Text name = common.programPrefix + FixedWidthDigits(std::to_string(n), 2) + "FLD.TMP";
    path = ResolveFileLocation(name).directory + "\\" + name;
  }
  fileName = path;
  const auto length = static_cast<std::size_t>(slot.recordLength);
  Step(line::kFieldBufferOpen, [&] {
    if (n < 1 || n > kSlotLimit) throw BasicError(52);  // bad file number
    auto file = std::make_unique<plat::dos::RandomFile>();
    CheckDos(file->Open(path, length, true));
    files_[n] = std::move(file);
  });
  slot.buffer = Text(static_cast<std::size_t>(slot.bufferLength), ' ');
  if (slot.state != slotstate::kPlainFile) slot.state = slotstate::kOpenFieldBuffer;
}

void ProgramFrame::GetSlotRecord(long record) {
  const int n = SlotNumber(request.slot);
  FileSlot& slot = Slot();
  if (!InTable(n) || !files_[n]) throw BasicError(52);
  Text data;
  CheckDos(files_[n]->Read(record, data));
  data.resize(static_cast<std::size_t>(slot.bufferLength), '\0');
  slot.buffer = data;
}

void ProgramFrame::PutSlotRecord(long record) {
  const int n = SlotNumber(request.slot);
  if (!InTable(n) || !files_[n]) throw BasicError(52);
  CheckDos(files_[n]->Write(record, Slot().buffer));
}

void ProgramFrame::CloseDataFile() {
  FileSlot& slot = Slot();
  const int n = SlotNumber(request.slot);
  if (slot.state > 0) {
    request.op = op::kClose;
    CallRecordManager();
  }
  if ((slot.state == slotstate::kPlainFile || slot.state > slotstate::kOpen) && InTable(n))
    files_[n].reset();
  slot = FileSlot{};
}

void ProgramFrame::CloseAllDataFiles() {
  for (int n = 1; n <= policy_.slotCount; ++n) {
    request.slot = n;
    CloseDataFile();
  }
  request.slot = 1;
}

void ProgramFrame::ResetFileSlots() {
  for (int n = 1; n <= policy_.slotCount && n <= kSlotLimit; ++n) {
    FileSlot& slot = common.slots[n];
    slot.directory.clear();
    slot.fileName.clear();
    slot.recordLength = slot.bufferLength = 0;
    slot.state = slotstate::kFree;
  }
  request.slot = 1;
}

void ProgramFrame::ReleaseFieldBuffer() {
  FileSlot& slot = Slot();
  const int n = SlotNumber(request.slot);
  if (slot.state > slotstate::kOpen && InTable(n)) files_[n].reset();
  slot.state = slotstate::kOpen;
  slot.buffer = Text(static_cast<std::size_t>(slot.recordLength), ' ');
}

void ProgramFrame::ReleaseAllFieldBuffers() {
  const Real before = request.slot;
  for (int n = 1; n <= policy_.slotCount; ++n) {
    request.slot = n;
    ReleaseFieldBuffer();
  }
  request.slot = before;
}

void ProgramFrame::CallRecordManager() {
  // A run-time error inside the request runs it again from here on Enter.
  for (;;) {
    try {
      lockRetryCounter_ = 0;
      request.updateConflict = false;
      if (request.key.size() < kShortestKey) request.key.resize(kShortestKey, ' ');
      IssueRecordCall();
      ClassifyRecordStatus();
      return;
    } catch (const BasicError& error) {
      ErrorTrap(error.Number(), line::kRecordCall);
      message_.clear();
    }
  }
}

void ProgramFrame::IssueRecordCall() {
  FileSlot& slot = Slot();
  Int fileNumber = static_cast<Int>(SlotNumber(request.slot));
  Rt().InvokeRecordManager(request.op, request.status, request.key, request.keyNumber, slot.buffer,
                           fileNumber, slot.state);
}

Int ProgramFrame::Request(Int opcode, Real slot, const Text& key, Int keyNumber) {
  request.op = opcode;
  request.slot = slot;
  request.key = key;
  request.keyNumber = keyNumber;
  CallRecordManager();
  return request.status;
}

}  // namespace frame
