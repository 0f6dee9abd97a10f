// The bounce menu: a framed pick list with a moving bar, a scroll thumb and a
// "More" mark, initial-letter jumps and a type-ahead search; and the small
// menu over a comma-separated list.
#include <algorithm>
#include <cstdlib>

#include "basic/basic.h"
#include "uilib/exitkeys.h"
#include "uilib/keys.h"
#include "uilib/lists.h"
#include "uilib/logic.h"
#include "uilib/screen.h"
#include "uilib/uilib.h"

namespace uilib {

namespace {

using rtm::Rt;

// Compared with the absolute value of style, as the sign has a separate meaning: a negative style
// neither saves nor restores the screen.
constexpr int kZoomStyle = 98;
constexpr int kMinimumWidth = BouncePosition().width;
constexpr int kSmallMenuItems = 8;
constexpr char kVertical = '\xBA', kThumb = '\xB2', kBarLeft = '\x10', kBarRight = '\x11';
constexpr char kArrowDown = 25, kArrowUp = 24, kArrowBoth = 18;
// Eight characters, printed from col + width - 5. The arrow goes to col + width + 1, which is the
// second of the two blanks, so moving one means moving the other.
const Text kMoreMark = "\xB5More  \xC6";

// Changes a to z only; other bytes, accented letters included, pass unchanged.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

using Position = BouncePosition;

// Holds the window's measures and place and does the drawing, while BounceMenu moves the bar
// through At(). Measure must come first, then SetRows, ClampPosition and Place, since each uses
// what the one before has set. Header and list are kept by reference and must outlive the menu.
class Menu {
 public:
  Menu(int row, int col, int style, const Text& header, const TextArray& list, int column)
      : row_(row), col_(col), style_(style), header_(header), list_(list), column_(column) {
    // A header takes two more lines at the top, so every row computed below adds hdr_.
    hdr_ = header.empty() ? 0 : 2;
  }

  // The list's own measures: last, width, and the first entry equal to initial.
  int Measure(const Text& initial) {
    int match = 0;
    p_.width = static_cast<int>(header_.size());
    p_.last = 0;
    for (int i = 1; i <= list_.UpperBound(); ++i) {
      const Text& entry = Entry(i);
      // last is the highest entry that is not empty: empty entries in between count as items,
      // those at the end do not.
      if (!entry.empty()) p_.last = i;
      p_.width = std::max(p_.width, static_cast<int>(entry.size()));
      if (!initial.empty() && match == 0 && entry == initial) match = i;
    }
    p_.width = std::max(p_.width, kMinimumWidth);
    return match;
  }

  // The window lines for at most maxRows items; a window taller than the
  // screen gets fewer lines.
  void SetRows(int maxRows) {
    // The two border lines and the header's lines are taken off the screen height before the limit
    // is applied.
    maxRows_ = std::clamp(maxRows, 1, screen::kRows - 2 - hdr_);
    p_.rows = std::min(maxRows_, p_.last);
    p_.more = maxRows_ < p_.last ? -1 : 0;
  }

  void ClampPosition() { KeepInsideList(p_); }

  void Place() {
    // Row or column 0 asks for centring. Ten items with a header take 14 lines, so the top row is
    // 13 - 7 = 6 and the bottom row 19.
    if (row_ == 0) row_ = std::max(13 - (p_.rows + 2 + hdr_) / 2, 1);
    if (col_ == 0) col_ = std::max(41 - (p_.width + 6) / 2, 1);
    // A window that would run off the bottom of the screen shows fewer lines.
    if (BottomRow() > screen::kRows) {
      // On a screen of 25 rows, a window with a header at row 20 keeps 25 - 1 - 2 - 20 = 2 items
      // and ends on row 25. With fewer lines the bar may lie outside the window, hence the second
      // clamp.
      SetRows(std::max(screen::kRows - 1 - hdr_ - row_, 1));
      ClampPosition();
    }
  }

  Position& At() { return p_; }
  int MaxRows() const { return maxRows_; }
  int Last() const { return p_.last; }

