// Single-record locks that other processes see and that vanish with the
// process: open-file-description locks on a companion file beside the data
// file, one byte per record position.
#pragma once

#include <cstdint>
#include <string>

namespace plat::recman {

class RecordLock {
 public:
  RecordLock() = default;
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;
  ~RecordLock();

  // The companion of a data file: ".NAME.lck" in the same directory, a name
  // that no DOS program can see or make.
  static std::string CompanionPath(const std::string& hostPath);

  // Takes the lock of position (giving up the one held before); false when
  // another holder has it or the companion cannot be made.
  bool Lock(const std::string& hostPath, uint32_t position);
  void Unlock();
  // True when someone other than this holder locks position.
  bool LockedByOther(const std::string& hostPath, uint32_t position);
  bool Held() const { return held_; }
  uint32_t Position() const { return position_; }

 private:
  bool Attach(const std::string& hostPath);
  int fd_ = -1;
  bool held_ = false;
  uint32_t position_ = 0;
};

}  // namespace plat::recman
