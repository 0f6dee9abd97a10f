// The zoom look-up window: reads the link and the definition from the zoom
// definition file, then lists the data file's records in a window over the
// screen until the operator picks one or leaves.
#include <algorithm>
#include <cctype>
#include <vector>

#include "basic/basic.h"
#include "basic/mbf.h"
#include "frame/frame.h"
#include "platform/block_layout.h"
#include "platform/keyboard.h"
#include "platform/recman/status.h"
#include "platform/services.h"
#include "uilib/uilib.h"
#include "zoom/zoom.h"

namespace zoom {
namespace {

using rtm::Call;
using rtm::Rt;
namespace block = plat::block;
namespace op = plat::recman::op;
namespace status = plat::recman::status;
namespace scan = plat::kbd::scan;

constexpr Int kFileNumber = 45;
constexpr Int kReadOnly = -2;
constexpr int kHelpContext = 995;
constexpr std::size_t kSearchLength = 65;
constexpr int kWidestOffset = 500;
constexpr uint8_t kAltZScan = 44;
constexpr int kLastRow = 25, kFrameRows = 5;  // below the top row: header, its line, footer
constexpr std::size_t kShortestKey = 30, kStatKeyLength = 64, kStatBufferLength = 400;
constexpr std::size_t kScreenImage = 4000;
constexpr const char* kKeyHelp = "Enter=Select|Esc=Cancel|~U~D";
constexpr const char* kSearchHelp = "|Search";
constexpr const char* kDefaultTitle = "Kestrane Window";
constexpr const char* kRestrictMark = "@RESTRICT";
constexpr const char* kNoRecords = "Zoom Window: No matching records on file.~";
constexpr const char* kIllegalOption = "Illegal option passed to Zoom.~";
constexpr const char* kDefinerProgram = "KUZOOM";

constexpr unsigned char kSingleLine = 196, kDoubleLine = 205, kBar = 179, kDoubleBar = 186,
                        kBarMarkLeft = 16, kBarMarkRight = 17;

Text Upper(Text text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}
Text TrimRight(Text text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
Text Fit(const Text& text, std::size_t from, std::size_t width) {
  Text out = from < text.size() ? text.substr(from, width) : Text();
  out.resize(width, ' ');
  return out;
}
Text Char(unsigned char c) {
  return Text(1, static_cast<char>(c));
}
void PrintAt(int row, int column, const Text& text) {
  Call(Rt().PrintAt, row, column, text);
}
void Beep() {
  Rt().ErrorBeep();
}

Text OpenFailure(const Text& path, Int stat) {
  return "Unable to open Btrieve file:~~  " + path + "~~  Btrieve error number" + basic::Str(stat) +
         "~";
}
Text ReadFailure(const Text& path, Int stat) {
  return "Unable to read Btrieve file:~~  " + path + "~~  Btrieve error number" + basic::Str(stat) +
         "~";
}
Text Damaged(const Text& id, const Text& why) {
  return "Zoom definition \"" + TrimRight(id) + "\" is damaged:~~  " + why + ".~";
}

// The screen, the pop-up state and the help context as they were, put back
// when this goes.
class PopUp {
 public:
  PopUp() {
    kept_ = Call(Rt().EnvPeekByte, block::kPopUpState.offset);
    Call(Rt().EnvPokeByte, block::kPopUpState.offset, block::kPopUpShown);
    GetHelpContext(context_);
    Call(Rt().SetHelpContext, kHelpContext);
    Rt().SaveScreen(screen_);
  }
  ~PopUp() {
    RestoreScreen();
    Call(Rt().EnvPokeByte, block::kPopUpState.offset, kept_);
    Rt().SetHelpContext(context_);
  }
  PopUp(const PopUp&) = delete;
  PopUp& operator=(const PopUp&) = delete;
  void RestoreScreen() {
    Text image = screen_;
    Rt().RestoreScreen(image);
  }

 private:
  Int kept_ = 0, context_ = 0;
  Text screen_ = Text(kScreenImage, ' ');
};

// File number 45: one record-manager file at a time, read only, closed when
// this goes.
class ZoomFile {
 public:
  ZoomFile() = default;
  ~ZoomFile() { Close(); }
  ZoomFile(const ZoomFile&) = delete;
  ZoomFile& operator=(const ZoomFile&) = delete;

  // The status of the open and the stat; path is the file's full name.
  Int Open(const Text& name) {
    Close();
    frame::FileLocation location = frame::ResolveFileLocation(name);
    path = location.directory.empty() ? name : location.directory + "\\" + name;
    Text key = path + Text(1, '\0');
    Int stat = Request(op::kOpen, key, kReadOnly, location.owner);
    if (stat != status::kOk) return stat;
    open_ = true;
    key = Text(kStatKeyLength, ' ');
    Text data(kStatBufferLength, ' ');
    stat = Request(op::kStat, key, 0, data);
    if (stat != status::kOk) {
      Close();
      return stat;
    }
    recordLength = static_cast<uint16_t>(basic::Cvi(data.substr(0, 2)));
    return status::kOk;
  }
  void Close() {
    if (!open_) return;
    open_ = false;
    Text key, data;
    Request(op::kClose, key, 0, data);
  }
  Int Request(int operation, Text& key, int keyNumber, Text& data) {
    Int opcode = static_cast<Int>(operation), stat = 0, number = static_cast<Int>(keyNumber),
        file = kFileNumber, state = frame::slotstate::kOpen;
    if (key.size() < kShortestKey) key.resize(kShortestKey, ' ');
    Rt().InvokeRecordManager(opcode, stat, key, number, data, file, state);
    return stat;
  }

  Text path;
  std::size_t recordLength = 0;

 private:
  bool open_ = false;
};

struct Options {
  Text zoomFile, dataFile, restriction, title;
  bool direct = false, restricted = false;
};

// The option items; an unknown letter ends them with a notice.
Options ReadOptions(const Text& text, Text zoomFile) {
  Options o;
  o.zoomFile = std::move(zoomFile);
  for (std::size_t at = 0; at < text.size();) {
    const char letter = text[at++];
    if (letter == 'D') {
      o.direct = true;
      continue;
    }
    if (letter != 'F' && letter != 'f' && letter != 'R' && letter != 'T') {
      uilib::MessageBox(kIllegalOption);
      break;
    }
    // A length past the end of the options takes what is there.
    std::size_t n = at < text.size() ? static_cast<unsigned char>(text[at++]) : 0;
    Text value = text.substr(std::min(at, text.size()), n);
    at += n;
    if (letter == 'F') o.zoomFile = value;
    if (letter == 'f') o.dataFile = value;
    if (letter == 'R') {
      o.restriction = value;
      o.restricted = true;
    }
    if (letter == 'T') o.title = value;
  }
  return o;
}

Text ReplaceMark(Text title, const Text& restriction) {
  const Text mark = kRestrictMark;
  for (std::size_t at = 0; (at = Upper(title).find(mark, at)) != Text::npos;
       at += restriction.size())
    title.replace(at, mark.size(), restriction);
  return title;
}

struct Line {
  Text position;
  Text text;
};

class LookupWindow {
 public:
  LookupWindow(PopUp& popUp, ZoomFile& data, const DefinitionRecord& definition,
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

  void Run(const Text& start, Text& result) {
    if (!d_.NoSearch()) {
      search_ = TrimRight(start).substr(0, kSearchLength);
      if (d_.UpperCaseSearch()) search_ = Upper(search_);
    }
    if (search_.empty() || !Search(false)) {
      search_.clear();
      Text record, position;
      if (First(record, position)) FillForward(record, position);
    }
    for (;;) {
      if (failed_ != status::kOk) {
        uilib::MessageBox(ReadFailure(data_.path, failed_));
        return;
      }
      if (!Show()) return;
      PaintLine(bar_, true);
      Text key;
      Rt().GetKey(key);
      PaintLine(bar_, false);
      if (key.size() == 1 && key[0] == '\x1B') {
        result.clear();
        return;
      }
      if (key.size() == 1 && key[0] == '\r') {
        Text record;
        if (Direct(lines_[static_cast<std::size_t>(bar_ - 1)].position, record)) {
          result =
              ListText(d_.returned, record, lines_[static_cast<std::size_t>(bar_ - 1)].position);
          return;
        }
        if (failed_ == status::kOk) Beep();
        continue;
      }
      if (key.size() == 2 && key[0] == '\0')
        Extended(static_cast<unsigned char>(key[1]));
      else if (key.size() == 1)
        Typed(key[0]);
      else
        Beep();
    }
  }

 private:
  // --- reading -------------------------------------------------------------------

  // A read by the definition's key; false at the end of the list or on a
  // failure (kept in failed_).
  bool Read(int operation, Text key, Text& record, Text& position) {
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
  bool Matches(const Text& record, const Text& position) const {
    if (!restricted_) return true;
    Text shown = ListText(d_.restriction, record, position);
    shown.resize(restriction_.size(), ' ');
    return shown == restriction_;
  }
  // Keyed: the key begins with the restriction fields.
  bool Keyed() const { return restricted_ && !d_.NoSearch(); }
  // Along the key from the record read, skipping what the restriction leaves out.
  bool Step(int operation, Text& record, Text& position) {
    while (Read(operation, Text(), record, position)) {
      if (Matches(record, position)) return true;
      if (Keyed()) return false;
    }
    return false;
  }
  bool End(bool last, Text& record, Text& position) {
    if (Keyed()) {
      Text key = restriction_ + Text(kSearchLength, last ? '\xFF' : '\0');
      return Read(last ? op::kGetLessOrEqual : op::kGetGreaterOrEqual, key, record, position) &&
             Matches(record, position);
    }
    if (!Read(last ? op::kGetLast : op::kGetFirst, Text(), record, position)) return false;
    return Matches(record, position) ||
           Step(last ? op::kGetPrevious : op::kGetNext, record, position);
  }
  bool First(Text& record, Text& position) { return End(false, record, position); }
  bool Last(Text& record, Text& position) { return End(true, record, position); }
  bool Next(Text& record, Text& position) { return Step(op::kGetNext, record, position); }
  bool Previous(Text& record, Text& position) { return Step(op::kGetPrevious, record, position); }
  // The record at a position, which becomes the place of the next reads.
  bool Direct(const Text& position, Text& record) {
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

  Line MakeLine(const Text& record, const Text& position) const {
    return {position, ListText(d_.display, record, position)};
  }
  std::size_t Capacity() const { return static_cast<std::size_t>(g_.lines); }
  // Lines from the record read on, and before it while the window has room;
  // the bar stays on its line.
  void FillForward(Text record, Text position) {
    lines_.assign(1, MakeLine(record, position));
    while (lines_.size() < Capacity() && Next(record, position))
      lines_.push_back(MakeLine(record, position));
    if (lines_.size() < Capacity() && Direct(lines_.front().position, record)) {
      while (lines_.size() < Capacity() && Previous(record, position))
        lines_.insert(lines_.begin(), MakeLine(record, position));
    }
  }
  // Lines up to the record read, and after it while the window has room.
  void FillBackward(Text record, Text position) {
    lines_.assign(1, MakeLine(record, position));
    while (lines_.size() < Capacity() && Previous(record, position))
      lines_.insert(lines_.begin(), MakeLine(record, position));
    if (lines_.size() < Capacity() && Direct(lines_.back().position, record)) {
      while (lines_.size() < Capacity() && Next(record, position))
        lines_.push_back(MakeLine(record, position));
    }
  }
  // The record beside the first or last line.
  bool Beside(bool after, Text& record, Text& position) {
    const Line& edge = after ? lines_.back() : lines_.front();
    if (!Direct(edge.position, record)) return false;
    return after ? Next(record, position) : Previous(record, position);
  }
  int Count() const { return static_cast<int>(lines_.size()); }

  // --- keys ----------------------------------------------------------------------

  void Extended(unsigned char code) {
    Text record, position;
    switch (code) {
      case scan::kDown:
      case scan::kUp: {
        search_.clear();
        Rt().FlushKeys();
        const bool down = code == scan::kDown;
        if (down ? bar_ < Count() : bar_ > 1) {
          bar_ += down ? 1 : -1;
        } else if (Beside(down, record, position)) {
          if (down) {
            lines_.erase(lines_.begin());
            lines_.push_back(MakeLine(record, position));
          } else {
            lines_.pop_back();
            lines_.insert(lines_.begin(), MakeLine(record, position));
          }
        }
        break;
      }
      case scan::kPgDn:
      case scan::kPgUp: {
        search_.clear();
        const bool down = code == scan::kPgDn;
        if (lines_.size() == Capacity() && Beside(down, record, position)) {
          if (down)
            FillForward(record, position);
          else
            FillBackward(record, position);
        } else {
          Beep();
        }
        break;
      }
      case scan::kEnd:
        search_.clear();
        if (bar_ != Count()) {
          bar_ = Count();
        } else if (Last(record, position)) {
          FillBackward(record, position);
          bar_ = Count();
        }
        break;
      case scan::kHome:
        search_.clear();
        if (bar_ != 1) {
          bar_ = 1;
        } else if (First(record, position)) {
          FillForward(record, position);
        }
        break;
      case scan::kRight:
      case scan::kCtrlRight:
        if (hOffset_ > kWidestOffset)
          Beep();
        else
          hOffset_ += code == scan::kRight ? 1 : 5;
        break;
      case scan::kLeft:
      case scan::kCtrlLeft:
        if (hOffset_ == 0)
          Beep();
        else
          hOffset_ = std::max(0, hOffset_ - (code == scan::kLeft ? 1 : 5));
        break;
      default: {
        // Alt-Z would define the zoom where a definer may be started.
        Int answer = 0;
        if (code == kAltZScan) Rt().CanDefineZoom(answer);
        Beep();
      }
    }
  }

  void Typed(char c) {
    if (c == '\b') {
      if (search_.empty()) {
        Beep();
        return;
      }
      search_.pop_back();
      Search(true);
      return;
    }
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ') {
      Beep();
      return;
    }
    if (d_.NoSearch() || search_.size() >= kSearchLength) {
      Beep();
      return;
    }
    search_ +=
        d_.UpperCaseSearch() ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    Search(true);
  }

  // The search text laid out like a display line: it fills the text fields in
  // turn, each through its mask, and ends where it ends. Where the key begins
  // with the restriction, the restriction comes first, as in the key.
  Text Layout() const {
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
  bool Search(bool typed) {
    const Text layout = Layout();
    if (typed && !lines_.empty() &&
        lines_[static_cast<std::size_t>(bar_ - 1)].text.compare(0, layout.size(), layout) == 0)
      return true;
    Text key = (Keyed() ? restriction_ : Text()) + Fit(search_, 0, kSearchLength);
    Text record, position;
    if (!Read(op::kGetGreaterOrEqual, key, record, position) || !Matches(record, position)) {
      if (failed_ == status::kOk) Beep();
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

  // --- drawing -------------------------------------------------------------------

  // Draws the window anew when the number of lines changed; false when no
  // line is left.
  bool Show() {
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

  void Paint() {
    const int t = g_.top, l = g_.left, w = g_.width, n = drawn_;
    const auto inner = static_cast<std::size_t>(w - 4);
    const auto offset = static_cast<std::size_t>(hOffset_);
    Rt().ColourZoom();
    PrintAt(t + 1, l + 2, Fit(d_.header, offset, inner));
    PrintAt(t + 2, l + 1, Text(static_cast<std::size_t>(w - 2), static_cast<char>(kSingleLine)));
    PrintAt(t, l + 2, Text(static_cast<std::size_t>(w - 3), static_cast<char>(kDoubleLine)));
    PrintAt(t, l + 1, " " + title_ + " ");
    PrintAt(n + t + 3, l + 1,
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
        if (i > title_.size() + 1) PrintAt(t, column, Char(h == kBar ? 209 : 203));
        PrintAt(t + 2, column, Char(h == kBar ? 193 : 207));
      }
      if (s == kBar || s == kDoubleBar) {
        if (headerBoundary)
          PrintAt(t + 2, column, Char(s == kBar ? 197 : 215));
        else
          PrintAt(t + 2, column, Char(s == kBar ? 194 : 210));
        PrintAt(n + t + 3, column, Char(s == kBar ? 207 : 202));
      }
    }
    for (int k = 1; k <= n; ++k) PaintLine(k, false);
    if (search_.empty()) {
      uilib::ShowKeyHelp(t, l, keyHelp_);
    } else {
      Rt().ColourZoomReverse();
      PrintAt(t + n + 4, l + 3, Fit(Layout(), 0, static_cast<std::size_t>(w - 6)));
    }
  }

  void PaintLine(int k, bool bar) {
    const int row = g_.top + 2 + k, l = g_.left;
    const Text text =
        Fit(lines_[static_cast<std::size_t>(k - 1)].text, static_cast<std::size_t>(hOffset_),
            static_cast<std::size_t>(g_.width - 4));
    if (!bar) {
      Rt().ColourZoom();
      PrintAt(row, l + 1, " " + text + " ");
      return;
    }
    Rt().ColourFlash();
    PrintAt(row, l + 1, Char(kBarMarkLeft));
    Rt().ColourHigh();
    PrintAt(row, l + 2, text);
    Rt().ColourFlash();
    PrintAt(row, l + g_.width - 2, Char(kBarMarkRight));
  }

  PopUp& popUp_;
  ZoomFile& data_;
  const DefinitionRecord& d_;
  Geometry g_;
  Text title_;
  bool restricted_;
  Text restriction_;
  Text keyHelp_;
  Text buffer_;  // a record's length of blanks, at least 4
  Text dummy_;   // the display text of a blank record
  std::vector<Line> lines_;
  int bar_ = 1, hOffset_ = 0, drawn_ = -1;  // -1: not drawn yet
  Text search_;
  Int failed_ = status::kOk;
};

// A missing link or definition: the definer where it may be started, else the
// notice.
void NotDefined(PopUp& popUp, ZoomFile& file, char type, const Text& zoomId) {
  Int answer = 0;
  Rt().CanDefineZoom(answer);
  if (answer == 0) {
    uilib::MessageBox("Zoom not defined for \"" + zoomId + "\".~");
    return;
  }
  file.Close();
  popUp.RestoreScreen();
  Text command = Text(kDefinerProgram) + " " + Text(1, type) + " /K " + zoomId;
  Rt().StartZoomDefiner(command);
}

// Reads the record of type and id; false when it is missing (status) or could
// not be read (the notice is shown).
bool ReadRecord(ZoomFile& file, char type, const Text& id, Text& record, Int& stat) {
  Text key = RecordKey(type, id);
  record = Text(kRecordLength, ' ');
  stat = file.Request(op::kGetEqual, key, 0, record);
  if (stat == status::kOk) return true;
  if (stat != status::kKeyNotFound) uilib::MessageBox(ReadFailure(file.path, stat));
  return false;
}

}  // namespace

Text RecordStatusText(Int stat) {
  return Rt().ReadStatusMessage(stat);
}

void GetHelpContext(Int& context) {
  const auto routine =
      static_cast<uint16_t>(Call(Rt().EnvPeekWord, block::kServiceGetHelpContext.offset));
  int16_t value = 0;
  if (plat::services::GetHelpContext(routine, value)) context = value;
}

void ZoomLookup(const Text& zoomId, const Text& start, Text& result, const Text& options, Int n) {
  (void)n;
  PopUp popUp;
  Text zoomFile = frame::GetZoomFile();
  if (zoomFile.empty()) zoomFile = kDefaultFile;
  const Options o = ReadOptions(options, zoomFile + kExtension);

  ZoomFile file;
  if (Int stat = file.Open(o.zoomFile); stat != status::kOk) {
    uilib::MessageBox(OpenFailure(file.path, stat));
    return;
  }
  Text record, error;
  Int stat = status::kOk;
  LinkRecord link;
  if (!o.direct) {
    if (!ReadRecord(file, kLinkType, zoomId, record, stat)) {
      if (stat == status::kKeyNotFound) NotDefined(popUp, file, kLinkType, zoomId);
      return;
    }
    if (!ParseLinkRecord(record, link, error)) {
      uilib::MessageBox(Damaged(zoomId, error));
      return;
    }
  }
  const Text definitionId = o.direct ? zoomId : link.definitionId;
  DefinitionRecord definition;
  if (!ReadRecord(file, kDefinitionType, definitionId, record, stat)) {
    if (stat == status::kKeyNotFound) NotDefined(popUp, file, kDefinitionType, zoomId);
    return;
  }
  if (!ParseDefinitionRecord(record, definition, error)) {
    uilib::MessageBox(Damaged(definitionId, error));
    return;
  }
  file.Close();

  Geometry window = o.direct ? definition.window : link.window;
  // More lines than the line table or the screen below the top row holds are
  // as many as fit.
  window.lines = std::min(
      {window.lines, static_cast<int>(kMaxLines), std::max(kLastRow - kFrameRows - window.top, 1)});
  if (!CheckGeometry(window, error)) {
    uilib::MessageBox(Damaged(definitionId, error));
    return;
  }
  Text title = !o.title.empty()            ? o.title
               : !link.title.empty()       ? link.title
               : !definition.title.empty() ? definition.title
                                           : Text(kDefaultTitle);
  if (o.restricted) title = ReplaceMark(title, o.restriction);
  title = title.substr(0, static_cast<std::size_t>(window.width - 4));

  const Text dataFile = o.dataFile.empty() ? definition.dataFile : o.dataFile;
  if (stat = file.Open(dataFile); stat != status::kOk) {
    uilib::MessageBox(OpenFailure(file.path, stat));
    return;
  }
  if (!CheckFieldsFit(definition.display, file.recordLength, "display", error) ||
      !CheckFieldsFit(definition.returned, file.recordLength, "return", error) ||
      !CheckFieldsFit(definition.restriction, file.recordLength, "restriction", error)) {
    uilib::MessageBox(Damaged(definitionId, error));
    return;
  }
  LookupWindow(popUp, file, definition, window, title, o).Run(start, result);
}

}  // namespace zoom
