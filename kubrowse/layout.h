// The page: 20 rows of the file from the top, laid out into a table of 256
// columns, of which an 80-column window is painted onto screen rows 3 to 22
// inside the viewing frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kubrowse/console.h"
#include "kubrowse/filewindow.h"

namespace kubrowse {

constexpr int kPageRows = 20;
constexpr int kPageColumns = 256;
constexpr int kMaxLeftColumn = 175;
constexpr int kFirstPageRow = 3;

struct Attributes {
  uint8_t normal = 0x07, reverse = 0x70, flash = 0x07, flashInverse = 0x70, high = 0x0F;
};
// (background AND 7) x 16 + (foreground AND 15), blinking for foregrounds above 16.
uint8_t MakeAttribute(int background, int foreground);

struct Page {
  std::array<std::array<uint8_t, kPageColumns>, kPageRows> table{};
  std::array<uint16_t, kPageRows> consumed{};
  // The column each byte of row 0 went to (the column reached, for bytes that
  // take none), so that a match found in the file is found on the page.
  std::vector<uint16_t> firstRowColumns;
  int leftColumn = 0;
};

void LayoutPage(Page& page, const FileWindow& window, int tabWidth);
void PaintPage(const Page& page, Console& console, const Attributes& attributes);
void DrawFrame(Console& console, const Attributes& attributes, const std::string& fileName);
void DrawEmptyFrame(Console& console, const Attributes& attributes, const std::string& fileName);
// The percentage shown: three digits at row 1, column 74.
void WritePercent(Console& console, const Attributes& attributes, int value);
// The page column of the byte that lies count bytes after the top, when row 0
// holds it; else 256.
int MatchColumn(const Page& page, int count);

}  // namespace kubrowse
