// The demo installation as the build's install component makes it: its menu
// read back as the shell reads it, its templates through the record manager,
// the stand-ins run by the launcher, and no host tool in its root.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/dos.h"
#include "platform/recman/recman.h"
#include "platform/recman/status.h"
#include "menufile/menufile.h"
#include "records/records.h"
#include "tests/support/bytes.h"
#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
namespace dos = plat::dos;
namespace rm = plat::recman;

// Reads in binary mode, so NUL bytes and line ends arrive as stored and the size checks on
// fixed-length files hold. A file that cannot be opened gives an empty string, not an error, so
// callers have to check size or content.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One installation for the tests that only read it, with its drive C: mapped
// in this process.
class Demo : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. mkdtemp overwrites the six X's in the buffer it
  // is given, which is why the path sits in a modifiable string. prefix_ is set before the install
  // is tried, so a half-made installation is still removed at the end.
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "kst-demo-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    prefix_ = pattern;
    ASSERT_TRUE(InstallDemo(prefix_)) << "cmake --install failed";
  }
  static void TearDownTestSuite() {
    // The error_code overload reports a failed removal here instead of throwing, so cleaning up
    // cannot turn a finished suite into a failure.
    std::error_code ignored;
    fs::remove_all(prefix_, ignored);
  }
  // The drive mapping is state of the whole process, so each test makes its own and TearDown
  // clears it. The current drive is set after C: is mapped.
  void SetUp() override {
    ASSERT_TRUE(dos::MapDrive('C', (prefix_ / "c").string()));
    ASSERT_EQ(dos::SetCurrentDrive('C'), dos::kOk);
  }
  void TearDown() override {
    // The menu file is closed while C: still maps to the installation; only then is the mapping
    // cleared.
    menufile::MenuFileClose();
    dos::MapDrive('C', "");
  }
  // The host path of what the programs and the record manager call C:\KST. Tests use it for direct
  // file checks and the DOS form for calls that go through the mapped drive.
  static fs::path Root() { return prefix_ / "c" / "KST"; }

  static fs::path prefix_;
};
fs::path Demo::prefix_;

// --- the menu ---------------------------------------------------------------

const menufile::MenuSearch kWhere{"C:\\KST", "USER1", "C:"};

// The item of the tables with this command and number, or null.
const menufile::MenuItem* Find(const menufile::MenuTables& menu, const std::string& command, int number,
                            int* group = nullptr) {
  // Groups and items count from 1, with the counts themselves as the last valid index. The first
  // match in group order wins, and *group stays untouched when nothing matches.
  for (int g = 1; g <= menu.groupCount; ++g)
    for (int i = 1; i <= menu.groups[g].itemCount; ++i)
      if (menu.items[g][i].itemCommand == command && menu.items[g][i].itemNumber == number) {
        if (group) *group = g;
        return &menu.items[g][i];
      }
  return nullptr;
}

TEST_F(Demo, TheMenuFileLiesInTheResourceDirectory) {
  EXPECT_EQ(menufile::FindMenuFile("UTMENU.MDF", kWhere), "C:\\KST\\RESOURCE\\UTMENU.MDF");
}

TEST_F(Demo, TheInstalledApplicationsHaveTheirMenusForTheirSecurityLevels) {
  for (const char* code : {"AR", "PR", "GL"}) {
    // The empty last argument hides no item type, so the menu is checked as the file defines it.
    // The test of the shell's view passes a filled table instead.
    menufile::MenuTables menu = menufile::LoadMenu(std::string(code) + "MENU.MDF", kWhere, {});
    EXPECT_GT(menu.groupCount, 0) << code;
    EXPECT_GT(menu.groups[1].itemCount, 0) << code;
  }
}

