/*
 * Keeps the video mode, the cursor and the screen's text as bytes of the emulated memory, with no
 * copy of its own. Teletype takes the cursor from GetCursorPosition, works on a local row and
 * column while it writes to the page that VideoAddress gives, and stores the cursor once, at the
 * end.
 */
#include "platform/video.h"

#include <cstring>

#include "platform/session.h"
#include "platform/speaker.h"
#include "platform/terminal.h"

namespace plat::term {
namespace {

constexpr int kBellFrequency = 896, kBellDuration = 500;

}  // namespace

uint8_t VideoMode() {
  uint8_t mode = Byte(bios::kVideoMode);
  return mode == 0 ? 3 : mode;
}

uint32_t VideoAddress() {
  return Linear(VideoMode() == 7 ? layout::kMonoVideoSegment : layout::kColourVideoSegment, 0);
}

void SetCursorPosition(int row, int column) {
  Byte(bios::kCursorPosition) = static_cast<uint8_t>(column);
  Byte(bios::kCursorPosition + 1) = static_cast<uint8_t>(row);
}

void GetCursorPosition(int& row, int& column) {
  column = Byte(bios::kCursorPosition);
  row = Byte(bios::kCursorPosition + 1);
}

void SetCursorShape(uint8_t startLine, uint8_t endLine) {
  Byte(bios::kCursorStartLine) = startLine;
  Byte(bios::kCursorEndLine) = endLine;
}

void Teletype(const std::string& text) {
  KeepTeletype(text);
  uint8_t* page = Memory() + VideoAddress();
  int row = 0, column = 0;
  GetCursorPosition(row, column);
  // The cursor bytes can hold up to 255, so both are brought inside the 25 by 80 page before they
  // index it.
  if (row > 24) row = 24;
  if (column > 79) column = 79;
  // A cell is two bytes, character then attribute; attribute 0 would be black on black, so 7
  // stands in.
  auto attributeAt = [&](int r, int c) {
    uint8_t attribute = page[(r * 80 + c) * 2 + 1];
    return attribute ? attribute : uint8_t{7};
  };
  auto newLine = [&] {
    if (++row <= 24) return;
    row = 24;
    uint8_t fill = attributeAt(row, column);
    // Rows 1 to 24 move onto rows 0 to 23; the two ranges overlap, which memcpy does not allow.
    std::memmove(page, page + 160, 24 * 160);
    for (int c = 0; c < 80; ++c) {
      page[(24 * 80 + c) * 2] = ' ';
      page[(24 * 80 + c) * 2 + 1] = fill;
    }
  };
  for (char c : text) {
    switch (c) {
      case '\r':
        column = 0;
        break;
      case '\n':
        newLine();
        break;
      case '\b':
        if (column > 0) --column;
        break;
      case '\a':
        Tone(kBellFrequency, kBellDuration);
        break;
      default: {
        uint8_t attribute = attributeAt(row, column);
        page[(row * 80 + column) * 2] = static_cast<uint8_t>(c);
        page[(row * 80 + column) * 2 + 1] = attribute;
        if (++column == 80) {
          column = 0;
          newLine();
        }
      }
    }
  }
  SetCursorPosition(row, column);
}

}  // namespace plat::term
