// The keys of the look-up window: one table of the keys that move the bar,
// the page and the columns or close the window; other characters search.
#include <algorithm>
#include <cctype>

#include "basic/basic.h"
#include "platform/scancodes.h"
#include "uilib/uilib.h"
#include "zoom/lookup_parts.h"

namespace zoom::lookup {
namespace {

using rtm::Rt;
namespace status = plat::recman::status;
namespace scan = plat::kbd::scan;

// Fills the window from the start text or the first record, then loops: draw, mark the bar's line,
// wait for a key, unmark it and look the key up in the table. A handler returns true to close the
// window; otherwise it changes the lines, the bar, the offset or the search, and the next turn
// draws the outcome. Read failures are not reported by the handlers but left in failed_, which Run
// checks at the top of each turn.
constexpr std::size_t kSearchLength = 65;
constexpr int kWidestOffset = 500;
constexpr uint8_t kAltZScan = 44;

}  // namespace

// Character and scan code must both match, so an extended key whose scan code is 13 is not taken
// for Enter.
const LookupWindow::Binding LookupWindow::kBindings[] = {
    {'\x1B', 0, &LookupWindow::Cancel, 0},        {'\r', 0, &LookupWindow::Select, 0},
    {0, scan::kDown, &LookupWindow::LineStep, 1}, {0, scan::kUp, &LookupWindow::LineStep, -1},
    {0, scan::kPgDn, &LookupWindow::PageStep, 1}, {0, scan::kPgUp, &LookupWindow::PageStep, -1},
    {0, scan::kEnd, &LookupWindow::ToLast, 0},    {0, scan::kHome, &LookupWindow::ToFirst, 0},
    {0, scan::kRight, &LookupWindow::Shift, 1},   {0, scan::kCtrlRight, &LookupWindow::Shift, 5},
    {0, scan::kLeft, &LookupWindow::Shift, -1},   {0, scan::kCtrlLeft, &LookupWindow::Shift, -5},
};

void LookupWindow::Run(const Text& start, Text& result) {
  if (!d_.NoSearch()) {
    search_ = basic::RTrim(start).substr(0, kSearchLength);
    if (d_.UpperCaseSearch()) search_ = basic::UCase(search_);
  }
  // A start text without a match falls back to the head of the list; if that is empty too, Show
  // gives the notice and ends the loop with result untouched.
  if (search_.empty() || !Search(false)) {
    search_.clear();
    Text record, position;
    if (First(record, position)) FillForward(record, position);
  }
  for (;;) {
    // Tested before Show, so that a failed first read is reported as such and not as a list
    // without records.
    if (failed_ != status::kOk) {
      uilib::MessageBox(ReadFailure(data_.path, failed_));
      return;
    }
    if (!Show()) return;
    PaintLine(bar_, true);
    Text key;
    Rt().GetKey(key);
    PaintLine(bar_, false);
    if (Key(key, result)) return;
  }
}

bool LookupWindow::Key(const Text& key, Text& result) {
  const bool extended = key.size() == 2 && key[0] == '\0';
  if (!extended && key.size() != 1) {
    Rt().ErrorBeep();
    return false;
  }
  const char character = extended ? '\0' : key[0];
  const auto code = static_cast<uint8_t>(extended ? key[1] : 0);
  for (const Binding& b : kBindings)
    if (b.character == character && b.scan == code) return (this->*b.action)(b.step, result);
  if (extended)
    Unbound(code);
  else
    Typed(character);
  return false;
}

bool LookupWindow::Cancel(int, Text& result) {
  result.clear();
  return true;
}

bool LookupWindow::Select(int, Text& result) {
  const Text& position = lines_[static_cast<std::size_t>(bar_ - 1)].position;
  Text record;
  // The line holds only display text, so the record is read again by position. If it is no longer
  // there the operator gets a beep and the window stays open.
  if (Direct(position, record)) {
    result = ListText(d_.returned, record, position);
    return true;
  }
  if (failed_ == status::kOk) Rt().ErrorBeep();
  return false;
}

bool LookupWindow::LineStep(int step, Text&) {
  search_.clear();
  Rt().FlushKeys();
  const bool down = step > 0;
  Text record, position;
  // Inside the window only the bar moves. At an edge the neighbouring record comes in and the line
  // at the other end goes, so the count stays the same and Show need not redraw the frame.
  if (down ? bar_ < Count() : bar_ > 1) {
    bar_ += step;
  } else if (Beside(down, record, position)) {
    if (down) {
      lines_.erase(lines_.begin());
      lines_.push_back(MakeLine(record, position));
    } else {
      lines_.pop_back();
      lines_.insert(lines_.begin(), MakeLine(record, position));
    }
  }
  return false;
}

bool LookupWindow::PageStep(int step, Text&) {
  search_.clear();
  const bool down = step > 0;
  Text record, position;
  // The new page starts at the record beside the edge, and the fill tops it up from the other
  // side: with 10 lines and 25 records, paging down from 11-20 reads 21 and shows 16-25. The bar
  // keeps its row.
  if (lines_.size() == Capacity() && Beside(down, record, position)) {
    if (down)
      FillForward(record, position);
    else
      FillBackward(record, position);
  } else {
    Rt().ErrorBeep();
  }
  return false;
}

bool LookupWindow::ToLast(int, Text&) {
  search_.clear();
  Text record, position;
  // The first press takes the bar to the bottom line; only a press made there reads the end of the
  // file's list.
  if (bar_ != Count()) {
    bar_ = Count();
  } else if (Last(record, position)) {
    FillBackward(record, position);
    bar_ = Count();
  }
  return false;
}

bool LookupWindow::ToFirst(int, Text&) {
  search_.clear();
  Text record, position;
  if (bar_ != 1) {
    bar_ = 1;
  } else if (First(record, position)) {
    FillForward(record, position);
  }
  return false;
}

// Right: at most to the widest offset; left: down to the first column.
bool LookupWindow::Shift(int step, Text&) {
  // Moving left stops at 0: a step of -5 from offset 3 gives -2, held at 0. The search text is
  // kept, unlike with the keys that move the bar.
  if (step > 0 ? hOffset_ > kWidestOffset : hOffset_ == 0)
    Rt().ErrorBeep();
  else
    hOffset_ = std::max(0, hOffset_ + step);
  return false;
}

void LookupWindow::Unbound(uint8_t code) {
  // Alt-Z would define the zoom where a definer may be started.
  Int answer = 0;
  if (code == kAltZScan) Rt().CanDefineZoom(answer);
  Rt().ErrorBeep();
}

void LookupWindow::Typed(char c) {
  if (c == '\b') {
    if (search_.empty()) {
      Rt().ErrorBeep();
      return;
    }
    search_.pop_back();
    // The shorter text normally still fits the bar's line, in which case nothing is read and the
    // bar stays.
    Search(true);
    return;
  }
  // The cast matters because isalnum is undefined for negative values, which characters above 127
  // can have.
  if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ') {
    Rt().ErrorBeep();
    return;
  }
  if (d_.NoSearch() || search_.size() >= kSearchLength) {
    Rt().ErrorBeep();
    return;
  }
  search_ += d_.UpperCaseSearch() ? basic::UCase(Text(1, c)) : Text(1, c);
  // When nothing matches, Search drops the whole text, not just this character, and the lines stay
  // as they were.
  Search(true);
}

}  // namespace zoom::lookup