TEST_F(Demo, TheMenuReachesEveryProgramWithEveryFunctionItTakes) {
  menufile::MenuTables menu = menufile::LoadMenu("UTMENU.MDF", kWhere, {});
  ASSERT_GT(menu.groupCount, 0) << "no menu";
  // The streamed message is evaluated only when the expectation fails, that is when messages is
  // not empty, so front() has an element to return.
  EXPECT_TRUE(menu.messages.empty()) << menu.messages.front();
  EXPECT_EQ(menu.header.menuTitle, "KESTRANE UTILITIES");
  struct Case {
    std::string command;
    int number;
    int type;
  };
  std::vector<Case> cases = {
      {"KUFILES", 1, 0},   {"KUFILES", 2, 0},       {"KUFILES", 3, 0},         {"KUFILES", 4, 20},
      {"KUFILES", 5, 22},  {"KUGUARD", 99, 21},     {"KUBUILD", 1, 0},         {"KUBUILD", 2, 0},
      {"KUDICT", 1, 24},   {"~UTCHG", 610, 0},      {"~UTXTR", 620, 23},       {"~UTXTR", 621, 22},
      {"~UTXTR", 622, 24}, {"KUPLAY/T /P", 630, 0}, {"KURECORD/T /P", 631, 0}, {"KUPAINT", 632, 0},
      {"HN~UTB", 601, 0},  {"HN~UTB", 602, 0},      {"LO~UTB", 601, 0},        {"GL~UTB", 602, 9},
  };
  // Levels 0 to 13 add fourteen more KUGUARD items, all of type 0. Only number 99 of that command,
  // listed above, has type 21.
  for (int level = 0; level <= 13; ++level) cases.push_back({"KUGUARD", level, 0});
  for (const Case& c : cases) {
    const menufile::MenuItem* item = Find(menu, c.command, c.number);
    // A fatal check, since the next line dereferences the item. The streamed command and number
    // tell which row of the table is missing.
    ASSERT_NE(item, nullptr) << c.command << " " << c.number;
    EXPECT_EQ(item->itemType, c.type) << c.command << " " << c.number;
  }
  // A disabled item.
  bool disabled = false;
  for (int g = 1; g <= menu.groupCount; ++g)
    for (int i = 1; i <= menu.groups[g].itemCount; ++i)
      disabled = disabled || menu.items[g][i].itemCommand.starts_with("^");
  EXPECT_TRUE(disabled);
}

TEST_F(Demo, TheApplicationsHangUnderGroupTwoOnePerApplicationCode) {
  menufile::MenuTables menu = menufile::LoadMenu("UTMENU.MDF", kWhere, {});
  ASSERT_GE(menu.groupCount, 2);
  // The item with command *2 and number 0 is looked up as the one that opens group 2, so the
  // group's parent must be the first group.
  const menufile::MenuItem* opener = Find(menu, "*2", 0);
  ASSERT_NE(opener, nullptr);
  EXPECT_EQ(menu.groups[2].parentGroup, 1);
  const char* const kCodes[] = {"AR", "OE", "IV", "MF", "AP", "PO",
                                "PR", "JC", "GL", "BB", "FA", "SS"};
  // Fatal on a wrong count, because the loop reads items 1 to 12 and pairs each with kCodes one
  // place lower.
  ASSERT_EQ(menu.groups[2].itemCount, 12);
  std::set<int> numbers;
  for (int i = 1; i <= 12; ++i) {
    const menufile::MenuItem& item = menu.items[2][i];
    std::string code = kCodes[i - 1];
    // Position and application number agree up to FA at 11. SS stands twelfth but has number 13,
    // because LO takes 12 in the code list and has no item in this group. So AR expects type 1 and
    // number 301, and SS type 13 and number 313.
    EXPECT_EQ(item.itemCommand, code + "MENU");
    // The application's number in the code list: its type and its number above 300.
    int index = code == "SS" ? 13 : i;
    EXPECT_EQ(item.itemType, index) << code;
    EXPECT_EQ(item.itemNumber, 300 + index) << code;
  }
}

