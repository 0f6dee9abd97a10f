// The menu definition files: an application's menu, read record by record
// (a header, then each group followed by its items), and the menu tables that
// the shell builds from them. Also the two menu-state bytes of the block.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/layout.h"

namespace menufile {

// The records of a menu definition file, 64 bytes each; texts blank-padded,
// numbers 16-bit little-endian.
namespace mdf {
using records::Field;
using records::Type;
constexpr std::size_t kRecordLength = 64;
constexpr const char* kSuffix = "MENU.MDF";  // after the application code
// Record 1.
constexpr Field kMenuTitle{1, 30, Type::kText, "menuTitle"};
constexpr Field kGroupCount{31, 2, Type::kInteger, "groupCount"};
constexpr Field kMenuNumber{33, 2, Type::kInteger, "menuNumber"};
constexpr Field kHeaderWord3{35, 2, Type::kInteger, "headerWord3"};
// A group.
constexpr Field kGroupTitle{1, 30, Type::kText, "groupTitle"};
constexpr Field kItemCount{31, 2, Type::kInteger, "itemCount"};
constexpr Field kParentGroup{33, 2, Type::kInteger, "parentGroup"};
constexpr Field kParentItem{35, 2, Type::kInteger, "parentItem"};
constexpr Field kGroupTopRow{37, 2, Type::kInteger, "groupTopRow"};
constexpr Field kGroupWord5{39, 2, Type::kInteger, "groupWord5"};  // help context
// An item.
constexpr Field kItemText{1, 30, Type::kText, "itemText"};
constexpr Field kItemNumber{31, 2, Type::kInteger, "itemNumber"};
constexpr Field kItemWord2{33, 2, Type::kInteger, "itemWord2"};
constexpr Field kItemWord3{35, 2, Type::kInteger, "itemWord3"};  // help context
constexpr Field kItemType{37, 2, Type::kInteger, "itemType"};
constexpr Field kItemWord5{39, 2, Type::kInteger, "itemWord5"};
constexpr Field kItemCommand{41, 24, Type::kText, "itemCommand"};
}  // namespace mdf

struct MenuHeader {
  std::string menuTitle;
  int groupCount = 0;
  int menuNumber = 0;
  int headerWord3 = 0;
  bool operator==(const MenuHeader&) const = default;
};

struct MenuGroup {
  std::string groupTitle;
  int itemCount = 0;
  int parentGroup = 0;
  int parentItem = 0;
  int groupTopRow = 0;
  int groupWord5 = 0;
  bool operator==(const MenuGroup&) const = default;
};

struct MenuItem {
  std::string itemText;
  std::string itemCommand;  // a program, "*" and a sub-menu's group, or a shell command
  int itemNumber = 0;
  int itemWord2 = 0;
  int itemWord3 = 0;
  int itemType = 0;
  int itemWord5 = 0;
  bool operator==(const MenuItem&) const = default;
};

// Where a menu file is looked for: the system directory (drive and path), the
// user name, and the drive of the shared resources ("D:").
struct MenuSearch {
  std::string systemDirectory;
  std::string userName;
  std::string resourceDrive;
  // The three as the environment block holds them.
  static MenuSearch FromBlock();
};

// The full DOS name of the menu file to read, "" when none exists: a name
// with ":" as it is; else the user's own copy under the system directory, then
// the resource directory on the resource drive, then the one on the system
// directory's drive.
std::string FindMenuFile(const std::string& name, const MenuSearch& where);

// Opens the file and reads its header. When it is not found or cannot be read,
// header.groupCount is 0 and nothing else of header is set.
void MenuFileOpen(const std::string& name, const MenuSearch& where, MenuHeader& header);
// The next record as a group; a record that cannot be read gives itemCount 0.
void MenuFileReadGroup(MenuGroup& group);
// The next record as an item; a record that cannot be read gives an empty
// itemCommand. After the last item of the last group the file is closed.
void MenuFileReadItem(MenuItem& item);
void MenuFileClose();
bool MenuFileIsOpen();

// The records as a menu compiler writes them (64 bytes; texts cut to their
// fields).
std::string PackMenuHeader(const MenuHeader& header);
std::string PackMenuGroup(const MenuGroup& group);
std::string PackMenuItem(const MenuItem& item);

// The shell's menu tables: 15 groups of 15 items, index 0 unused.
constexpr int kMaxGroups = 15;
constexpr int kMaxItems = 15;
constexpr int kItemTypes = 25;  // item types 0..24 can be hidden
using HiddenTypes = std::array<bool, kItemTypes>;

struct MenuTables {
  MenuHeader header;
  int groupCount = 0;  // the groups in the tables
  std::array<MenuGroup, kMaxGroups + 1> groups{};
  std::array<std::array<MenuItem, kMaxItems + 1>, kMaxGroups + 1> items{};
  // What the file holds beyond the tables and was left out, one line each.
  std::vector<std::string> messages;
};

// Reads the whole file into the tables and closes it. Items of a hidden type
// are dropped (the group's count lowered). An item "*n" makes its group and
// item the parent of group n when no earlier one did (only a lower-numbered
// group can); its group's own record gives the parent only when none was set.
// A 16th group or item and an item "*n" with n outside 1..15 are left out with
// a message; the file is still read in step.
MenuTables LoadMenu(const std::string& name, const MenuSearch& where, const HiddenTypes& hidden);

// The sub-menu that a command "*n" names: n rounded to the nearest integer
// (halves to even), 0 when no number follows; nothing for a command without "*".
std::optional<int> SubMenuOf(const std::string& command);

// The menu-state bytes of the block, one accessor each: a negative value reads
// the byte, 0 to 255 stores it, and both give the byte; 256 and above store
// nothing and give the result of the accessor's previous call.
int MenuState1(int value);
int MenuState2(int value);

}  // namespace menufile
