// The start-up program KUSTART through the launcher, headless, on installations
// whose templates the tests make. The menu shell and the macro player are
// stand-ins here: KTSHSTUB (as KUSHELL.EXE) logs the block and the common
// settings it receives and the keys a macro still plays; KTPLAY (as
// KUPLAY.EXE) logs its arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "frame/frame.h"
#include "platform/block_layout.h"
#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "records/records.h"
#include "tests/support/headless_run.h"
#include "tests/support/record_files.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
namespace block = plat::block;

constexpr uint8_t kNormal = 0x07, kReverse = 0x70, kHigh = 0x0F;
const char* const kTemplates[] = {"UTCONFIG", "UTMC", "UTMCFILE", "UTPASS", "UTPRNTR", "UTSEC"};

records::ConfigurationRecord Configuration() {
  records::ConfigurationRecord r;
  r.normalForeground = 7;
  r.normalBackground = 0;
  r.borderColour = 0;
  r.highColour = 15;
  r.flashColour = 23;
  r.flashInverseColour = 24;
  r.underlineColour = 9;
  r.cursorTopLine = 6;
  r.cursorBottomLine = 7;
  r.screenDelay = 0x0203;
  r.printAddress = "Y";
  r.screenPageLength = 20;
  r.diskPageLength = 60;
  r.reservedFlag = "N";
  r.networkRetries = 3;
  r.delayLoop = 0x0105;
  r.fastColour = "Y";
  r.helpForeground = 14;
  r.helpBackground = 1;
  r.notesForeground = 31;
  r.notesBackground = 7;
  r.securityMode = "P";
  return r;
}

class Start : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, standIn] :
         {std::pair{"KUSHELL.EXE", "KTSHSTUB.EXE"}, std::pair{"KUPLAY.EXE", "KTPLAY.EXE"}}) {
      fs::remove(kst.Root() / name);
      fs::create_symlink(BinDirectory() / standIn, kst.Root() / name);
    }
    MakeTemplates(Configuration());
  }

  fs::path Data() const { return kst.Root() / "DATA"; }
  fs::path User() const { return kst.Root() / "USER1"; }

  void MakeTemplates(const records::ConfigurationRecord& config, bool oneRecord = true) {
    fs::create_directories(Data());
    std::vector<std::string> configRecords;
    if (oneRecord) configRecords.push_back(config.Pack());
    MakeRecordFile(Data() / "UTCONFIG", records::kConfigFileLength, {"1:6:string"}, configRecords);
    records::CompanyRecord acme{"ACME", "Acme Supplies", std::string(26, 'C')};
    MakeRecordFile(Data() / "UTMCFILE", records::company::kLength, {"1:6:string"}, {acme.Pack()});
    kst.WriteFile("DATA/UTMC", "");
    for (const char* name : {"UTPASS", "UTPRNTR", "UTSEC"})
      kst.WriteFile(std::string("DATA/") + name, std::string("template ") + name);
  }

  RunResult Run(const std::string& keys, const std::string& commandLine = "") {
    return kst.Run(keys, SplitWords("KUSTART " + commandLine));
  }

  // The block as the menu shell received it at its last visit of the run.
  static std::string Block(const RunResult& r) {
    std::string hex;
    for (const std::string& e : r.events)
      if (e.rfind("ktshell env ", 0) == 0) hex = e.substr(12);
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
  }
  static int Byte(const std::string& env, const block::Field& field, int plus = 0) {
    return static_cast<uint8_t>(env.at(field.offset + plus));
  }
  static std::string Field(const std::string& env, const block::Field& field) {
    return env.substr(field.offset, field.width);
  }
  static std::vector<std::string> PlayedKeys(const RunResult& r) {
    std::vector<std::string> keys;
    for (const std::string& e : r.events)
      if (e.rfind("ktshell key ", 0) == 0) keys.push_back(e.substr(12));
    return keys;
  }
  std::optional<frame::FrameCommon> Common() const {
    return frame::DecodeFrameCommon(kst.ReadFile("KTSHSTUB.FC"));
  }

  Installation kst;
};

// --- the processing date -------------------------------------------------------