TEST_F(Demo, AsTheShellShowsItUninstalledApplicationsAreHiddenAndTheRestStarts) {
  // The shell's hidden types in the demo: UTREMOVE. present with the menu
  // programs of AR, PR and GL; selection passwords; the query tool of version 4.
  ASSERT_TRUE(fs::exists(Root() / "UTREMOVE"));
  // Value-initialised, so a type that is not set below stays visible.
  menufile::HiddenTypes hidden{};
  std::string installed;
  for (const auto& entry : fs::directory_iterator(Root())) {
    std::string name = entry.path().filename().string();
    // Two letters plus the eight of MENU.EXE make exactly ten, so longer names with the same
    // ending are left out. Each code is stored with an underscore, as in AR_PR_GL_. Directory
    // order does not matter, since the codes are looked up by search.
    if (name.size() == 10 && name.ends_with("MENU.EXE")) installed += name.substr(0, 2) + "_";
  }
  const std::string codes = "UT_AR_OE_IV_MF_AP_PO_PR_JC_GL_BB_FA_LO_SS_";
  // Each code takes three characters, so a type's code starts at three times its number: type 7
  // reads offset 21, PR_, which is found and stays visible, while type 2 reads OE_ and is hidden
  // if no OEMENU.EXE was installed.
  for (int type = 1; type <= 13; ++type)
    hidden[type] = installed.find(codes.substr(3 * type, 3)) == std::string::npos;
  // Type 21 is the type of KUGUARD 99, which is why that item must be gone below, while KUFILES 4
  // with type 20 is still found.
  hidden[21] = true;
  menufile::MenuTables menu = menufile::LoadMenu("UTMENU.MDF", kWhere, hidden);
  // Hidden items are left out and the rest close up, so the three applications stand at 1 to 3 in
  // their old order: AR first and GL third.
  ASSERT_EQ(menu.groups[2].itemCount, 3);
  for (int i = 1; i <= 3; ++i) {
    const menufile::MenuItem& item = menu.items[2][i];
    EXPECT_TRUE(fs::exists(Root() / (item.itemCommand + ".EXE"))) << item.itemCommand;
  }
  EXPECT_EQ(menu.items[2][1].itemText, "Accounts Receivable");
  EXPECT_EQ(menu.items[2][3].itemText, "General Ledger");
  EXPECT_EQ(Find(menu, "KUGUARD", 99), nullptr);
  EXPECT_NE(Find(menu, "KUFILES", 4), nullptr);
  // A group of 14 items stays whole.
  bool fourteen = false;
  for (int g = 1; g <= menu.groupCount; ++g) fourteen = fourteen || menu.groups[g].itemCount == 14;
  EXPECT_TRUE(fourteen);
  // The query tool and the backup programs the menu starts are there.
  EXPECT_TRUE(fs::exists(Root() / "XTRIEVE" / "XTRIEVE.EXE"));
  EXPECT_TRUE(fs::exists(Root() / "KUSAVE.EXE"));
  EXPECT_TRUE(fs::exists(Root() / "KULOAD.EXE"));
}

TEST_F(Demo, ASubMenuHangsTwoLevelsDeep) {
  menufile::MenuTables menu = menufile::LoadMenu("UTMENU.MDF", kWhere, {});
  int deepest = 0;
  for (int g = 1; g <= menu.groupCount; ++g) {
    int depth = 1;
    // Follows the parents up to a group whose parent is 0, counting the group itself as depth 1.
    // The limit of 16 ends the walk even if the parents formed a loop. A group whose parent hangs
    // under group 1 gets depth 3, the least the test accepts.
    for (int p = menu.groups[g].parentGroup; p > 0 && depth < 16; p = menu.groups[p].parentGroup)
      ++depth;
    deepest = std::max(deepest, depth);
    // Group 1 is the top of the menu and needs no parent. Any other group without one could not be
    // reached from an item.
    if (g > 1) {
      EXPECT_GT(menu.groups[g].parentGroup, 0) << "group " << g << " is never opened";
    }
  }
  EXPECT_GE(deepest, 3);
}

// --- the templates ------------------------------------------------------------

struct Call {
  int16_t status = -1;
  std::string key, data;
};

