// KUGUARD: the security password of a user's security file UTSEC. and the
// editor of the security levels of one application's menu.
#pragma once

#include <array>
#include <string>

#include "frame/frame.h"
#include "platform/recman/status.h"

namespace kuguard {

using frame::Int;
using frame::Text;
using rtm::Call;
using rtm::Rt;
namespace fk = rtm::fieldkey;
namespace op = plat::recman::op;
namespace st = plat::recman::status;

constexpr const char* kSecurityFile = "UTSEC.";
constexpr int kPasswordChange = 99;  // the launch parameter of the password change
constexpr int kLastApplication = 13;
constexpr int kPasswordLength = 10;
// What the record error screen shows of a set-owner request's key: the password.
inline const Text kMaskedOwner(kPasswordLength, '\xFE');
// The owner name's access mode: the file may be read without it, changes need it.
constexpr Int kOwnerAccessMode = 3;

// The editor's tables: groups and items are counted from 1.
constexpr int kMaxGroups = 25, kMaxItems = 25;
constexpr int kTextWidth = 29;                         // W
constexpr int kBarColumn = (80 - kTextWidth) / 2 + 1;  // L

struct LevelItem {
  Text itemText, itemCommand;
  int itemNumber = 0;
  Text level = "AW";  // program access "A"/"N", then maintenance access "W"/"R"
};

struct LevelGroup {
  Text groupTitle;
  int itemCount = 0;
  int parentGroup = 0, parentItem = 0;  // 0: the top group
  int topRow = 0;                       // of the box
  int helpContext = 0;
  std::array<LevelItem, kMaxItems + 1> items{};
};

struct Guard {
  Guard() : f("SECURITY", Policy(*this)) {}
  // The program's exceptions to the frame: the statuses its dialogue takes,
  // the owner name masked on the error screen, and what the exit does first.
  static frame::FramePolicy Policy(Guard& g);
  frame::ProgramFrame f;
  int launchParameter = 0;
  Text user;   // the user whose security file is open
  Text title;  // of the screen header
  // The menu being edited.
  Text menuTitle;
  int groupCount = 0;
  int menuNumber = 0;
  std::array<LevelGroup, kMaxGroups + 1> groups{};
  int group = 1, item = 1;  // the current ones
  // While the old owner name is cleared and the new one not yet set: the old
  // one (with its NUL), to be put back should the program leave.
  Text ownerToRestore;
};

// The program: the password dialogue, then the change or the editor.
void SecurityEditor(Guard& g);

// --- the security file and its password ---------------------------------------
// Asks until the record manager accepts an update under the typed password;
// returns it as the owner name (with its NUL). Esc leaves the program.
Text PasswordCheck(Guard& g);
// Asks for the new password twice and makes it the owner name; then leaves.
[[noreturn]] void ChangePassword(Guard& g, const Text& oldOwner);
// The exit's part: puts a cleared owner name back.
void RestorePendingOwner(Guard& g);

// --- the level editor -----------------------------------------------------------
void PreparationScan(Guard& g);
[[noreturn]] void EditorLoop(Guard& g);
void DrawLevelBoxes(Guard& g);
bool IsMaintenanceProgram(const LevelItem& item);
void SaveSecurityLevels(Guard& g);
[[noreturn]] void LeaveToMenu(Guard& g);

// --- shared by both -----------------------------------------------------------
// A message centred on row 13 under the screen header, with no input field.
void ShowCentred(Guard& g, const Text& text);
// The key number part of an item's security key: its number, or the menu's
// for a sub-menu item.
int KeyNumberPart(const Guard& g, const LevelItem& item);

}  // namespace kuguard
