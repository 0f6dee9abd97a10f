// A file of the tests held in memory, read in blocks as the viewer reads its
// files; reads can be counted and made to fail.
#pragma once

#include <algorithm>
#include <string>
#include <utility>

#include "kubrowse/filewindow.h"

namespace kubrowse {

class MemoryFile : public BlockFile {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
  bool Read(uint8_t* into, int count, int& bytesRead) override {
    ++reads;
    bytesRead = static_cast<int>(std::min<std::size_t>(count, bytes_.size() - position_));
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), bytesRead, into);
    position_ += static_cast<std::size_t>(bytesRead);
    return !failReads;
  }
  bool Seek(int64_t offset) override {
    position_ = std::min(static_cast<std::size_t>(offset), bytes_.size());
    return true;
  }
  std::size_t Size() const { return bytes_.size(); }
  int reads = 0;
  bool failReads = false;

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace kubrowse