// Runs one record manager operation on key number 0 and returns the status with the key and data
// buffers as the call left them. No separate length is passed, so the size of data is the room
// offered for a record, and callers must size it first.
Call Request(int operation, int fileNumber, const std::string& key, std::string data) {
  Call c{0, key, std::move(data)};
  // Shorter keys are filled with blanks to 64 bytes, which leaves room for a key to be written
  // back. A longer key is passed as it is.
  if (c.key.size() < 64) c.key.resize(64, ' ');
  int16_t op = static_cast<int16_t>(operation), keyNumber = 0,
          fn = static_cast<int16_t>(fileNumber), state = 1;
  rm::Invoke(op, c.status, c.key, keyNumber, c.data, fn, state);
  return c;
}

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

// A template opened at C:\KST\DATA: its record length, record count and key 0
// (position and length of each segment), and its records by key.
class Template {
 public:
  // A name without a directory lies in \DATA; an owner name opens its file.
  explicit Template(const std::string& name, const std::string& owner = "") {
    std::string path = name.find('\\') == std::string::npos ? "C:\\KST\\DATA\\" + name : name;
    // An owner name travels in the data buffer, ended by a NUL and filled with blanks to 400
    // bytes: a name of 8 characters gets 1 NUL and 391 blanks.
    std::string data = owner.empty() ? Blanks(400) : owner + '\0' + Blanks(400 - owner.size() - 1);
    // The NUL marks the end of the path, since Request goes on to fill the key buffer with blanks.
    Call open = Request(rm::op::kOpen, 1, path + std::string(1, '\0'), data);
    EXPECT_EQ(open.status, 0) << name;
    Call stat = Request(rm::op::kStat, 1, "", Blanks(400));
    EXPECT_EQ(stat.status, 0) << name;
    recordLength = WordAt(stat.data, 0);
    records = WordAt(stat.data, 6);
    // The key segments follow the first 16 bytes of the answer, 16 bytes each. For UTSEC the first
    // gives 1:8 with flag 0x10 set, so a plus sign and a second round follow. The second gives 9:2
    // without the flag and ends the loop, leaving 1:8+9:2.
    for (std::size_t at = 16;; at += 16) {
      key +=
          std::to_string(WordAt(stat.data, at)) + ":" + std::to_string(WordAt(stat.data, at + 2));
      int flags = WordAt(stat.data, at + 4);
      // Bit 1 marks a segment that allows duplicates. None of the expected key texts contains dup,
      // so a template with that bit set fails the comparison.
      if (flags & 1) key += ":dup";
      if (!(flags & 0x10)) break;  // the segment is the key's last
      key += "+";
    }
  }
  ~Template() { Request(rm::op::kClose, 1, "", ""); }
  // Offers a buffer of exactly one record, using the length read at opening. A failed read is
  // recorded but the buffer is still returned, so the caller's own checks may fail as well.
  std::string Get(const std::string& key) const {
    Call c = Request(rm::op::kGetEqual, 1, key, Blanks(static_cast<std::size_t>(recordLength)));
    EXPECT_EQ(c.status, 0) << "key [" << key << "]";
    return c.data;
  }
  int recordLength = 0;
  long records = 0;
  std::string key;
};

TEST_F(Demo, EveryTemplateHasTheRecordLengthAndKeyOfItsFile) {
  struct Case {
    const char* name;
    int recordLength;
    long records;
    const char* key;
  } cases[] = {
      {"UTCONFIG", 177, 2, "1:6"}, {"UTMCFILE", 52, 2, "1:6"},  {"UTPASS", 118, 1, "1:6"},
      {"UTPRNTR", 172, 2, "1:2"},  {"UTSEC", 12, 2, "1:8+9:2"},
  };
  for (const Case& c : cases) {
    Template t(c.name);
    EXPECT_EQ(t.recordLength, c.recordLength) << c.name;
    EXPECT_EQ(t.records, c.records) << c.name;
    EXPECT_EQ(t.key, c.key) << c.name;
  }
}

