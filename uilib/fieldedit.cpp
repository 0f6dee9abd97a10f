// The one-line field editor: a text or digit field edited in place in reverse
// video, with insert mode, scrolling through a narrower window, a fill
// character for the free part, and a field that F2-F10 can leave open.
#include <algorithm>

#include "uilib/exitkeys.h"
#include "uilib/keys.h"
#include "uilib/logic.h"
#include "uilib/screen.h"
#include "uilib/uilib.h"

namespace uilib {

namespace {

using rtm::Rt;

constexpr char kFill = '\xB1';
constexpr char kInsertOn = '\xFE', kInsertBack = '\xFF';
constexpr char kFrame = '\xB3', kInsertFrame = '\xBA';
constexpr char kLeftMark = 27, kRightMark = 26;

// What is kept between calls, so that a field left open can be resumed.
struct Field {
  int scroll = 0;  // characters hidden on the left
  int pos = 1;     // cursor column inside the window, from 1
  bool insert = false;
  bool rememberedInsert = false;
  bool firstKey = true;
  int lastTyped = 0;
  int fg = 7, bg = 0;  // the colours of the field's cell when it was started
  Text kept;           // the value with its fill characters
};

Field field;

bool IsDigitsType(int type) {
  return type == kDigitsZero || type == kDigits;
}

bool AllBlank(const Text& text) {
  return text.find_first_not_of(' ') == Text::npos;
}

class Editor {
 public:
  Editor(int row, int col, int width, int length, Text& value)
      : row_(row), col_(col), width_(width), length_(length), value_(value) {}

  int P() const { return field.scroll + field.pos; }
  char At(int p) const { return value_[static_cast<std::size_t>(p - 1)]; }
  char& At(int p) { return value_[static_cast<std::size_t>(p - 1)]; }

  void Draw() const {
    screen::SetColour(field.bg, field.fg & 7);
    const Text shown =
        value_.substr(static_cast<std::size_t>(field.scroll), static_cast<std::size_t>(width_));
    if (width_ == length_) {
      screen::Print(row_, col_, shown);
      return;
    }
    const char frame = field.insert ? kInsertFrame : kFrame;
    Text line;
    line += field.scroll > 0 ? kLeftMark : ' ';
    line += frame;
    line += shown;
    line += frame;
    line += width_ + field.scroll < length_ ? kRightMark : ' ';
    screen::Print(row_, col_ - 2, line);
  }

  void Left() {
    if (field.pos > 1) {
      --field.pos;
    } else {
      --field.scroll;
    }
  }
  void Right() {
    if (field.pos < width_) {
      ++field.pos;
    } else {
      ++field.scroll;
    }
  }
  // Puts the cursor on position p, scrolling as little as it takes.
  void MoveTo(int p) {
    if (p <= field.scroll) {
      field.scroll = p - 1;
    } else if (p > field.scroll + width_) {
      field.scroll = p - width_;
    }
    field.pos = p - field.scroll;
  }
  // Removes the character at p; a fill character enters at the end.
  void RemoveAt(int p) {
    value_.erase(static_cast<std::size_t>(p - 1), 1);
    value_ += kFill;
  }
  int FirstFill() const {
    std::size_t at = value_.find(kFill);
    return at == Text::npos ? 0 : static_cast<int>(at) + 1;
  }

  // Returns true when the typed character finished the field.
  bool Type(char c, bool endsAtLast) {
    const int p = P();
    if (field.firstKey) value_.assign(static_cast<std::size_t>(length_), kFill);
    field.firstKey = false;
    if (field.insert) {
      value_.insert(static_cast<std::size_t>(p - 1), 1, c);
      value_.pop_back();
    } else {
      At(p) = c;
    }
    if (p == length_ && endsAtLast) return true;
    // A second character typed into the last position: the field is full.
    if (p == length_ && field.lastTyped == length_) keys::Beep();
    field.lastTyped = p;
    if (field.pos < width_) {
      ++field.pos;
    } else if (p < length_) {
      ++field.scroll;
    }
    return false;
  }

