// Field entry over every field of a maintenance screen, in one edit text.
#include <algorithm>

#include "kufiles/kufiles.h"
#include "zoom/zoom.h"

namespace kufiles {
namespace {

// The handling of a key of the first 16 exit keys.
enum : int {
  kF1 = 1,
  kF2 = 2,
  kF9 = 9,
  kF10 = 10,
  kUp = 11,
  kDown = 12,
  kRight = 13,
  kLeft = 14,
  kBackspace = 15
};

Text ThreeDigits(int n) {
  return frame::FixedWidthDigits(std::to_string(n), 3);
}

}  // namespace

void Maintenance::Highlight(int f, int p) {
  const ScreenField& field = screen_.Field(f);
  frame_.UseHighColours();
  PrintLabel(f);
  frame_.UseReverseColours();
  Call(Rt().PrintAt, field.row, field.valueColumn, Edit(f));
  Call(Rt().CursorOn, field.row, field.valueColumn + p - 1);
}

void Maintenance::LeaveField(int f) {
  frame_.UseReverseColours();
  PrintLabel(f);
  frame_.UseNormalColours();
  ShowValue(f);
}

// Types c at the cursor; true when the cursor runs past the field's end.
bool Maintenance::TypeCharacter(int& f, int& p, char c, bool insert) {
  const ScreenField& field = screen_.Field(f);
  Text text = Edit(f);
  const auto at = static_cast<std::size_t>(p - 1);
  if (insert) {
    text.insert(at, 1, c);
    text.resize(static_cast<std::size_t>(field.length));
  } else {
    text[at] = c;
    if (p == 1) text.replace(1, Text::npos, text.size() - 1, ' ');
  }
  SetFieldText(edit_, field, text);
  if (p < field.length) {
    ++p;
    return false;
  }
  return true;
}

int Maintenance::BoxMove(int f, bool forward) const {
  const int first = screen_.firstDataField, last = screen_.fieldCount;
  const auto boxes = static_cast<int>(screen_.boxes.size());
  if (boxes < 2) {
    if (forward) return f + 3 > last ? first : f + 3;
    return std::max(first, f - 3);
  }
  int current = boxes - 1;  // before the first box comes the last
  for (int k = 0; k < boxes; ++k)
    if (screen_.boxes[static_cast<std::size_t>(k)].first <= f) current = k;
  const int next = forward ? (current + 1) % boxes : (current + boxes - 1) % boxes;
  return std::max(first, screen_.boxes[static_cast<std::size_t>(next)].first);
}

// The zoom look-up of field f; true when it filled fields (f is then the
// field after the last filled one, as after Enter).
bool Maintenance::Zoom(int& f, int& p) {
  const Text zoomId = kProgramId + ThreeDigits(function_->number) + "000" + ThreeDigits(f);
  Text result;
  zoom::ZoomLookup(zoomId, Edit(f), result, "", 0);
  if (result.empty()) return false;
  const int last = ZoomFill(screen_, edit_, f, result);
  for (; f < last; ++f) LeaveField(f);
  LeaveField(f);
  if (f < screen_.fieldCount) ++f;
  p = 1;
  return true;
}

EntryEnd Maintenance::FieldEntry() {
  const frame::FrameCommon& c = frame_.common;
  DrawEntryRows();
  bool insert = false;
  const int first = screen_.firstDataField, last = screen_.fieldCount;
  int f = first, p = 1;
  for (bool done = false; !done;) {
    const ScreenField& field = screen_.Field(f);
    Highlight(f, p);
    Real altFlag = 0;
    const Text key = frame_.FrameGetFieldKey(field.IsText() ? 0 : 1, 0, altFlag);
    const auto code = static_cast<unsigned char>(key[0]);
    if (altFlag != 0) {
      if (multi_) {
        ChooseByAltKey(code);
      } else {
        frame_.FrameWarningBeep();
      }
      continue;
    }
    int target = f;
    int entry = 0;
    for (int n = 1; n <= 16; ++n)
      if (key == c.fieldExitKeys[static_cast<std::size_t>(n)]) entry = n;
    if (key == c.keyEnter) entry = kDown;
    switch (entry) {
      case kF1:
        LeaveField(f);
        done = true;
        continue;
      case kF2:
        edit_.assign(kEditLength, ' ');
        PaintScreen();
        // No key is current until the next read.
        savedKey_ = frame_.request.key = Text(30, ' ');
        savedKeyNumber_ = frame_.request.keyNumber = 0;
        DrawEntryRows();
        f = first;
        p = 1;
        continue;
      case kF9:
      case kF10:
        if (multi_) SelectAction(entry == kF10 ? action_ % 8 + 1 : (action_ + 6) % 8 + 1);
        continue;
      case kUp:
      case kLeft:
        target = std::max(first, f - 1);
        break;
      case kDown:
      case kRight:
        target = std::min(last, f + 1);
        break;
      case kBackspace:
        if (p > 1) {
          --p;
          Text text = Edit(f);
          text.erase(static_cast<std::size_t>(p - 1), 1);
          SetFieldText(edit_, field, text);
        }
        continue;
      case 0:
        break;
      default:  // F3-F8, Ctrl-Q: no effect
        continue;
    }
    if (entry == 0) {
      if (key == c.keyEsc) {
        LeaveField(f);
        return EntryEnd::kEscape;
      }
      if (key == c.keyHome) {
        target = first;
      } else if (key == c.keyEnd) {
        target = last;
      } else if (key == c.keyPgUp || key == c.keyPgDn) {
        target = BoxMove(f, key == c.keyPgDn);
      } else if (key == c.keyIns) {
        insert = !insert;
        continue;
      } else if (key == c.keyDel) {
        Text text = Edit(f);
        text.erase(static_cast<std::size_t>(p - 1), 1);
        SetFieldText(edit_, field, text);
        continue;
      } else if (key == c.keyCtrlLeft) {
        p = std::max(1, p - 1);
        continue;
      } else if (key == c.keyCtrlRight) {
        p = std::min(field.length, p + 1);
        continue;
      } else if (code == kZoomKey) {
        Zoom(f, p);
        continue;
      } else if (code >= 32 && code <= 126) {
        // Only plain characters are text: the pad and Alt codes are not.
        if (!TypeCharacter(f, p, key[0], insert)) continue;
        target = std::min(last, f + 1);
        if (target == f) continue;
      } else {
        continue;
      }
    }
    if (target != f) {
      LeaveField(f);
      f = target;
      p = 1;
    }
  }
  // The printer key is kept as two digits.
  if (function_->number == 1 && screen_.Field(2).IsText()) {
    Text text = Edit(2);
    Call(Rt().ZeroFillDigits, text);
    if (text.find_first_not_of('0') != Text::npos) {
      SetFieldText(edit_, screen_.Field(2), text);
      frame_.UseNormalColours();
      ShowValue(2);
    }
  }
  return EntryEnd::kProcess;
}

}  // namespace kufiles
