// The message box: lines ended by "~" in a centred window in the zoom colours,
// up until Esc; the screen and the pop-up state are then as before.
#include <algorithm>
#include <vector>

#include "basic/basic.h"
#include "uilib/keys.h"
#include "uilib/screen.h"
#include "uilib/uilib.h"

namespace uilib {

namespace block = plat::block;
using rtm::Call;
using rtm::Rt;

void MessageBox(const Text& message) {
  if (message.empty()) return;
  const Int kept = Call(Rt().EnvPeekByte, block::kPopUpState.offset);
  Call(Rt().EnvPokeByte, block::kPopUpState.offset, block::kPopUpShown);
  Text saved(4000, ' ');
  Rt().SaveScreen(saved);

  // Only text followed by "~" is shown.
  std::vector<Text> lines;
  int widest = 30;
  for (std::size_t from = 0, end; (end = message.find('~', from)) != Text::npos; from = end + 1) {
    lines.push_back(message.substr(from, end - from));
    widest = std::max(widest, static_cast<int>(end - from) + 1);
  }
  const int n = static_cast<int>(lines.size());
  // A box taller or wider than the screen keeps its top-left corner on it and
  // is cut at the bottom or the right.
  const int top = std::max<int>(basic::RoundHalfEven(14 - (n + 5) / 2.0), 1);
  const int left = std::max<int>(basic::RoundHalfEven(39 - widest / 2.0), 1);
  Rt().ColourZoom();
  DrawWindow(-top, left, n, widest + 3, Text());
  ShowKeyHelp(top, left, "Esc=Continue");
  Rt().ColourZoom();
  for (int i = 0; i < n; ++i) {
    Text line = lines[static_cast<std::size_t>(i)];
    line.resize(static_cast<std::size_t>(widest), ' ');
    screen::Print(top + 1 + i, left + 2, line);
  }
  keys::Beep();
  while (!keys::Is(keys::Read(), keys::kEsc)) keys::Beep();
  Rt().RestoreScreen(saved);
  Call(Rt().EnvPokeByte, block::kPopUpState.offset, kept);
}

}  // namespace uilib