  void WindowColour() const {
    if (std::abs(style_) == kZoomStyle) {
      Rt().ColourZoom();
    } else {
      Rt().ColourReverse();
    }
  }

  void DrawFrame() const {
    WindowColour();
    DrawWindow(row_, -col_, p_.rows, p_.width + 6, header_);
    if (p_.more) screen::Print(BottomRow(), col_ + p_.width - 5, kMoreMark);
  }

  void DrawItems() const {
    WindowColour();
    const int inside = p_.width + 4;
    for (int k = 1; k <= p_.rows; ++k) {
      Text line = kVertical + Text(static_cast<std::size_t>(inside), ' ') + kVertical;
      const Text& entry = Entry(k + p_.top);
      // The column from 1, left border included, at which the entry is centred. With width 40 an
      // entry of 10 starts at 36 / 2 + 1 = 19; one of 11 gives 18.5, which rounds to the even 18.
      long start = basic::RoundHalfEven((p_.width + 6 - static_cast<double>(entry.size())) / 2 + 1);
      for (std::size_t i = 0; i < entry.size(); ++i) {
        long at = start - 1 + static_cast<long>(i);
        if (at >= 0 && at < static_cast<long>(line.size()))
          line[static_cast<std::size_t>(at)] = entry[i];
      }
      screen::Print(row_ + hdr_ + k, col_, line);
    }
  }

  // The line follows from current - top, which is 1 for the first item shown.
  void DrawBar(bool triangles) const {
    const int line = row_ + hdr_ - p_.top + p_.current;
    Rt().ColourHigh();
    screen::Paint(line, col_ + 1, p_.width + 4);
    if (!triangles) return;
    Rt().ColourFlash();
    screen::Print(line, col_ + 1, Text(1, kBarLeft));
    screen::Print(line, col_ + p_.width + 4, Text(1, kBarRight));
  }

  // Finds the line from the same position as DrawBar, so it must run before current or top
  // changes.
  void ClearBar() const {
    const int line = row_ + hdr_ - p_.top + p_.current;
    WindowColour();
    screen::Paint(line, col_ + 1, p_.width + 4);
    screen::Print(line, col_ + 1, " ");
    screen::Print(line, col_ + p_.width + 4, " ");
  }

  int ThumbRow() const { return row_ + hdr_ + (p_.current - 1) * maxRows_ / p_.last + 1; }

  void DrawThumb() const {
    if (std::abs(style_) == kZoomStyle) {
      Rt().ColourZoomReverse();
    } else {
      Rt().ColourNormal();
    }
    screen::Print(ThumbRow(), col_ + p_.width + 5, Text(1, kThumb));
    WindowColour();
    // Down at the top of the list, up when the last item is in view, both in between.
    char arrow = p_.top == 0 ? kArrowDown : p_.top == p_.last - p_.rows ? kArrowUp : kArrowBoth;
    screen::Print(BottomRow(), col_ + p_.width + 1, Text(1, arrow));
  }

  void ClearThumb() const {
    WindowColour();
    screen::Print(ThumbRow(), col_ + p_.width + 5, Text(1, kVertical));
  }

  // The arrow of a repaint: it follows the bar, not the scroll position.
  void DrawRepaintArrow() const {
    Rt().ColourReverse();
    char arrow = p_.current == 1 ? kArrowDown : p_.current == p_.last ? kArrowUp : kArrowBoth;
    screen::Print(BottomRow(), col_ + p_.width + 1, Text(1, arrow));
  }

  const Text& Entry(int i) const { return list_.At(column_, i); }

 private:
  int BottomRow() const { return row_ + hdr_ + p_.rows + 1; }

