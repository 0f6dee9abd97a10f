#include "platform/keydecode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace plat::kbd {
namespace {

constexpr uint8_t kEscByte = 0x1B;
// A sequence longer than this is no key of any terminal we know: dropped.
constexpr std::size_t kLongestSequence = 32;

// Scan codes of the printable ASCII characters, from 0x20 on.
constexpr std::array<uint8_t, 95> kPrintableScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

uint8_t LetterScan(uint8_t letter) {
  return kPrintableScan[(letter | 0x20) - 0x20];
}
bool IsLetter(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

Decoded KeyOf(std::size_t length, Key key) {
  if (key.character == 0 && key.scan == 0) return Decoded{Decoded::kNothing, length, {}};
  return Decoded{Decoded::kKey, length, key};
}
Decoded Nothing(std::size_t length) {
  return Decoded{Decoded::kNothing, length, {}};
}
Decoded More() {
  return Decoded{Decoded::kMore, 0, {}};
}

// A character key with xterm-style modifiers (modifyOtherKeys, CSI u).
Key ModifiedCharacter(int code, int modifiers) {
  if (code < 0 || code > 0x7F) return {};
  auto c = static_cast<uint8_t>(code);
  if (modifiers & kAlt) return AltKey(c);
  if ((modifiers & kCtrl) && IsLetter(c)) return Key{static_cast<uint8_t>(c & 0x1F), LetterScan(c)};
  if ((modifiers & kShift) && c == '\t') return Extended(scan::kTab);
  return CharacterKey(c);
}

// The keys of "CSI n ~" and the rxvt forms "CSI n ^" (Ctrl) and "CSI n $" (Shift).
Key TildeKey(int number, int modifiers) {
  switch (number) {
    case 1:
    case 7:
      return PadKey(scan::kHome, modifiers);
    case 2:
      return PadKey(scan::kIns, modifiers);
    case 3:
      return PadKey(scan::kDel, modifiers);
    case 4:
    case 8:
      return PadKey(scan::kEnd, modifiers);
    case 5:
      return PadKey(scan::kPgUp, modifiers);
    case 6:
      return PadKey(scan::kPgDn, modifiers);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FunctionKey(number - 10, modifiers);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FunctionKey(number - 11, modifiers);
    // F13-F20 of rxvt and the Linux console are Shift-F3 to Shift-F10.
    case 25:
    case 26:
      return FunctionKey(number - 22, modifiers | kShift);
    case 28:
    case 29:
      return FunctionKey(number - 23, modifiers | kShift);
    case 31:
    case 32:
    case 33:
    case 34:
      return FunctionKey(number - 24, modifiers | kShift);
    default:
      return {};  // F11, F12 (the BIOS keyboard service has none), paste marks
  }
}

// The final letter of a cursor or function key (CSI and SS3 alike).
Key LetterKey(uint8_t final, int modifiers) {
  switch (final) {
    case 'A':
      return PadKey(scan::kUp, modifiers);
    case 'B':
      return PadKey(scan::kDown, modifiers);
    case 'C':
      return PadKey(scan::kRight, modifiers);
    case 'D':
      return PadKey(scan::kLeft, modifiers);
    case 'H':
      return PadKey(scan::kHome, modifiers);
    case 'F':
      return PadKey(scan::kEnd, modifiers);
    case 'E':
    case 'G':
      return PadKey(scan::kCentre, modifiers);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKey(final - 'P' + 1, modifiers);
    default:
      return {};
  }
}

// The keypad in application mode (SS3 j .. y).
Key KeypadKey(uint8_t final) {
  static constexpr std::array<uint8_t, 10> kDigitScan = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
  switch (final) {
    case 'j':
      return Key{'*', 0x37};
    case 'k':
      return Key{'+', scan::kGreyPlus};
    case 'm':
      return Key{'-', scan::kGreyMinus};
    case 'o':
      return Key{'/', 0x35};
    case 'n':
      return Key{'.', scan::kDel};
    case 'M':
      return Key{'\r', scan::kEnter};
    default:
      if (final >= 'p' && final <= 'y')
        return Key{static_cast<uint8_t>('0' + final - 'p'), kDigitScan[final - 'p']};
      return {};
  }
}

std::vector<int> Parameters(std::string_view text) {
  std::vector<int> numbers(1, 0);
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      int& n = numbers.back();
      if (n < 100000) n = n * 10 + (c - '0');
    }
  }
  return numbers;
}

