// The look-up window: the data file's records read along the definition's key
// (within the restriction), the lines they show, the search typed so far and
// the drawing of the window. Its keys are in windowkeys.cpp.
#include <algorithm>

#include "basic/basic.h"
#include "uilib/uilib.h"
#include "zoom/lookup_parts.h"

namespace zoom::lookup {
namespace {

using rtm::Call;
using rtm::Rt;
namespace op = plat::recman::op;
namespace status = plat::recman::status;

constexpr std::size_t kSearchLength = 65;
constexpr const char* kKeyHelp = "Enter=Select|Esc=Cancel|~U~D";
constexpr const char* kSearchHelp = "|Search";
constexpr const char* kNoRecords = "Zoom Window: No matching records on file.~";
constexpr unsigned char kSingleLine = 196, kDoubleLine = 205, kBar = 179, kDoubleBar = 186,
                        kBarMarkLeft = 16, kBarMarkRight = 17;

// The width characters of text from `from` on, cut or filled with blanks.
Text Fit(const Text& text, std::size_t from, std::size_t width) {
  return basic::LSet(from < text.size() ? text.substr(from, width) : Text(), width);
}
Text Char(unsigned char c) {
  return Text(1, static_cast<char>(c));
}

}  // namespace

LookupWindow::LookupWindow(PopUp& popUp, ZoomFile& data, const DefinitionRecord& definition,
                           const Geometry& window, const Text& title, const Options& options)
    : popUp_(popUp),
      data_(data),
      d_(definition),
      g_(window),
      title_(title),
      restricted_(options.restricted),
      restriction_(options.restriction) {
  keyHelp_ = kKeyHelp;
  if (!d_.NoSearch()) keyHelp_ += kSearchHelp;
  buffer_ = Text(std::max<std::size_t>(data_.recordLength, 4), ' ');
  dummy_ = ListText(d_.display, Text(data_.recordLength, ' '), Text(4, ' '));
}

// --- reading ---------------------------------------------------------------------

// A read by the definition's key; false at the end of the list or on a
// failure (kept in failed_).
bool LookupWindow::Read(int operation, Text key, Text& record, Text& position) {
  Text data = buffer_;
  Int stat = data_.Request(operation, key, d_.keyNumber, data);
  if (stat == status::kKeyNotFound || stat == status::kEndOfFile) return false;
  if (stat != status::kOk) {
    failed_ = stat;
    return false;
  }
  record = data;
  Text where(4, '\0');
  Text none;
  stat = data_.Request(op::kGetPosition, none, d_.keyNumber, where);
  if (stat != status::kOk) {
    failed_ = stat;
    return false;
  }
  position = where.substr(0, 4);
  return true;
}
bool LookupWindow::Matches(const Text& record, const Text& position) const {
  if (!restricted_) return true;
  Text shown = ListText(d_.restriction, record, position);
  shown.resize(restriction_.size(), ' ');
  return shown == restriction_;
}
// Keyed: the key begins with the restriction fields.
bool LookupWindow::Keyed() const {
  return restricted_ && !d_.NoSearch();
}
// Along the key from the record read, skipping what the restriction leaves out.
bool LookupWindow::Step(int operation, Text& record, Text& position) {
  while (Read(operation, Text(), record, position)) {
    if (Matches(record, position)) return true;
    if (Keyed()) return false;
  }
  return false;
}
bool LookupWindow::End(bool last, Text& record, Text& position) {
  if (Keyed()) {
    Text key = restriction_ + Text(kSearchLength, last ? '\xFF' : '\0');
    return Read(last ? op::kGetLessOrEqual : op::kGetGreaterOrEqual, key, record, position) &&
           Matches(record, position);
  }
  if (!Read(last ? op::kGetLast : op::kGetFirst, Text(), record, position)) return false;
  return Matches(record, position) ||
         Step(last ? op::kGetPrevious : op::kGetNext, record, position);
}
bool LookupWindow::Next(Text& record, Text& position) {
  return Step(op::kGetNext, record, position);
}
bool LookupWindow::Previous(Text& record, Text& position) {
  return Step(op::kGetPrevious, record, position);
}
// The record at a position, which becomes the place of the next reads.
bool LookupWindow::Direct(const Text& position, Text& record) {
  Text data = buffer_;
  data.replace(0, 4, position);
  Text key;
  Int stat = data_.Request(op::kGetDirect, key, d_.keyNumber, data);
  if (stat == status::kOk) {
    record = data;
    return true;
  }
  if (stat != status::kInvalidRecordAddress) failed_ = stat;
  return false;
}

// --- the lines -----------------------------------------------------------------

Line LookupWindow::MakeLine(const Text& record, const Text& position) const {
  return {position, ListText(d_.display, record, position)};
}
// Lines from the record read on, and before it while the window has room;
// the bar stays on its line.
void LookupWindow::FillForward(Text record, Text position) {
  lines_.assign(1, MakeLine(record, position));
  while (lines_.size() < Capacity() && Next(record, position))
    lines_.push_back(MakeLine(record, position));
  if (lines_.size() < Capacity() && Direct(lines_.front().position, record)) {
    while (lines_.size() < Capacity() && Previous(record, position))
      lines_.insert(lines_.begin(), MakeLine(record, position));
  }
}
// Lines up to the record read, and after it while the window has room.
void LookupWindow::FillBackward(Text record, Text position) {
  lines_.assign(1, MakeLine(record, position));
  while (lines_.size() < Capacity() && Previous(record, position))
    lines_.insert(lines_.begin(), MakeLine(record, position));
  if (lines_.size() < Capacity() && Direct(lines_.back().position, record)) {
    while (lines_.size() < Capacity() && Next(record, position))
      lines_.push_back(MakeLine(record, position));
  }
}
// The record beside the first or last line.
bool LookupWindow::Beside(bool after, Text& record, Text& position) {
  const Line& edge = after ? lines_.back() : lines_.front();
  if (!Direct(edge.position, record)) return false;
  return after ? Next(record, position) : Previous(record, position);
}

// The search text laid out like a display line: it fills the text fields in
// turn, each through its mask, and ends where it ends. Where the key begins
// with the restriction, the restriction comes first, as in the key.
Text LookupWindow::Layout() const {
  const Text sought = (Keyed() ? restriction_ : Text()) + search_;
  Text out;
  std::size_t used = 0;
  for (const FieldEntry& e : d_.display) {
    if (used >= sought.size()) break;
    Text part;
    if (e.kind != kind::kText) {
      out += EntryText(e, Text(data_.recordLength, ' '), Text(4, ' '));
    } else {
      const Text take = sought.substr(used, static_cast<std::size_t>(e.length));
      used += take.size();
      part = take;
      if (!e.text.empty()) {
        part = ApplyTextMask(take, e.text, true);
        // Up to the place of the last character taken.
        std::size_t places = 0, end = 0;
        for (std::size_t i = 0; i < part.size() && places < take.size(); ++i)
          if (e.text[i] == '#') ++places, end = i + 1;
        if (used >= sought.size()) part.resize(end);
      }
      out += part;
      if (used >= sought.size()) break;
    }
    out += SeparatorText(e.Separator());
  }
  return out;
}

// After a typed character (or one taken back) nothing moves while the bar's
// line still begins with the layout. True when a record was found.
bool LookupWindow::Search(bool typed) {
  const Text layout = Layout();
  if (typed && !lines_.empty() &&
      lines_[static_cast<std::size_t>(bar_ - 1)].text.compare(0, layout.size(), layout) == 0)
    return true;
  Text key = (Keyed() ? restriction_ : Text()) + Fit(search_, 0, kSearchLength);
  Text record, position;
  if (!Read(op::kGetGreaterOrEqual, key, record, position) || !Matches(record, position)) {
    if (failed_ == status::kOk) Rt().ErrorBeep();
    search_.clear();
    return false;
  }
  FillForward(record, position);
  bar_ = 1;
  for (int k = Count(); k >= 1; --k)
    if (lines_[static_cast<std::size_t>(k - 1)].position == position) bar_ = k;
  for (int k = 1; k <= Count(); ++k) {
    if (lines_[static_cast<std::size_t>(k - 1)].text >= layout) {
      bar_ = k;
      break;
    }
  }
  return true;
}

// Draws the window anew when the number of lines changed; false when no
// line is left.
bool LookupWindow::Show() {
  if (Count() != drawn_) {
    popUp_.RestoreScreen();
    drawn_ = Count();
    if (drawn_ == 0) {
      uilib::MessageBox(kNoRecords);
      return false;
    }
    Rt().ColourZoom();
    uilib::DrawWindow(g_.top, g_.left, drawn_ + 2, g_.width, title_);
    uilib::ShowKeyHelp(g_.top, g_.left, keyHelp_);
  }
  bar_ = std::clamp(bar_, 1, Count());
  Paint();
  return true;
}

void LookupWindow::Paint() {
  const int t = g_.top, l = g_.left, w = g_.width, n = drawn_;
  const auto inner = static_cast<std::size_t>(w - 4);
  const auto offset = static_cast<std::size_t>(hOffset_);
  Rt().ColourZoom();
  Call(Rt().PrintAt, t + 1, l + 2, Fit(d_.header, offset, inner));
  Call(Rt().PrintAt, t + 2, l + 1,
       Text(static_cast<std::size_t>(w - 2), static_cast<char>(kSingleLine)));
  Call(Rt().PrintAt, t, l + 2,
       Text(static_cast<std::size_t>(w - 3), static_cast<char>(kDoubleLine)));
  Call(Rt().PrintAt, t, l + 1, " " + title_ + " ");
  Call(Rt().PrintAt, n + t + 3, l + 1,
       Text(static_cast<std::size_t>(w - 2), static_cast<char>(kDoubleLine)));
  // Column junctions where the header or the lines have their boundaries.
  const std::size_t columns = std::min(dummy_.size(), inner);
  for (std::size_t i = 1; i <= columns; ++i) {
    const int column = l + 1 + static_cast<int>(i);
    const std::size_t at = offset + i - 1;
    const auto h = at < d_.header.size() ? static_cast<unsigned char>(d_.header[at]) : 0;
    const auto s = at < dummy_.size() ? static_cast<unsigned char>(dummy_[at]) : 0;
    const bool headerBoundary = h == kBar || h == kDoubleBar;
    if (headerBoundary) {
      if (i > title_.size() + 1) Call(Rt().PrintAt, t, column, Char(h == kBar ? 209 : 203));
      Call(Rt().PrintAt, t + 2, column, Char(h == kBar ? 193 : 207));
    }
    if (s == kBar || s == kDoubleBar) {
      if (headerBoundary)
        Call(Rt().PrintAt, t + 2, column, Char(s == kBar ? 197 : 215));
      else
        Call(Rt().PrintAt, t + 2, column, Char(s == kBar ? 194 : 210));
      Call(Rt().PrintAt, n + t + 3, column, Char(s == kBar ? 207 : 202));
    }
  }
  for (int k = 1; k <= n; ++k) PaintLine(k, false);
  if (search_.empty()) {
    uilib::ShowKeyHelp(t, l, keyHelp_);
  } else {
    Rt().ColourZoomReverse();
    Call(Rt().PrintAt, t + n + 4, l + 3, Fit(Layout(), 0, static_cast<std::size_t>(w - 6)));
  }
}

void LookupWindow::PaintLine(int k, bool bar) {
  const int row = g_.top + 2 + k, l = g_.left;
  const Text text = Fit(lines_[static_cast<std::size_t>(k - 1)].text,
                        static_cast<std::size_t>(hOffset_), static_cast<std::size_t>(g_.width - 4));
  if (!bar) {
    Rt().ColourZoom();
    Call(Rt().PrintAt, row, l + 1, " " + text + " ");
    return;
  }
  Rt().ColourFlash();
  Call(Rt().PrintAt, row, l + 1, Char(kBarMarkLeft));
  Rt().ColourHigh();
  Call(Rt().PrintAt, row, l + 2, text);
  Rt().ColourFlash();
  Call(Rt().PrintAt, row, l + g_.width - 2, Char(kBarMarkRight));
}

}  // namespace zoom::lookup
