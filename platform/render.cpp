#include "platform/render.h"

#include <array>

#include "platform/cp437.h"

namespace plat::term {
namespace {

std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

int AnsiColour(int cgaColour) {
  static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[static_cast<std::size_t>(cgaColour & 7)];
}

std::string AttributeSgr(uint8_t attribute, bool mono) {
  int foreground = attribute & 0x0F, background = (attribute >> 4) & 7;
  bool blink = (attribute & 0x80) != 0;
  std::string sgr = "\x1b[0";
  if (mono) {
    if ((attribute & 0x77) == 0) {
      sgr += ";8";  // invisible
    } else {
      if (foreground & 8) sgr += ";1";
      if ((foreground & 7) == 1 && background == 0) sgr += ";4";
      if (background == 7 && (foreground & 7) == 0) sgr += ";7";
    }
  } else {
    int ansi = AnsiColour(foreground);
    sgr += ";" + std::to_string(foreground & 8 ? 90 + ansi : 30 + ansi);
    sgr += ";" + std::to_string(40 + AnsiColour(background));
  }
  if (blink) sgr += ";5";
  return sgr + "m";
}

Cursor CursorOf(int row, int column, uint8_t startLine, uint8_t endLine, bool mono) {
  Cursor cursor;
  cursor.row = row;
  cursor.column = column;
  cursor.visible = (startLine & 0x20) == 0 && row >= 0 && row < 25 && column >= 0 && column < 80;
  // A shape that starts in the upper half of the character cell reads as a block.
  int height = mono ? 14 : 8;
  int start = startLine & 0x1F;
  cursor.shape = (start == 0 && endLine == 0) || start * 2 >= height ? 4 : 2;
  return cursor;
}

std::string RenderCells(const uint8_t* cells, Shown& shown, bool mono, int rows, int columns) {
  std::string out;
  bool all = !shown.valid;
  if (all) out += "\x1b[0m\x1b[2J";
  int atRow = -1, atColumn = -1, attribute = -1;
  for (int cell = 0; cell < 2000; ++cell) {
    int row = cell / 80, column = cell % 80;
    if (row >= rows || column >= columns) continue;
    uint8_t character = cells[cell * 2], attr = cells[cell * 2 + 1];
    if (!all && shown.cells[cell * 2] == character && shown.cells[cell * 2 + 1] == attr) continue;
    if (row != atRow || column != atColumn) out += MoveTo(row, column);
    if (attr != attribute) out += AttributeSgr(attr, mono);
    out += Glyph(character);
    atRow = row;
    atColumn = column + 1;
    attribute = attr;
    shown.cells[cell * 2] = character;
    shown.cells[cell * 2 + 1] = attr;
  }
  shown.valid = 1;
  if (!out.empty()) shown.cursorRow = shown.cursorColumn = -1;
  return out;
}

std::string RenderCursor(const Cursor& cursor, Shown& shown, bool shapes) {
  std::string out;
  if (cursor.visible && (cursor.row != shown.cursorRow || cursor.column != shown.cursorColumn)) {
    out += MoveTo(cursor.row, cursor.column);
    shown.cursorRow = static_cast<int8_t>(cursor.row);
    shown.cursorColumn = static_cast<int8_t>(cursor.column);
  }
  if ((cursor.visible ? 1 : 0) != shown.cursorVisible) {
    out += cursor.visible ? "\x1b[?25h" : "\x1b[?25l";
    shown.cursorVisible = cursor.visible ? 1 : 0;
  }
  if (shapes && cursor.visible && cursor.shape != shown.cursorShape) {
    out += "\x1b[" + std::to_string(cursor.shape) + " q";
    shown.cursorShape = static_cast<uint8_t>(cursor.shape);
  }
  return out;
}

}  // namespace plat::term