TEST_F(Start, TheDateIsStoredAsItsText) {
  struct Case {
    const char* keys;
    const char* stored;
  };
  const Case cases[] = {
      {"12-31-1999<Enter>", "Dec31199912"}, {"03-01-2001<Enter>", "Mar01190103"},
      {"<Enter>", "Jan05199101"},            // the default: today's date
      {"          <Enter>", "Jan05199101"},  // the default blanked out: today's date
      {"1-2-91<Enter>", "Jan02199101"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.keys);
    ASSERT_EQ(r.exitCode, 0) << c.keys << r.output;
    EXPECT_EQ(Field(Block(r), block::kProcessingDate), c.stored) << c.keys;
  }
}

TEST_F(Start, TheHandOverBlockAndSettings) {
  RunResult r = Run("12-31-1999<Enter>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(r.Count("ktshell visit 1"), 1) << r.output;
  const std::string env = Block(r);
  EXPECT_EQ(Byte(env, block::kLaunchParameter), 1);
  EXPECT_EQ(Byte(env, block::kShellSetup), 0);
  EXPECT_EQ(Byte(env, block::kMenuGroup), 1);
  EXPECT_EQ(Byte(env, block::kMenuItem), 1);
  EXPECT_EQ(Field(env, block::kSystemId), "UT");
  EXPECT_EQ(Field(env, block::kHotKey1), std::string("\t\0", 2));
  EXPECT_EQ(Field(env, block::kHotKey2), std::string("\0\x0F", 2));
  EXPECT_EQ(Field(env, block::kHotKey1Command).substr(0, 19),
            std::string("C:\\KST\\HELP\\UTHELP\0", 19));
  EXPECT_EQ(Field(env, block::kHotKey2Command).substr(0, 20),
            std::string("C:\\KST\\HELP\\UTNOTES\0", 20));
  EXPECT_EQ(Field(env, block::kZoomFile), std::string("UTZOOM\0\0", 8));
  EXPECT_EQ(Field(env, block::kScreenTitle).substr(0, 19), std::string("KESTRANE LOGO/DATE\0", 19));
  EXPECT_EQ(Field(env, block::kDriveLetters).substr(0, 2), "CC");
  std::optional<frame::FrameCommon> c = Common();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->processingDate, "12/31/99");
  EXPECT_EQ(c->contextNumber, 995);
  EXPECT_EQ(c->programPrefix, "UT");
  EXPECT_EQ(c->slots[0].directory, "C:");
  EXPECT_EQ(c->rootDirectory, "\\KST");
  EXPECT_EQ(c->lockRetryLimit, 3);
  EXPECT_EQ(c->lockDelay, 0x0105);
  EXPECT_EQ(c->reservedFlag, "N");
  for (int n = 1; n <= frame::kSlotLimit; ++n) EXPECT_EQ(c->slots[n].state, 0) << n;
}

TEST_F(Start, TheDateScreen) {
  RunResult r = Run("<Dump:date><Enter>");
  const Screen& s = r["date"];
  ASSERT_FALSE(s.Empty()) << r.output;
  const std::string rule(3, '\xC4');
  EXPECT_EQ(s.Text(16, 22, 37), rule + " MANAGEMENT INFORMATION SYSTEM " + rule) << s.Show();
  for (int column = 22; column < 59; ++column) EXPECT_EQ(s.Attr(16, column), kHigh) << column;
  EXPECT_EQ(s.Text(19, 29, 23), "\xC9" + std::string(21, '\xCD') + "\xBB");
  EXPECT_EQ(s.Text(20, 29, 23), "\xBA   PROCESSING DATE   \xBA");
  EXPECT_EQ(s.Text(21, 29, 23), "\xC8" + std::string(21, '\xCD') + "\xBC");
  for (int column : {29, 30, 50, 51}) EXPECT_EQ(s.Attr(20, column), kReverse) << column;
  for (int column = 31; column < 50; ++column) EXPECT_EQ(s.Attr(20, column), kHigh) << column;
  EXPECT_EQ(s.Attr(19, 29), kReverse);
  EXPECT_EQ(s.Text(20, 53, 10), "01-05-1991");
  for (int column = 53; column < 63; ++column) EXPECT_EQ(s.Attr(20, column), kReverse) << column;
  EXPECT_EQ(s.Text(23, 1, 80), std::string(79, '\xC4') + " ");
  EXPECT_EQ(s.Attr(23, 1), kHigh);
  for (int row : {24, 25}) {
    EXPECT_EQ(s.Attr(row, 1), kReverse) << row;
    EXPECT_EQ(s.Attr(row, 79), kReverse) << row;
    EXPECT_NE(s.Text(row, 1, 79), std::string(79, ' ')) << row;
  }
  // The full logo: its letters in full blocks, in the high colour.
  EXPECT_NE(s.Row(4).find('\xDB'), std::string::npos) << s.Show();
  EXPECT_NE(s.Row(12).find("U T I L I T I E S"), std::string::npos);
}

