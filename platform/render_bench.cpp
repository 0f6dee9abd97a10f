// The renderer's output for a session of the text viewer (line scrolls up and
// down, page moves, jumps), against a floor: the fewest bytes any encoding of
// the same changes could take. Prints bytes sent, the floor and their ratio
// for each kind of move.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/render.h"

namespace {

using plat::term::Glyph;
using plat::term::RenderCells;
using plat::term::Shown;

constexpr int kRows = 25, kColumns = 80, kTextTop = 1, kTextRows = 23;
using Screen = std::array<uint8_t, 4000>;

// A text file of lines of varied length, words and a few marked lines.
std::vector<std::string> MakeFile(int lines) {
  static const char* const kWords[] = {"account", "ledger", "balance", "1991", "total",
                                       "\x9C",    "credit", "debit",   "--",   "Kestrane"};
  std::vector<std::string> file;
  unsigned seed = 12345;
  for (int n = 0; n < lines; ++n) {
    std::string line;
    seed = seed * 1103515245 + 12345;
    int words = static_cast<int>((seed >> 16) % 14);
    for (int w = 0; w < words; ++w) {
      seed = seed * 1103515245 + 12345;
      line += kWords[(seed >> 16) % 10];
      line += ' ';
    }
    file.push_back(line.substr(0, 78));
  }
  return file;
}

// The viewer's screen with the file from line `top` on: a title, the text in
// a frame, a status line with the position.
Screen ViewerScreen(const std::vector<std::string>& file, int top) {
  Screen s;
  auto put = [&](int row, int column, uint8_t character, uint8_t attribute) {
    s[(row * kColumns + column) * 2] = character;
    s[(row * kColumns + column) * 2 + 1] = attribute;
  };
  for (int c = 0; c < kColumns; ++c) put(0, c, ' ', 0x70);
  const std::string title = " KUBROWSE  LEDGER.TXT";
  for (std::size_t i = 0; i < title.size(); ++i) put(0, static_cast<int>(i), title[i], 0x70);
  for (int r = 0; r < kTextRows; ++r) {
    int n = top + r;
    const std::string line =
        n < static_cast<int>(file.size()) ? file[static_cast<std::size_t>(n)] : "";
    uint8_t attribute = n % 17 == 0 ? 0x1E : 0x1F;
    put(kTextTop + r, 0, 0xB3, 0x1B);
    for (int c = 1; c < kColumns - 1; ++c) {
      std::size_t i = static_cast<std::size_t>(c - 1);
      put(kTextTop + r, c, i < line.size() ? static_cast<uint8_t>(line[i]) : ' ', attribute);
    }
    put(kTextTop + r, kColumns - 1, 0xB3, 0x1B);
  }
  for (int c = 0; c < kColumns; ++c) put(24, c, ' ', 0x30);
  const std::string status = " Line " + std::to_string(top + 1) + "   Esc=Quit  F=Find  PgUp PgDn";
  for (std::size_t i = 0; i < status.size(); ++i) put(24, static_cast<int>(i), status[i], 0x30);
  return s;
}

// The fewest bytes that bring a terminal showing `from` (rows marked unknown
// must be written whole) to `to`: each changed cell's glyph, an SGR sequence
// (at least 4 bytes) wherever the colours change along the changed cells, and
// a byte for every jump between runs of changed cells.
std::size_t CellFloor(const Screen& from, const std::array<bool, kRows>& unknown,
                      const Screen& to) {
  std::size_t bytes = 0;
  int attribute = -1;
  bool inRun = false, first = true;
  for (int cell = 0; cell < kRows * kColumns; ++cell) {
    int i = cell * 2;
    bool changed = unknown[static_cast<std::size_t>(cell / kColumns)] || from[i] != to[i] ||
                   from[i + 1] != to[i + 1];
    if (cell % kColumns == 0) inRun = false;
    if (!changed) {
      inRun = false;
      continue;
    }
    if (!inRun && !first) bytes += 1;
    inRun = true;
    first = false;
    if (to[i + 1] != attribute) bytes += 4;
    attribute = to[i + 1];
    bytes += std::strlen(Glyph(to[i]));
  }
  return bytes;
}

// The floor of a move of the text by `lines`: the changed cells alone, or a
// scroll of the text rows (region, index or reverse index per line, reset)
// and then the changed cells.
std::size_t Floor(const Screen& from, const Screen& to, int lines) {
  std::array<bool, kRows> none{};
  std::size_t floor = CellFloor(from, none, to);
  int count = lines < 0 ? -lines : lines;
  if (count == 0 || count >= kTextRows) return floor;
  Screen moved = from;
  std::array<bool, kRows> unknown{};
  for (int r = 0; r < kTextRows; ++r) {
    int source = r + lines;
    if (source < 0 || source >= kTextRows) {
      unknown[static_cast<std::size_t>(kTextTop + r)] = true;
      continue;
    }
    std::memcpy(&moved[(kTextTop + r) * kColumns * 2], &from[(kTextTop + source) * kColumns * 2],
                kColumns * 2);
  }
  std::size_t scroll =
      std::strlen("\x1b[2;24r") + std::strlen("\x1b[r") + static_cast<std::size_t>(count);
  return std::min(floor, scroll + CellFloor(moved, unknown, to));
}

struct Totals {
  std::size_t sent = 0, floor = 0;
  int moves = 0;
};

}  // namespace

