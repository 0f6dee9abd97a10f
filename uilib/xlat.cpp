// Alt-letter and Alt-digit keys to their letter or digit.
#include "uilib/uilib.h"

namespace uilib {

namespace {

struct AltRow {
  int firstScan;
  const char* characters;  // in scan order
};

constexpr AltRow kAltRows[] = {
    {16, "QWERTYUIOP"},
    {30, "ASDFGHJKL"},
    {44, "ZXCVBNM"},
    {120, "1234567890"},
};

}  // namespace

void AltKeyToChar(Text& key, Int& found) {
  found = 0;
  if (key.size() != 2) return;
  int scan = static_cast<unsigned char>(key[1]);
  for (const AltRow& row : kAltRows) {
    int count = static_cast<int>(std::char_traits<char>::length(row.characters));
    if (scan >= row.firstScan && scan < row.firstScan + count) {
      key = Text(1, row.characters[scan - row.firstScan]);
      found = 1;
      return;
    }
  }
}

}  // namespace uilib