int ModifiersOf(const std::vector<int>& numbers, std::size_t index) {
  if (index >= numbers.size() || numbers[index] < 2) return 0;
  return (numbers[index] - 1) & (kShift | kAlt | kCtrl);
}

// rxvt ends its Shift forms ("CSI 3 $") with a byte that is an intermediate
// elsewhere: after a number alone it is taken as the final byte.
bool RxvtShiftForm(std::string_view body) {
  if (body.empty()) return false;
  for (char c : body)
    if (c < '0' || c > '9') return false;
  return true;
}

// ESC [ ...: parameters, intermediates, one final byte.
Decoded DecodeCsi(std::string_view bytes, bool final) {
  if (bytes.size() >= 3 && bytes[2] == '[') {  // Linux console: ESC [ [ A .. E = F1 .. F5
    if (bytes.size() < 4) return final ? KeyOf(1, CharacterKey(kEscByte)) : More();
    auto f = static_cast<uint8_t>(bytes[3]);
    if (f < 0x40 || f > 0x7E) return Nothing(3);  // broken off: the byte begins the next key
    return KeyOf(4, f >= 'A' && f <= 'E' ? FunctionKey(f - 'A' + 1, 0) : Key{});
  }
  std::size_t i = 2;
  while (i < bytes.size() && static_cast<uint8_t>(bytes[i]) >= 0x20 &&
         static_cast<uint8_t>(bytes[i]) <= 0x3F) {
    if (bytes[i] == '$' && RxvtShiftForm(bytes.substr(2, i - 2))) break;
    ++i;
  }
  if (i >= bytes.size()) {
    if (i > kLongestSequence) return Nothing(i);
    return final ? KeyOf(1, CharacterKey(kEscByte)) : More();
  }
  auto last = static_cast<uint8_t>(bytes[i]);
  if ((last < 0x40 && last != '$') || last > 0x7E) return Nothing(i);  // broken off: drop what came
  std::string_view body = bytes.substr(2, i - 2);
  std::size_t length = i + 1;
  if (!body.empty() && (body[0] < '0' || body[0] > ';')) return Nothing(length);  // private
  for (char c : body)
    if (static_cast<uint8_t>(c) < 0x30) return Nothing(length);  // intermediates: no key
  std::vector<int> numbers = Parameters(body);
  switch (last) {
    case '~':
      if (numbers[0] == 27 && numbers.size() >= 3)  // xterm modifyOtherKeys
        return KeyOf(length, ModifiedCharacter(numbers[2], ModifiersOf(numbers, 1)));
      return KeyOf(length, TildeKey(numbers[0], ModifiersOf(numbers, 1)));
    case '^':
      return KeyOf(length, TildeKey(numbers[0], kCtrl));
    case '$':
      return KeyOf(length, TildeKey(numbers[0], kShift));
    case 'u':
      return KeyOf(length, ModifiedCharacter(numbers[0], ModifiersOf(numbers, 1)));
    case 'Z':
      return KeyOf(length, Extended(scan::kTab));
    case 'a':
      return KeyOf(length, PadKey(scan::kUp, kShift));  // rxvt Shift-arrows
    case 'b':
      return KeyOf(length, PadKey(scan::kDown, kShift));
    case 'c':
      return KeyOf(length, PadKey(scan::kRight, kShift));
    case 'd':
      return KeyOf(length, PadKey(scan::kLeft, kShift));
    default:
      return KeyOf(length, LetterKey(last, ModifiersOf(numbers, 1)));
  }
}

