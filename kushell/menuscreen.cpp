// The menu screen: the current group's box in front of its parents' boxes, the
// selection bar and the keys of the menu.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/dos.h"
#include "platform/process.h"
#include "kushell/kushell.h"

namespace kushell {
namespace {

constexpr char kTopLeft = '\xC9', kHorizontal = '\xCD', kTopRight = '\xBB', kVertical = '\xBA',
               kLeftTee = '\xCC', kRightTee = '\xB9', kBottomLeft = '\xC8', kBottomRight = '\xBC',
               kShadow = '\xDB', kMarkLeft = '\x10', kMarkRight = '\x11';
constexpr int kBoxInner = 31;
// Pressed this many times in a row, the key opens an operating-system shell.
const unsigned char kShellKey = fk::FunctionKey(9);
constexpr int kShellPresses = 4;

int Len(const Text& text) {
  return static_cast<int>(text.size());
}

int ItemRow(Shell& s, int g, int i) {
  return s.Group(g).groupTopRow + i - 1;
}

// l blanks + text + the blanks up to width; none when the text is longer.
Text Centred(const Text& text, int width, int before) {
  int after = std::max(0, width - before - Len(text));
  return Text(static_cast<std::size_t>(before), ' ') + text + Text(after, ' ');
}

void Highlight(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  // A group whose items are all hidden has no bar: its row is the box's edge.
  if (s.Group(s.group).itemCount == 0) return;
  const Text& text = s.Current().itemText;
  const int l = frame::CentreOffset(text, s.itemWidth);
  const int row = ItemRow(s, s.group, s.item);
  f.UseFlashColours();
  Call(Rt().PrintAt, row, s.leftColumn, Text(1, kMarkLeft));
  f.UseHighColours();
  f.FramePrintText(Centred(text, s.itemWidth, l));
  f.UseFlashColours();
  f.FramePrintText(Text(1, kMarkRight));
}

void PlainLine(Shell& s, int i) {
  s.frame.UseReverseColours();
  Call(Rt().PrintAt, ItemRow(s, s.group, i), s.leftColumn,
       CentredLine(s.Item(s.group, i).itemText, s.itemWidth));
}

void MoveTo(Shell& s, int i) {
  PlainLine(s, s.item);
  s.item = i;
  Highlight(s);
}

// The next item after the current one whose text begins with letter, wrapping;
// 0 when none does.
int FindInitial(Shell& s, char letter) {
  const int count = s.Group(s.group).itemCount;
  for (int k = 1; k <= count; ++k) {
    int i = (s.item + k - 1) % count + 1;
    const Text& text = s.Item(s.group, i).itemText;
    if (!text.empty() && text[0] == letter) return i;
  }
  return 0;
}

void DrawBox(Shell& s, int g, int depth) {
  frame::ProgramFrame& f = s.frame;
  const menufile::MenuGroup& group = s.Group(g);
  const int top = std::max(group.groupTopRow - 2 * depth + 2, 9);
  const int left = std::max(s.leftColumn - 2 - 12 * (depth - 1), 1);
  const Text rule(kBoxInner, kHorizontal), side(1, kVertical), shadow(1, kShadow);
  f.UseReverseColours();
  Call(Rt().PrintAt, top - 3, left + 1, kTopLeft + rule + kTopRight);
  Call(Rt().PrintAt, top - 2, left,
       shadow + side + CentredLine(group.groupTitle, s.itemWidth) + side);
  Call(Rt().PrintAt, top - 1, left, shadow + kLeftTee + rule + kRightTee);
  for (int r = 1; r <= group.itemCount; ++r)
    Call(Rt().PrintAt, top + r - 1, left,
         shadow + side + CentredLine(s.Item(g, r).itemText, s.itemWidth) + side);
  Call(Rt().PrintAt, top + group.itemCount, left, shadow + kBottomLeft + rule + kBottomRight);
  Call(Rt().PrintAt, top + group.itemCount + 1, left, Text(30, kShadow));
}

void ShowOptionDisabled(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  Rt().DrawScreenHeader(s.Current().itemText);
  f.UseNormalColours();
  Call(Rt().PrintAt, 13, 1, "");
  f.PrintCentred("This Option is currently disabled.", 80);
  f.FrameShowStatusLine(0, kEscHelp);
  f.WaitForKey({fk::Key(fk::kEsc)});
}

[[noreturn]] void StartMacroProgram(Shell& s, const Text& command) {
  s.frame.FrameShowStatusLine(1, "");
  PrepareLeave(s);
  frame::RequestLaunch(command, kReturnHere, 100);
  s.frame.EndWithRequest();
}

// The user's login shell: SHELL, else the one of the password file, else sh.
Text LoginShell() {
  if (const char* shell = std::getenv("SHELL"); shell && *shell) return shell;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_shell && *entry->pw_shell)
    return entry->pw_shell;
  return "/bin/sh";
}

// The environment of the operating-system shell: the host's essentials, not
// the session's (whose PATH names DOS directories).
std::vector<Text> HostEnvironment(const Text& shell) {
  std::vector<Text> env = {"PATH=/usr/local/bin:/usr/bin:/bin", "SHELL=" + shell};
  const passwd* entry = getpwuid(getuid());
  if (const char* home = std::getenv("HOME"))
    env.push_back(Text("HOME=") + home);
  else if (entry && entry->pw_dir)
    env.push_back(Text("HOME=") + entry->pw_dir);
  if (entry && entry->pw_name) {
    env.push_back(Text("USER=") + entry->pw_name);
    env.push_back(Text("LOGNAME=") + entry->pw_name);
  }
  for (const char* name : {"TERM", "COLORTERM", "LANG", "LC_ALL"})
    if (const char* value = std::getenv(name)) env.push_back(Text(name) + "=" + value);
  return env;
}

// Runs the login shell with the terminal handed over; no command line is
// given to it.
void OpenOperatingSystemShell(Shell& s) {
  s.frame.UseNormalColours();
  Rt().ClearTextScreen();
  const Text shell = LoginShell();
  Text directory;
  plat::dos::ToHost(Text(1, plat::dos::CurrentDrive()) + ":" + plat::dos::CurrentDirectory(),
                    directory);
  // The shell begins at the top of the cleared screen.
  Call(Rt().CursorOn, 1, 1);
  plat::RunHostShell(shell, HostEnvironment(shell), directory);
  Rt().CursorOff();
}

// Loop top: the group and item made valid, the screen drawn, the help context.
void LoopTop(Shell& s) {
  if (s.group < 1 || s.group > s.menu.groupCount) s.group = 1;
  s.item = s.savedItem;
  if (s.item < 1 || s.item > s.Group(s.group).itemCount) s.item = 1;
  DrawMenuScreen(s);
  frame::SetScreenTitle(s.Group(s.group).groupTitle);
  s.frame.common.contextNumber = s.Group(s.group).groupWord5;
}

void OpenSubMenu(Shell& s, int n) {
  if (n >= 1 && n <= menufile::kMaxGroups && s.subMenuAccess[n] == "N")
    s.frame.ShowAccessDenied();
  else
    s.group = n;
  s.savedItem = 1;
}

void Choose(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  menufile::MenuItem& item = s.Current();
  if (std::optional<int> n = menufile::SubMenuOf(item.itemCommand)) {
    OpenSubMenu(s, *n);
    return;
  }
  f.UseFlashColours();
  Call(Rt().PrintAt, ItemRow(s, s.group, s.item), s.leftColumn,
       kMarkLeft +
           Centred(item.itemText, s.itemWidth, frame::CentreOffset(item.itemText, s.itemWidth)) +
           kMarkRight);
  f.UseNormalColours();
  frame::SetScreenTitle(item.itemText);
  env::PokeByte(block::kLaunchParameter, item.itemNumber & 0xFF);
  env::PokeByte(block::kMenuGroup, s.group);
  env::PokeByte(block::kMenuItem, s.item);
  s.savedItem = s.item;
  if (!item.itemCommand.empty() && item.itemCommand[0] == '^') {
    // The menu is drawn again: the notice has covered it.
    ShowOptionDisabled(s);
    return;
  }
  RunSelection(s);
}

// What the menu does after a key: draw the bar again, wait for the next key,
// or begin again at the loop's top (the screen drawn anew).
enum class After { kBar, kWait, kTop };

After Up(Shell& s) {
  MoveTo(s, s.item == 1 ? s.Group(s.group).itemCount : s.item - 1);
  return After::kBar;
}
After Down(Shell& s) {
  MoveTo(s, s.item == s.Group(s.group).itemCount ? 1 : s.item + 1);
  return After::kBar;
}
After First(Shell& s) {
  MoveTo(s, 1);
  return After::kBar;
}
After Last(Shell& s) {
  MoveTo(s, s.Group(s.group).itemCount);
  return After::kBar;
}
After Enter(Shell& s) {
  Choose(s);
  return After::kTop;
}
After Back(Shell& s) {
  const menufile::MenuGroup& group = s.Group(s.group);
  // The position is the parent's also when the menu is left.
  s.item = s.savedItem = group.parentItem;
  s.group = group.parentGroup;
  if (s.group == 0) LeaveToStartProgram(s);
  return After::kTop;
}
After TopMenu(Shell& s) {
  if (s.group == 1 && s.item == 1) return After::kWait;
  s.group = 1;
  s.savedItem = 1;
  return After::kTop;
}
After ToOperatingSystem(Shell& s) {
  ReturnToOperatingSystem(s);
}
After Player(Shell& s) {
  StartMacroProgram(s, "KUPLAY/T /P");
}
After Recorder(Shell& s) {
  StartMacroProgram(s, "KURECORD/T /P");
}
After Colours(Shell& s) {
  StartMacroProgram(s, "KUPAINT");
}

// The menu's keys: a key that needs an item waits in a group whose items are
// all hidden.
struct MenuKey {
  unsigned char code;
  bool needsItem;
  After (*action)(Shell&);
};
constexpr MenuKey kMenuKeys[] = {
    {fk::kUp, true, Up},
    {fk::kDown, true, Down},
    {fk::kHome, true, First},
    {fk::kEnd, true, Last},
    {fk::kEnter, true, Enter},
    {fk::kEsc, false, Back},
    {fk::kCtrlPgUp, false, TopMenu},
    {fk::kCtrlHome, false, ToOperatingSystem},
    {fk::kAltP, false, Player},
    {fk::kAltR, false, Recorder},
    {fk::kAltC, false, Colours},
};

// A key of the table, else a typed letter: the bar to the next item it begins.
After MenuKeyPressed(Shell& s, const Text& key) {
  const unsigned char code = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
  const bool noItem = s.Group(s.group).itemCount == 0;
  for (const MenuKey& k : kMenuKeys)
    if (k.code == code) return noItem && k.needsItem ? After::kWait : k.action(s);
  if (noItem || key.size() != 1) return After::kWait;
  const char letter = static_cast<char>(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
  const int found = FindInitial(s, letter);
  if (found == 0) return After::kWait;
  MoveTo(s, found);
  return After::kBar;
}

}  // namespace

Text CentredLine(const Text& text, int width) {
  const int l = frame::CentreOffset(text, width);
  return Centred(text, width + 2, l + 1);
}

void DrawMenuScreen(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  Rt().DrawScreenHeader(s.headerTitle);
  f.UseNormalColours();
  Call(Rt().PrintAt, 3, 5, s.versionText);
  std::vector<int> chain;
  for (int g = s.group;
       g >= 1 && g <= s.menu.groupCount && static_cast<int>(chain.size()) <= s.menu.groupCount;
       g = s.Group(g).parentGroup)
    chain.push_back(g);
  for (int depth = static_cast<int>(chain.size()); depth >= 1; --depth)
    DrawBox(s, chain[depth - 1], depth);
  f.UseReverseColours();
  Call(Rt().PrintAt, 25, frame::CentreOffset(s.companyLine, 80) + 1, s.companyLine);
}

void MenuLoop(Shell& s) {
  for (;;) {
    LoopTop(s);
    bool top = false;
    while (!top) {
      Highlight(s);
      for (bool wait = true; wait;) {
        wait = false;
        const Text key = s.frame.FrameGetFieldKey();
        if (key == Text(1, static_cast<char>(kShellKey))) {
          if (++s.shellKeyPresses >= kShellPresses) {
            OpenOperatingSystemShell(s);
            s.savedItem = s.item;
            top = true;
          } else {
            wait = true;
          }
          continue;
        }
        s.shellKeyPresses = 0;
        const After after = MenuKeyPressed(s, key);
        wait = after == After::kWait;
        top = after == After::kTop;
      }
    }
  }
}

}  // namespace kushell
