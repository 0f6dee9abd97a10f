/*
 * Writes characters and attributes straight into video memory and drives the cursor through the
 * terminal services. SetUpVideo has to run before any text is written, since it sets the base
 * address that At adds to an offset. The text methods turn row and column into a byte offset and
 * pass their bytes through Write, which drops those outside the page. SetCursorShape keeps the
 * hidden flag, and SetCursorPos applies it again so that a move does not bring the cursor back.
 */
#include "kubrowse/console.h"

#include "platform/session.h"
#include "platform/video.h"

namespace kubrowse {
namespace {

constexpr int kRowBytes = 160;
constexpr int kPageBytes = 4000;
constexpr uint8_t kNoCursor = 0x20;  // start line 20h: the cursor is off

// A cell is two bytes, character then attribute: row 2, column 5 gives 2 * 160 + 5 * 2 = 330. A
// column past 79 runs on into the next row.
int Offset(int row, int column) {
  return row * kRowBytes + column * 2;
}

}  // namespace

void Console::SetUpVideo() {
  uint8_t mode = plat::term::VideoMode();
  video_ = plat::Linear(
      mode == 7 ? plat::layout::kMonoVideoSegment : plat::layout::kColourVideoSegment, 0);
  // Only the text modes of the colour and monochrome adapters are free of snow;
  // the emulated display has no retrace to wait for, so the flag only records it.
  noWait_ = mode == 2 || mode == 3 || mode == 7;
}

void Console::ReadCursor(CursorRecord& cursor) const {
  int row = 0, column = 0;
  plat::term::GetCursorPosition(row, column);
  // The mask strips the 20h bit, so whether the cursor counts as hidden is decided by its row
  // alone.
  cursor.startLine = plat::Byte(plat::bios::kCursorStartLine) & 0x1F;
  cursor.endLine = plat::Byte(plat::bios::kCursorEndLine) & 0x1F;
  cursor.hidden = row >= 25;
}

void Console::SetCursorShape(const CursorRecord& cursor) {
  plat::term::SetCursorShape(cursor.startLine & 0x1F, cursor.endLine & 0x1F);
  hidden_ = cursor.hidden;
  if (hidden_) plat::term::SetCursorShape(kNoCursor, 0);
}

void Console::SetCursorPos(int row, int column) {
  plat::term::SetCursorPosition(row, column);
  if (hidden_) plat::term::SetCursorShape(kNoCursor, 0);
}

uint8_t* Console::At(int offset) const {
  if (offset < 0 || offset >= kPageBytes) return nullptr;
  return plat::Memory() + video_ + offset;
}

void Console::Write(int offset, uint8_t value) const {
  if (uint8_t* cell = At(offset)) *cell = value;
}

void Console::PutText(const std::string& text, int row, int column) {
  int offset = Offset(row, column);
  for (char c : text) {
    Write(offset, static_cast<uint8_t>(c));
    offset += 2;
  }
}

void Console::PutTextAttr(const std::string& text, int row, int column, uint8_t attribute) {
  int offset = Offset(row, column);
  for (char c : text) {
    Write(offset, static_cast<uint8_t>(c));
    Write(offset + 1, attribute);
    offset += 2;
  }
}

void Console::PutAttr(uint8_t attribute, int length, int row, int column) {
  for (int i = 0, offset = Offset(row, column); i < length; ++i, offset += 2)
    Write(offset + 1, attribute);
}

void Console::FillCells(uint8_t character, uint8_t attribute, int count, int row, int column) {
  for (int i = 0, offset = Offset(row, column); i < count; ++i, offset += 2) {
    Write(offset, character);
    Write(offset + 1, attribute);
  }
}

void Console::RepeatChar(uint8_t character, int count, int row, int column) {
  for (int i = 0, offset = Offset(row, column); i < count; ++i, offset += 2)
    Write(offset, character);
}

void Console::Centre(const std::string& text, int row) {
  PutText(text, row, (80 - static_cast<int>(text.size())) / 2);
}

}  // namespace kubrowse
