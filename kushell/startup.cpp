// The start of the menu: the frame, the version, the menu tables with what is
// hidden, the security look-ups and the starting position.
#include <algorithm>

#include "platform/dos.h"
#include "kushell/kushell.h"
#include "records/configapply.h"
#include "uilib/uilib.h"

namespace kushell {
namespace {

constexpr int kFirstRow = 9;

bool IsLetter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// With no start-up program before it, nobody has set the block up: the shell
// gives the suite's own drive pair the start drive and readable colours, then
// takes the user's system files from the templates and the configuration from
// them, as the start-up program would.
bool BlockNeedsSetUp() {
  return !IsLetter(env::Byte(block::kDriveLetters));
}

void DefaultBlock(Text startDrive) {
  const int drive = static_cast<unsigned char>(startDrive[0]);
  env::PokeByte(block::kDriveLetters, drive);
  Call(Rt().EnvPokeByte, block::kDriveLetters.offset + 1, drive);
  const int colours[] = {7, 1, 1, 15, 14, 0, 11};
  for (int i = 0; i < 7; ++i) Call(Rt().EnvPokeByte, block::kColours1.offset + i, colours[i]);
  const int help[] = {15, 3, 0, 7};
  for (int i = 0; i < 4; ++i) Call(Rt().EnvPokeByte, block::kColours2.offset + i, help[i]);
}

void CopyMissingSystemFiles(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  const Text user = f.UserDirectory();
  plat::dos::MakeDirectory(f.StartDrive() + f.common.rootDirectory);
  plat::dos::MakeDirectory(user, true);
  frame::KeepUserSecrets(user);
  for (const char* name : {"UTCONFIG.", "UTMCFILE.", "UTMC.", "UTPASS.", "UTPRNTR.", "UTSEC."}) {
    Text target = user + "\\" + name, source = f.TemplateDirectory() + "\\" + name;
    if (plat::dos::Exists(target) || !plat::dos::Exists(source)) continue;
    Int status = 0;
    Call(Rt().CopyFile, source + Text(1, '\0'), target + Text(1, '\0'), status);
  }
  frame::KeepUserSecrets(user);
}

// The colours and the security mode of the user's configuration record.
void LoadConfiguration(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  if (!plat::dos::Exists(f.UserDirectory() + "\\UTCONFIG.")) return;
  f.request.slot = 16;
  f.Slot().fileName = "UTCONFIG.";
  f.Slot().state = frame::slotstate::kRequestPlain;
  f.OpenDataFile();
  if (f.Request(op::kGetEqual, 16, records::configuration::kKey) == 0) {
    records::ApplyConfiguration(records::ConfigurationRecord::Unpack(f.Slot().buffer), f.common,
                                records::kShellStandAlone);
  }
  f.request.slot = 16;
  f.CloseDataFile();
}

// The current company the user's UTMC. names, into the block, as the start-up
// program would have put it there: the company check then finds it again
// instead of falling back on the default company.
void LoadCurrentCompanyCode(Shell& s) {
  plat::dos::RandomFile file;
  Text record;
  if (file.Open(s.frame.UserDirectory() + "\\UTMC.", records::current_company::kLength, false) !=
          plat::dos::kOk ||
      file.Read(1, record) != plat::dos::kOk)
    return;
  const records::CurrentCompanyRecord current = records::CurrentCompanyRecord::Unpack(record);
  Text code = current.code;
  Rt().TrimRight(code);
  if (code.empty()) return;
  Call(Rt().EnvPokeText, block::kCompanyCode.offset, block::kCompanyCode.width, code);
}

void ReadVersionText(Shell& s) {
  Text name = Text(kPrefix) + "VER";
  Int missing = 0;
  Call(Rt().FileExists, name, missing);
  s.versionText = "Ver ?";
  if (missing != 0) return;
  plat::dos::SequentialInput in;
  Text first;
  if (in.Open(name) != plat::dos::kOk || !in.ReadItem(first)) first.clear();
  first.resize(15, ' ');
  s.versionText = s.frame.FrameTrimRight(first);
}

void ShowMenuMessages(Shell& s) {
  if (s.menu.messages.empty()) return;
  Rt().DrawScreenHeader(s.headerTitle);
  s.frame.UseNormalColours();
  int row = 6;
  for (const Text& line : s.menu.messages) {
    if (row > 22) break;
    Call(Rt().PrintAt, row++, 1, line.substr(0, 79));
  }
  WaitForEsc(s);
}

}  // namespace

Text Shell::CompanyCode() const {
  Text code, name;
  Rt().GetCompany(code, name);
  return code;
}

Text Shell::UserName() const {
  Text user;
  Rt().GetUserName(user);
  Rt().TrimRight(user);
  return user;
}

void StartShell(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  Rt().CursorOff();
  Call(Rt().ClockOn, 3, 70);
  f.common.programPrefix = kPrefix;
  frame::RequestLaunch(frame::kStartProgram, "", 100);
  const bool standAlone = BlockNeedsSetUp();
  if (standAlone) {
    Text drive = "C";
    Rt().GetCurrentDrive(drive);
    DefaultBlock(drive);
  }
  f.InitProgramFrame();
  if (standAlone) {
    CopyMissingSystemFiles(s);
    LoadConfiguration(s);
    LoadCurrentCompanyCode(s);
    // The settings again, from the block as the configuration left it.
    f.InitProgramFrame();
  }
  f.request.slot = 15;
  f.CloseDataFile();
  ReadVersionText(s);
  menufile::MenuFileOpen(Text(kPrefix) + menufile::mdf::kSuffix, menufile::MenuSearch::FromBlock(),
                      s.header);
  menufile::MenuFileClose();
  s.headerTitle = s.header.menuTitle;
  f.title = s.headerTitle;
  ShellSetup(s);
  SetMenuGeometry(s);
  QueryToolPresence(s);
  ScanInstalledApplications(s);
  s.securityOn = env::Byte(block::kSecurityMode) == 1;
  s.securitySlot = s.securityOn ? 2 : 0;
  if (s.securityOn) {
    f.request.slot = 2;
    f.Slot().fileName = "UTSEC.";
    f.Slot().state = frame::slotstate::kRequestPlain;
    f.OpenDataFile();
  }
  SetHiddenFlags(s);
  ReadMenu(s);
  if (s.securityOn) SubMenuAccessLetters(s);
  s.group = env::Byte(block::kMenuGroup);
  s.savedItem = env::Byte(block::kMenuItem);
  LoadTextMenuGroup(s);
  ShowMenuMessages(s);
}

void ShellSetup(Shell& s) {
  s.frame.AttachEnvironment();
  if (env::Byte(block::kShellSetup) == 1) {
    // Back from a program started in the shell's place: the company the set-up
    // applied before is the block's, and its name is needed for the company
    // change and the backup titles.
    Text code;
    Rt().GetCompany(code, s.companyName);
    return;
  }
  LoadCurrentCompany(s);
  MakeWorkDirectories(s);
  RegisterHelpKeys(s);
  frame::FieldEntryParams header;
  header.header = 1;
  header.title = s.headerTitle;
  s.frame.FrameFieldEntry(header);
  s.frame.FrameShowStatusLine(1, "");
  env::PokeByte(block::kShellSetup, 1);
}

void SetMenuGeometry(Shell& s) {
  s.itemWidth = kItemWidth;
  s.leftColumn = (80 - s.itemWidth) / 2 + 1;
  CompanyHeaderLine(s);
}

void RegisterHelpKeys(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  uilib::SetSystemId(kPrefix);
  Text help = f.StartDrive() + f.common.rootDirectory + "\\HELP\\" + kPrefix;
  Call(Rt().SetHotKey, 1, Text(1, '\t'), help + "HELP");
  Call(Rt().SetHotKey, 2, Text{'\0', '\x0F'}, help + "NOTES");
  frame::SetZoomFile(Text(kPrefix) + "ZOOM");
}

void ScanInstalledApplications(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  s.installedApplications.clear();
  const Text root = f.StartDrive() + f.common.rootDirectory;
  Text findData(128, '\0');
  Int result = 0;
  Call(Rt().FindFirst, 0, findData, root + "\\UTREMOVE." + Text(1, '\0'), result);
  if (result != 0) return;
  Call(Rt().FindFirst, 0, findData, root + "\\??MENU.EXE" + Text(1, '\0'), result);
  while (result == 0) {
    s.installedApplications += findData.substr(plat::dos::kFindName, 2) + "_";
    Call(Rt().FindNext, findData, result);
  }
}

void SetHiddenFlags(Shell& s) {
  const Text& codes = s.frame.common.applicationCodeList;
  for (int type = 0; type < menufile::kItemTypes; ++type) {
    bool hidden = false;
    if (type >= 1 && type <= 13)
      hidden = !s.installedApplications.empty() &&
               s.installedApplications.find(codes.substr(3 * type, 3)) == Text::npos;
    else if (type == 20)
      hidden = s.securityOn;
    else if (type == 21)
      hidden = !s.securityOn;
    else if (type == 22 || type == 24)
      hidden = s.query.absent;
    else if (type == 23)
      hidden = s.query.absent || s.query.version < 4;
    s.hidden[type] = hidden;
  }
}

void ReadMenu(Shell& s) {
  const Text name = Text(kPrefix) + menufile::mdf::kSuffix;
  s.menu = menufile::LoadMenu(name, menufile::MenuSearch::FromBlock(), s.hidden);
  if (s.menu.groupCount == 0)
    s.menu.messages.push_back(name +
                              ": the menu file is missing, can not be read or holds no group");
  for (int g = 1; g <= s.menu.groupCount; ++g) {
    menufile::MenuGroup& group = s.Group(g);
    group.groupTopRow = std::max((14 - group.itemCount) / 2 + kFirstRow, kFirstRow);
  }
  menufile::MenuFileClose();
}

void SubMenuAccessLetters(Shell& s) {
  for (int g = 1; g <= s.menu.groupCount; ++g)
    for (int i = 1; i <= s.Group(g).itemCount; ++i) {
      const menufile::MenuItem& item = s.Item(g, i);
      std::optional<int> n = menufile::SubMenuOf(item.itemCommand);
      if (!n || *n < 1 || *n > menufile::kMaxGroups) continue;
      Text access, level;
      SecurityLookup(s, records::SecurityRecord::Key(item.itemCommand, s.header.menuNumber), access,
                     level);
      s.subMenuAccess[*n] = access.empty() ? "A" : access;
    }
}

}  // namespace kushell
