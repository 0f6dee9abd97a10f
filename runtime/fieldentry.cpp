#include "runtime/fieldentry.h"

#include "basic/basic.h"
#include "runtime/colours.h"
#include "runtime/console.h"
#include "runtime/keys.h"
#include "runtime/screens.h"
#include "runtime/services.h"

namespace rtm {
namespace {

bool IsAltLetterScan(int scan) {
  switch (scan) {
    case 22:
    case 23:
    case 25:
    case 30:
    case 31:
    case 32:
    case 33:
    case 38:
    case 46:
    case 49:
      return true;
    default:
      return false;
  }
}

bool InRange(int scan, int low, int high) {
  return scan >= low && scan <= high;
}

// The field key of an extended key; empty when the key is not one of them.
Text ExtendedFieldKey(int scan, long extraScan, Real& altFlag) {
  if (InRange(scan, 59, 68) || InRange(scan, 71, 83) || InRange(scan, 115, 132))
    return fieldkey::Key(fieldkey::Pad(static_cast<uint8_t>(scan)));
  if (scan + fieldkey::kAltBase > 255) return {};
  if (IsAltLetterScan(scan) || scan == extraScan) {
    altFlag = 1;
    return fieldkey::Key(fieldkey::Alt(static_cast<uint8_t>(scan)));
  }
  if (scan == 44 || scan == 19) return fieldkey::Key(fieldkey::Alt(static_cast<uint8_t>(scan)));
  return {};
}

bool AcceptedOrdinary(unsigned char code, bool numeric) {
  if (code == 4 || code == 6 || code == 8 || code == 13 || code == 27) return true;
  if (numeric && !(code >= 45 && code <= 57)) {
    WarningBeep();
    return false;
  }
  return code >= 32 && code <= 127;
}

int EntryNumber(const ExitKeyTable& exitKeys, const Text& key) {
  for (std::size_t i = 0; i < exitKeys.size(); ++i)
    if (!exitKeys[i].empty() && exitKeys[i] == key) return static_cast<int>(i) + 1;
  return 0;
}

void SetPromptColour(bool blink, bool reverse) {
  if (blink && reverse)
    ColourFlashInverse();
  else if (blink)
    ColourFlash();
  else if (reverse)
    ColourReverse();
  else
    ColourNormal();
}

}  // namespace

void GetFieldKey(Real& numeric, Real extraScan, Real context, Real& altFlag, Text& key) {
  bool digitsOnly = numeric == 1;
  altFlag = 0;
  for (;;) {
    SetHelpContext(static_cast<Int>(basic::RoundHalfEven(context)));
    Text typed;
    GetKey(typed);
    if (typed.size() == 2) {
      Text code = ExtendedFieldKey(static_cast<unsigned char>(typed[1]),
                                   basic::RoundHalfEven(extraScan), altFlag);
      if (code.empty()) continue;
      key = code;
      break;
    }
    if (AcceptedOrdinary(static_cast<unsigned char>(typed[0]), digitsOnly)) {
      key = typed;
      break;
    }
  }
  numeric = 0;
}

void FieldEntry(Real row, Real column, const Text& prompt, Real& length, Real& blink, Real& centre,
                Real& reverse, Real& header, Text& defaultText, const Text& title, Real context,
                const ExitKeyTable& exitKeys, const Text& acceptKey, const Text& restoreKey,
                Text& result, Text& key) {
  bool hidden = length < 0;
  if (hidden) length = -length;
  int fieldLength = static_cast<int>(basic::RoundHalfEven(length));
  int position = 0;
  Text buffer(static_cast<std::size_t>(fieldLength), ' ');
  if (header != 0) DrawScreenHeader(title);
  SetPromptColour(blink == 1, reverse == 1);
  long r = basic::RoundHalfEven(row), c = basic::RoundHalfEven(column);
  int centreColumn = CentreColumn(prompt.size() + static_cast<std::size_t>(fieldLength));
  if (centre == 1) {
    r = 13;
    c = centreColumn;
  }
  if (r < 1 || r > 25) r = 13;
  if (c < 1 || c > 80) c = centreColumn;
  PrintAt(r, c, prompt);
  if (fieldLength > 0) {
    ColourReverse();
    // A default longer than the field is cut to it: the field cannot show more.
    Text start = defaultText.substr(0, static_cast<std::size_t>(fieldLength));
    buffer.replace(0, start.size(), start);
    PrintAt(r, c + static_cast<long>(prompt.size()), buffer);
    int fieldColumn = static_cast<int>(c + static_cast<long>(prompt.size()));
    for (;;) {
      CursorOn(static_cast<Int>(r), static_cast<Int>(fieldColumn + position));
      Real numeric = 0, altFlag = 0;  // written back, not used
      GetFieldKey(numeric, 0, context, altFlag, key);
      int entry = EntryNumber(exitKeys, key);
      if (key == restoreKey) {
        position = 0;
        break;
      }
      if (key == acceptKey || (entry >= 1 && entry <= exitkey::kLastEnding)) break;
      if (entry > exitkey::kLastEnding) {
        if (entry == exitkey::kRight && position < fieldLength) {
          ++position;
        } else if (entry == exitkey::kLeft && position > 0) {
          --position;
        } else if (entry == exitkey::kBackspace && position > 0) {
          PrintAt(r, fieldColumn + position - 1, " ");
          buffer[static_cast<std::size_t>(position - 1)] = ' ';
          --position;
        }
        continue;
      }
      unsigned char code = static_cast<unsigned char>(key[0]);
      if (code < 32 || code > 125 || position >= fieldLength) continue;
      PrintAt(r, fieldColumn + position, Text(1, hidden ? kHiddenCharacter : key[0]));
      ++position;
      buffer[static_cast<std::size_t>(position - 1)] = key[0];
      if (position == 1)
        PrintAt(r, fieldColumn + 1, Text(static_cast<std::size_t>(fieldLength - 1), ' '));
    }
  }
  if (position == 0 && !defaultText.empty()) position = static_cast<int>(defaultText.size());
  result = position > 0 ? buffer.substr(0, static_cast<std::size_t>(position)) : key;
  if (fieldLength > 0 && !hidden) {
    ColourNormal();
    Text shown = result.substr(0, static_cast<std::size_t>(fieldLength));
    shown.resize(static_cast<std::size_t>(fieldLength), ' ');
    PrintAt(r, c + static_cast<long>(prompt.size()), shown);
  }
  ColourNormal();
  length = blink = centre = reverse = header = 0;
  defaultText.clear();
}

}  // namespace rtm