// ESC O [modifier digits] final.
Decoded DecodeSs3(std::string_view bytes, bool final) {
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') ++i;
  if (i >= bytes.size()) {
    if (i > kLongestSequence) return Nothing(i);
    if (!final) return More();
    return i == 2 ? KeyOf(2, AltKey('o')) : Nothing(i);  // ESC O alone: Alt-O
  }
  auto last = static_cast<uint8_t>(bytes[i]);
  if (i == 2 && last < 0x20) return KeyOf(2, AltKey('o'));  // Alt-O, then the next key
  int modifiers = i > 2 ? ModifiersOf(Parameters(bytes.substr(2, i - 2)), 0) : 0;
  std::size_t length = i + 1;
  switch (last) {
    case 'a':
      return KeyOf(length, PadKey(scan::kUp, kCtrl));  // rxvt Ctrl-arrows
    case 'b':
      return KeyOf(length, PadKey(scan::kDown, kCtrl));
    case 'c':
      return KeyOf(length, PadKey(scan::kRight, kCtrl));
    case 'd':
      return KeyOf(length, PadKey(scan::kLeft, kCtrl));
    default: {
      Key key = LetterKey(last, modifiers);
      if (key == Key{}) key = KeypadKey(last);
      if (key == Key{} && (last < 0x40 || last > 0x7E)) return Nothing(i);
      return KeyOf(length, key);
    }
  }
}

// A UTF-8 character: the code page 437 byte that shows it, if there is one.
Decoded DecodeUtf8(std::string_view bytes, bool final) {
  const utf8::Decoded d = utf8::Decode(bytes);
  if (d.kind == utf8::Decoded::kIncomplete) return final ? Nothing(d.length) : More();
  if (d.kind == utf8::Decoded::kInvalid) return Nothing(d.length);
  int character = d.code >= 0x80 ? term::FromCodePoint(d.code) : -1;
  if (character < 0x80) return Nothing(d.length);
  return KeyOf(d.length, Key{static_cast<uint8_t>(character), 0});
}

// Alt with a key that has no character: the F keys have Alt forms, the cursor
// pad keys none ({0, 0}: the Esc before the sequence is then an Esc of its own).
Key WithAlt(Key key) {
  int s = key.scan;
  if (s >= scan::kF1 && s < scan::kF1 + 10) return FunctionKey(s - scan::kF1 + 1, kAlt);
  if (s >= scan::kShiftF1 && s < scan::kAltF1)
    return FunctionKey((s - scan::kShiftF1) % 10 + 1, kAlt);
  if (s >= scan::kAltF1 && s < scan::kAltF1 + 10) return key;
  return {};
}

}  // namespace

Key CharacterKey(uint8_t c) {
  switch (c) {
    case 0x00:
      return Key{0, 0x03};  // Ctrl-@ (Ctrl-2)
    case 0x08:
    case 0x7F:
      return Key{0x08, scan::kBackspace};
    case 0x09:
      return Key{0x09, scan::kTab};
    case 0x0D:
      return Key{0x0D, scan::kEnter};
    case 0x1B:
      return Key{0x1B, scan::kEsc};
    case 0x1C:
      return Key{0x1C, 0x2B};  // Ctrl-backslash
    case 0x1D:
      return Key{0x1D, 0x1B};  // Ctrl-]
    case 0x1E:
      return Key{0x1E, 0x07};  // Ctrl-6
    case 0x1F:
      return Key{0x1F, 0x0C};  // Ctrl-minus
    case 0xFF:
      return {};
    default:
      break;
  }
  if (c < 0x20) return Key{c, LetterScan(static_cast<uint8_t>(c | 0x40))};
  if (c < 0x7F) return Key{c, kPrintableScan[c - 0x20]};
  return Key{c, 0};
}