TEST_F(Demo, TheTemplatesRecordsUnpackToTheDemosValues) {
  {
    Template config("UTCONFIG");
    auto c = records::ConfigurationRecord::Unpack(config.Get("ONEREC"));
    EXPECT_EQ(c.recordKey, "ONEREC");
    EXPECT_EQ(c.normalForeground, 7);
    EXPECT_EQ(c.highColour, 15);
    EXPECT_EQ(c.cursorTopLine, 6);
    EXPECT_FALSE(c.UsesSecurityLevels());
    // UTCONFIG holds two kinds of record in one file, told apart only by their six-character key,
    // so each key has to go with its own Unpack.
    EXPECT_EQ(records::QueryToolOptionsRecord::Unpack(config.Get("XTRCNF")),
              records::QueryToolOptionsRecord::Default());
  }
  {
    Template companies("UTMCFILE");
    EXPECT_EQ(records::CompanyRecord::Unpack(companies.Get("DEMO  ")),
              records::CompanyRecord::Default('C'));
    auto acme = records::CompanyRecord::Unpack(companies.Get("ACME  "));
    EXPECT_EQ(acme.companyName, "Acme Manufacturing  ");
    EXPECT_EQ(acme.NetworkLockingDrive(), 'C');
    // The result has one letter for each of 26 drives. The call passes D, so an answer that merely
    // echoed its argument would fail.
    EXPECT_EQ(acme.AppliedDrives('D'), std::string(26, 'C'));
  }
  {
    Template passwords("UTPASS");
    auto p = records::PasswordRecord::Unpack(passwords.Get("ONEREC"));
    // Every slot but that of GL must be unlocked; the locked one is compared with its blanks, as
    // the slots have a fixed width.
    for (int slot = 0; slot < records::password::kSlots; ++slot)
      EXPECT_EQ(p.IsUnlocked(slot), slot != records::kGL) << "slot " << slot;
    EXPECT_EQ(p.slots[records::kGL], "LEDGER  ");
    // The password that README.TXT names.
    EXPECT_NE(Slurp(Root() / "README.TXT").find("LEDGER"), std::string::npos);
  }
  {
    Template printers("UTPRNTR");
    auto first = records::PrinterRecord::Unpack(printers.Get("01"));
    EXPECT_EQ(first.printerDevice, "LPT1      ");
    EXPECT_EQ(first.pageLength, 66);
    EXPECT_EQ(records::PrinterRecord::Unpack(printers.Get("02")).networkPrinterName,
              "LASER1          ");
  }
  {
    Template security("UTSEC");
    auto guard =
        records::SecurityRecord::Unpack(security.Get(records::SecurityRecord::Key("KUGUARD", 99)));
    EXPECT_EQ(guard.programAccess + guard.maintenanceAccess, "AW");
  }
}

TEST_F(Demo, EveryListedDataFileHasItsTemplateAndTheDictionaryDescribesThem) {
  std::set<std::string> listed;
  for (const char* code : {"AR", "PR", "GL"}) {
    EXPECT_TRUE(fs::exists(Root() / (std::string(code) + "MENU.EXE"))) << code;
    std::istringstream list(Slurp(Root() / (std::string(code) + "FILES")));
    int entries = 0;
    for (std::string line; std::getline(list, line); ++entries) {
      // The name is the text before the first comma. Each line must have exactly two commas, that
      // is three fields. The names of all three lists go into one set, against which the
      // dictionary is checked below.
      std::string name = line.substr(0, line.find(','));
      listed.insert(name);
      EXPECT_TRUE(fs::exists(Root() / "DATA" / name)) << name;
      EXPECT_EQ(std::count(line.begin(), line.end(), ','), 2) << line;
    }
    EXPECT_GT(entries, 0) << code;
  }
  // The templates of a new chart format and of a parameter file in recovery.
  EXPECT_TRUE(fs::exists(Root() / "DATA" / "GLCHART.NUL"));
  EXPECT_TRUE(fs::exists(Root() / "DATA" / "XXPARAMS"));
  const std::string owner = "Q.V..K..";
  {
    Template files("FILE.DDF", owner);
    EXPECT_EQ(files.recordLength, 97);
    EXPECT_EQ(files.key, "1:2");
    // Walks the dictionary in key order, handing the returned key back with each next request. The
    // 97 blanks match the record length checked above.
    Call c = Request(rm::op::kGetFirst, 1, "", Blanks(97));
    long described = 0;
    for (; c.status == 0; c = Request(rm::op::kGetNext, 1, c.key, Blanks(97)), ++described) {
      // The key fills the first two bytes, so the name starts at offset 2 and takes 20. Trailing
      // blanks are cut: a name of 7 letters is erased from position 7 on. An all-blank name
      // becomes empty, because npos plus 1 wraps to 0.
      std::string name = c.data.substr(2, 20);
      name.erase(name.find_last_not_of(' ') + 1);
      EXPECT_EQ(listed.count(name), 1u) << name;
    }
    // The loop stops on any status but 0, so this tells a real end of file from an error halfway.
    // The count below then shows that each record was visited.
    EXPECT_EQ(c.status, rm::status::kEndOfFile);
    EXPECT_EQ(described, files.records);
    EXPECT_GT(described, 0);
  }
  struct Case {
    const char* name;
    int recordLength;
  } dictionaries[] = {{"FILE.DDF", 97}, {"FIELD.DDF", 30}, {"DEFAULTS.DDF", 23}, {"INDEX.DDF", 10}};
  for (const Case& c : dictionaries) {
    {
      // The inner block closes this file before the one of the same name in XTRIEVE is opened,
      // since both use file number 1.
      Template master(c.name, owner);
      EXPECT_EQ(master.recordLength, c.recordLength) << c.name;
    }
    Template tool(std::string("C:\\KST\\XTRIEVE\\") + c.name, owner);
    EXPECT_EQ(tool.recordLength, c.recordLength) << c.name;
    EXPECT_EQ(tool.records, 0) << c.name;
  }
}