TEST_F(Start, TheShortLogoWithUtquick) {
  kst.WriteFile("UTQUICK", "");
  RunResult r = Run("<Dump:date><Enter>");
  const Screen& s = r["date"];
  EXPECT_NE(s.Row(6).find(" K E S T R A N E "), std::string::npos) << s.Show();
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(s.Row(row).find('\xDB'), std::string::npos) << row;
  EXPECT_EQ(s.Text(20, 29, 23), "\xBA   PROCESSING DATE   \xBA");
  EXPECT_EQ(s.Text(20, 53, 10), "01-05-1991");
}

TEST_F(Start, AnInvalidDateIsShownForAWhileAndAskedAgain) {
  RunResult r = Run("13-45-1990<Enter><Dump:invalid><Wait:20><Dump:again><Enter>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Screen& invalid = r["invalid"];
  EXPECT_EQ(invalid.Text(20, 64, 15), "\x11- Invalid Date") << invalid.Show();
  for (int column = 64; column < 79; ++column)
    EXPECT_EQ(invalid.Attr(20, column), 0x87) << column;  // flash colour 23 on black
  EXPECT_EQ(r.Count("tone"), 1);
  const Screen& again = r["again"];
  EXPECT_EQ(again.Text(20, 64, 15), std::string(15, ' ')) << again.Show();
  EXPECT_EQ(again.Attr(20, 64), kNormal);
  EXPECT_EQ(again.Text(20, 53, 10), "01-05-1991");
  // The session's date stayed as it was.
  EXPECT_EQ(Field(Block(r), block::kProcessingDate), "Jan05199101");
}

// --- the exit of the suite -------------------------------------------------------

TEST_F(Start, TheWholeRoadOutThroughTheMenu) {
  kst.Set("env.KTSHSTUB", "BACK");
  RunResult r = Run("<Enter><Dump:back><Esc><Dump:exit><Enter><Dump:date><Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.Count("ktshell visit"), 1);
  EXPECT_EQ(r["back"].Text(20, 31, 19), "  PROCESSING DATE  ") << r["back"].Show();
  const Screen& exit = r["exit"];
  EXPECT_NE(exit.Row(2).find("KESTRANE LOGO/DATE"), std::string::npos) << exit.Show();
  EXPECT_NE(exit.Row(13).find("Ready to exit Kestrane"), std::string::npos);
  EXPECT_NE(exit.Row(22).find("NOTE: Exiting will release Kestrane's reserved memory."),
            std::string::npos);
  EXPECT_NE(exit.Row(25).find("<Enter>=Return to Kestrane,  <Esc>=Exit Kestrane"),
            std::string::npos);
  EXPECT_EQ(r["date"].Text(20, 53, 10), "01-05-1991") << r["date"].Show();
  // Unloaded: nothing to continue with, and the screen left clear.
  EXPECT_EQ(r.output.find("Type KST to continue"), std::string::npos) << r.output;
  EXPECT_EQ(r.last.Row(13), std::string(80, ' ')) << r.last.Show();
}

TEST_F(Start, LeavingSavesARecordingInProgress) {
  kst.Set("env.KTSHSTUB", "RECORD");
  RunResult r = Run("<Enter>x<Esc><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string macro = kst.ReadFile("USER1/KTREC.UTM");
  ASSERT_EQ(macro.size(), rtm::macrofile::kRecordLength) << r.output;
  EXPECT_EQ(static_cast<uint8_t>(macro[rtm::macrofile::kKeyCount]), 3);
  EXPECT_EQ(macro.substr(rtm::macrofile::kKeyData, 3), "x\x1B\x1B");
}

// --- the user's system files ------------------------------------------------------

TEST_F(Start, ANewUserGetsEveryTemplate) {
  ASSERT_FALSE(fs::exists(User()));
  RunResult r = Run("<Enter>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* name : kTemplates) EXPECT_TRUE(fs::exists(User() / name)) << name;
  for (const char* name : {"UTPASS", "UTPRNTR", "UTSEC"})
    EXPECT_EQ(kst.ReadFile(std::string("USER1/") + name), std::string("template ") + name);
  // No company was current: the default one is made and becomes current.
  const std::string env = Block(r);
  EXPECT_EQ(Field(env, block::kCompanyCode), "DEMO  ");
  EXPECT_EQ(Field(env, block::kCompanyName), "Demonstration Inc.  ");
  EXPECT_EQ(kst.ReadFile("USER1/UTMC").substr(0, 26), "DEMO  Demonstration Inc.  ");
  std::optional<frame::FrameCommon> c = Common();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->directoryPiece[0], "\\DEMO");
}

TEST_F(Start, TheTemplatesAreCopiedInTheirOrder) {
  kst.Set("env.KST_COPY_FAIL", "4");  // the fourth copy fails
  RunResult r = Run("<Dump:error><Esc>");
  const Screen& s = r["error"];
  EXPECT_EQ(s.Text(12, 25, 12), "STAT%   = 25") << s.Show();
  EXPECT_NE(s.Row(15).find("C:\\KST\\USER1\\UTPASS"), std::string::npos);
  EXPECT_NE(s.Row(16).find("C:\\KST\\DATA\\UTPASS"), std::string::npos);
  for (const char* name : {"UTCONFIG", "UTMC", "UTMCFILE"}) EXPECT_TRUE(fs::exists(User() / name));
  for (const char* name : {"UTPASS", "UTPRNTR", "UTSEC"}) EXPECT_FALSE(fs::exists(User() / name));
  EXPECT_EQ(r.Count("ktshell visit"), 0);
  EXPECT_NE(r.output.find("Type KST to continue with KUSTART."), std::string::npos) << r.output;
}

TEST_F(Start, AMissingTemplateIsAFatalRecordError) {
  fs::remove(Data() / "UTPRNTR");
  RunResult r = Run("<Dump:error><Esc>");
  EXPECT_EQ(r["error"].Text(12, 25, 12), "STAT%   = 25") << r["error"].Show();
  EXPECT_EQ(r.Count("ktshell visit"), 0);
}

TEST_F(Start, OnlyTheMissingFilesOfAUserAreCopied) {
  fs::create_directories(User());
  for (const char* name : {"UTCONFIG", "UTMC", "UTMCFILE"})
    fs::copy_file(Data() / name, User() / name);
  kst.WriteFile("USER1/UTPASS", "the user's own");
  // A first use that stopped after the directory was made left the rest out.
  RunResult r = Run("<Enter>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(kst.ReadFile("USER1/UTPASS"), "the user's own");
  EXPECT_EQ(kst.ReadFile("USER1/UTPRNTR"), "template UTPRNTR");
  EXPECT_EQ(kst.ReadFile("USER1/UTSEC"), "template UTSEC");
}

TEST_F(Start, AnExistingUserWithoutTheSecurityFileGetsOnlyThatOne) {
  RunResult first = Run("<Enter>");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  fs::remove(User() / "UTSEC");
  kst.WriteFile("USER1/UTPASS", "changed");
  RunResult r = Run("<Enter>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(kst.ReadFile("USER1/UTSEC"), "template UTSEC");
  EXPECT_EQ(kst.ReadFile("USER1/UTPASS"), "changed");
}

TEST_F(Start, AUserDirectoryThatCannotBeMadeGoesToTheErrorTrap) {
  kst.WriteFile("USER1", "a file where the directory should be");
  RunResult r = Run("<Dump:error><Esc>");
  const Screen& s = r["error"];
  EXPECT_NE(s.Row(13).find(" in line 1100"), std::string::npos) << s.Show();
  // The program's own way out: the screen cleared, and KUSTART to continue with.
  EXPECT_EQ(r.last.Row(13), std::string(80, ' ')) << r.last.Show();
  EXPECT_NE(r.output.find("Type KST to continue with KUSTART."), std::string::npos) << r.output;
  EXPECT_EQ(r.Count("ktshell visit"), 0);
}

// --- the configuration ----------------------------------------------------------

TEST_F(Start, TheConfigurationReachesTheBlock) {
  RunResult r = Run("<Enter>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string env = Block(r);
  EXPECT_EQ(Field(env, block::kColours1), std::string("\x07\x00\x00\x0F\x17\x18\x09", 7));
  EXPECT_EQ(Byte(env, block::kCursorStart), 6);
  EXPECT_EQ(Byte(env, block::kCursorEnd), 7);
  EXPECT_EQ(Field(env, block::kScreenDelay), "\x03\x02");
  EXPECT_EQ(Byte(env, block::kPrintAddress), 1);
  EXPECT_EQ(Byte(env, block::kSecurityMode), 0);
  EXPECT_EQ(Field(env, block::kColours2), std::string("\x0E\x01\x1F\x07", 4));
  EXPECT_EQ(Byte(env, block::kConfigured), 0);
  EXPECT_EQ(Byte(env, block::kLockRetries), 3);
  EXPECT_EQ(Field(env, block::kLockDelay), "\x05\x01");
  EXPECT_EQ(Byte(env, block::kScreenPageLength), 20);
  EXPECT_EQ(Byte(env, block::kDiskPageLength), 60);
  EXPECT_EQ(Byte(env, block::kRetrace), 0);
  // The query tool's options record is made beside the configuration.
  std::unique_ptr<plat::recman::File> config;
  ASSERT_EQ(plat::recman::File::Open((User() / "UTCONFIG").string(), 0, "", config, true), 0);
  EXPECT_EQ(config->RecordCount(), 2);
}

TEST_F(Start, TheConfigurationIsChecked) {
  struct Case {
    const char* name;
    void (*change)(records::ConfigurationRecord&);
    const block::Field* field;
    std::string expected;
  };
  const Case cases[] = {
      {"CursorLines",
       [](records::ConfigurationRecord& r) { r.cursorTopLine = 11, r.cursorBottomLine = -1; },
       &block::kCursorStart, std::string("\x05\x05", 2)},
      {"HelpOutOfRange",
       [](records::ConfigurationRecord& r) { r.helpForeground = 32, r.helpBackground = 8; },
       &block::kHelpForeground, std::string("\x07\x00", 2)},
      {"HelpAtTheTop",
       [](records::ConfigurationRecord& r) { r.helpForeground = 31, r.helpBackground = 7; },
       &block::kHelpForeground, std::string("\x1F\x07", 2)},
      {"ZoomOutOfRange",
       [](records::ConfigurationRecord& r) { r.notesForeground = -1, r.notesBackground = 9; },
       &block::kZoomForeground, std::string("\x07\x00", 2)},
      {"SecurityLower", [](records::ConfigurationRecord& r) { r.securityMode = "s"; },
       &block::kSecurityMode, std::string(1, '\0')},
      {"SecurityUpper", [](records::ConfigurationRecord& r) { r.securityMode = "S"; },
       &block::kSecurityMode, std::string(1, '\1')},
      {"RetraceLower", [](records::ConfigurationRecord& r) { r.fastColour = "n"; },
       &block::kRetrace, std::string(1, '\1')},
      {"ReservedLower", [](records::ConfigurationRecord& r) { r.reservedFlag = "y"; },
       &block::kConfigured, std::string(1, '\1')},
  };
  for (const Case& c : cases) {
    records::ConfigurationRecord config = Configuration();
    c.change(config);
    MakeTemplates(config);
    fs::remove_all(User());
    RunResult r = Run("<Enter>");
    ASSERT_EQ(r.exitCode, 0) << c.name << r.output;
    EXPECT_EQ(Block(r).substr(c.field->offset, c.expected.size()), c.expected) << c.name;
  }
}

TEST_F(Start, NoConfigurationRecordStopsTheStart) {
  MakeTemplates(Configuration(), false);
  RunResult r = Run("<Dump:error><Esc>");
  const Screen& s = r["error"];
  EXPECT_EQ(s.Text(12, 25, 11), "STAT%   = 4") << s.Show();
  EXPECT_NE(s.Row(15).find("ONEREC"), std::string::npos);
  EXPECT_EQ(r.Count("ktshell visit"), 0);
  EXPECT_NE(r.output.find("Type KST to continue with KUSTART."), std::string::npos) << r.output;
}

// --- the query tool ---------------------------------------------------------------

TEST_F(Start, TheUsersQueryToolFileNamesTheToolAndTheCompany) {
  kst.WriteFile("XTRIEVE/XTRIEVE.EXE", "");
  kst.WriteFile("XTRIEVE/XTRIEVE.CNF", "cxt4.0" + std::string(1018, '\0'));
  RunResult r = Run("<Enter>", "/C:ACME");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string own = kst.ReadFile("USER1/XTRIEVE.CNF");
  ASSERT_EQ(own.size(), 1024u);
  EXPECT_EQ(own.substr(0, 6), "cxt4.0");
  const std::string tool("C:\\KST\\XTRIEVE\0", 15), data("C:\\KST\\ACME\0", 12);
  for (std::size_t offset : {0x073, 0x0B3}) EXPECT_EQ(own.substr(offset, 15), tool) << offset;
  for (std::size_t offset : {0x0F3, 0x133, 0x1C1, 0x201})
    EXPECT_EQ(own.substr(offset, 12), data) << offset;
}

TEST_F(Start, WithoutTheQueryToolNoFileIsMade) {
  RunResult r = Run("<Enter>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(fs::exists(User() / "XTRIEVE.CNF"));
}

// --- the switches -----------------------------------------------------------------

TEST_F(Start, ColourSwitches) {
  RunResult r = Run("<Dump:date><Enter>", "/F:14 /B:1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string env = Block(r);
  EXPECT_EQ(Byte(env, block::kNormalForeground), 14);
  EXPECT_EQ(Byte(env, block::kNormalBackground), 1);
  EXPECT_EQ(r["date"].Attr(20, 53), 0x61);  // reverse: 1 on 14, as the attribute holds it
  EXPECT_EQ(r["date"].Attr(20, 64), 0x1E);
}

TEST_F(Start, ColourSwitchesThatFailChangeNothing) {
  RunResult r = Run("<Dump:refused><Enter><Enter>", "/F:7 /B:7");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r["refused"].Row(25).find("Color Switches ignored (invalid values detected)."),
            std::string::npos)
      << r["refused"].Show();
  const std::string env = Block(r);
  EXPECT_EQ(Byte(env, block::kNormalForeground), 7);
  EXPECT_EQ(Byte(env, block::kNormalBackground), 0);
}

TEST_F(Start, WithoutColourSwitchesTheRecordsColoursAreNotTried) {
  // Underline on the background would fail the trial of the switches.
  records::ConfigurationRecord config = Configuration();
  config.underlineColour = 0;
  MakeTemplates(config);
  RunResult r = Run("<Dump:date><Enter>", "/AR /C:ACME");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r["date"].Row(25).find("Color Switches"), std::string::npos) << r["date"].Show();
  EXPECT_EQ(Byte(Block(r), block::kUnderlineForeground), 0);
}

TEST_F(Start, ACompanySwitchThenTheReceivablesKeys) {
  RunResult r = Run("", "/C:ACME/AR");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string env = Block(r);
  EXPECT_EQ(Field(env, block::kCompanyCode), "ACME  ");
  EXPECT_EQ(Field(env, block::kCompanyName), "Acme Supplies       ");
  EXPECT_EQ(Field(env, block::kDriveLetters).substr(2), std::string(26, 'C'));
  EXPECT_EQ(PlayedKeys(r), (std::vector<std::string>{"0D", "0D"}));
  // An existing company given by the switch does not become the next start's.
  EXPECT_EQ(kst.ReadFile("USER1/UTMC"), "");
  std::optional<frame::FrameCommon> c = Common();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->keptCommandLine, "/C:ACME/  ");
}

TEST_F(Start, AnUnknownCompanyGivesTheDefault) {
  RunResult r = Run("<Enter>", "/C:NONE");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Field(Block(r), block::kCompanyCode), "DEMO  ");
  EXPECT_EQ(kst.ReadFile("USER1/UTMC").substr(0, 26), "DEMO  Demonstration Inc.  ");
}

TEST_F(Start, ApplicationSwitchesPlayTheirKeys) {
  struct Case {
    const char* line;
    std::vector<std::string> keys;  // what reaches the menu after the date
  };
  const Case cases[] = {
      // An application is opened from the menu's first item, the applications.
      {"/AR", {"0D", "0D"}},
      {"/OE", {"0D", "4F", "0D"}},
      {"/IV", {"0D", "49", "0D"}},
      {"/MF", {"0D", "4D", "0D"}},
      {"/AP", {"0D", "41", "0D"}},
      {"/PO", {"0D", "50", "0D"}},
      {"/PR", {"0D", "50", "50", "0D"}},
      {"/JC", {"0D", "4A", "0D"}},
      {"/GL", {"0D", "47", "0D"}},
      {"/BB", {"0D", "42", "0D"}},
      {"/FA", {"0D", "46", "0D"}},
      {"/DR", {"0D", "58", "0D"}},
      {"/XT", {"0D", "58", "0D"}},
      {"/SS", {"0D", "53", "0D"}},
      {"/BF", {"55", "0D", "42", "0D"}},
      {"/RF", {"55", "0D", "52", "0D"}},
      {"/A /F:7", {"0D"}},
      {"/SM", {}},
  };
  for (const Case& c : cases) {
    fs::remove(kst.Root() / "KTSHSTUB.CNT");
    RunResult r = Run("", c.line);
    ASSERT_EQ(r.exitCode, 0) << c.line << r.output;
    EXPECT_EQ(PlayedKeys(r), c.keys) << c.line;
    EXPECT_EQ(Field(Block(r), block::kProcessingDate), "Jan05199101") << c.line;
  }
}

TEST_F(Start, AStartupMacroSkipsTheDateOnce) {
  kst.Set("env.KTSHSTUB", "CHAIN");
  // Back from the menu in its place, the kept command line runs no macro again.
  RunResult r = Run("<Dump:date><Enter>", "/M:DAILY");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.Count("ktplay DAILY.UTM /P"), 1) << r.output;
  EXPECT_EQ(r.Count("ktshell visit"), 2);
  EXPECT_EQ(r["date"].Text(20, 31, 19), "  PROCESSING DATE  ") << r["date"].Show();
  std::optional<frame::FrameCommon> c = Common();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->keptCommandLine, "/  DAILY");
}

TEST_F(Start, AStartupMacroAlone) {
  RunResult r = Run("", "/M:DAILY");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.Count("ktplay DAILY.UTM /P"), 1) << r.output;
  EXPECT_EQ(Field(Block(r), block::kProcessingDate), "Jan05199101");
}

TEST_F(Start, AMacroNameThatIsNoFileNameIsRefused) {
  RunResult r = Run("<Dump:refused><Enter><Enter>", "/M:A*B");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r["refused"].Row(25).find("\"A*B\" is not a valid macro name"), std::string::npos)
      << r["refused"].Show();
  EXPECT_EQ(r.Count("ktplay"), 0);
  EXPECT_EQ(r.Count("ktshell visit 1"), 1);
}

TEST_F(Start, ATwoCharacterCommandLineIsIgnored) {
  RunResult r = Run("<Enter>", "/A");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(PlayedKeys(r).empty());
  std::optional<frame::FrameCommon> c = Common();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->keptCommandLine, "");
}

}  // namespace
}  // namespace kst::test