int main() {
  const std::vector<std::string> file = MakeFile(2000);
  struct Step {
    const char* kind;
    int lines;
  };
  std::vector<Step> steps;
  for (int i = 0; i < 60; ++i) steps.push_back({"line down", 1});
  for (int i = 0; i < 30; ++i) steps.push_back({"line up", -1});
  for (int i = 0; i < 10; ++i) steps.push_back({"page down", kTextRows});
  for (int i = 0; i < 10; ++i) steps.push_back({"page up", -kTextRows});
  for (int i = 0; i < 5; ++i) steps.push_back({"half page", 11});
  steps.push_back({"jump", 700});
  steps.push_back({"jump", -500});

  Shown shown;
  std::memset(&shown, 0, sizeof shown);
  int top = 0;
  Screen screen = ViewerScreen(file, top);
  std::map<std::string, Totals> totals;
  auto start = std::chrono::steady_clock::now();
  std::size_t first = RenderCells(screen.data(), shown, false, kRows, kColumns).size();
  std::array<bool, kRows> nothingKnown;
  nothingKnown.fill(true);
  std::size_t firstFloor = CellFloor(screen, nothingKnown, screen);
  totals["first paint"] = Totals{first, firstFloor, 1};
  int renders = 1;
  for (int repeat = 0; repeat < 20; ++repeat) {
    for (const Step& step : steps) {
      Screen next = ViewerScreen(file, top + step.lines);
      std::size_t sent = RenderCells(next.data(), shown, false, kRows, kColumns).size();
      Totals& t = totals[step.kind];
      t.sent += sent;
      t.floor += Floor(screen, next, step.lines);
      ++t.moves;
      ++renders;
      top += step.lines;
      screen = next;
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  Totals all;
  double worst = 0;
  std::printf("%-12s %8s %12s %12s %7s\n", "move", "count", "bytes/move", "floor/move", "ratio");
  for (const auto& [kind, t] : totals) {
    double ratio = static_cast<double>(t.sent) / static_cast<double>(t.floor);
    worst = std::max(worst, ratio);
    std::printf("%-12s %8d %12.1f %12.1f %7.2f\n", kind.c_str(), t.moves,
                static_cast<double>(t.sent) / t.moves, static_cast<double>(t.floor) / t.moves,
                ratio);
    all.sent += t.sent;
    all.floor += t.floor;
  }
  std::printf("all: %zu bytes sent, floor %zu, ratio %.2f (worst kind %.2f, wanted at most 2)\n",
              all.sent, all.floor, static_cast<double>(all.sent) / static_cast<double>(all.floor),
              worst);
  std::printf("%d pictures in %.3f s, %.1f us each\n", renders, seconds, seconds * 1e6 / renders);
  return worst <= 2.0 ? 0 : 1;
}
