// The window and field-entry library: framed windows with key help, bounce
// menus and small menus, the field editor, list fields, the message box, number
// formatting, extra exit keys, Alt-key translation and the system id. Linked
// into the programs that use it; it reaches the screen, the keyboard and the
// environment block only through the run-time module's table.
//
// Coordinates are 1-based (rows 1-25, columns 1-80). Results are written into
// the variables the caller passes, as the programs' routines always did. Every
// write is kept on the 80 x 25 screen: what would lie outside it is cut.
#pragma once

#include <string>
#include <vector>

#include "runtime/rtm.h"

namespace uilib {

using rtm::Int;
using rtm::Text;

// A two-dimensional text array as the programs dimension it: indexes 0 to
// columns in the first dimension and 0 to rows in the second.
class TextArray {
 public:
  TextArray(int columns, int rows);
  Text& At(int column, int index);
  const Text& At(int column, int index) const;
  int Columns() const { return columns_; }
  int UpperBound() const { return rows_; }  // of the second dimension

 private:
  int columns_, rows_;
  std::vector<Text> cells_;
};

// --- framed windows and key help -------------------------------------------------
// A framed window at (|row|, |col|), width columns wide with rows blank inside
// lines. A negative col gives the title a centred bar of its own; with a
// positive col the title sits in the top border, and a title or a negative row
// adds a footer line for key help. The shadow takes the shadow attribute.
void DrawWindow(int row, int col, int rows, int width, const Text& title);
// Key help on the last inside line of the window whose top-left corner is at
// (row, col), or centred on row 25 for (25, 1).
void ShowKeyHelp(int row, int col, const Text& text);
// The display form of key-help text: "|" separates, "~U" and the like are arrows.
void ExpandKeyText(const Text& text, Text& out);
// The foreground and background colours of a screen cell (the blink bit stays in
// the background as 8).
void GetCellColours(int row, int col, Int& fg, Int& bg);
// Prints text at (row, col) in the current colour and moves the caller's row on.
void PrintRow(Int& row, int col, const Text& text);

// --- bounce menu and small menu ---------------------------------------------------
// The 12-character position a caller keeps between calls of a bounce menu; "!"
// keeps none.
constexpr const char* kNoState = "!";

// A pop-up pick list over list(column, 1..). result: the item chosen with
// Enter, 0 for Esc, -(100 + n) for exit key n. |style| 98 draws in the zoom
// colours; a negative style leaves saving the screen to the caller.
void BounceMenu(int row, int col, int maxRows, int style, const Text& header, const TextArray& list,
                int column, int context, Text& state, const Text& initial, Int& result);
// A bounce menu over the comma-separated choices (at most 8).
void SmallMenu(int row, int col, int style, const Text& header, const Text& choices, int context,
               const Text& initial, Int& result);
// Paints a bounce menu from its state without taking keys; n is not used.
void RedrawBounceMenu(int row, int col, int n, const Text& header, const TextArray& list,
                      int column, const Text& state);

// --- exit keys, Alt keys and the system id ---------------------------------------
// Extra keys that end menus and fields. An empty key clears the list.
void AddExitKey(const Text& key);
void DropExitKeys(int n);
// n := the slot of the key, 0 when it is none.
void ExitKeyIndex(const Text& key, Int& n);
// An Alt-letter or Alt-digit key becomes its letter or digit (found 1).
void AltKeyToChar(Text& key, Int& found);
// The two-letter system id of the environment block ("UT" when none is set).
void GetSystemId(Text& id);
void SetSystemId(const Text& id);

// --- field editor -----------------------------------------------------------------
// Field results.
constexpr int kAccepted = 255, kEscaped = 1, kUpOrLeft = 2, kDownOrRight = 3;
constexpr int kFunctionKeyBase = 10;  // F2-F10 give 12-20
constexpr int kExitKeyBase = 100;     // exit key n gives 100 + n
// Field types whose value is digits, zero-filled when the field is left; an
// empty kDigitsZero field becomes zeros.
constexpr int kDigitsZero = 7, kDigits = 8;
// Modes.
constexpr const char* kModePlain = "!";   // F2-F10 are not special
constexpr const char* kModeFinish = "@";  // F2-F10 finish the field
constexpr const char* kModeKeep = "";     // F2-F10 leave the field open
constexpr const char* kModeResume = "+";  // continue a field left open

// Edits a field of |length| characters shown in width columns at (row, col).
// A negative length ends the field when its last position is typed.
void EditField(int row, int col, int width, int length, int type, const Text& initial, Text& value,
               Int& usedLen, int context, Int& result, Text& mode, const Text& placeholder);
// The number the characters "-", "." and digits of a text form.
void ParseNumber(const Text& text, double& value);
void StepUp(Int& n, int ceiling);
void StepDown(Int& n, int floor);
// The value's characters put into the "#" places of a template.
void ApplyTemplate(const Text& value, const Text& pattern, const Text& option, Text& out);
// A calculator-style editor of a number shown through a mask.
void EditNumber(int row, int col, const Text& mask, double value, double& newValue, Int& result,
                int context);

// --- list field -------------------------------------------------------------------
// A one-line field that takes one of the choices (1, 1..) of the array.
void ListField(int row, int col, int width, int listRow, int listCol, int listRows, int style,
               const Text& title, const Text& current, const TextArray& choices, int context,
               Text& out, Int& index, Int& result);
// The same with the choices separated by "," (at most 8).
void ListFieldFromString(int row, int col, int width, int listRow, int listCol, int listRows,
                         int style, const Text& title, const Text& current, const Text& choices,
                         int context, Text& out, Int& index, Int& result);
// same := -1 when the first characters of a and b match regardless of case.
void SameInitial(const Text& a, const Text& b, Int& same);

// --- message box ------------------------------------------------------------------
// Shows the lines of message (each ended by "~") in a centred box until Esc.
void MessageBox(const Text& message);

// --- number formatting ------------------------------------------------------------
// value through the picture mask ("#" digit places, one ".", literals); the mask
// itself when the value does not fit.
void FormatNumber(double value, const Text& mask, Text& out);
int MaskDecimals(const Text& mask);
void ApplyNumberMask(const Text& intDigits, const Text& fracDigits, const Text& mask, Text& out);
// The value as plain decimal text, at most 5 decimals, never an exponent.
Text NumberToText(double value);

}  // namespace uilib
