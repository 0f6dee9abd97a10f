// The colour items and the rules by which their values move.
#include "kupaint/kupaint.h"

namespace kupaint {

const std::array<ColourItem, kItemCount> kColourItems = {{
    {"Foreground on Background", kNormalForeground, kNormalBackground, true, false},
    {"High Intensity", kHighForeground, kNormalBackground, false, false},
    {"Flash - Normal", kFlashForeground, kNormalBackground, false, true},
    {"Flash - Inverse", kFlashInverseForeground, kNormalForeground, false, true},
    {"Underline (Index Fields)", kUnderlineForeground, kNormalBackground, false, false},
    {"Help", kHelpForeground, kHelpBackground, true, false},
    {"Zoom (and Notes)", kZoomForeground, kZoomBackground, true, false},
}};

namespace {
constexpr Int kFlashPart = 16, kLastForeground = 15, kLastBackground = 7;
}  // namespace

void FillItemTexts(ItemTexts& texts) {
  texts.fill(Text());
  for (int i = 0; i < kItemCount; ++i)
    texts[static_cast<std::size_t>(i + 1)] = kColourItems[i].text;
}

Int BaseColour(Int colour) {
  return colour >= kFlashPart ? static_cast<Int>(colour - kFlashPart) : colour;
}

Int NextForeground(Int colour) {
  const Int half = colour >= kFlashPart ? kFlashPart : 0;
  return colour + 1 > half + kLastForeground ? half : static_cast<Int>(colour + 1);
}

Int PreviousForeground(Int colour) {
  const Int half = colour >= kFlashPart ? kFlashPart : 0;
  return colour - 1 < half ? static_cast<Int>(half + kLastForeground)
                           : static_cast<Int>(colour - 1);
}

Int NextBackground(Int colour) {
  return colour + 1 > kLastBackground ? 0 : static_cast<Int>(colour + 1);
}

Int PreviousBackground(Int colour) {
  return colour - 1 < 0 ? kLastBackground : static_cast<Int>(colour - 1);
}

Int ToggleFlash(Int colour) {
  return static_cast<Int>(colour < kFlashPart ? colour + kFlashPart : colour - kFlashPart);
}

int PreviousItem(const ItemTexts& texts, int item) {
  if (item - 1 >= 1) return item - 1;
  int last = 1;
  while (last + 1 <= kItemPlaces && !texts[static_cast<std::size_t>(last + 1)].empty()) ++last;
  return last;
}

int NextItem(const ItemTexts& texts, int item) {
  return item + 1 > kItemPlaces || texts[static_cast<std::size_t>(item + 1)].empty() ? 1 : item + 1;
}

}  // namespace kupaint
