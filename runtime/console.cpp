#include "runtime/console.h"

#include <algorithm>

#include "platform/block_layout.h"
#include "platform/clock.h"
#include "platform/session.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "runtime/envblock.h"

namespace rtm {
namespace {

struct ConsoleState {
  uint16_t videoSegment = plat::layout::kColourVideoSegment;
  uint8_t retraceWait = 0;
  uint8_t attribute = 7;
  uint16_t cellOffset = 0;
  uint8_t savedAttribute = 7;
  uint16_t savedCellOffset = 0;
  bool setUp = false;
};
ConsoleState console;

// There is no CRT controller: its status port is stood in for by a byte whose
// retrace bit changes on every read, so the wait below costs two reads.
constexpr uint8_t kRetraceBit = 0x01;
uint8_t crtStatus = 0;

uint8_t ReadCrtStatus() {
  crtStatus ^= kRetraceBit;
  return crtStatus;
}

void WaitForRetrace() {
  while (ReadCrtStatus() & kRetraceBit) {
  }
  while (!(ReadCrtStatus() & kRetraceBit)) {
  }
}

// The mode is read once per program, as the adapter does not change under it.
void VideoSetUp() {
  if (console.setUp) return;
  console.setUp = true;
  if (plat::term::VideoMode() == 7) {
    console.videoSegment = plat::layout::kMonoVideoSegment;
    console.retraceWait = 0;
  } else {
    console.videoSegment = plat::layout::kColourVideoSegment;
    console.retraceWait = static_cast<uint8_t>(EnvPeekByte(plat::block::kRetrace.offset));
  }
}

uint8_t* Video() {
  return plat::Memory() + plat::Linear(console.videoSegment, 0);
}

// Stores one byte of the visible page; bytes past its end are dropped.
void StoreVideoByte(uint32_t offset, uint8_t value) {
  if (console.retraceWait) WaitForRetrace();
  if (offset < static_cast<uint32_t>(kScreenBytes)) Video()[offset] = value;
}

}  // namespace

int CurrentCellOffset() {
  return console.cellOffset;
}

void SetPosition(Int row, Int column) {
  // The row and column enter the offset through their low bytes, as the
  // 8-bit multiplications of the original arithmetic take them.
  auto rowPart = static_cast<uint16_t>(static_cast<uint8_t>(row - 1) * kRowBytes);
  auto columnPart = static_cast<uint16_t>(static_cast<uint8_t>(column - 1) * 2);
  auto offset = static_cast<int16_t>(rowPart + columnPart);
  console.cellOffset = (offset < 0 || offset >= kScreenBytes) ? 0 : static_cast<uint16_t>(offset);
}

void SetColour(Int foreground, Int background) {
  int attribute = (background & 7) * 16 + (foreground & 15);
  if (foreground & 16) attribute += 128;
  console.attribute = static_cast<uint8_t>(attribute);
}

void GetAttribute(Int& value) {
  value = console.attribute;
}

void SetAttribute(Int value) {
  console.attribute = static_cast<uint8_t>(value & 0xFF);
}

void SaveAttribute() {
  console.savedAttribute = console.attribute;
}

void RestoreAttribute() {
  console.attribute = console.savedAttribute;
}

void SavePosition() {
  console.savedCellOffset = console.cellOffset;
}

void RestorePosition() {
  console.cellOffset = console.savedCellOffset;
}

void PrintText(const Text& text, Int flag) {
  VideoSetUp();
  plat::term::RefreshIfDue();
  uint32_t offset = console.cellOffset;
  for (char character : text) {
    StoreVideoByte(offset, static_cast<uint8_t>(character));
    StoreVideoByte(offset + 1, console.attribute);
    offset += 2;
  }
  if (flag != 1) {
    uint32_t nextRow = (offset / kRowBytes + 1) * kRowBytes;
    offset = nextRow > kScreenBytes - 1 ? 0 : nextRow;
  }
  console.cellOffset = static_cast<uint16_t>(offset);
}

void PrintAt(Int row, Int column, const Text& text) {
  SetPosition(row, column);
  PrintText(text, 1);
}

void PaintAttribute(Int count) {
  VideoSetUp();
  for (int i = 0; i < count; ++i) {
    StoreVideoByte(console.cellOffset + 1u, console.attribute);
    console.cellOffset = static_cast<uint16_t>(console.cellOffset + 2);
  }
}

void PutCells(const Text& cells) {
  VideoSetUp();
  for (std::size_t i = 0; i < cells.size(); ++i)
    StoreVideoByte(console.cellOffset + static_cast<uint32_t>(i), static_cast<uint8_t>(cells[i]));
}

void BuildMarkedCells(const Text& text, Text& cells, Int attribute1, Int attribute2) {
  if (text.empty() || cells.empty()) return;
  const std::size_t cellCount = cells.size() / 2;
  char normal = static_cast<char>(attribute1), marked = static_cast<char>(attribute2);
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    cells[2 * cell] = ' ';
    cells[2 * cell + 1] = normal;
  }
  std::size_t cell = 0;
  auto show = [&](char character, char attribute) {
    cells[2 * cell] = character;
    cells[2 * cell + 1] = attribute;
    ++cell;
  };
  for (std::size_t i = 0; i < text.size() && cell < cellCount; ++i) {
    char character = text[i];
    if (character == '~') {
      if (++i == text.size()) break;
      show(text[i], marked);
    } else if (character == '`') {
      std::swap(normal, marked);
      if (++i == text.size()) break;
      show(text[i], normal);
    } else {
      show(character, normal);
    }
  }
}

void PrintMarkedText(Int row, Int column, Int width, Int attribute1, Int attribute2,
                     const Text& text) {
  SetPosition(row, column);
  Text cells;
  for (int i = 0; i < width; ++i) {
    cells += ' ';
    cells += static_cast<char>(attribute1);
  }
  BuildMarkedCells(text, cells, attribute1, attribute2);
  PutCells(cells);
}

void ClearTextScreen() {
  VideoSetUp();
  uint8_t* video = Video();
  for (int offset = 0; offset < kScreenBytes; offset += 2) {
    video[offset] = ' ';
    video[offset + 1] = console.attribute;
  }
  console.cellOffset = 0;
}

void SaveScreen(Text& image) {
  VideoSetUp();
  image.assign(reinterpret_cast<const char*>(Video()), kScreenBytes);
}

void RestoreScreen(const Text& image) {
  VideoSetUp();
  std::copy_n(image.begin(), std::min<std::size_t>(image.size(), kScreenBytes), Video());
}

// One duration unit is 1 ms, about what the original busy-wait of 260 loop
// turns took on the PCs of its time. Frequencies below 19 Hz, whose timer
// divisor would not fit 16 bits, stay silent. Both words are unsigned to the
// timer, so a frequency above 32767 Hz still sounds.
constexpr int kMinimumFrequency = 19;
constexpr int64_t kToneUnitMilliseconds = 1;

void Tone(Int frequency, Int duration) {
  const int hertz = static_cast<uint16_t>(frequency);
  if (hertz < kMinimumFrequency) return;
  const int given = static_cast<uint16_t>(duration);
  const long units = given == 0 ? 65536 : given;
  plat::term::Tone(hertz, given);
  plat::term::WaitForTone(units * kToneUnitMilliseconds);
}

}  // namespace rtm
