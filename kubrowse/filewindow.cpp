/*
 * Keeps up to three consecutive file blocks in a ring of slots and moves the page top through
 * them. A block's slot follows from its offset, so neighbouring blocks sit in neighbouring slots
 * and a read replaces what the slot held. The counting methods and the jumps set the top; the
 * caller then runs CheckSlotChange, which compares the top's slot with the last one seen and reads
 * a further block in that direction if there is one. Forward and Backward tell the counting how
 * many bytes are held either way, so that it stays within connected blocks.
 */
#include "kubrowse/filewindow.h"

#include <algorithm>
#include <utility>

namespace kubrowse {
namespace {

constexpr uint8_t kLf = 10, kCr = 13;

bool IsLineEnd(uint8_t c) {
  return c == kLf || c == kCr;
}
uint8_t OtherLineEnd(uint8_t c) {
  return c == kLf ? kCr : kLf;
}

}  // namespace

FileWindow::FileWindow(BlockFile& file, int64_t fileSize, FatalHandler fatal)
    : file_(file), fileSize_(fileSize), fatal_(std::move(fatal)), ring_(kRingSize, 0) {}

void FileWindow::SeekBlock(int64_t offset) {
  lastSeek_ = offset;
  if (!file_.Seek(offset)) fatal_("File Seek Error\n");
  filePosition_ = offset;
}

// Reads at the file's current position, so a seek to the wanted block, or a full read of the block
// before it, has to come first.
void FileWindow::ReadBlock(int slot) {
  int count = 0;
  if (!file_.Read(&ring_[static_cast<std::size_t>(slot) * kBlockSize], kBlockSize, count))
    fatal_("File Read Error \n");
  slots_[static_cast<std::size_t>(slot)] = Slot{filePosition_, count};
  filePosition_ += count;
  bytesRead_ = count;
  FindEdges();
}

void FileWindow::ReadBlockAt(int64_t offset) {
  SeekBlock(offset);
  ReadBlock(SlotOfBlock(offset));
}

// The file ends in a slot whose block is its last one, also when that block is
// full (a size that is a multiple of the block size), or when a read came short.
bool FileWindow::EndsFile(const Slot& slot) const {
  return slot.block >= 0 && (slot.count < kBlockSize || slot.block + slot.count >= fileSize_);
}

// The edges follow from what the slots hold, so no stale edge survives a read.
void FileWindow::FindEdges() {
  fileStart_ = slots_[0].block == 0 ? 0 : kNone;
  fileEnd_ = kNone;
  for (int s = 0; s < kSlots; ++s)
    if (EndsFile(slots_[static_cast<std::size_t>(s)])) {
      // The end is one past the last byte, wrapped round the ring: a full last block in slot 2
      // gives 3 * 8192 % 24576 = 0.
      fileEnd_ = (s * kBlockSize + slots_[static_cast<std::size_t>(s)].count) % kRingSize;
      break;
    }
}

bool FileWindow::JumpToStart() {
  top = 0;
  behindBlock_ = currentBlock_ = aheadBlock_ = 0;
  topSlot_ = 0;
  SeekBlock(0);
  ReadBlock(0);
  if (bytesRead_ == 0) return false;
  if (!EndsFile(slots_[0])) {
    aheadBlock_ = kBlockSize;
    // No seek is needed here: the full first block left the file at offset 8192.
    ReadBlock(1);
  }
  return true;
}

// The last block is taken from fileSize_ - 1, so that a full one is found: 16384 bytes give 16383
// / 8192 * 8192 = 8192, while 16384 would name a block without bytes.
void FileWindow::JumpToEnd() {
  // Where stepping block by block from the start would leave the offsets, taken
  // at once, however long the file.
  const int64_t lastBlock = std::max<int64_t>(0, fileSize_ - 1) / kBlockSize * kBlockSize;
  aheadBlock_ = currentBlock_ = lastBlock;
  behindBlock_ = std::max<int64_t>(0, lastBlock - kBlockSize);
  topSlot_ = 0;

  if (aheadBlock_ >= kBlockSize) ReadBlockAt(aheadBlock_ - kBlockSize);
  // The last block is read second, because the lines below need bytesRead_ to be its count.
  ReadBlockAt(aheadBlock_);
  if (bytesRead_ == 0) fatal_("File Read Error \n");
  topSlot_ = SlotOfBlock(aheadBlock_);
  top = topSlot_ * kBlockSize + bytesRead_ - 1;
  CountBack(top, 20);
}

// The next slot round the ring means forward and the other one back, so this has to run after a
// move, before the top can enter yet another slot. In a five-block file, a top passing from block
// 8192 into block 16384 makes these behind and current, and block 24576 is read into slot 0 over
// block 0.
bool FileWindow::CheckSlotChange() {
  const int s = SlotOf(top);
  if (s == topSlot_) return false;
  const int64_t lastByte = fileSize_ - 1;
  bool read = false;
  if (s == (topSlot_ + 1) % kSlots) {
    if (aheadBlock_ + kBlockSize <= lastByte) {
      behindBlock_ = currentBlock_;
      currentBlock_ = aheadBlock_;
      aheadBlock_ += kBlockSize;
      ReadBlockAt(aheadBlock_);
      read = true;
    } else if (currentBlock_ + kBlockSize <= lastByte) {
      // The block ahead is already the last one, so the offsets shift and nothing is read.
      behindBlock_ = currentBlock_;
      currentBlock_ += kBlockSize;
    }
  } else if (behindBlock_ - kBlockSize < 0) {
    if (currentBlock_ - kBlockSize >= 0) {
      aheadBlock_ = currentBlock_;
      currentBlock_ -= kBlockSize;
    }
  } else {
    aheadBlock_ = currentBlock_;
    currentBlock_ = behindBlock_;
    behindBlock_ -= kBlockSize;
    ReadBlockAt(behindBlock_);
    read = true;
  }
  topSlot_ = s;
  return read;
}

// Only the slot of the position and the next one count, so that the top never
// moves by more than one slot at a time.
Reach FileWindow::Forward(int pos) const {
  const int s = SlotOf(pos);
  const Slot& here = slots_[static_cast<std::size_t>(s)];
  if (here.block < 0) return Reach{};
  Reach reach{std::max(0, here.count - pos % kBlockSize), EndsFile(here)};
  if (reach.atFileEdge) return reach;
  const Slot& next = slots_[static_cast<std::size_t>((s + 1) % kSlots)];
  // The slot may still hold a block from elsewhere in the file; its bytes count only when they
  // continue this one.
  if (next.block != here.block + kBlockSize) return reach;
  reach.bytes += next.count;
  reach.atFileEdge = EndsFile(next);
  return reach;
}

Reach FileWindow::Backward(int pos) const {
  const int s = SlotOf(pos);
  const Slot& here = slots_[static_cast<std::size_t>(s)];
  if (here.block < 0) return Reach{};
  Reach reach{pos % kBlockSize, here.block == 0};
  if (reach.atFileEdge) return reach;
  const Slot& before = slots_[static_cast<std::size_t>((s + kSlots - 1) % kSlots)];
  if (before.block != here.block - kBlockSize || before.count != kBlockSize) return reach;
  reach.bytes += kBlockSize;
  reach.atFileEdge = before.block == 0;
  return reach;
}

std::span<const uint8_t> FileWindow::SlotBytes(int pos) const {
  const Slot& slot = slots_[static_cast<std::size_t>(SlotOf(pos))];
  const int from = pos % kBlockSize;
  if (slot.block < 0 || from >= slot.count) return {};
  return {&ring_[static_cast<std::size_t>(pos)], static_cast<std::size_t>(slot.count - from)};
}

int64_t FileWindow::OffsetOf(int pos) const {
  const Slot& slot = slots_[static_cast<std::size_t>(SlotOf(pos))];
  return slot.block < 0 ? 0 : slot.block + pos % kBlockSize;
}

// Offset 30000 lies in block 24576, which belongs in slot 0, so its position is 30000 - 24576 =
// 5424, provided the slot holds that block and enough of it.
int FileWindow::PositionOf(int64_t offset) const {
  if (offset < 0) return kNone;
  const int64_t block = offset - offset % kBlockSize;
  const int s = SlotOfBlock(block);
  const Slot& slot = slots_[static_cast<std::size_t>(s)];
  if (slot.block != block || static_cast<int>(offset - block) >= slot.count) return kNone;
  return s * kBlockSize + static_cast<int>(offset - block);
}

// Looks for lines + 1 line ends, since from the start of a line the first one found merely ends
// the line above. A CR and LF side by side, in either order, count as one.
bool FileWindow::CountBack(int from, int lines) {
  const Reach back = Backward(from);
  int avail = back.bytes;
  int p = from;
  int count = 0;
  while (avail > 0) {
    p = Prev(p);
    --avail;
    const uint8_t c = At(p);
    if (!IsLineEnd(c)) continue;
    const int lineEnd = p;
    if (avail > 0 && At(Prev(p)) == OtherLineEnd(c)) {
      p = Prev(p);
      --avail;
    }
    if (++count > lines) {
      top = Next(lineEnd);
      return true;
    }
  }
  if (back.bytes == 0) return false;
  // The file start, or the oldest byte the window holds.
  top = p;
  return true;
}

// Skips the page's rows by their consumed counts, then moves the top one row for each line end
// found below them, up to rows. The counts must come from a layout at the current top, and rows
// may not exceed 20.
bool FileWindow::CountForward(int rows, const std::array<uint16_t, 20>& consumed) {
  const Reach reach = Forward(top);
  int used = 0;
  int n = rows;
  for (int i = 0; i < rows; ++i) {
    used += consumed[static_cast<std::size_t>(i)];
    if (used >= reach.bytes) {
      if (i == 0) return false;
      n = i;
      used = reach.bytes;
      break;
    }
  }

  int p = Advance(top, used);
  int left = reach.bytes - used;
  int count = 0;
  while (count < n && left > 0) {
    const uint8_t c = At(p);
    p = Next(p);
    --left;
    if (!IsLineEnd(c)) continue;
    if (left > 0 && At(p) == OtherLineEnd(c)) {
      p = Next(p);
      --left;
    }
    ++count;
  }
  // Lines that run on past what the window holds still have their line ends
  // somewhere below: the file goes on.
  if (count < n && left == 0 && !reach.atFileEdge) count = n;
  if (count == 0) return false;

  int move = 0;
  for (int i = 0; i < count; ++i) move += consumed[static_cast<std::size_t>(i)];
  top = Advance(top, move);
  return true;
}

WindowMark FileWindow::Save() const {
  return WindowMark{behindBlock_, currentBlock_, aheadBlock_, top};
}

void FileWindow::Restore(const WindowMark& mark) {
  behindBlock_ = mark.behindBlock;
  currentBlock_ = mark.currentBlock;
  aheadBlock_ = mark.aheadBlock;
  top = mark.top;
  ReadBlockAt(behindBlock_);
  // Near the file's start or end two offsets can be equal; the same block is then not read twice.
  if (currentBlock_ != behindBlock_) ReadBlockAt(currentBlock_);
  if (aheadBlock_ != currentBlock_ && aheadBlock_ != behindBlock_) ReadBlockAt(aheadBlock_);
  topSlot_ = SlotOf(top);
}

int FileWindow::Percent() const {
  if (fileSize_ == 0) return 0;
  return static_cast<int>(TopFileOffset() * 100 / fileSize_);
}

}  // namespace kubrowse