  int row_, col_, style_;
  const Text& header_;
  const TextArray& list_;
  int column_;
  int hdr_ = 0;
  int maxRows_ = 1;
  Position p_;
};

// The first non-blank character of an entry, upper-cased; 0 for none.
char Initial(const Text& entry) {
  std::size_t at = entry.find_first_not_of(' ');
  return at == Text::npos ? 0 : Upper(entry[at]);
}

}  // namespace

// Runs the menu until a key ends it. result is the item's number after Enter, negative after an
// exit key, and 0 after Esc or for an empty list. state is rewritten only when Enter or an exit
// key ends the menu.
void BounceMenu(int row, int col, int maxRows, int style, const Text& header, const TextArray& list,
                int column, int context, Text& state, const Text& initial, Int& result) {
  Menu menu(row, col, style, header, list, column);
  const int match = menu.Measure(initial);
  result = 0;
  // A list without an item has nothing to choose.
  if (menu.Last() == 0) return;
  Text saved;
  if (style >= 0) {
    saved.assign(4000, ' ');
    Rt().SaveScreen(saved);
  }
  keys::HelpContext(context);
  menu.SetRows(maxRows);
  Position& p = menu.At();
  if (state.size() == kBounceStateLength) {
    Position kept = DecodeBounceState(state);
    p.current = kept.current;
    p.top = kept.top;
  }
  // An initial entry found in the list overrides the kept position. It is put on the last window
  // line where possible: item 15 with 10 lines gives top 5.
  if (match) {
    p.current = match;
    p.top = std::max(p.current - menu.MaxRows(), 0);
  }
  menu.ClampPosition();
  menu.Place();
  // Read after Place, which may have reduced the number of lines.
  const int maxShown = menu.MaxRows();

  enum class Draw { kFull, kItems, kBar } draw = Draw::kFull;
  Text search;
  // The first character searches from the top of the list. Longer texts start at the current item,
  // so the bar stays there while it still matches. A miss beeps and drops the whole search text.
  auto runSearch = [&] {
    const std::size_t length = search.size();
    // Entries after the last item are empty and are never chosen.
    for (int i = length > 1 ? p.current : 1; i <= p.last; ++i) {
      if (basic::UCase(Fitted(menu.Entry(i), length)) == search) {
        p.current = i;
        p.top = std::max(p.current - maxShown, 0);
        draw = Draw::kFull;
        return;
      }
    }
    keys::Beep();
    search.clear();
    draw = Draw::kFull;
  };
  auto finish = [&](int chosen) {
    result = static_cast<Int>(chosen);
    menu.DrawBar(true);
    if (style >= 0) Rt().RestoreScreen(saved);
    if (state != kNoState) state = EncodeBounceState(p);
  };

  for (;;) {
    if (draw == Draw::kFull) menu.DrawFrame();
    if (draw != Draw::kBar) menu.DrawItems();
    menu.DrawBar(true);
    if (p.more) menu.DrawThumb();
    Text key = keys::Read();
    // Thumb and bar are wiped before the key is handled, while the position still says where they
    // were drawn.
    if (p.more) menu.ClearThumb();
    menu.ClearBar();
    draw = Draw::kBar;

    if (keys::Is(key, keys::kEsc)) {
      if (style >= 0) Rt().RestoreScreen(saved);
      return;
    }
    if (keys::Is(key, keys::kEnter)) {
      finish(p.current);
      return;
    }
    Text letter = key;
    Int alt = 0;
    // An Alt key that yields a character starts a search or extends it; once one is under way,
    // plain characters extend it too.
    AltKeyToChar(letter, alt);
    if (alt) {
      search += letter;
      runSearch();
      continue;
    }
    if (key.size() == 1 && !search.empty()) {
      search += Upper(key[0]);
      runSearch();
      continue;
    }
    if (key.size() == 1) {
      const char wanted = Upper(key[0]);
      int i = p.current;
      for (;;) {
        // Steps to the next item and wraps from the last to the first: with 5 items, 5 % 5 + 1 =
        // 1. Coming back to the current item means no other one has this initial.
        i = i % p.last + 1;
        if (i == p.current) {
          keys::Beep();
          break;
        }
        // Initial gives 0 for a blank entry, so a key of value 0 must not count as a match.
        if (Initial(menu.Entry(i)) == wanted && wanted != 0) {
          p.current = i;
          // Scrolls no further than needed: an item below the window lands on its last line, one
          // above it on its first.
          if (p.current - p.top > maxShown) p.top = p.current - maxShown;
          if (p.current - p.top < 1) p.top = p.current - 1;
          draw = Draw::kItems;
          break;
        }
      }
      continue;
    }
    // Any key that gets this far ends the search.
    search.clear();
    const int top = p.top;
    if (keys::Extended(key, keys::scan::kPgUp)) {
      // Moves top and bar by the same amount, so the bar keeps its line; near the start only the
      // lines that are left are scrolled.
      int n = p.top < maxShown ? p.top : maxShown;
      p.top -= n;
      p.current -= n;
      draw = Draw::kItems;
    } else if (keys::Extended(key, keys::scan::kPgDn)) {
      int n = maxShown;
      // The last page is cut short: with 25 items, 10 lines and top 10, n is 25 - 10 - 10 = 5. A
      // list shorter than the window makes n negative, which beeps.
      if (p.top + 2 * maxShown > p.last) n = p.last - maxShown - p.top;
      if (n < 0) {
        keys::Beep();
      } else {
        p.top += n;
        p.current += n;
        draw = Draw::kItems;
      }
    } else if (keys::Extended(key, keys::scan::kUp)) {
      if (p.current == 1) {
        keys::Beep();
      } else if (--p.current <= p.top) {
        --p.top;
      }
    } else if (keys::Extended(key, keys::scan::kDown)) {
      if (p.current == p.last) {
        keys::Beep();
      } else if (++p.current - p.top > maxShown) {
        ++p.top;
      }
    } else if (keys::Extended(key, keys::scan::kHome)) {
      // Goes to the first line of the window, and from there to the first item of the list; End
      // mirrors this downwards.
      if (p.current == 1) {
        keys::Beep();
      } else if (p.current == p.top + 1) {
        p.current = 1;
        p.top = 0;
      } else {
        p.current = p.top + 1;
      }
    } else if (keys::Extended(key, keys::scan::kEnd)) {
      if (p.current == p.last) {
        keys::Beep();
      } else if (p.current - p.top == p.rows) {
        p.current = p.last;
        p.top = std::max(p.last - maxShown, 0);
      } else {
        p.current = p.top + p.rows;
      }
    } else if (int slot = ExitKeySlot(key); slot > 0) {
      // Negative, so the caller can tell an exit key from an item number.
      finish(-(kExitKeyBase + slot));
      return;
    } else {
      keys::Beep();
      draw = Draw::kItems;
    }
    // An arrow, Home or End key may have scrolled the list; then the items must be redrawn, not
    // just the bar.
    if (draw == Draw::kBar && p.top != top) draw = Draw::kItems;
  }
}

void SmallMenu(int row, int col, int style, const Text& header, const Text& choices, int context,
               const Text& initial, Int& result) {
  result = 0;
  // Returns with result 0, as BounceMenu does for a list without items.
  if (choices.empty()) return;
  TextArray items = CommaList(choices, kSmallMenuItems);
  Text state = kNoState;
  BounceMenu(row, col, kSmallMenuItems, style, header, items, 1, context, state, initial, result);
}

// Draws the menu once from a kept state, without reading a key. Place is not called, so row and
// col must be the window's real position and not 0.
void RedrawBounceMenu(int row, int col, int /*n*/, const Text& header, const TextArray& list,
                      int column, const Text& state) {
  if (state.size() < kBounceStateLength) return;
  Menu menu(row, col, 0, header, list, column);
  menu.Measure(Text());
  // Also keeps the clamp below valid, whose upper limit must not be less than 1.
  if (menu.Last() == 0) return;
  Position kept = DecodeBounceState(state);
  // The measures are the list's own; only the window lines and the bar's place
  // come from the state, kept inside the list.
  menu.SetRows(std::clamp(kept.rows, 1, menu.Last()));
  Position& p = menu.At();
  p.current = kept.current;
  p.top = kept.top;
  menu.ClampPosition();
  menu.DrawFrame();
  menu.DrawItems();
  menu.DrawBar(false);
  if (p.more) menu.DrawRepaintArrow();
}

}  // namespace uilib
