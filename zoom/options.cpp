// The options of a look-up: items of one letter, each but "D" followed by one
// byte holding the value's length and the value.
#include <algorithm>

#include "basic/basic.h"
#include "uilib/uilib.h"
#include "zoom/lookup_parts.h"

namespace zoom::lookup {
namespace {

constexpr const char* kRestrictMark = "@RESTRICT";
constexpr const char* kIllegalOption = "Illegal option passed to Zoom.~";

}  // namespace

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
  for (std::size_t at = 0; (at = basic::UCase(title).find(mark, at)) != Text::npos;
       at += restriction.size())
    title.replace(at, mark.size(), restriction);
  return title;
}

}  // namespace zoom::lookup
