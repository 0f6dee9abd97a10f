// The direct-video console: a current cell and attribute, and routines that
// write text, attributes and ready-made cells straight into text-mode video
// memory, save and restore the screen, and sound the speaker.
#pragma once

#include <cstdint>

#include "runtime/rtm_table.h"

namespace rtm {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kRowBytes = kScreenColumns * 2;
constexpr int kScreenBytes = kScreenRows * kRowBytes;

void SetPosition(Int row, Int column);
void SetColour(Int foreground, Int background);
void GetAttribute(Int& value);
void SetAttribute(Int value);
void SaveAttribute();
void RestoreAttribute();
void SavePosition();
void RestorePosition();
void PrintText(const Text& text, Int flag);
void PrintAt(Int row, Int column, const Text& text);
void PaintAttribute(Int count);
void PutCells(const Text& cells);
void BuildMarkedCells(const Text& text, Text& cells, Int attribute1, Int attribute2);
void PrintMarkedText(Int row, Int column, Int width, Int attribute1, Int attribute2,
                     const Text& text);
void ClearTextScreen();
void SaveScreen(Text& image);
void RestoreScreen(const Text& image);
void Tone(Int frequency, Int duration);

// The byte offset of the current cell in video memory, (row - 1) x 160 +
// (column - 1) x 2.
int CurrentCellOffset();

}  // namespace rtm
