// The site's own commands: a plain text file read into one more group, opened
// from a new last item of group 1.
#include <algorithm>

#include "platform/dos.h"
#include "kushell/kushell.h"

namespace kushell {
namespace {

constexpr int kMostPairs = 15;
constexpr int kTextMenuNumber = 600;

// The file in the user's directory, else under the suite's root.
bool OpenTextMenu(Shell& s, plat::dos::SequentialInput& in) {
  frame::ProgramFrame& f = s.frame;
  const Text name = Text(kPrefix) + "MENU.";
  f.request.slot = 15;
  f.Slot().fileName = name;
  f.BuildSlotPath();
  const Text first = f.Slot().directory + "\\" + name;
  f.CloseDataFile();
  return in.Open(first) == plat::dos::kOk ||
         in.Open(f.common.rootDirectory + "\\" + name) == plat::dos::kOk;
}

Text Trimmed(Shell& s, const Text& text, std::size_t most = Text::npos) {
  return s.frame.FrameTrimRight(text).substr(0, most);
}

void Refuse(Shell& s, const Text& why) {
  s.menu.messages.push_back(Text(kPrefix) + "MENU.: " + why + "; its commands are left out");
}

}  // namespace

void LoadTextMenuGroup(Shell& s) {
  plat::dos::SequentialInput in;
  if (!OpenTextMenu(s, in)) return;
  Text title;
  if (!in.ReadItem(title)) return;
  title = Trimmed(s, title);
  std::vector<menufile::MenuItem> items;
  int attempts = 0;
  bool single = false;
  Text singleCommand;
  while (attempts < kMostPairs) {
    ++attempts;
    Text text, command;
    if (!in.ReadItem(text)) break;
    if (!in.ReadItem(command)) {
      if (items.empty()) {
        single = true;
        singleCommand = Trimmed(s, text);
      }
      break;
    }
    menufile::MenuItem item;
    item.itemText = Trimmed(s, text, kItemWidth);
    item.itemCommand = Trimmed(s, command);
    item.itemNumber = kTextMenuNumber;
    items.push_back(item);
  }
  // Fifteen whole pairs: the last one is not kept.
  if (attempts == kMostPairs && static_cast<int>(items.size()) == kMostPairs) items.pop_back();
  if (title.empty() || (items.empty() && !single)) return;
  menufile::MenuGroup& home = s.Group(1);
  if (s.menu.groupCount < 1) s.menu.groupCount = 1;
  if (home.itemCount >= menufile::kMaxItems) return Refuse(s, "group 1 holds 15 items already");
  const int helpBefore = home.itemCount >= 1 ? s.Item(1, home.itemCount).itemWord3 : 0;
  menufile::MenuItem opener;
  opener.itemText = title.substr(0, kItemWidth);
  opener.itemNumber = kTextMenuNumber;
  opener.itemWord3 = helpBefore + 2;
  if (single) {
    opener.itemCommand = singleCommand;
    s.Item(1, ++home.itemCount) = opener;
    return;
  }
  const int t = s.menu.groupCount + 1;
  if (t > menufile::kMaxGroups) return Refuse(s, "the menu holds 15 groups already");
  opener.itemCommand = "*" + std::to_string(t);
  s.Item(1, ++home.itemCount) = opener;
  const int helpGroup = s.Group(t - 1).groupWord5 + 2;
  const int helpItems = s.Item(1, 1).itemWord3;
  s.menu.groupCount = t;
  menufile::MenuGroup& group = s.Group(t);
  group = {};
  group.groupTitle = "\xC4 " + title.substr(0, 25) + " \xC4";
  group.itemCount = static_cast<int>(items.size());
  group.parentGroup = 1;
  group.parentItem = home.itemCount;
  group.groupTopRow = std::max(15 - attempts / 2, 9);
  group.groupWord5 = helpGroup;
  for (int k = 1; k <= group.itemCount; ++k) {
    s.Item(t, k) = items[static_cast<std::size_t>(k - 1)];
    s.Item(t, k).itemWord3 = helpItems;
  }
}

}  // namespace kushell
