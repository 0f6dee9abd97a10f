/*
 * Paints the module's standard screens from small helpers and waits for the user's answer on the
 * error screens. DrawScreenHeader clears the display and lays out the box; the error routines then
 * add their lines, a row 25 footer and a beep, and loop in AwaitKey. Printing uses whichever
 * colour was set last, so the colour calls and the prints that follow them must stay in order.
 * Results go back through reference parameters, some of which also carry input.
 */
#include "runtime/screens.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "basic/basic.h"
#include "platform/block_layout.h"
#include "platform/clock.h"
#include "runtime/colours.h"
#include "runtime/console.h"
#include "runtime/envblock.h"
#include "runtime/keys.h"
#include "runtime/macros.h"
#include "runtime/statustext.h"
#include "runtime/texthelp.h"

namespace rtm {
namespace {

constexpr char kHorizontal = '\xC4';
constexpr unsigned char kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188,
                        kDoubleHorizontal = 205, kDoubleVertical = 186;

void PrintCentred(Int row, const Text& text) {
  PrintAt(row, static_cast<Int>(CentreColumn(text.size())), text);
}

// The fields name places in the environment block, so pitch and length are read anew for each
// tone.
void Beep(const plat::block::Field& frequency, const plat::block::Field& duration) {
  Tone(EnvPeekWord(frequency.offset), EnvPeekWord(duration.offset));
}

using basic::Val;

// Reads keys until one of the wanted ones comes; with none wanted, any key ends.
void AwaitKey(const Text& first, const Text& second, Text& keyOut) {
  keyOut.clear();
  Text key;
  do {
    GetKey(key);
  } while (!(first.empty() && second.empty()) && key != first && key != second);
  keyOut = key;
}

// Mode 0 picks the centred, reverse branch of ShowStatusLine. The locals are needed because that
// routine writes to its arguments.
void FinishErrorScreen(const Text& help) {
  Real mode = 0;
  Text message = help;
  ShowStatusLine(mode, message);
}

}  // namespace

// Integer halving: 15 characters give 65 / 2 = 32. Lengths 79 and 80 give 0, which is raised to 1.
int CentreColumn(std::size_t length) {
  int column = std::abs(80 - static_cast<int>(length)) / 2;
  return column < 1 ? 1 : column;
}

void WarningBeep() {
  Beep(plat::block::kWarningFrequency, plat::block::kWarningDuration);
}

// Both tones share one duration. Unlike WarningBeep, this also throws away waiting keys, so input
// typed before the error cannot answer what comes next.
void ErrorBeep() {
  Beep(plat::block::kErrorFirst, plat::block::kErrorDuration);
  Beep(plat::block::kErrorSecond, plat::block::kErrorDuration);
  FlushKeys();
}

// Modes 1 and 2 overwrite the caller's message with a fixed word; any other mode shows the message
// as given.
void ShowStatusLine(Real& mode, Text& message) {
  long which = basic::RoundHalfAway(mode);
  ColourHigh();
  PrintAt(24, 1, Text(79, kHorizontal));
  // Column 0 means that no fixed word was chosen. Both words end in column 79: 76 + 4 - 1 and 72 +
  // 8 - 1.
  int column = 0;
  if (which == 1) {
    message = "WAIT";
    column = 76;
  } else if (which == 2) {
    message = "PRINTING";
    column = 72;
  }
  if (column != 0) {
    ColourHigh();
    PrintAt(25, 1, Text(79, ' '));
    ColourFlashInverse();
    PrintAt(25, column, message);
  } else {
    ColourReverse();
    PrintAt(25, 1, Text(79, ' '));
    PrintCentred(25, message);
  }
  // Reset in the caller's variable, so that reusing it shows a plain message unless a mode is set
  // again.
  mode = 0;
}

void ShowStatusCentred(const Text& message) {
  ColourReverse();
  Text line(80, ' ');
  Text shown = message.substr(0, 80);
  // The cut to 80 above keeps this unsigned subtraction from wrapping. Four characters go to
  // offset 38, which is column 39, one further right than CentreColumn would place them.
  line.replace((80 - shown.size()) / 2, shown.size(), shown);
  PrintAt(25, 1, line);
}

void ShowStatusWait(const Text& message) {
  ColourNormal();
  PrintAt(25, 1, Text(80, ' '));
  ColourReverse();
  PrintAt(25, 1, message);
  ColourFlashInverse();
  // WAIT fills columns 77 to 80 and is printed last, so it covers the tail of a message longer
  // than 76.
  PrintAt(25, 77, "WAIT");
}

// Halves round to the even number here, so 2.5 becomes 2. Only the border is printed; whatever
// stands inside the box stays.
void DrawBox(Real row, Real column, Real width, Real height) {
  long top = basic::RoundHalfEven(row), left = basic::RoundHalfEven(column);
  long w = basic::RoundHalfEven(width), h = basic::RoundHalfEven(height);
  // Without the test, a width below 2 would turn into a huge unsigned length.
  Text inner(static_cast<std::size_t>(w > 2 ? w - 2 : 0), static_cast<char>(kDoubleHorizontal));
  PrintAt(top, left, static_cast<char>(kTopLeft) + inner + static_cast<char>(kTopRight));
  PrintAt(top + h - 1, left,
          static_cast<char>(kBottomLeft) + inner + static_cast<char>(kBottomRight));
  const Text side(1, static_cast<char>(kDoubleVertical));
  for (long r = top + 1; r < top + h - 1; ++r) {
    PrintAt(r, left, side);
    PrintAt(r, left + w - 1, side);
  }
}

void DrawScreenHeader(const Text& title) {
  // The colour must be set before clearing, because the cleared cells take it.
  ColourNormal();
  ClearTextScreen();
  ColourReverse();
  DrawBox(1, 1, 79, 4);
  // DrawBox leaves the inside alone, so rows 2 and 3 are filled here to carry the reverse colour
  // between the borders.
  PrintAt(2, 2, Text(77, ' '));
  PrintAt(3, 2, Text(77, ' '));
  PrintCentred(2, title);
  plat::clock::DateTime now = plat::clock::Now();
  char today[16];
  // FormatLongDate cuts this text by position: month at 0, day at 3, year at 6.
  std::snprintf(today, sizeof today, "%02d-%02d-%04d", now.month, now.day, now.year);
  Text longDate;
  FormatLongDate(today, longDate);
  PrintCentred(3, longDate);
  Text user;
  GetUserNameAlias(user);
  if (user.find('.') != Text::npos) {
    // "MARY.003" yields "003" and so 3. Str supplies the blank before the number, and the label
    // overwrites part of the box's bottom border.
    long group = Val(user.size() > 3 ? user.substr(user.size() - 3) : user);
    PrintCentred(4, " Screen Group" + basic::Str(group) + " ");
  }
}

void ShowLabelValue(Int row, const Text& label, const Text& value) {
  ColourReverse();
  PrintAt(row, 25, label);
  ColourNormal();
  // The value is printed from where the label left the cursor.
  PrintText(value, 1);
}

void ErrorScreen(Real error, Real line, const Text& fileName, const Text& title, const Text& key1,
                 const Text& key2, Text& keyOut) {
  long number = basic::RoundHalfAway(error);
  // Str puts a blank before a number that is not negative, which is why no blank follows "Error"
  // or "line".
  Text message = "Error" + basic::Str(error) + " in line" + basic::Str(line);
  if (number == 24 || number == 25 || number == 27) message = "Printer not ready";
  if (number == 61) message = "Disk full";
  if (number == 67) message = "Missing/Invalid CONFIG.SYS";
  if (number == 68) message = "Device unavailable";
  DrawScreenHeader(title);
  ColourNormal();
  PrintCentred(13, message);
  Text second;
  // Both bounds are exclusive: 401 qualifies, 400 and 500 do not.
  if ((number == 52 || number == 64) && line > 400 && line < 500)
    second = "Invalid File Name - " + fileName;
  else if (number == 53)
    second = "File not found";
  if (!second.empty()) PrintCentred(15, second);
  FinishErrorScreen("<Enter>=Retry,   <Esc>=Return to Menu");
  // The recording must end before AwaitKey reads, or the answer would be saved in the macro.
  MacroStop();
  FlushKeys();
  WarningBeep();
  CursorOff();
  AwaitKey(key1, key2, keyOut);
}

void RecordErrorScreen(Real fileNumber, Int opcode, Int keyNumber, const Text& key,
                       const Text& fileName, const Text& title, Text& message, Int status,
                       const Text& exitKey) {
  // The text looked up for an empty message also goes back to the caller.
  if (message.empty()) message = ReadStatusMessage(status);
  DrawScreenHeader(title);
  const struct {
    Int row;
    const char* label;
    Text value;
  } kLines[] = {
      {10, "ERROR   =", " " + message},
      {12, "STAT%   =", basic::Str(status)},
      {13, "OPCODE% =", basic::Str(opcode)},
      {14, "KYNUM%  =", basic::Str(keyNumber)},
      {15, "KY$     =", " " + key},
      {16, "FILE$   =", " " + fileName},
      {17, "FS      =", basic::Str(fileNumber)},
  };
  // Labels are 9 characters from column 25, so a cut value keeps 80 - 25 + 1 - 9 = 47 characters.
  // Row 10 is not cut, since row 11 has no entry.
  for (std::size_t i = 0; i < std::size(kLines); ++i) {
    const Int row = kLines[i].row;
    const Text label = kLines[i].label;
    Text value = kLines[i].value;
    // A long value goes on at the start of the next row, as the console writes it;
    // only where that row holds a line of its own does it stop at the row's end.
    if (i + 1 < std::size(kLines) && kLines[i + 1].row == row + 1)
      value = value.substr(0, 80 - 25 + 1 - label.size());
    ShowLabelValue(row, label, value);
  }
  FinishErrorScreen("<Esc>=Return to Menu");
  FlushKeys();
  WarningBeep();
  CursorOff();
  Text ignored;
  AwaitKey(exitKey, exitKey, ignored);
}

// Blanks anywhere count as missing digits and return as leading zeros: " 12 " becomes "0012". Any
// other character leaves the text untouched, since it is assigned only at the end.
void ZeroFillDigits(Text& text) {
  Text digits;
  for (char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return;
    digits += c;
  }
  if (digits.size() < text.size()) digits.insert(0, text.size() - digits.size(), '0');
  text = digits;
}

void FormatLongDate(const Text& date, Text& result) {
  // The size tests keep substr from throwing on a short date, which then gets day 0 or no year.
  // Going through a number drops the leading zero of "05".
  long day = date.size() > 3 ? Val(date.substr(3, 2)) : 0;
  Text name;
  MonthName(static_cast<Int>(Val(date.substr(0, 2))), name);
  result = name + " " + std::to_string(day) + ", " + (date.size() > 6 ? date.substr(6) : Text());
}

void MonthName(Int month, Text& result) {
  static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
  result = month >= 1 && month <= 12 ? kMonths[month - 1] : "**ERROR**";
}

}  // namespace rtm