TEST_F(Demo, TheSecurityFileHasNoOwnerName) {
  // Without an owner name a write needs none.
  Template security("UTSEC");
  std::string key = records::SecurityRecord::Key("KUGUARD", 0);
  // Get runs while the arguments are evaluated, so the record is read before the update is issued.
  // The same bytes are written back, which leaves the installation shared by the suite with
  // unchanged records.
  Call update = Request(rm::op::kUpdate, 1, key, security.Get(key));
  EXPECT_EQ(update.status, rm::status::kOk);
}

TEST_F(Demo, ThePlainFilesHoldTheCurrentCompanyAndTheQueryToolsVersion) {
  std::string current = Slurp(Root() / "DATA" / "UTMC");
  // Fatal, so that Unpack below only sees a record of full length.
  ASSERT_EQ(current.size(), 255u);
  EXPECT_EQ(records::CurrentCompanyRecord::Unpack(current).code, "DEMO  ");
  EXPECT_EQ(records::CurrentCompanyRecord::Unpack(current).name, "Demonstration Inc.  ");
  std::string cnf = Slurp(Root() / "XTRIEVE" / "XTRIEVE.CNF");
  ASSERT_EQ(cnf.size(), 1024u);
  // The length is given because the literal contains NULs; without it the string would end after
  // the four characters of the version.
  EXPECT_EQ(cnf.substr(0, 7), std::string("4.10\0\0\0", 7));
  std::string version = Slurp(Root() / "UTVER");
  EXPECT_EQ(version.substr(0, version.find(',')), "Ver 5.10");
  EXPECT_TRUE(fs::exists(Root() / "HELP" / "UTHELP"));
  EXPECT_TRUE(fs::exists(Root() / "HELP" / "UTNOTES"));
}

TEST_F(Demo, NoHostToolLandsInTheRoot) {
  const std::set<std::string> tools = {"KST",    "KSTBTR",    "KSTDUMP", "MKBTRERR",
                                       "MKMENU", "MKRECORDS", "KTSTAND"};
  for (const auto& entry : fs::directory_iterator(Root())) {
    std::string name = entry.path().filename().string();
    // Cuts at the first dot and raises the case, so a tool is caught with or without an extension
    // and in either case: kstdump and KSTDUMP.EXE both become KSTDUMP. A name without a dot is
    // kept whole.
    std::string base = name.substr(0, name.find('.'));
    std::transform(base.begin(), base.end(), base.begin(), ::toupper);
    EXPECT_EQ(tools.count(base), 0u) << name;
  }
}

// --- the installation on its own -----------------------------------------------