 private:
  int row_, col_, width_, length_;
  Text& value_;
};

}  // namespace

void EditField(int row, int col, int width, int length, int type, const Text& initial, Text& value,
               Int& usedLen, int context, Int& result, Text& mode, const Text& placeholder) {
  keys::HelpContext(context);
  result = kAccepted;
  const int l = std::abs(length);
  if (l == 0) {
    value.clear();
    usedLen = 0;
    return;
  }
  // A window wider than the field shows the field whole.
  width = std::clamp(width, 1, l);
  Editor editor(row, col, width, l, value);
  const bool resume = mode == kModeResume && field.kept.size() == static_cast<std::size_t>(l);
  if (resume) {
    value = field.kept;
  } else {
    field = Field();
    Int fg = 0, bg = 0;
    GetCellColours(row, col, fg, bg);
    field.fg = fg;
    field.bg = bg & 7;
    if (static_cast<int>(placeholder.size()) > width) {
      screen::SetColour(field.fg, field.bg);
      screen::Print(row, col, Text(placeholder.size(), ' '));
    }
    value = initial.substr(0, static_cast<std::size_t>(l));
    value.resize(static_cast<std::size_t>(l), ' ');
    std::size_t free = value.find('\0');
    if (free == Text::npos) {
      std::size_t last = value.find_last_not_of(' ');
      free = last == Text::npos ? 0 : last + 1;
    }
    for (std::size_t i = free; i < value.size(); ++i) value[i] = kFill;
    editor.Draw();
  }

  for (;;) {
    rtm::Call(Rt().CursorOn, row, col + field.pos - 1);
    const Text key = keys::Read();
    const int p = editor.P();
    if (int slot = ExitKeySlot(key); slot > 0) {
      result = static_cast<Int>(kExitKeyBase + slot);
      break;
    }
    if (key.size() == 2 && key[0] == '\0' && mode != kModePlain) {
      const int scan = static_cast<uint8_t>(key[1]);
      if (scan >= keys::kF2 && scan <= keys::kF10) {
        result = static_cast<Int>(scan - 48);
        if (mode == kModeFinish) break;
        field.kept = value;
        mode = kModeResume;
        return;
      }
    }
    if (int ending = FieldEndingResult(key); ending) {
      result = static_cast<Int>(ending);
      break;
    }
    bool editing = true;  // keys that end the replacing of the whole value
    if (keys::Extended(key, keys::scan::kIns)) {
      field.insert = !field.insert;
    } else if (keys::Extended(key, keys::scan::kDel)) {
      editor.RemoveAt(p);
    } else if (keys::Extended(key, keys::scan::kCtrlLeft)) {
      if (p == 1) {
        keys::Beep();
      } else {
        editor.Left();
      }
    } else if (keys::Extended(key, keys::scan::kCtrlRight)) {
      if (editor.At(p) == kFill || p == l) {
        keys::Beep();
      } else {
        editor.Right();
      }
    } else if (keys::Extended(key, keys::scan::kCtrlHome)) {
      if (p == 1) {
        keys::Beep();
      } else {
        editor.MoveTo(1);
      }
    } else if (keys::Extended(key, keys::scan::kCtrlEnd)) {
      const int fill = editor.FirstFill();
      const int target = fill ? fill : l;
      if (p == target) {
        keys::Beep();
      } else {
        editor.MoveTo(target);
      }
    } else if (keys::Is(key, keys::kBackspace)) {
      field.lastTyped = 0;
      if (l == 1) {
        editor.At(1) = kFill;
      } else if (p == 1) {
        keys::Beep();
      } else if (p == l && editor.At(p) != kFill) {
        editor.At(p) = kFill;
      } else {
        editor.Left();
        editor.RemoveAt(p - 1);
      }
    } else if (key.size() != 1 || key[0] == kFill) {
      keys::Beep();
    } else if (key[0] == kInsertOn) {
      field.rememberedInsert = field.insert;
      field.insert = true;
    } else if (key[0] == kInsertBack) {
      field.insert = field.rememberedInsert;
    } else if (IsDigitsType(type) && key[0] != ' ' && (key[0] < '0' || key[0] > '9')) {
      keys::Beep();
      editing = false;
    } else {
      editing = false;
      if (editor.Type(key[0], length < 0)) {
        result = kAccepted;
        break;
      }
    }
    if (editing) field.firstKey = false;
    editor.Draw();
  }

  // Finishing the field.
  Rt().CursorOff();
  const int fill = editor.FirstFill();
  usedLen = static_cast<Int>(fill ? fill - 1 : l);
  std::replace(value.begin(), value.end(), kFill, ' ');
  if (IsDigitsType(type) && (!AllBlank(value) || type == kDigitsZero))
    value = ZeroFilledDigits(value);
  screen::SetColour(field.fg, field.bg);
  const Text shown = value.substr(0, static_cast<std::size_t>(width));
  if (!placeholder.empty() && AllBlank(value)) {
    screen::Print(row, col, Text(static_cast<std::size_t>(width), ' '));
    screen::Print(row, col, placeholder);
  } else if (width == l) {
    screen::Print(row, col, shown);
  } else {
    screen::Print(row, col - 2, "  " + shown + "  ");
  }
  field.kept.clear();
}

}  // namespace uilib
