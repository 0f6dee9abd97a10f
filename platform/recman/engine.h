// The record-manager engine: one open of a keyed file is one position block,
// the cursor over the file's storage (storage.h).
//
// The position block holds the record last read (the one an update or delete
// acts on, with the change counter it was read at), the logical position (an
// entry of one key, kept after a delete and at either end of the key) and the
// place in physical order; the record lock the station holds goes with it.
//
// A change of owner (clear-owner, then set-owner) is one step on file: the
// clear is held in the position block, the file keeps the old owner for every
// station, and the set replaces it in one write. A kill between the two leaves
// the old owner; a close with the clear still held carries it out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/recman/keys.h"
#include "platform/recman/locks.h"
#include "platform/recman/storage.h"

namespace plat::recman {

class File {
 public:
  // openMode 0 (normal; -1 and -3 are taken as normal) or -2 (read-only).
  // owner: the owner name as given (without its NUL). The administrator's
  // open (the tool) needs no owner name.
  static int16_t Open(const std::string& hostPath, int openMode, const std::string& owner,
                      std::unique_ptr<File>& file, bool administrator = false);
  ~File() { Close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Every operation but open, close and the directory ones, with the lock
  // bias; the key, key number and data buffer as the programs pass them.
  int16_t Request(int operation, std::string& key, int keyNumber, std::string& data);

  const FileDef& Definition() const { return store_->Definition(); }
  const std::string& HostPath() const { return path_; }
  bool ReadOnly() const { return store_->ReadOnly(); }
  bool HasOwner() const { return store_->HasOwner() && !ownerCleared_; }
  int AccessMode() const { return ownerCleared_ ? 0 : store_->AccessMode(); }
  // The end of the open: writes an owner clear still held. Returns its status.
  int16_t Close();
  // A bulk load (the tool's): see Storage::BeginBulk.
  int16_t BeginBulk() { return store_->BeginBulk(); }
  int16_t EndBulk(bool commit) { return store_->EndBulk(commit); }
  // The station's transaction on this file: see Storage::BeginTransaction.
  int16_t BeginTransaction() { return store_->BeginTransaction(); }
  int16_t EndTransaction(bool commit) { return store_->EndTransaction(commit); }
  // Number of records, or -1 when the file cannot be read.
  long RecordCount() { return store_->RecordCount(); }

 private:
  File() = default;
  int16_t Dispatch(int operation, bool lock, std::string& key, int keyNumber, std::string& data);
  int16_t ReadByKey(Seek seek, bool lock, std::string& key, int keyNumber, std::string& data);
  int16_t Step(int operation, bool lock, std::string& data);
  int16_t GetPosition(std::string& data);
  int16_t GetDirect(bool lock, std::string& key, int keyNumber, std::string& data);
  int16_t Insert(std::string& key, int keyNumber, std::string& data);
  int16_t Update(std::string& key, int keyNumber, std::string& data);
  int16_t Delete();
  int16_t Stat(std::string& data);
  int16_t SetOwner(const std::string& key, int accessMode, const std::string& data);
  int16_t ClearOwner();

  // Takes the no-wait lock of the record found and reads it again under it.
  int16_t LockFound(Stored& found);
  // The logical position on keyNumber, taken from the current record when the
  // last read went along another key or in physical order.
  int16_t PositionOnKey(int keyNumber);
  void BecomeCurrent(uint32_t position, int64_t version, std::string data);
  void ForgetCurrent() { current_ = false; }
  void PutRecord(std::string& data, const std::string& record) const;
  bool ValidKey(int keyNumber) const {
    return keyNumber >= 0 && keyNumber < static_cast<int>(Definition().keys.size());
  }

  std::unique_ptr<Storage> store_;
  std::string path_;
  RecordLock lock_;

  bool current_ = false;  // the record last read, still the one to update or delete
  uint32_t record_ = 0;
  int64_t version_ = 0;
  std::string data_;
  bool physical_ = false;  // the place of step operations
  uint32_t physicalPosition_ = 0;
  enum class Edge { kNone, kBeforeFirst, kAfterLast };
  bool onKey_ = false;       // the logical position: an entry of one key, kept after a delete
  Edge edge_ = Edge::kNone;  // a next or previous ran off the end of the key
  int keyNumber_ = 0;
  std::string value_;
  int64_t sequence_ = 0;
  bool ownerCleared_ = false;  // a clear-owner waiting for the set-owner or the close
};

}  // namespace plat::recman
