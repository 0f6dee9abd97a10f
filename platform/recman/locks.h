// Single-record locks that other processes see and that vanish with the
// process: open-file-description locks on a companion file beside the data
// file, one byte per record position. The companion lives only while someone
// holds a lock, so a directory without locks holds no trace of them. It takes
// the data file's mode and group, so that every station that may write the
// data file may lock in it, whichever user runs it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace plat::recman {

class RecordLock {
 public:
  RecordLock() = default;
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;
  ~RecordLock() { Unlock(); }

  // The companion of a data file: ".NAME.lck" in the same directory, a name
  // that no DOS program can see or make.
  static std::string CompanionPath(const std::string& hostPath);

  // Removes a companion that no one holds a lock in: one left by a process
  // that died holding a lock.
  static void DropStale(const std::string& hostPath);

  // Takes the lock of position, giving up the one held before. Returns 0, 84
  // when another holder has it, or 85 when no lock can be taken in the file
  // (the companion cannot be made or written).
  int16_t Lock(const std::string& hostPath, uint32_t position);
  void Unlock();
  // True when someone other than this holder locks position, or when that
  // cannot be told.
  bool LockedByOther(const std::string& hostPath, uint32_t position) const;

 private:
  int fd_ = -1;  // open while a lock is held
  bool held_ = false;
  uint32_t position_ = 0;
  std::string companion_;
};

// The writers' turn in a file: a station takes it before each write and gives
// it up after, queued in the kernel (an open-file-description lock on a byte
// of the data file past the engine's own lock bytes), so that stations
// writing at once are served one after the other instead of polling for the
// file. It goes with the process that dies holding it. The engine's own locks
// still keep the file whole; the turn only orders the writers.
class WriterTurn {
 public:
  enum class Result { kTaken, kWithout, kTimedOut };
  WriterTurn() = default;
  WriterTurn(const WriterTurn&) = delete;
  WriterTurn& operator=(const WriterTurn&) = delete;
  ~WriterTurn();
  // At the open of the file, for a station that may write it.
  void Attach(const std::string& hostPath);
  // Waits for the turn, limit at most. kWithout: no turn to take (none
  // attached, or another open of this process holds it): write without it.
  Result Take(std::chrono::nanoseconds limit);
  void Give();

 private:
  struct TurnFile* shared_ = nullptr;  // this process's descriptor of the file
  pid_t pid_ = 0;                      // the process attached: not a fork of it
  bool held_ = false;
};

}  // namespace plat::recman
