// KUPAINT, the colour selection program: the working copy of the eleven
// colour bytes, the seven colour items that edit it, and the routines of the
// screen. Only the editor's sample text and the miniature screen use the
// colours being chosen; everything else is drawn in fixed colours.
#pragma once

#include <array>
#include <string>

#include "runtime/rtm.h"

namespace kupaint {

using rtm::Int;
using rtm::Text;

// The values of the working copy, in the order of the block's colour bytes.
enum Value : int {
  kNormalForeground,
  kNormalBackground,
  kBorder,
  kHighForeground,
  kFlashForeground,
  kFlashInverseForeground,
  kUnderlineForeground,
  kHelpForeground,
  kHelpBackground,
  kZoomForeground,
  kZoomBackground,
  kValueCount
};

struct ColourItem {
  const char* text;
  Value foreground, background;
  bool ownBackground, mayFlash;
};
constexpr int kItemCount = 7;
extern const std::array<ColourItem, kItemCount> kColourItems;

// The list's texts, indexed from 1; the empty entry after the last item ends it.
constexpr int kItemPlaces = 20;
using ItemTexts = std::array<Text, kItemPlaces + 1>;

struct Paint {
  std::array<Int, kValueCount> colours{};
  ItemTexts itemTexts;
  int currentItem = 1;
};

// The editor's results.
constexpr Int kProcess = 0, kCancel = 1, kPrevious = 2, kNext = 3;

// --- items and wrap rules (items.cpp) ----------------------------------------------
void FillItemTexts(ItemTexts& texts);
// The colour without its flash part.
Int BaseColour(Int colour);
// Right and Left: a steady foreground stays within 0-15, a flashing one within
// 16-31, a background within 0-7.
Int NextForeground(Int colour);
Int PreviousForeground(Int colour);
Int NextBackground(Int colour);
Int PreviousBackground(Int colour);
// Alt-L: steady becomes flashing and back.
Int ToggleFlash(Int colour);
// Up and Down in the list, from the first to the last item and back.
int PreviousItem(const ItemTexts& texts, int item);
int NextItem(const ItemTexts& texts, int item);

// --- the block (save.cpp) --------------------------------------------------------
void LoadColourBytes(Paint& p);
void SaveColourBytes(const Paint& p);

// --- the screen (screen.cpp, editor.cpp, sample.cpp) -----------------------------
// The colour pairs of the scheme, on the working copy.
void ColourNormal(const Paint& p);
void ColourReverse(const Paint& p);
void ColourHigh(const Paint& p);
void ColourFlash(const Paint& p);
void ColourFlashInverse(const Paint& p);
void ColourUnderline(const Paint& p);
void ColourHelp(const Paint& p);
void ColourZoom(const Paint& p);
void ColourShadow();
void SetFixedColour(Int foreground, Int background);

void DrawMainWindow();
void DrawSelectionList(int row, int column, const ItemTexts& texts, int current);
void EditColourPair(Paint& p, int row, int column, bool ownBackground, bool mayFlash,
                    Int& foreground, Int& background, Int& result);
void DrawSampleScreen(const Paint& p);

void ColourProgramMain();

}  // namespace kupaint
