// The standard screens: the header box, the status line of row 25, the error
// screen and the record-manager error screen; the two beeps; the date texts.
#pragma once

#include <cstddef>

#include "runtime/rtm_table.h"

namespace rtm {

void WarningBeep();
void ErrorBeep();
void ShowStatusLine(Real& mode, Text& message);
void ShowStatusCentred(const Text& message);
void ShowStatusWait(const Text& message);
void DrawBox(Real row, Real column, Real width, Real height);
void DrawScreenHeader(const Text& title);
void ShowLabelValue(Int row, const Text& label, const Text& value);
void ErrorScreen(Real error, Real line, const Text& fileName, const Text& title, const Text& key1,
                 const Text& key2, Text& keyOut);
void RecordErrorScreen(Real fileNumber, Int opcode, Int keyNumber, const Text& key,
                       const Text& fileName, const Text& title, Text& message, Int status,
                       const Text& exitKey);
void ZeroFillDigits(Text& text);
void FormatLongDate(const Text& date, Text& result);
void MonthName(Int month, Text& result);

// The column at which a text of that length stands centred on the screen
// (never left of column 1).
int CentreColumn(std::size_t length);

}  // namespace rtm
