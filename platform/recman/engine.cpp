/*
 * Carries out the numbered requests on one open keyed file and keeps the cursor between them.
 * Request strips the lock bias, Dispatch picks the operation, and the operation works through
 * store_. A read finds its record, locks it if asked, copies record and key into the caller's
 * buffers and only then moves the cursor, so a failed lock leaves the place as it was. Update and
 * Delete act on the record the last successful read, insert or update made current. A cleared
 * owner stays pending in this object until SetOwner or Close writes it.
 */
#include "platform/recman/engine.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/recman/status.h"
#include "platform/recman/textform.h"

namespace plat::recman {
namespace {

// Stores the low byte first: 0x1234 in two bytes becomes 0x34, 0x12. The caller must have checked
// that the buffer reaches at + bytes.
void PutWord(std::string& data, std::size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) data[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t GetWord32(const std::string& data) {
  uint32_t value = 0;
  // Goes from the highest byte down, the reverse of PutWord. The unsigned cast keeps a byte of
  // 0x80 or more from spreading its sign bit over the value. The data must hold at least 4 bytes.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(data[i]);
  return value;
}

// The get operations from get equal to get last, in the order of their numbers.
constexpr Seek kSeekOf[] = {Seek::kEqual,       Seek::kNext,           Seek::kPrevious,
                            Seek::kGreater,     Seek::kGreaterOrEqual, Seek::kLess,
                            Seek::kLessOrEqual, Seek::kFirst,          Seek::kLast};
// Dispatch indexes the table with operation - kGetEqual, so its length must match the range of get
// operations.
static_assert(std::size(kSeekOf) == op::kGetLast - op::kGetEqual + 1);

}  // namespace

int16_t File::Open(const std::string& hostPath, int openMode, const std::string& owner,
                   std::unique_ptr<File>& file, bool administrator) {
  if (openMode != 0 && openMode != -1 && openMode != -2 && openMode != -3)
    return status::kInvalidOperation;
  // The caller's pointer is set only at the end, so a failed open leaves it as it was. Destroying
  // the unfinished File is harmless because Close returns before it touches store_ when no clear
  // is held.
  std::unique_ptr<File> f(new File());
  int16_t s = Storage::Open(hostPath, openMode == -2, owner, administrator, f->store_);
  if (s != status::kOk) return s;
  f->path_ = hostPath;
  RecordLock::DropStale(hostPath);
  file = std::move(f);
  return status::kOk;
}

// --- requests ------------------------------------------------------------------

int16_t File::Request(int operation, std::string& key, int keyNumber, std::string& data) {
  // The bias covers a hundred numbers: kNoWaitLock + 5 is operation 5 with a lock. Only a locked
  // read that succeeds leaves a lock behind; any other request, even a failed one, ends with
  // Unlock.
  bool lock = false;
  if (operation >= op::kNoWaitLock && operation < op::kNoWaitLock + 100) {
    operation -= op::kNoWaitLock;
    lock = true;
  }
  int16_t result = Dispatch(operation, lock, key, keyNumber, data);
  // A record lock lasts until the next operation on the file.
  if (!(lock && result == status::kOk)) lock_.Unlock();
  return result;
}

int16_t File::Dispatch(int operation, bool lock, std::string& key, int keyNumber,
                       std::string& data) {
  // Only operations that read a record may carry the lock bias. With any other, such as an insert,
  // the request is refused before it does anything.
  bool lockable =
      (operation >= op::kGetEqual && operation <= op::kGetLast) || operation == op::kGetDirect ||
      (operation >= op::kStepFirst && operation <= op::kStepPrevious) || operation == op::kStepNext;
  if (lock && !lockable) return status::kInvalidOperation;
  if (operation >= op::kGetEqual && operation <= op::kGetLast)
    return ReadByKey(kSeekOf[operation - op::kGetEqual], lock, key, keyNumber, data);
  switch (operation) {
    case op::kInsert:
      return Insert(key, keyNumber, data);
    case op::kUpdate:
      return Update(key, keyNumber, data);
    case op::kDelete:
      return Delete();
    case op::kStat:
      return Stat(data);
    case op::kGetPosition:
      return GetPosition(data);
    case op::kGetDirect:
      return GetDirect(lock, key, keyNumber, data);
    case op::kStepNext:
    case op::kStepFirst:
    case op::kStepLast:
    case op::kStepPrevious:
      return Step(operation, lock, data);
    case op::kUnlock:
      return status::kOk;  // the lock goes after every request
    case op::kSetOwner:
      return SetOwner(key, keyNumber, data);
    case op::kClearOwner:
      return ClearOwner();
    default:
      return status::kInvalidOperation;
  }
}

// Sets the record for update and delete as well as the place for steps, but leaves the logical
// position alone, apart from its edge. Callers that change the key entry must set onKey_ and its
// companions themselves.
void File::BecomeCurrent(uint32_t position, int64_t version, std::string data) {
  current_ = true;
  edge_ = Edge::kNone;
  record_ = position;
  version_ = version;
  data_ = std::move(data);
  physical_ = true;
  physicalPosition_ = position;
}

// Overwrites the front of the buffer in place. With a record length of 100 and a buffer of 120
// bytes, the last 20 stay as the caller had them.
void File::PutRecord(std::string& data, const std::string& record) const {
  std::size_t length = std::min<std::size_t>(record.size(), Definition().recordLength);
  data.replace(0, length, record, 0, length);
}

int16_t File::LockFound(Stored& found) {
  // The lock comes first and the fetch second, since another station may have changed the record
  // between the search and the lock. What the caller gets is the content read under the lock.
  if (int16_t s = lock_.Lock(path_, found.position); s != status::kOk) return s;
  bool any = false;
  int16_t s = store_->Fetch(found.position, found, any);
  if (s == status::kOk && !any) s = status::kRecordLocked;  // deleted meanwhile: read again
  if (s != status::kOk) lock_.Unlock();
  return s;
}

int16_t File::PositionOnKey(int keyNumber) {
  // A position already on this key is used even when no record is current, which is how a get next
  // goes on after a delete.
  if (onKey_ && keyNumber_ == keyNumber) return status::kOk;
  if (!current_) return status::kNoCurrentRecord;
  Stored stored;
  int64_t sequence = 0;
  bool any = false;
  int16_t s = store_->Fetch(record_, stored, any);
  if (s != status::kOk) return s;
  if (!any) return status::kNoCurrentRecord;
  const KeyDef& keyDef = Definition().keys[keyNumber];
  // The entry is rebuilt from the record as it is stored now, not from data_. After a step, for
  // example, a get next on key 1 takes key 1's value from the record stepped to and looks up its
  // sequence there.
  std::string value = EncodeKey(keyDef, ExtractKey(keyDef, stored.data));
  s = store_->SequenceOf(keyNumber, value, record_, sequence, any);
  if (s != status::kOk) return s;
  if (!any) return status::kNoCurrentRecord;
  onKey_ = true;
  keyNumber_ = keyNumber;
  value_ = value;
  sequence_ = sequence;
  return status::kOk;
}

int16_t File::ReadByKey(Seek seek, bool lock, std::string& key, int keyNumber, std::string& data) {
  if (!ValidKey(keyNumber)) return status::kInvalidKeyNumber;
  // Checked before the search, so a short buffer does not move the cursor.
  if (data.size() < Definition().recordLength) return status::kDataBufferTooShort;
  const KeyDef& keyDef = Definition().keys[keyNumber];
  std::string value;
  int64_t sequence = 0;
  bool along = seek == Seek::kNext || seek == Seek::kPrevious;
  if (along && onKey_ && keyNumber_ == keyNumber && edge_ != Edge::kNone) {
    // Off one end of the key: the way back starts at that end.
    bool back = (edge_ == Edge::kAfterLast) == (seek == Seek::kPrevious);
    // After a get next has run off the end, another get next gives end of file again, while a get
    // previous becomes a get last and returns the last entry.
    if (!back) return status::kEndOfFile;
    seek = seek == Seek::kPrevious ? Seek::kLast : Seek::kFirst;
  } else if (along) {
    int16_t s = PositionOnKey(keyNumber);
    if (s != status::kOk) return s;
    value = value_;
    sequence = sequence_;
  } else if (seek != Seek::kFirst && seek != Seek::kLast) {
    // For the remaining seeks the caller's key is the starting point, and the sequence stays 0.
    value = EncodeKey(keyDef, key);
  }
  Entry found;
  bool any = false;
  int16_t s = store_->Find(seek, keyNumber, value, sequence, found, any);
  if (s != status::kOk) return s;
  if (!any) {
    // A failed read leaves nothing to update; along the key, the place stays
    // for a read in the other direction.
    ForgetCurrent();
    // seek may have been turned into first or last above. If a get previous from beyond the end
    // became a get last and found nothing, the edge is still kAfterLast, as it was before.
    if (along)
      edge_ = seek == Seek::kNext || seek == Seek::kLast ? Edge::kAfterLast : Edge::kBeforeFirst;
    else
      onKey_ = false;
    return seek == Seek::kEqual ? status::kKeyNotFound : status::kEndOfFile;
  }
  if (lock) {
    s = LockFound(found);
    // Neither the buffers nor the position have changed yet, so the caller can repeat the same
    // read.
    if (s != status::kOk) return s;
  }
  // Both copies must come before BecomeCurrent, which takes over the content of found.data.
  PutRecord(data, found.data);
  PutText(key, ExtractKey(keyDef, found.data));
  BecomeCurrent(found.position, found.version, std::move(found.data));
  onKey_ = true;
  keyNumber_ = keyNumber;
  value_ = std::move(found.value);
  sequence_ = found.sequence;
  return status::kOk;
}

int16_t File::Step(int operation, bool lock, std::string& data) {
  if (data.size() < Definition().recordLength) return status::kDataBufferTooShort;
  bool forward = operation == op::kStepFirst || operation == op::kStepNext;
  bool onward = operation == op::kStepNext || operation == op::kStepPrevious;
  // Without a place in physical order, step next starts like step first and step previous like
  // step last. The place outlives a delete, so a step next then goes on from where the deleted
  // record was.
  int64_t from = onward && physical_ ? physicalPosition_ : forward ? 0 : kLastPosition + 1;
  Stored found;
  bool any = false;
  if (int16_t s = store_->StepFrom(from, forward, found, any); s != status::kOk) return s;
  if (!any) {
    ForgetCurrent();
    return status::kEndOfFile;
  }
  if (lock) {
    int16_t s = LockFound(found);
    if (s != status::kOk) return s;
  }
  PutRecord(data, found.data);
  BecomeCurrent(found.position, found.version, std::move(found.data));
  // A step drops the logical position. The next get next or previous derives it again from this
  // record through PositionOnKey.
  onKey_ = false;
  return status::kOk;
}

int16_t File::GetPosition(std::string& data) {
  if (!current_) return status::kNoCurrentRecord;
  if (data.size() < 4) return status::kDataBufferTooShort;
  // Writes the position in the same 4-byte form that GetDirect reads back; the rest of the buffer
  // stays.
  PutWord(data, 0, record_, 4);
  return status::kOk;
}

int16_t File::GetDirect(bool lock, std::string& key, int keyNumber, std::string& data) {
  if (!ValidKey(keyNumber)) return status::kInvalidKeyNumber;
  // The buffer brings the 4-byte address in and takes the record out, so it must be large enough
  // for both, even when records are shorter than 4 bytes.
  if (data.size() < 4 || data.size() < Definition().recordLength)
    return status::kDataBufferTooShort;
  Stored found;
  bool any = false;
  int16_t s = store_->Fetch(GetWord32(data), found, any);
  if (s != status::kOk) return s;
  if (!any) return status::kInvalidRecordAddress;
  if (lock) {
    s = LockFound(found);
    if (s != status::kOk) return s;
  }
  const KeyDef& keyDef = Definition().keys[keyNumber];
  std::string value = EncodeKey(keyDef, ExtractKey(keyDef, found.data));
  int64_t sequence = 0;
  // Looked up before the buffers are written, so an error here leaves the caller's data and the
  // cursor unchanged.
  s = store_->SequenceOf(keyNumber, value, found.position, sequence, any);
  if (s != status::kOk) return s;
  PutRecord(data, found.data);
  PutText(key, ExtractKey(keyDef, found.data));
  BecomeCurrent(found.position, found.version, std::move(found.data));
  // A record with no entry under this key is still read, but gives no logical position.
  onKey_ = any;
  keyNumber_ = keyNumber;
  value_ = std::move(value);
  sequence_ = sequence;
  return status::kOk;
}

int16_t File::Insert(std::string& key, int keyNumber, std::string& data) {
  if (ReadOnly()) return status::kAccessDenied;
  if (data.size() < Definition().recordLength) return status::kDataBufferTooShort;
  // The key number is checked before the storage is touched, so a bad one adds no record.
  if (!ValidKey(keyNumber)) return status::kInvalidKeyNumber;
  std::string record = data.substr(0, Definition().recordLength);
  uint32_t position = 0;
  std::vector<std::string> values;
  std::vector<int64_t> sequences;
  if (int16_t s = store_->Insert(record, position, values, sequences); s != status::kOk) return s;

  PutText(key, ExtractKey(Definition().keys[keyNumber], record));
  // A new record counts as version 1, and Update raises that by one each time. The record is moved
  // away here, so the key had to be copied out first.
  BecomeCurrent(position, 1, std::move(record));
  onKey_ = true;
  keyNumber_ = keyNumber;
  value_ = std::move(values[keyNumber]);
  sequence_ = sequences[keyNumber];
  return status::kOk;
}

int16_t File::Update(std::string& key, int keyNumber, std::string& data) {
  if (ReadOnly()) return status::kAccessDenied;
  if (!current_) return status::kNoCurrentRecord;
  if (data.size() < Definition().recordLength) return status::kDataBufferTooShort;
  if (lock_.LockedByOther(path_, record_)) return status::kRecordLocked;
  std::string record = data.substr(0, Definition().recordLength);
  std::vector<int64_t> sequences;
  if (int16_t s = store_->Update(record_, version_, record, sequences); s != status::kOk) return s;

  if (onKey_) {
    // The logical position follows its entry when the key changed.
    const KeyDef& keyDef = Definition().keys[keyNumber_];
    std::string value = EncodeKey(keyDef, ExtractKey(keyDef, record));
    // Compared with data_, the content before the update, so this must run before BecomeCurrent
    // replaces it. With the key unchanged, the entry keeps its value and sequence.
    if (value != EncodeKey(keyDef, ExtractKey(keyDef, data_))) {
      value_ = value;
      sequence_ = sequences[keyNumber_];
    }
  }
  // The raised version lets a second update or delete follow without reading the record again.
  BecomeCurrent(record_, version_ + 1, record);
  // The record is already written here, so a key number outside the file's keys is no error; the
  // key buffer just stays as it is.
  if (ValidKey(keyNumber)) PutText(key, ExtractKey(Definition().keys[keyNumber], record));
  return status::kOk;
}

int16_t File::Delete() {
  if (ReadOnly()) return status::kAccessDenied;
  if (!current_) return status::kNoCurrentRecord;
  if (lock_.LockedByOther(path_, record_)) return status::kRecordLocked;
  // On failure the record stays current.
  if (int16_t s = store_->Delete(record_, version_); s != status::kOk) return s;
  // The logical position stays on the deleted entry, so that a get next
  // gives its successor.
  ForgetCurrent();
  return status::kOk;
}

int16_t File::Stat(std::string& data) {
  // Record length, page size, key count, record count (4 bytes), file flags,
  // two reserved words, then 16 bytes per segment: position, length, flags
  // (1 duplicates, 2 modifiable, 16 another segment follows, 256 typed), a
  // reserved count, the type (0 string, 1 signed, 14 unsigned), four reserved.
  const FileDef& def = Definition();
  std::size_t segments = 0;
  for (const KeyDef& k : def.keys) segments += k.segments.size();
  // Two keys with three segments in all need 16 + 48 = 64 bytes.
  if (data.size() < 16 + 16 * segments) return status::kDataBufferTooShort;
  long count = RecordCount();
  if (count < 0) return store_->LastError();
  // Clears the whole reply first, so the fields not set below read as zero.
  std::fill(data.begin(), data.begin() + static_cast<long>(16 + 16 * segments), '\0');
  PutWord(data, 0, def.recordLength, 2);
  PutWord(data, 2, 4096, 2);
  PutWord(data, 4, static_cast<uint32_t>(def.keys.size()), 2);
  PutWord(data, 6, static_cast<uint32_t>(count), 4);
  std::size_t at = 16;
  for (const KeyDef& k : def.keys)
    for (std::size_t i = 0; i < k.segments.size(); ++i, at += 16) {
      const Segment& s = k.segments[i];
      // The first of two segments in a modifiable key with duplicates gets 0x100 + 1 + 2 + 0x10 =
      // 0x113, the second 0x103.
      uint32_t flags = 0x100 | (k.duplicates ? 1 : 0) | (k.modifiable ? 2 : 0) |
                       (i + 1 < k.segments.size() ? 0x10 : 0);
      PutWord(data, at, s.position, 2);
      PutWord(data, at + 2, s.length, 2);
      PutWord(data, at + 4, flags, 2);
      data[at + 10] = static_cast<char>(s.type == KeyType::kString   ? 0
                                        : s.type == KeyType::kSigned ? 1
                                                                     : 14);
    }
  return status::kOk;
}

int16_t File::SetOwner(const std::string& key, int accessMode, const std::string& data) {
  if (ReadOnly()) return status::kAccessDenied;
  if (accessMode < 0 || accessMode > 3) return status::kInvalidOperation;
  std::string owner = UpToNul(key);
  // Key and data must hold the same name up to the NUL. HasOwner is already false while a clear is
  // held, so a new owner can follow a clear in the same open.
  if (owner.empty() || owner != UpToNul(data) || HasOwner()) return status::kOwnerError;
  // The new hash replaces a held clear's old one in the same write.
  int16_t s = store_->WriteOwner(owner, accessMode);
  // If the write fails, the clear stays held, and another set or the close can still carry it out.
  if (s == status::kOk) ownerCleared_ = false;
  return s;
}

int16_t File::ClearOwner() {
  if (ReadOnly()) return status::kAccessDenied;
  // With no owner on file there is nothing to hold back, so this writes at once.
  if (!store_->HasOwner()) return store_->WriteOwner("", 0);
  ownerCleared_ = true;
  return status::kOk;
}

int16_t File::Close() {
  if (!ownerCleared_) return status::kOk;
  // Reset before the write, so the destructor's Close after an explicit one does not write again,
  // even if the first failed.
  ownerCleared_ = false;
  return store_->WriteOwner("", 0);
}

}  // namespace plat::recman