Key AltKey(uint8_t c) {
  if (IsLetter(c)) return Extended(LetterScan(c));
  if (c >= '1' && c <= '9') return Extended(static_cast<uint8_t>(scan::kAlt1 + (c - '1')));
  if (c == '0') return Extended(scan::kAlt1 + 9);
  if (c == '-') return Extended(scan::kAlt1 + 10);
  if (c == '=') return Extended(scan::kAlt1 + 11);
  return {};
}

Key FunctionKey(int number, int modifiers) {
  if (number < 1 || number > 10) return {};
  auto n = static_cast<uint8_t>(number - 1);
  if (modifiers & kAlt) return Extended(scan::kAltF1 + n);
  if (modifiers & kCtrl) return Extended(scan::kCtrlF1 + n);
  if (modifiers & kShift) return Extended(scan::kShiftF1 + n);
  return Extended(scan::kF1 + n);
}

Key PadKey(uint8_t plainScan, int modifiers) {
  if (modifiers & kCtrl) {
    switch (plainScan) {
      case scan::kLeft:
        return Extended(scan::kCtrlLeft);
      case scan::kRight:
        return Extended(scan::kCtrlRight);
      case scan::kHome:
        return Extended(scan::kCtrlHome);
      case scan::kEnd:
        return Extended(scan::kCtrlEnd);
      case scan::kPgUp:
        return Extended(scan::kCtrlPgUp);
      case scan::kPgDn:
        return Extended(scan::kCtrlPgDn);
      default:
        break;
    }
  }
  return Extended(plainScan);
}

// The bytes waiting move to the front only when fewer wait than were taken
// since they last moved: each byte moves at most once for a byte taken.
std::size_t KeyBytes::Room() const {
  std::size_t size = end_ - begin_;
  if (size > kCapacity / 2) return 0;
  return begin_ >= size ? kCapacity - size : kCapacity - end_;
}

void KeyBytes::Append(std::string_view bytes) {
  std::size_t count = std::min(bytes.size(), Room());
  if (end_ + count > kCapacity) {
    std::memmove(bytes_.data(), bytes_.data() + begin_, end_ - begin_);
    moved_ += end_ - begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  std::memcpy(bytes_.data() + end_, bytes.data(), count);
  end_ += count;
}

void KeyBytes::Consume(std::size_t count) {
  begin_ += std::min(count, end_ - begin_);
  if (begin_ == end_) begin_ = end_ = 0;
}

Decoded Decode(std::string_view bytes, bool final) {
  if (bytes.empty()) return Nothing(0);
  auto first = static_cast<uint8_t>(bytes[0]);
  if (first >= 0x80) return DecodeUtf8(bytes, final);
  if (first != kEscByte) return KeyOf(1, CharacterKey(first));
  if (bytes.size() == 1) return final ? KeyOf(1, CharacterKey(kEscByte)) : More();
  auto second = static_cast<uint8_t>(bytes[1]);
  if (second == kEscByte && bytes.size() >= 3 && (bytes[2] == '[' || bytes[2] == 'O')) {
    // rxvt gives Alt with a key of its own sequence as an Esc before the sequence;
    // where the BIOS has no Alt form of the key, the bytes are an Esc typed just
    // before the key (one read over a slow link) and both are delivered.
    Decoded inner = Decode(bytes.substr(1), final);
    if (inner.kind == Decoded::kMore) return inner;
    Key alt = inner.kind == Decoded::kKey && inner.key.character == 0 ? WithAlt(inner.key) : Key{};
    if (alt != Key{}) return KeyOf(inner.length + 1, alt);
  }
  if (second == '[') return DecodeCsi(bytes, final);
  if (second == 'O') return DecodeSs3(bytes, final);
  Key alt = AltKey(second);
  if (alt != Key{}) return KeyOf(2, alt);
  return KeyOf(1, CharacterKey(kEscByte));  // Esc, then the next byte on its own
}

}  // namespace plat::kbd
