// The list field: one value out of a fixed list of choices, stepped with F7
// and F8, picked by its initial or from a bounce menu on Alt-Z.
#include <algorithm>
#include <cctype>

#include "basic/basic.h"
#include "uilib/exitkeys.h"
#include "uilib/keys.h"
#include "uilib/lists.h"
#include "uilib/screen.h"
#include "uilib/uilib.h"

namespace uilib {

namespace {

using rtm::Rt;

// ListFieldFromString passes on at most this many choices; CommaList drops the rest.
constexpr int kStringChoices = 8;

}  // namespace

// Compares first characters without regard to case and sets same to -1 for yes, 0 for no. An empty
// text counts as -1, so two empty texts match but an empty one never matches a character.
void SameInitial(const Text& a, const Text& b, Int& same) {
  auto first = [](const Text& t) {
    return t.empty() ? -1 : std::toupper(static_cast<unsigned char>(t[0]));
  };
  same = first(a) == first(b) ? -1 : 0;
}

void ListField(int row, int col, int width, int listRow, int listCol, int listRows, int style,
               const Text& title, const Text& current, const TextArray& choices, int context,
               Text& out, Int& index, Int& result) {
  keys::HelpContext(context);
  index = 0;
  out.clear();
  result = kAccepted;
  Int f = 0, b = 0;
  GetCellColours(row, col, f, b);
  b &= 7;
  // The choices end at the first empty entry; the pop-up offers those only.
  int count = 0;
  while (count < choices.UpperBound() && !choices.At(1, count + 1).empty()) ++count;
  // With nothing to choose from, no key is read and the caller gets an empty text, index 0 and
  // kAccepted.
  if (count == 0) return;
  TextArray offered(1, count);
  for (int i = 1; i <= count; ++i) offered.At(1, i) = choices.At(1, i);

  const std::size_t shownWidth = static_cast<std::size_t>(std::max(width, 0));
  int chosen = 1;
  if (!current.empty()) {
    for (int i = 1; i <= count; ++i) {
      // The choice is cut or padded to the length of current, so trailing blanks in current do no
      // harm and a shortened value finds the first choice that begins with it. Without a match the
      // first choice stands.
      if (Fitted(offered.At(1, i), current.size()) == current) {
        chosen = i;
        break;
      }
    }
  }
  // Shows the initial in reverse video as the key to type. It also refreshes out, from which the
  // bounce menu below gets its current text.
  auto draw = [&] {
    out = Fitted(offered.At(1, chosen), shownWidth);
    if (out.empty()) return;
    screen::SetColour(b, f & 7);
    screen::Print(row, col, out.substr(0, 1));
    screen::SetColour(f, b);
    screen::Print(row, col + 1, out.substr(1));
  };
  draw();

  for (;;) {
    rtm::Call(Rt().CursorOn, row, col);
    const Text key = keys::Read();
    // Tested before the keys below, so an exit key loses its usual meaning here, even if it is F7
    // or Esc.
    if (int slot = ExitKeySlot(key); slot > 0) {
      result = static_cast<Int>(kExitKeyBase + slot);
      break;
    }
    if (keys::Extended(key, keys::kAltZ)) {
      Text noState = kNoState;
      Int picked = 0;
      BounceMenu(listRow, listCol, listRows, style, title, offered, 1, context, noState,
                 basic::RTrim(out), picked);
      // A positive pick finishes the field with result still kAccepted. An exit key pressed in the
      // menu comes back negated. After other values the field goes on with its old choice.
      if (picked > 0) {
        chosen = picked;
        break;
      }
      if (picked <= -kExitKeyBase) {
        result = static_cast<Int>(-picked);
        break;
      }
      draw();
      continue;
    }
    if (keys::Extended(key, keys::kF7)) {
      chosen = chosen == 1 ? count : chosen - 1;
    } else if (keys::Extended(key, keys::kF8)) {
      chosen = chosen == count ? 1 : chosen + 1;
    } else if (int ending = FieldEndingResult(key); ending) {
      result = static_cast<Int>(ending);
      break;
    } else if (keys::Extended(key, keys::scan::kHome)) {
      chosen = 1;
    } else if (keys::Extended(key, keys::scan::kEnd)) {
      chosen = count;
    } else if (key.size() != 1) {
      keys::Beep();
    } else {
      Int same = 0;
      SameInitial(offered.At(1, chosen), key, same);
      // A choice that already has the typed initial is accepted at once, even if later ones share
      // it.
      if (same) break;
      int i = chosen;
      do {
        // Searches from the next choice and wraps round: with 4 choices and chosen 3 it tries 4,
        // 1, 2 and stops at 3, which is known not to match.
        i = i % count + 1;
        SameInitial(offered.At(1, i), key, same);
      } while (!same && i != chosen);
      if (same) {
        chosen = i;
        break;
      }
      keys::Beep();
    }
    draw();
  }

  // Each break in the loop leads here, so Esc and exit keys also hand back the choice last
  // reached; only result tells them apart.
  Rt().CursorOff();
  out = Fitted(offered.At(1, chosen), shownWidth);
  index = static_cast<Int>(chosen);
  screen::SetColour(f, b);
  screen::Print(row, col, out);
}

void ListFieldFromString(int row, int col, int width, int listRow, int listCol, int listRows,
                         int style, const Text& title, const Text& current, const Text& choices,
                         int context, Text& out, Int& index, Int& result) {
  ListField(row, col, width, listRow, listCol, listRows, style, title, current,
            CommaList(choices, kStringChoices), context, out, index, result);
}

}  // namespace uilib
