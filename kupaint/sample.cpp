// The miniature of the system's screens, in the colours being chosen: every
// colour pair at once.
#include "kupaint/kupaint.h"
#include "uilib/uilib.h"

namespace kupaint {

namespace {

using rtm::Call;
using rtm::Rt;

constexpr int kTop = 10, kLeft = 42, kRows = 11, kWidth = 35;

Text Repeat(int code, int n) {
  return Text(static_cast<std::size_t>(n), static_cast<char>(code));
}

Text Boxed(int left, const Text& inside, int right) {
  return Repeat(left, 1) + inside + Repeat(right, 1);
}

void At(int row, int column, const Text& text) {
  Call(Rt().PrintAt, row, column, text);
}

Text Padded(const Text& text, int n) {
  return Call(Rt().PadRight, text, n);
}

}  // namespace

void DrawSampleScreen(const Paint& p) {
  ColourNormal(p);
  for (int r = kTop; r < kTop + kRows; ++r) At(r, kLeft, Repeat(' ', kWidth));

  ColourReverse(p);
  At(10, kLeft, Boxed(201, Repeat(205, 33), 187));
  At(11, kLeft, Boxed(186, Padded(Repeat(' ', 13) + "Title", 33), 186));
  At(12, kLeft, Boxed(200, Repeat(205, 33), 188));

  ColourHigh(p);
  At(19, kLeft, Repeat(196, kWidth));
  ColourReverse(p);
  At(20, kLeft, Padded(Repeat(' ', 14) + "Messages", kWidth));
  ColourFlashInverse(p);
  At(20, 72, "WAIT");

  ColourReverse(p);
  At(14, kLeft, Boxed(201, Repeat(205, 15), 187));
  At(15, kLeft, Boxed(186, Repeat(' ', 15), 186));
  At(16, kLeft, Boxed(186, Padded(" Normal field", 15), 186));
  At(17, kLeft, Boxed(186, Repeat(' ', 15), 186));
  At(18, kLeft, Boxed(200, Repeat(205, 15), 188));
  ColourUnderline(p);
  At(17, 43, " Index field   ");
  ColourHigh(p);
  At(15, 43, " Current field ");
  ColourNormal(p);
  At(18, 66, "Normal text");

  ColourHelp(p);
  At(11, 45, Boxed(201, Repeat(205, 6), 187));
  At(12, 45, Boxed(186, " Help ", 186));
  At(13, 45, Boxed(200, Repeat(205, 6), 188));

  ColourZoom(p);
  Int row = 11;
  for (const Text& line : {Boxed(201, " Zoom Window ", 187), Boxed(186, " Field name  ", 186),
                           Boxed(186, Repeat(196, 13), 186), Boxed(186, " Record 1    ", 186),
                           Boxed(186, " Record 2    ", 186), Boxed(200, Repeat(205, 13), 188)})
    uilib::PrintRow(row, 61, line);
  ColourHigh(p);
  At(15, 63, "Selected   ");
  ColourFlash(p);
  At(15, 62, Repeat(16, 1));
  At(15, 74, Repeat(17, 1));

  ColourShadow();
  for (Int r = 12; r <= 16; ++r) {
    Call(Rt().SetPosition, r, 60);
    Call(Rt().PaintAttribute, 1);
  }
  Call(Rt().SetPosition, 17, 60);
  Call(Rt().PaintAttribute, 15);
}

}  // namespace kupaint
