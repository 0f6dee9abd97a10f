// The painting of a maintenance screen from its definition.
#include <cstdlib>

#include "basic/basic.h"
#include "kufiles/kufiles.h"

namespace kufiles {
namespace {

constexpr char kHorizontal = '\xC4', kVertical = '\xB3', kTopRight = '\xBF', kTopLeft = '\xDA',
               kBottomRight = '\xD9', kTopTee = '\xC2', kBottomTee = '\xC1', kLeftTee = '\xC3';
constexpr char kKeyBefore = '\x10', kKeyAfter = '\x11';

Text Line(int n) {
  return Text(static_cast<std::size_t>(n), kHorizontal);
}

}  // namespace

void Maintenance::PaintScreen() {
  frame_.UseNormalColours();
  frame_.FrameClearTextScreen();
  frame_.UseReverseColours();
  // With four rows the box has a spare inner row under the title, row 3; with three rows the
  // title's row 2 is the only inner one.
  const int band = multi_ ? 4 : 3;
  for (int row = 1; row <= band; ++row) Call(Rt().PrintAt, row, 1, Text(79, ' '));
  frame_.FrameDrawBox(1, 1, 79, band);
  const Text title = function_->title;
  // The half column goes to the even neighbour: a title of 9 characters gives 35.5 and starts at
  // column 36, one of 11 gives 34.5 and starts at 34.
  const auto column = basic::RoundHalfEven((80 - static_cast<double>(title.size())) / 2);
  Call(Rt().PrintAt, 2, column, title);
  frame_.UseHighColours();
  PaintExtras();
  // PaintExtras runs in high colours and may leave normal ones set, as it does for function 2, so
  // the colours are set again here.
  frame_.UseReverseColours();
  // Boxes come before labels because PaintBoxes blanks the inside of each box and would wipe
  // labels already printed there.
  PaintBoxes();
  PaintLabels();
  if (multi_) DrawActionBar(action_);
}

void Maintenance::PaintExtras() {
  auto at = [](int row, int column, const Text& text) { Call(Rt().PrintAt, row, column, text); };
  switch (function_->number) {
    case 1:
      // The text is 9 + 8 + 9 = 26 characters from column 14, so the corner lands on column 40,
      // where the verticals below begin.
      at(17, 14, Line(9) + "Initiate" + Line(9) + kTopRight);
      for (int row = 18; row <= 22; ++row) {
        at(row, 40, Text(1, kVertical));
        at(row, 67, Text(1, kVertical));
      }
      at(23, 14, Line(26) + kBottomRight);
      // The tees replace the verticals that the loop put at column 40 in rows 18 and 22, so they
      // must follow it. After the tee come 7 + 9 + 10 = 26 characters, which puts the corner on
      // column 67.
      at(18, 40, kLeftTee + Line(7) + "Terminate" + Line(10) + kTopRight);
      at(22, 40, kLeftTee + Line(26) + kBottomRight);
      break;
    case 2:
      for (int first : {4, 18}) {
        const ScreenField& field = screen_.Field(first);
        const int row = field.row - 3, column = field.valueColumn - 1;
        at(row, column, "  Drive");
        at(row + 1, column, Text(1, kTopLeft) + kHorizontal + "Specs" + kHorizontal + kTopRight);
        at(row + 2, column, Text("Data") + kTopTee + "Work" + kTopRight);
        const int bar = screen_.Field(first + 1).valueColumn - 2;
        // The seven rows begin on the first field's own row, row + 3, and end at row + 9, just
        // above the closing line.
        for (int k = 0; k < 7; ++k) at(row + 3 + k, bar, Text(1, kVertical) + "    " + kVertical);
        at(row + 10, column, Line(4) + kBottomTee + Line(4) + kBottomRight);
      }
      frame_.UseNormalColours();
      for (int row : {19, 20}) at(row, screen_.Field(screen_.fieldCount).valueColumn, Line(2));
      break;
    case 5: {
      const std::pair<int, const char*> titles[] = {{1, " Xtrieve Options "},
                                                    {3, " Xtrieve Command File "},
                                                    {4, " XQLP Options "},
                                                    {5, " NetWare SQL Only "}};
      for (const auto& [f, text] : titles) {
        const ScreenField& field = screen_.Field(f);
        // For a box that begins with this field, PaintBoxes puts the top edge at row - 1 and the
        // left edge at column - 2, so the title sits directly above it.
        at(field.row - 2, field.column - 2, kHorizontal + Text(text) + kHorizontal);
      }
      break;
    }
    default:
      break;
  }
}

void Maintenance::PaintBoxes() {
  if (screen_.boxCount == -1) return;
  for (const ScreenBox& box : screen_.boxes) {
    const ScreenField& s = screen_.Field(box.first);
    const ScreenField& e = screen_.Field(box.last);
    const int top = s.row - 1, left = s.column - 2;
    // The first label alone sets the width: a label of 10 at column 5 gives left 3 and width 14, a
    // border and a blank on either side. Fields on rows 8 to 10 give top 7 and height 5, rows 7 to
    // 11.
    const int width = static_cast<int>(s.label.size()) + 4, height = e.row - top + 2;
    frame_.FrameDrawBox(top, left, width, height);
    for (int row = top + 1; row <= e.row; ++row)
      Call(Rt().PrintAt, row, s.column - 1, Text(static_cast<std::size_t>(width - 2), ' '));
  }
}

void Maintenance::PaintLabels() {
  for (int f = 1; f <= screen_.fieldCount; ++f) {
    const ScreenField& field = screen_.Field(f);
    // An empty label would still print its two marker characters.
    if (field.label.empty()) continue;
    const char before = field.IsKey() ? kKeyBefore : ' ', after = field.IsKey() ? kKeyAfter : ' ';
    Call(Rt().PrintAt, field.row, field.column - 1, before + field.label + after);
  }
}

void Maintenance::PrintLabel(int f) {
  // A continuation field shows the label of the nearest earlier field that is not one; the walk
  // stops at field 1 at the latest. The text is printed without the key markers.
  int labelled = f;
  while (labelled > 1 && screen_.Field(labelled).continuation == 1) --labelled;
  const ScreenField& field = screen_.Field(labelled);
  if (!field.label.empty()) Call(Rt().PrintAt, field.row, field.column, field.label);
}

void Maintenance::ShowValue(int f) {
  const ScreenField& field = screen_.Field(f);
  Call(Rt().PrintAt, field.row, field.valueColumn, Edit(f));
}

void Maintenance::ShowValues() {
  frame_.UseNormalColours();
  for (int f = screen_.firstDataField; f <= screen_.fieldCount; ++f) ShowValue(f);
}

void Maintenance::DrawEntryRows() {
  frame_.UseHighColours();
  Call(Rt().PrintAt, 24, 1, Line(79));
  frame_.UseReverseColours();
  Call(Rt().PrintAt, 25, 1, Text(79, ' '));
  // The absolute value keeps the count from going negative before the cast to an unsigned size. A
  // prompt of 30 characters gets 25 blanks.
  const int margin = std::abs(80 - static_cast<int>(prompt_.size())) / 2;
  Call(Rt().PrintAt, 25, 1, Text(static_cast<std::size_t>(margin), ' ') + prompt_);
}

}  // namespace kufiles
