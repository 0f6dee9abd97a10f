// The renderer: the bytes that bring a terminal from what it shows to what video
// memory holds, changed cells only, each cell as its code page 437 glyph in the
// ANSI colours of its attribute.
#pragma once

#include <cstdint>
#include <string>

namespace plat::term {

// What the terminal shows, as far as it has been told. Kept in the session
// memory, so that the next program of a session goes on from it.
struct Shown {
  uint8_t cells[4000];
  uint8_t valid;  // 0: the terminal's contents are unknown (a new terminal, a child drew)
  int8_t cursorRow, cursorColumn;  // -1: unknown
  uint8_t cursorVisible;           // 0, 1, or 0xFF: unknown
  uint8_t cursorShape;             // DECSCUSR shape sent, 0: unknown
};

struct Cursor {
  int row = 0, column = 0;  // from 0
  bool visible = true;
  int shape = 4;  // DECSCUSR: 2 block, 4 underline
};

// The ANSI colour of a CGA colour number 0-7 (CGA blue 1 is ANSI blue 4, ...).
int AnsiColour(int cgaColour);
// The SGR sequence of an attribute: CGA colours (foreground bits 0-3 with 90-97
// for the bright ones, background bits 4-6, blink bit 7), or in monochrome mode
// the MDA's intense, underline, reverse and invisible.
std::string AttributeSgr(uint8_t attribute, bool mono);

// The cursor that the BIOS video state asks for: position 0x450, the shape's
// start line 0x461 (bit 5 hides it) and end line 0x460.
Cursor CursorOf(int row, int column, uint8_t startLine, uint8_t endLine, bool mono);

// The bytes for the cells that differ from `shown` (all of them, after a clear,
// when shown is not valid), within a terminal of rows x columns; `shown` is
// brought up to date, its cursor too. Rows that moved up or down as a block
// are scrolled with a scrolling region (when `scrolls`), short unchanged runs
// between changes are written again rather than jumped over.
std::string RenderCells(const uint8_t* cells, Shown& shown, bool mono, int rows, int columns,
                        bool scrolls = true);
// The bytes that put the terminal's cursor where it is wanted (its visibility
// is sent when it differs from what the terminal was told, or that is unknown).
std::string RenderCursor(const Cursor& cursor, Shown& shown, bool shapes);

}  // namespace plat::term
