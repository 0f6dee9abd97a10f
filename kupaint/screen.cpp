// The colour pairs on the working copy, the program's window and its list of
// colour items.
#include "kupaint/kupaint.h"
#include "uilib/uilib.h"

namespace kupaint {

namespace {

using rtm::Call;
using rtm::Rt;

Text Repeat(int code, int n) {
  return Text(static_cast<std::size_t>(n), static_cast<char>(code));
}

void Pair(Int foreground, Int background) {
  Call(Rt().SetColour, foreground, background);
}

}  // namespace

void SetFixedColour(Int foreground, Int background) {
  Pair(foreground, background);
}

void ColourNormal(const Paint& p) {
  Pair(p.colours[kNormalForeground], p.colours[kNormalBackground]);
}
void ColourReverse(const Paint& p) {
  Pair(p.colours[kNormalBackground], p.colours[kNormalForeground]);
}
void ColourHigh(const Paint& p) {
  Pair(p.colours[kHighForeground], p.colours[kNormalBackground]);
}
void ColourFlash(const Paint& p) {
  Pair(p.colours[kFlashForeground], p.colours[kNormalBackground]);
}
void ColourFlashInverse(const Paint& p) {
  Pair(p.colours[kFlashInverseForeground], p.colours[kNormalForeground]);
}
void ColourUnderline(const Paint& p) {
  Pair(p.colours[kUnderlineForeground], p.colours[kNormalBackground]);
}
void ColourHelp(const Paint& p) {
  Pair(p.colours[kHelpForeground], p.colours[kHelpBackground]);
}
void ColourZoom(const Paint& p) {
  Pair(p.colours[kZoomForeground], p.colours[kZoomBackground]);
}
void ColourShadow() {
  Pair(8, 0);
}

// The main window with its key help, and the frame of the sample window that
// joins its right border and its separator line.
void DrawMainWindow() {
  SetFixedColour(7, 0);
  uilib::DrawWindow(3, 2, 17, 77, "Select Colors");
  uilib::ShowKeyHelp(3, 2, "F1=Process|Esc=Cancel|~U~D=Selection|~L~R=change color|Alt-B,F,L");
  SetFixedColour(7, 0);
  Call(Rt().PrintAt, 9, 40, Repeat(201, 1) + " Sample Window " + Repeat(205, 22) + Repeat(185, 1));
  for (Int row = 10; row <= 20; ++row) Call(Rt().PrintAt, row, 40, Repeat(186, 1));
  Call(Rt().PrintAt, 21, 40, Repeat(202, 1));
}

void DrawSelectionList(int row, int column, const ItemTexts& texts, int current) {
  SetFixedColour(7, 0);
  Call(Rt().PrintAt, row - 1, column, "Selection");
  Call(Rt().PrintAt, row, column, Repeat(201, 1) + Repeat(205, 32) + Repeat(187, 1));
  for (int i = 1; i <= 8; ++i)
    Call(Rt().PrintAt, row + i, column, Repeat(186, 1) + Repeat(' ', 32) + Repeat(186, 1));
  Call(Rt().PrintAt, row + 9, column, Repeat(200, 1) + Repeat(205, 32) + Repeat(188, 1));
  for (int i = 1; i <= 8; ++i)
    Call(Rt().PrintAt, row + i, column + 2,
         Call(Rt().PadRight, texts[static_cast<std::size_t>(i)], 30));
  SetFixedColour(0, 7);
  Call(Rt().SetPosition, row + current, column + 1);
  Call(Rt().PaintAttribute, 32);
}

void ColourProgramMain() {
  Call(Rt().StartupCheckSimple, 0);
  Call(Rt().SetPosition, 1, 1);
  Rt().CursorOff();
  Paint p;
  LoadColourBytes(p);
  FillItemTexts(p.itemTexts);
  p.currentItem = 1;
  DrawMainWindow();
  for (;;) {
    DrawSelectionList(11, 4, p.itemTexts, p.currentItem);
    const ColourItem& item = kColourItems[static_cast<std::size_t>(p.currentItem - 1)];
    Int result = kCancel;
    EditColourPair(p, 4, 4, item.ownBackground, item.mayFlash, p.colours[item.foreground],
                   p.colours[item.background], result);
    if (result == kCancel) return;
    if (result == kProcess) {
      SaveColourBytes(p);
      return;
    }
    p.currentItem = result == kPrevious ? PreviousItem(p.itemTexts, p.currentItem)
                                        : NextItem(p.itemTexts, p.currentItem);
  }
}

}  // namespace kupaint
