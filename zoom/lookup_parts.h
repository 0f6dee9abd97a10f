// The parts of the look-up window, internal to the zoom library: the pop-up's
// saved state (popup.cpp), file number 45 (recordfile.cpp), the options
// (options.cpp), and the window (window.cpp) with its keys (windowkeys.cpp).
// ZoomLookup (lookup.cpp) puts them together.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/recman/status.h"
#include "zoom/zoom.h"

namespace zoom::lookup {

// --- the pop-up -----------------------------------------------------------------------

// The screen, the pop-up state and the help context as they were, put back
// when this goes.
class PopUp {
 public:
  PopUp();
  ~PopUp();
  PopUp(const PopUp&) = delete;
  PopUp& operator=(const PopUp&) = delete;
  void RestoreScreen();

 private:
  Int kept_ = 0, context_ = 0;
  Text screen_;
};

// --- file number 45 -------------------------------------------------------------------

// One record-manager file at a time, read only, closed when this goes.
class ZoomFile {
 public:
  ZoomFile() = default;
  ~ZoomFile() { Close(); }
  ZoomFile(const ZoomFile&) = delete;
  ZoomFile& operator=(const ZoomFile&) = delete;

  // The status of the open and the stat; path is the file's full name.
  Int Open(const Text& name);
  void Close();
  Int Request(int operation, Text& key, int keyNumber, Text& data);

  Text path;
  std::size_t recordLength = 0;

 private:
  bool open_ = false;
};

// The notices of a file that could not be opened or read.
Text OpenFailure(const Text& path, Int stat);
Text ReadFailure(const Text& path, Int stat);

// --- the options ----------------------------------------------------------------------

struct Options {
  Text zoomFile, dataFile, restriction, title;
  bool direct = false, restricted = false;
};

// The option items; an unknown letter ends them with a notice.
Options ReadOptions(const Text& text, Text zoomFile);
// The title with each "@RESTRICT" (in any case) replaced by the restriction.
Text ReplaceMark(Text title, const Text& restriction);

// --- the window -----------------------------------------------------------------------

struct Line {
  Text position;
  Text text;
};

class LookupWindow {
 public:
  LookupWindow(PopUp& popUp, ZoomFile& data, const DefinitionRecord& definition,
               const Geometry& window, const Text& title, const Options& options);
  // Until the operator picks a record (result: its return text) or leaves
  // (result: "").
  void Run(const Text& start, Text& result);

 private:
  // A key of the window and what it does: step is the direction or the
  // columns; true when the window closes.
  using Action = bool (LookupWindow::*)(int step, Text& result);
  struct Binding {
    char character;  // the key's character, 0 for an extended key
    uint8_t scan;    // an extended key's scan code
    Action action;
    int step;
  };
  static const Binding kBindings[];

  // The keys (windowkeys.cpp).
  bool Key(const Text& key, Text& result);
  bool Cancel(int, Text& result);
  bool Select(int, Text& result);
  bool LineStep(int step, Text&);
  bool PageStep(int step, Text&);
  bool ToLast(int, Text&);
  bool ToFirst(int, Text&);
  bool Shift(int step, Text&);
  void Unbound(uint8_t scan);
  void Typed(char c);

  // Reading.
  bool Read(int operation, Text key, Text& record, Text& position);
  bool Matches(const Text& record, const Text& position) const;
  bool Keyed() const;
  bool Step(int operation, Text& record, Text& position);
  bool End(bool last, Text& record, Text& position);
  bool First(Text& record, Text& position) { return End(false, record, position); }
  bool Last(Text& record, Text& position) { return End(true, record, position); }
  bool Next(Text& record, Text& position);
  bool Previous(Text& record, Text& position);
  bool Direct(const Text& position, Text& record);

  // The lines.
  Line MakeLine(const Text& record, const Text& position) const;
  std::size_t Capacity() const { return static_cast<std::size_t>(g_.lines); }
  void FillForward(Text record, Text position);
  void FillBackward(Text record, Text position);
  bool Beside(bool after, Text& record, Text& position);
  int Count() const { return static_cast<int>(lines_.size()); }

  // The search.
  Text Layout() const;
  bool Search(bool typed);

  // Drawing.
  bool Show();
  void Paint();
  void PaintLine(int k, bool bar);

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
  Int failed_ = plat::recman::status::kOk;
};

}  // namespace zoom::lookup
