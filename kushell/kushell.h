// KUSHELL, the utilities' menu: its state, rebuilt at every start, and the
// routines of each of its concerns (one file each).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "frame/envfields.h"
#include "frame/frame.h"
#include "platform/recman/status.h"
#include "menufile/menufile.h"

namespace kushell {

using frame::Text;
using rtm::Call;
using rtm::Int;
using rtm::Real;
using rtm::Rt;
namespace block = plat::block;
namespace env = frame::env;
namespace fk = rtm::fieldkey;
namespace op = plat::recman::op;
namespace st = plat::recman::status;

constexpr int kItemWidth = 29;
constexpr int kMaxCompanies = 300;
constexpr const char* kPrefix = "UT";
constexpr const char* kReturnHere = "KUSHELL";
constexpr const char* kEscHelp = "<Esc>=Return to Menu";

// What a selection check decided.
enum class Access { kGranted, kRefused };

struct QueryTool {
  bool absent = true;
  double version = 0;
  Text versionText;  // 7 bytes
  bool copiedOrChanged = false;
  bool optionsRead = false;  // the options below hold what the record gave
  Text options, commandFile;
  Text switches;   // 39 bytes
  Text intervals;  // 4 bytes
  bool environmentFailed = false;
};

struct Shell;
// The shell's exceptions to the frame: its role, and its own transfer display.
frame::FramePolicy Policy(Shell& s);

struct Shell {
  frame::ProgramFrame frame{"", Policy(*this)};
  menufile::MenuHeader header;
  menufile::MenuTables menu;
  std::array<Text, menufile::kMaxGroups + 1> subMenuAccess;
  menufile::HiddenTypes hidden{};
  Text versionText;
  Text installedApplications;
  bool securityOn = false;
  int securitySlot = 0;
  QueryTool query;
  int itemWidth = kItemWidth, leftColumn = 26;
  Text companyName, companyLine;
  Text headerTitle;  // the screen header's title while the menu shows
  // The menu loop.
  int group = 1, item = 1, savedItem = 1;
  int shellKeyPresses = 0;

  menufile::MenuGroup& Group(int g) { return menu.groups[g]; }
  menufile::MenuItem& Item(int g, int i) { return menu.items[g][i]; }
  menufile::MenuItem& Current() { return menu.items[group][item]; }
  Text CompanyCode() const;  // the current company's code, no trailing blanks
  Text UserName() const;
};

// Start-up and installed applications.
void StartShell(Shell& s);
void ShellSetup(Shell& s);
void SetMenuGeometry(Shell& s);
void RegisterHelpKeys(Shell& s);
void ScanInstalledApplications(Shell& s);
void SetHiddenFlags(Shell& s);
void ReadMenu(Shell& s);
void SubMenuAccessLetters(Shell& s);

// The menu screen and its keys.
[[noreturn]] void MenuLoop(Shell& s);
void DrawMenuScreen(Shell& s);
// The text of a menu line, centred in the item width as the boxes show it.
Text CentredLine(const Text& text, int width);

// Protection of a selection.
Access AskSelectionPassword(Shell& s, const menufile::MenuItem& item, int group);
// The access letter of the security record of key, "" when none; "N" refuses.
bool SecurityLookup(Shell& s, const Text& key, Text& programAccess, Text& level);

// Running a selection; returns when the menu is to come back.
void RunSelection(Shell& s);
void WaitForEsc(Shell& s);
// The screen of a situation and its cause, with Esc to return.
void ShowSituation(Shell& s, int row, const Text& situation, const Text& cause);
// False, after a message, when command does not fit the launch request (its
// carriage return included): a cut command would run something else.
bool CommandFits(Shell& s, const Text& itemText, const Text& command);

// Companies.
void ApplyCompanyRecord(Shell& s, const Text& record);
void LoadCurrentCompany(Shell& s);
void ChangeCompany(Shell& s);
void CompanyHeaderLine(Shell& s);
// False, after a message, when the current company's code cannot name a
// directory or go into a command line.
bool CheckCompanyCode(Shell& s);

// Backup and restore; returns only when the company's code or the command
// line cannot be used.
void BackupRestoreCommand(Shell& s, const menufile::MenuItem& item);

// Work directories and the ways out.
Text WorkDrive(Shell& s);
void MakeWorkDirectories(Shell& s);
void CleanWorkDirectories(Shell& s);
void ShowTransferStatus(Shell& s, const Text& text);
void PrepareLeave(Shell& s);
// The state half of PrepareLeave: files closed, the position kept, the set-up
// flag cleared.
void LeaveState(Shell& s);
void SetDirectoryToRoot(Shell& s);
[[noreturn]] void LeaveToStartProgram(Shell& s);
[[noreturn]] void ReturnToOperatingSystem(Shell& s);

// The text menu group.
void LoadTextMenuGroup(Shell& s);

// The query tool.
void QueryToolPresence(Shell& s);
// Prepares the user's configuration copy and the variables; false when the
// tool cannot be started.
bool PrepareQueryTool(Shell& s);
// The tool's command line, "" when it cannot be started.
Text QueryToolCommand(Shell& s, const Text& itemText);

}  // namespace kushell