TEST(DemoInstallation, ItsLauncherAndSettingsFileRunTheSuiteWhereverItIsMoved) {
  std::string pattern = (fs::temp_directory_path() / "kst-installed-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // Both places lie under one temporary directory, so the rename stays within one file system and
  // a single removal clears everything. The test has its own installation because it moves it and
  // lets the suite write into it.
  const fs::path top = pattern, installed = top / "installed", moved = top / "moved";
  ASSERT_TRUE(InstallDemo(installed)) << "cmake --install failed";
  EXPECT_FALSE(fs::exists(installed / "c" / "KST" / "KST"));  // outside the drives
  // After the move, any absolute path recorded at install time would point nowhere. Starting from
  // a third directory likewise shows that the launcher does not depend on the current one.
  fs::rename(installed, moved);
  fs::create_directories(top / "elsewhere");
  RunResult r = RunInstalled(moved, "<Enter><Dump:menu><Esc><Esc><Esc>", top / "elsewhere");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r["menu"].Text(2, 31, 18), "KESTRANE UTILITIES") << r["menu"].Show() << r.output;
  EXPECT_NE(r["menu"].Row(25).find("PROCESSING COMPANY: DEMO"), std::string::npos);
  EXPECT_TRUE(fs::exists(moved / "c" / "KST" / "USER1" / "UTCONFIG"));  // the user's first start
  std::error_code ignored;
  fs::remove_all(top, ignored);
}

// --- the stand-ins ------------------------------------------------------------

TEST(DemoStandIns, RunByTheLauncherTheyShowHowTheyWereStarted) {
  Installation kst;
  ASSERT_TRUE(kst.InstallDemo());  // the built programs, linked in; the demo instead
  kst.Set("env.XTRPATH", "C:\\KST\\DEMO");
  struct Case {
    std::vector<std::string> command;
    int row;
    std::string text;
  } cases[] = {
      {{"ARMENU", "C:\\KST", "C:\\KST\\USER1"},
       5,
       "Command line:      ARMENU C:\\KST C:\\KST\\USER1"},
      {{"GLMENU"}, 6, "Current directory: C:\\KST"},
      {{"XTRIEVE\\XTRIEVE", "/V:4"}, 1, " STAND-IN PROGRAM XTRIEVE"},
      {{"XTRIEVE\\XTRIEVE"}, 9, "  XTRPATH=C:\\KST\\DEMO"},
      {{"KUSAVE", "C:\\KST\\HELP\\UT*.", "C:", "\\KST"},
       10,
       "Files matching C:\\KST\\HELP\\UT*.: 2"},
      {{"KUSAVE", "C:\\KST\\HELP\\UT*.", "C:", "\\KST"}, 11, "  UTHELP  UTNOTES"},
      {{"KULOAD", "C:\\KST\\DATA\\*.*"}, 1, " STAND-IN PROGRAM KULOAD"},
  };
  for (const Case& c : cases) {
    RunResult r = kst.Run("<Dump:shown>x", c.command);
    std::string row = r["shown"].Row(c.row);
    // Compares only the start of the row, so whatever follows the expected text is left open.
    EXPECT_EQ(row.substr(0, c.text.size()), c.text) << r["shown"].Show() << r.output;
    EXPECT_EQ(r.last.Row(25).substr(0, 24), " Press any key to return");
  }
}

TEST(DemoStandIns, TheHelpCommandsShowTheirTextsInTheViewer) {
  Installation kst;
  ASSERT_TRUE(kst.InstallDemo());
  // The command is the path of a text and not of a program; the dump shows the viewer with that
  // path in row 2 and the text's title in row 4.
  RunResult r = kst.Run("<Dump:help><Esc>", {"C:\\KST\\HELP\\UTNOTES"});
  EXPECT_NE(r["help"].Row(2).find("C:\\KST\\HELP\\UTNOTES"), std::string::npos)
      << r["help"].Show() << r.output;
  EXPECT_EQ(r["help"].Row(4).substr(0, 26), "Kestrane Utilities - notes");
}

}  // namespace
}  // namespace kst::test
