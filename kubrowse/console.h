// The viewer's own console: BIOS video services for the mode and the cursor,
// and text written straight into video memory. Rows 0 to 24, columns 0 to 79;
// a write that would run past the 4000-byte page is cut at the page end.
#pragma once

#include <cstdint>
#include <string>

namespace kubrowse {

struct CursorRecord {
  uint8_t startLine = 6;
  uint8_t endLine = 7;
  bool hidden = false;
};

class Console {
 public:
  // Service 0Fh: the video segment for the mode, and whether writes must wait
  // for the retrace.
  void SetUpVideo();
  // Service 03h: the shape of the screen cursor, hidden when it stood below row 24.
  void ReadCursor(CursorRecord& cursor) const;
  // Service 01h; a hidden record gives no cursor. The record becomes current.
  void SetCursorShape(const CursorRecord& cursor);
  void SetCursorPos(int row, int column);

  void PutText(const std::string& text, int row, int column);
  void PutTextAttr(const std::string& text, int row, int column, uint8_t attribute);
  void PutAttr(uint8_t attribute, int length, int row, int column);
  void FillCells(uint8_t character, uint8_t attribute, int count, int row, int column);
  void RepeatChar(uint8_t character, int count, int row, int column);
  // Writes text centred on a row: start column (80 - length) / 2.
  void Centre(const std::string& text, int row);

 private:
  // The cell bytes from a screen offset, or nullptr outside the page.
  uint8_t* At(int offset) const;
  void Write(int offset, uint8_t value) const;

  uint32_t video_ = 0;
  bool noWait_ = true;
  bool hidden_ = false;
};

}  // namespace kubrowse
