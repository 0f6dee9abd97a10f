// The file window: a ring of three 8192-byte slots holding at most three
// consecutive blocks of the file around the top of the page, so that a file of
// any length is viewed with a bounded buffer. Ring positions are offsets from
// the ring's start with wrap-around; file offsets are 64-bit, so that a file
// of any length is viewed to its end.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kubrowse {

constexpr int kBlockSize = 8192;
constexpr int kSlots = 3;
constexpr int kRingSize = kBlockSize * kSlots;
constexpr int kNone = -1;  // no ring position

// Where the blocks come from: reads at the file's current position and seeks
// from the file start. False on an error.
class BlockFile {
 public:
  virtual ~BlockFile() = default;
  virtual bool Read(uint8_t* into, int count, int& bytesRead) = 0;
  virtual bool Seek(int64_t offset) = 0;
};

// Ends the program with a message (a read or seek error); does not return.
using FatalHandler = std::function<void(const std::string& message)>;

// How far the window's bytes reach from a position, and whether the reach ends
// at the file's end (else at the oldest or newest byte the ring holds).
struct Reach {
  int bytes = 0;
  bool atFileEdge = false;
};

// The three block offsets and the top: what a search puts back when it fails.
struct WindowMark {
  int64_t behindBlock = 0, currentBlock = 0, aheadBlock = 0;
  int top = 0;
};

class FileWindow {
 public:
  FileWindow(BlockFile& file, int64_t fileSize, FatalHandler fatal);

  // Opening and the jump to the file start: false when the file brought no byte.
  bool JumpToStart();
  // Ctrl-End: the last block and the one before it, the top 20 lines back.
  void JumpToEnd();
  // Keeps the blocks around the top; true when a block was read.
  bool CheckSlotChange();

  // Moves the top back by lines line ends before `from`, or to the oldest byte
  // held; false when there was no byte before `from` (nothing moved).
  bool CountBack(int from, int lines);
  // Moves the top down by at most rows page rows (their consumed counts), never
  // past the last line end; false when it cannot move.
  bool CountForward(int rows, const std::array<uint16_t, 20>& consumed);

  WindowMark Save() const;
  // Puts the mark back and reads its blocks again.
  void Restore(const WindowMark& mark);

  int64_t TopFileOffset() const { return OffsetOf(top); }
  int Percent() const;

  // Ring positions.
  static int Next(int pos) { return pos + 1 == kRingSize ? 0 : pos + 1; }
  static int Prev(int pos) { return pos == 0 ? kRingSize - 1 : pos - 1; }
  static int Advance(int pos, int count) { return (pos + count) % kRingSize; }
  uint8_t At(int pos) const { return ring_[static_cast<std::size_t>(pos)]; }
  // The bytes held from a position to the end of its slot's block (none when
  // the slot holds nothing there), to be read in place.
  std::span<const uint8_t> SlotBytes(int pos) const;
  // The bytes held after (and from) a position, and before it.
  Reach Forward(int pos) const;
  Reach Backward(int pos) const;
  // The file offset of a held ring position, and the ring position of a file
  // offset (kNone when its block is not held).
  int64_t OffsetOf(int pos) const;
  int PositionOf(int64_t offset) const;
  bool Holds(int64_t offset) const { return PositionOf(offset) != kNone; }

  int64_t FileSize() const { return fileSize_; }
  int FileStart() const { return fileStart_; }
  int FileEnd() const { return fileEnd_; }

  // The first byte of the page.
  int top = 0;

 private:
  struct Slot {
    int64_t block = -1;  // file offset of the block it holds, -1 for none
    int count = 0;
  };

  void ReadBlock(int slot);
  void SeekBlock(int64_t offset);
  void ReadBlockAt(int64_t offset);
  static int SlotOf(int pos) { return pos / kBlockSize; }
  static int SlotOfBlock(int64_t block) { return static_cast<int>(block / kBlockSize % kSlots); }
  bool EndsFile(const Slot& slot) const;
  void FindEdges();

  BlockFile& file_;
  int64_t fileSize_;
  FatalHandler fatal_;
  std::vector<uint8_t> ring_;
  std::array<Slot, kSlots> slots_{};

  int64_t behindBlock_ = 0, currentBlock_ = 0, aheadBlock_ = 0;
  int64_t lastSeek_ = 0;
  int64_t filePosition_ = 0;
  int bytesRead_ = 0;
  int topSlot_ = 0;
  int fileStart_ = kNone;
  int fileEnd_ = kNone;
};

}  // namespace kubrowse
