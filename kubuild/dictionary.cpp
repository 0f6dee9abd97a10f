// KUDICT: the data-dictionary definitions of an application's files copied
// from the master dictionary into the query tool's, with new file and field
// ids after the highest there.
#include <cstdint>

#include "basic/mbf.h"
#include "kubuild/kubuild.h"
#include "platform/recman/status.h"

namespace kubuild {
namespace {

// The slots: the query tool's dictionary (even) and the master (odd).
constexpr int kFiles = 10, kMasterFiles = 11, kFields = 12, kMasterFields = 13, kDefaults = 14,
              kMasterDefaults = 15, kIndexes = 16, kMasterIndexes = 17;
// WorkRecord cuts or blank-pads each copied master record to these lengths.
constexpr std::size_t kFileRecord = 97, kFieldRecord = 30, kDefaultsRecord = 23, kIndexRecord = 10;
constexpr std::size_t kFieldName = 4, kFieldNameLength = 20;  // bytes 5-24
// Added to a get's operation code in DeleteDefinition, so that a record is locked when it is read
// for deletion.
constexpr int kLocked = op::kNoWaitLock;
constexpr int kExitSlots = 25;  // the slots the exit closes

// One name serves a pair of slots: (slot - kFiles) / 2 gives 2 for slots 14 and 15, so both open
// DEFAULTS.DDF, each in its own directory.
const char* const kDictionaryFiles[] = {"FILE.DDF", "FIELD.DDF", "DEFAULTS.DDF", "INDEX.DDF"};

// In all four dictionaries the first two bytes are an id in BASIC's integer form. For index
// records it is the id of the file they belong to.
Text Id(const Text& record) {
  return record.substr(0, 2);
}

// The work record of a kind: the master record in a record of its length.
Text WorkRecord(const Text& master, std::size_t length) {
  Text work = master.substr(0, length);
  // A master record shorter than the length is filled up with blanks; a longer one was already cut
  // by the substr.
  work.resize(length, ' ');
  return work;
}

}  // namespace

// Policy runs before frame_ and the other members exist, so it may only store this in its rule and
// must not read a member.
DictProgram::DictProgram() : frame_("DDF FILE INITIALIZATION", Policy()) {}

frame::FramePolicy DictProgram::Policy() {
  frame::FramePolicy policy;
  policy.slotCount = kExitSlots;
  policy.slotPathRule = [this] { return BuildDictionaryPath(); };
  return policy;
}

void DictProgram::Run() {
  frame_.ProgramStart([&] { DictionaryInitMain(); });
}

// The reference shows whatever the last request on that slot left there, so callers copy what they
// need before using the slot again.
Text& DictProgram::Buffer(int slot) {
  return frame_.common.slots[slot].buffer;
}

Text DictProgram::BuildDictionaryPath() {
  // The slot is taken from the current request, so it must be set before a file is opened. Slot 12
  // is even and leads to the query tool's directory, slot 13 to the templates.
  const int slot = static_cast<int>(frame_.request.slot);
  return frame_.StartDrive() + frame_.common.rootDirectory +
         (slot % 2 == 0 ? Text("\\XTRIEVE") : frame_.common.templatePiece);
}

void DictProgram::OpenDictionaries() {
  for (int slot = kFiles; slot <= kMasterIndexes; ++slot) {
    frame_.request.slot = slot;
    frame::FileSlot& s = frame_.Slot();
    s.fileName = kDictionaryFiles[(slot - kFiles) / 2];
    s.state = frame::slotstate::kRequestPlain;
    // The buffer carries the owner name, ended by a zero byte, into the open.
    s.buffer = frame::DictionaryOwner() + Text(1, '\0');
    frame_.OpenDataFile();
  }
}

void DictProgram::DictionaryInitMain() {
  OpenDictionaries();
  if (!ShowCaution(frame_, "Initializing files which already contain data will erase that data.",
                   false))
    frame_.ExitProgram();
  // The build program's table without the query tool's row.
  applications_ = ApplicationTable(kApplicationRows - 1);
  for (Application& a : applications_) a.name = Call(Rt().PadRight, a.name, 22);
  // Esc in the file list comes back here to choose another application; Esc in the application
  // list ends the program.
  for (;;) {
    if (!ChooseApplication()) frame_.ExitProgram();
    ChooseFiles();
  }
}

bool DictProgram::ChooseApplication() {
  Rt().DrawScreenHeader(frame_.title);
  frame_.FrameShowStatusLine(0, StatusArrowsHelp());
  std::vector<Text> names;
  for (const Application& a : applications_) names.push_back(a.name);
  frame::PickWindowOptions options;
  options.minimumTopRow = 9;
  frame::PickResult r =
      frame_.PickWindow(names, kPickWidth, "SELECT SYSTEM:", application_, options);
  if (r.escaped) return false;
  application_ = r.entry;
  // One entry fewer than the limit is read, 49 at most, to leave room for the all-files entry
  // added last.
  files_ = ReadDataFileList(applications_[application_ - 1].code, ListFilter::kDictionary,
                            kListLimit - 1);
  files_.push_back({"", AllFilesDescription()});
  // The scrolling position belongs to the previous application's list and has to start afresh.
  position_ = frame::ListPosition{};
  return true;
}

void DictProgram::ChooseFiles() {
  frame::ListWindowOptions options;
  options.caption = frame_.title;
  for (;;) {
    const int chosen = ChooseFile(frame_, files_, position_, options);
    if (chosen == 0) return;
    // The all-files entry is the last one: with three files the list has four entries, and choice
    // 4 starts the run over all of them.
    if (chosen == static_cast<int>(files_.size())) {
      InitAllFiles();
      continue;
    }
    const FileEntry& entry = files_[chosen - 1];
    ShowSelectionBox(entry, true);
    frame_.FrameShowStatusLine(0, "<Enter>=Continue,   <Esc>=Abort");
    Call(Rt().SetPosition, 1, 1);
    Rt().CursorOff();
    if (EnterOrEsc(frame_)) CopyDefinition(entry.name);
  }
}

// With fresh false the header is not redrawn and the fields are written over the old ones; padding
// to 30 wipes the rest of a longer earlier value.
void DictProgram::ShowSelectionBox(const FileEntry& entry, bool fresh) {
  if (fresh) Rt().DrawScreenHeader(frame_.title);
  auto field = [&](int row, const char* label, const Text& value, bool pad) {
    frame_.UseReverseColours();
    frame_.FrameSetPosition(static_cast<Int>(row), 18);
    frame_.FramePrintText(label);
    frame_.UseNormalColours();
    frame_.FramePrintText(pad ? Call(Rt().PadRight, " " + value, 30) : " " + value);
  };
  field(12, "Selection  :   ", entry.description, true);
  field(14, "File Name  :   ", entry.name, true);
  field(16, "Company Key:   ", CompanyCode(frame_), false);
  frame_.UseNormalColours();
  frame_.FrameDrawBox(11, 16, 50, 7);
}

void DictProgram::InitAllFiles() {
  // The all-files entry at the end has no definition of its own and is not counted.
  const int count = static_cast<int>(files_.size()) - 1;
  Text year;
  if (count > 0 && files_[0].name.substr(0, 2) == "GL" && !AskCurrentYear(frame_, year)) return;
  Rt().DrawScreenHeader(frame_.title);
  frame_.UseNormalColours();
  ShowCentred(frame_, 11, " Company Key: " + CompanyCode(frame_) + " ");
  frame_.FrameShowStatusLine(0, "<Esc>=Abort");
  ShowCentred(frame_, 13, "Type 'ALL' and press <Enter> to begin");
  Text answer;
  // Esc or anything but exactly ALL leaves before a definition is touched.
  if (!AskField(frame_, 15, "", 3, answer) || answer != "ALL") return;
  boxDrawn_ = false;
  for (int i = 0; i < count; ++i) {
    // The key is only polled between files, so Esc stops the run before the next file, and
    // definitions already copied stay.
    if (frame_.FrameReadKeyNoWait() == fk::Key(fk::kEsc)) break;
    const FileEntry& entry = files_[static_cast<std::size_t>(i)];
    ShowSelectionBox(entry, !boxDrawn_);
    boxDrawn_ = true;
    CopyDefinition(entry.name);
  }
  boxDrawn_ = false;
}

// True means that the operator pressed Esc and the old definition is to stay; false means go
// ahead, once the warning row is blanked. DeleteDefinition relies on this sense.
bool DictProgram::ConfirmReplace(const Text& name) {
  frame_.FrameWarningBeep();
  ShowCentred(frame_, 20, "Warning! " + name + " Already Exist");
  frame_.FrameWarningBeep();
  frame_.FrameShowStatusLine(0, "<Enter> = Proceed     <Esc> = Abort");
  const Text key = frame_.WaitForKey({fk::Key(fk::kEnter), fk::Key(fk::kEsc)});
  if (key == fk::Key(fk::kEsc)) return true;
  ShowCentred(frame_, 20, Text(75, ' '));
  frame_.FrameShowStatusLine(1, "");
  return false;
}

// Judges the request just made, so no other request may come between. The name is compared from
// the third byte and only over its own length: ABFILE also matches a record named ABFILE2.
bool DictProgram::Matches(int slot, const Text& name) {
  if (frame_.request.status != st::kOk) return false;
  const Text& record = Buffer(slot);
  return record.size() >= 2 + name.size() && record.compare(2, name.size(), name) == 0;
}

bool DictProgram::MasterHas(const Text& name) {
  // The get returns the first name not below the one asked for, which may be a different one;
  // Matches settles that.
  frame_.Request(op::kGetGreaterOrEqual, kMasterFiles, name, 1);
  return Matches(kMasterFiles, name);
}

void DictProgram::WarnMasterLacks(const Text& name) {
  frame_.FrameWarningBeep();
  ShowCentred(frame_, 20, "Warning! " + name + " Not In Master Dictionary - Not Replaced");
  frame_.FrameShowStatusLine(0, "<Enter>=Continue");
  frame_.WaitForKey({fk::Key(fk::kEnter)});
  ShowCentred(frame_, 20, Text(75, ' '));
}

// True lets CopyDefinition go on, also when there was nothing to delete. False means that the
// master lacks the name or the operator declined, and nothing has been deleted.
bool DictProgram::DeleteDefinition(const Text& name) {
  frame_.Request(kLocked + op::kGetGreaterOrEqual, kFiles, name, 1);
  if (!Matches(kFiles, name)) return true;
  // The definitions there go only when the master has the name to copy.
  if (!MasterHas(name)) {
    WarnMasterLacks(name);
    return false;
  }
  if (ConfirmReplace(name)) return false;
  // Several file records may begin with the name. Each pass removes one of them with its fields,
  // their defaults and its indexes.
  while (Matches(kFiles, name)) {
    const Text filesKey = frame_.request.key;
    // The id is copied before the delete because the fields and indexes are found by it
    // afterwards.
    const Text fileId = Id(Buffer(kFiles));
    frame_.Request(op::kDelete, kFiles, frame_.request.key, 1);
    for (;;) {
      // Each delete removes the record found, so the same get equal finds the next field of the
      // file until none is left.
      frame_.Request(kLocked + op::kGetEqual, kFields, fileId, 1);
      if (frame_.request.status != st::kOk) break;
      const Text fieldId = Id(Buffer(kFields));
      frame_.Request(op::kDelete, kFields, frame_.request.key, 1);
      for (;;) {
        // The search starts at the field id followed by H, as in CopyFields, and ends when the key
        // found belongs to another field.
        frame_.Request(kLocked + op::kGetGreaterOrEqual, kDefaults, fieldId + "H", 0);
        if (frame_.request.status != st::kOk || frame_.request.key.compare(0, 2, fieldId) != 0)
          break;
        frame_.Request(op::kDelete, kDefaults, frame_.request.key, 0);
      }
    }
    for (;;) {
      frame_.Request(kLocked + op::kGetEqual, kIndexes, fileId, 0);
      if (frame_.request.status != st::kOk) break;
      frame_.Request(op::kDelete, kIndexes, frame_.request.key, 0);
    }
    // The get next runs from the deleted record's place in key 1.
    frame_.Request(kLocked + op::kGetNext, kFiles, filesKey, 1);
  }
  return true;
}

// The file record goes in first, then the fields, then the indexes, which need the copied fields
// to find their new ids.
void DictProgram::CopyDefinition(const Text& name) {
  if (!DeleteDefinition(name)) return;
  frame_.Request(op::kGetGreaterOrEqual, kMasterFiles, name, 1);
  while (Matches(kMasterFiles, name)) {
    const Text master = Buffer(kMasterFiles);
    // The key is kept because the requests below overwrite the one in the request, and the get
    // next at the end of the pass needs it.
    const Text masterKey = frame_.request.key;
    const Text oldFileId = Id(master);
    const Text newFileId = NextDictionaryId(kFiles);
    Text work = WorkRecord(master, kFileRecord);
    work.replace(0, 2, newFileId);
    Buffer(kFiles) = work;
    frame_.Request(op::kInsert, kFiles, work, 0);
    CopyFields(oldFileId, newFileId);
    CopyIndexes(oldFileId, newFileId);
    frame_.Request(op::kGetNext, kMasterFiles, masterKey, 1);
  }
}

// Walks the master's fields by file id in key 1. Every field gets a new id of its own and the new
// file id, and its defaults follow it under the new field id.
void DictProgram::CopyFields(const Text& oldFileId, const Text& newFileId) {
  Text key = oldFileId;
  frame_.Request(op::kGetEqual, kMasterFields, key, 1);
  // A get next runs on into the following file's fields, so the id at the start of the key has to
  // be tested as well as the status.
  while (frame_.request.status == st::kOk && frame_.request.key.compare(0, 2, oldFileId) == 0) {
    const Text masterKey = frame_.request.key;
    const Text field = Buffer(kMasterFields);
    const Text oldFieldId = Id(field);
    // Taken anew for each field, after the previous one was inserted; otherwise two fields would
    // get the same id.
    const Text newFieldId = NextDictionaryId(kFields);
    Text work = WorkRecord(field, kFieldRecord);
    work.replace(0, 2, newFieldId);
    work.replace(2, 2, newFileId);
    Buffer(kFields) = work;
    frame_.Request(op::kInsert, kFields, work, 0);
    frame_.Request(op::kGetGreaterOrEqual, kMasterDefaults, oldFieldId + "H", 0);
    while (frame_.request.status == st::kOk && frame_.request.key.compare(0, 2, oldFieldId) == 0) {
      // The insert into the other dictionary changes the request's key, so the place in the
      // master's defaults is kept here.
      const Text defaultsKey = frame_.request.key;
      Text defaults = WorkRecord(Buffer(kMasterDefaults), kDefaultsRecord);
      defaults.replace(0, 2, newFieldId);
      Buffer(kDefaults) = defaults;
      frame_.Request(op::kInsert, kDefaults, defaults, 0);
      frame_.Request(op::kGetNext, kMasterDefaults, defaultsKey, 0);
    }
    frame_.Request(op::kGetNext, kMasterFields, masterKey, 1);
  }
}

bool DictProgram::FindTargetField(const Text& fieldName, const Text& newFileId, Text& fieldId) {
  // Field names repeat across files: the field is the one of this name that
  // the copy made for the new file.
  frame_.Request(op::kGetEqual, kFields, fieldName, 2);
  while (frame_.request.status == st::kOk) {
    const Text& record = Buffer(kFields);
    // Key 2 runs in name order, so the first different name means that the new file has no such
    // field.
    if (record.compare(kFieldName, kFieldNameLength, fieldName) != 0) return false;
    if (record.compare(2, 2, newFileId) == 0) {
      fieldId = Id(record);
      return true;
    }
    frame_.Request(op::kGetNext, kFields, frame_.request.key, 2);
  }
  return false;
}

// Must run after CopyFields. A master index names its field by the old id, so the id is translated
// through the name: old field 52 gives its name, and the new file's field of that name, say 41,
// goes into bytes 3-4.
void DictProgram::CopyIndexes(const Text& oldFileId, const Text& newFileId) {
  frame_.Request(op::kGetEqual, kMasterIndexes, oldFileId, 0);
  while (frame_.request.status == st::kOk && frame_.request.key.compare(0, 2, oldFileId) == 0) {
    const Text indexKey = frame_.request.key;
    const Text index = Buffer(kMasterIndexes);
    frame_.Request(op::kGetEqual, kMasterFields, index.substr(2, 2), 0);
    Text fieldId;
    if (frame_.request.status == st::kOk) {
      const Text fieldName = Buffer(kMasterFields).substr(kFieldName, kFieldNameLength);
      // An index whose field is not found in the master or among the copied fields is left out,
      // and the walk goes on.
      if (FindTargetField(fieldName, newFileId, fieldId)) {
        Text work = WorkRecord(index, kIndexRecord);
        work.replace(0, 2, newFileId);
        work.replace(2, 2, fieldId);
        Buffer(kIndexes) = work;
        frame_.Request(op::kInsert, kIndexes, work, 0);
      }
    }
    // The walk goes on from the index record last read.
    frame_.Request(op::kGetNext, kMasterIndexes, indexKey, 0);
  }
}

// Key 0 is ordered by id, so its last record holds the highest one. The id is not reserved: the
// caller must insert its record before asking again.
Text DictProgram::NextDictionaryId(int slot) {
  frame_.Request(op::kGetLast, slot, Text(10, ' '), 0);
  // An empty dictionary has no last record, and its ids start at 1.
  if (frame_.request.status != st::kOk) return basic::Mki(1);
  // A highest id of 40 gives 41, turned back into the two-byte form the records hold.
  return basic::Mki(static_cast<int16_t>(basic::Cvi(Id(Buffer(slot))) + 1));
}

}  // namespace kubuild
