// The editor of one colour item: the colour bar with its markers, the labels
// and the sample text, and the keys that change the values.
#include "basic/basic.h"
#include "kupaint/kupaint.h"
#include "uilib/uilib.h"

namespace kupaint {

namespace {

using rtm::Call;
using rtm::Rt;

enum class Focus { kForeground, kBackground };

constexpr int kBarCells = 16;

Text Repeat(int code, int n) {
  return Text(static_cast<std::size_t>(n), static_cast<char>(code));
}

Int FixedAttribute(Int foreground, Int background) {
  SetFixedColour(foreground, background);
  Int attribute = 0;
  Rt().GetAttribute(attribute);
  return attribute;
}

struct Editor {
  int row = 0, column = 0;
  bool mayFlash = false;
  Text foregroundLabel = "~Foreground", backgroundLabel, flashLabel;
  Int normal = 0, marked = 0, focused = 0;

  void Label(int r, int c, int width, const Text& text, Int attribute1, Int attribute2) const {
    Call(Rt().PrintMarkedText, r, c, width, attribute1, attribute2, text);
  }
  void DrawLabels() const {
    Label(row, column, 10, foregroundLabel, normal, marked);
    if (mayFlash) Label(row, column + 28, 5, flashLabel, normal, marked);
    Label(row + 4, column, 10, backgroundLabel, normal, marked);
  }
  void DrawFocus(Focus focus) const {
    if (focus == Focus::kForeground)
      Label(row, column, 10, foregroundLabel, focused, focused);
    else
      Label(row + 4, column, 10, backgroundLabel, focused, focused);
  }
  // A marker stands over its cell of the bar; a value the bar does not hold
  // shows none.
  void Marker(int r, Int colour, int code) const {
    if (colour < 0 || colour >= kBarCells) return;
    Call(Rt().PrintAt, r, column + 1 + 2 * colour, Repeat(code, 1));
  }
};

Text BarLine(int left, int between, int cell, int right) {
  Text line = Repeat(left, 1);
  for (int i = 0; i < 15; ++i) line += Repeat(cell, 1) + Repeat(between, 1);
  return line + Repeat(cell, 1) + Repeat(right, 1);
}

}  // namespace

void EditColourPair(Paint& p, int row, int column, bool ownBackground, bool mayFlash,
                    Int& foreground, Int& background, Int& result) {
  Editor e;
  e.row = row;
  e.column = column;
  e.mayFlash = mayFlash;
  e.normal = FixedAttribute(7, 0);
  e.marked = FixedAttribute(15, 0);
  e.focused = FixedAttribute(0, 7);

  SetFixedColour(7, 0);
  for (int r = row; r <= row + 4; ++r) Call(Rt().PrintAt, r, column - 1, Repeat(' ', 53));
  e.backgroundLabel = ownBackground ? "~Background" : "Background";
  e.flashLabel = mayFlash ? "F~lash" : "";
  const Int entryForeground = foreground, entryBackground = background;
  Focus focus = Focus::kForeground;
  e.DrawLabels();

  SetFixedColour(7, 0);
  Call(Rt().PrintAt, row + 1, column, BarLine(201, 209, 205, 187));
  Call(Rt().PrintAt, row + 2, column, BarLine(186, 179, ' ', 186));
  Call(Rt().PrintAt, row + 3, column, BarLine(200, 207, 205, 188));
  Call(Rt().PrintAt, row + 1, column + 34, Repeat(201, 1) + Repeat(205, 15) + Repeat(187, 1));
  Call(Rt().PrintAt, row + 2, column + 34, Repeat(186, 1) + Repeat(' ', 15) + Repeat(186, 1));
  Call(Rt().PrintAt, row + 3, column + 34, Repeat(200, 1) + Repeat(205, 15) + Repeat(188, 1));
  for (int i = 0; i < kBarCells; ++i) {
    SetFixedColour(static_cast<Int>(i), 0);
    Call(Rt().PrintAt, row + 2, column + 1 + 2 * i, Repeat(223, 1));
  }

  for (;;) {
    SetFixedColour(7, 0);
    e.Marker(row + 1, BaseColour(foreground), 31);
    e.Marker(row + 3, background, 30);
    SetFixedColour(foreground, background);
    Call(Rt().PrintAt, row + 2, column + 36, " Sample text ");
    e.DrawFocus(focus);
    DrawSampleScreen(p);

    Text key;
    Rt().GetKey(key);
    SetFixedColour(7, 0);
    e.Marker(row + 1, BaseColour(foreground), 205);
    e.Marker(row + 3, background, 205);
    e.DrawLabels();

    key = basic::UCase(key);
    const bool extended = key.size() == 2 && key[0] == '\0';
    const int scan = extended ? static_cast<unsigned char>(key[1]) : -1;
    if (key == "\x1B") {
      result = kCancel;
      return;
    }
    switch (scan) {
      case 77:  // Right
        if (focus == Focus::kForeground)
          foreground = NextForeground(foreground);
        else
          background = NextBackground(background);
        continue;
      case 75:  // Left
        if (focus == Focus::kForeground)
          foreground = PreviousForeground(foreground);
        else
          background = PreviousBackground(background);
        continue;
      case 48:  // Alt-B
        if (ownBackground)
          focus = Focus::kBackground;
        else
          Rt().ErrorBeep();
        continue;
      case 33:  // Alt-F
        focus = Focus::kForeground;
        continue;
      case 38:  // Alt-L
        if (mayFlash)
          foreground = ToggleFlash(foreground);
        else
          Rt().ErrorBeep();
        continue;
      case 71:  // Home
        foreground = entryForeground;
        background = entryBackground;
        continue;
      case 72:
        result = kPrevious;
        return;
      case 80:
        result = kNext;
        return;
      case 59:
        result = kProcess;
        return;
      default:
        Rt().ErrorBeep();
    }
  }
}

}  // namespace kupaint
