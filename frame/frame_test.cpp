// The frame's own rules: the common settings' encoding, the number and text
// helpers, slot paths, file locations, launch requests and the two texts of the
// block. The run-time module is loaded as a program loads it, over a block set
// up in this process's memory.
#include "frame/frame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/block_layout.h"
#include "platform/dos.h"
#include "platform/recman/status.h"
#include "platform/services.h"
#include "platform/session.h"

namespace frame {

// The frame's internals that a test sets.
struct FrameAccess {
  static Real& DefaultRecordLength(ProgramFrame& f) { return f.defaultRecordLength_; }
};

namespace {

namespace fs = std::filesystem;
namespace block = plat::block;

// --- without the block ---------------------------------------------------------

TEST(FrameCommon, EveryFieldComesBackUnchanged) {
  FrameCommon c;
  c.envSegment = 0x9000;
  c.envBase = 16;
  c.normalForeground = 7;
  c.underlineColour = -3;
  c.workRecord = Text(255, ' ');
  c.screenDelay = 2.5;
  c.keyAlt[3] = "\xC0";
  c.processingDate = "01/07/00";
  c.lockDelay = 1000;
  c.statusNote[0] = "R";
  c.statusNote[100] = std::string("with\0nul", 8);
  c.rootDirectory = "\\KST";
  c.directoryPiece = {"\\ACME", "\\USER1", "\\USER1"};
  c.slots[0].directory = "C:";
  c.slots[40] = {"C:\\KST\\USER1", 99, "UTPRNTR.", Text(300, '\xFF'), 300, 300};
  c.pageLength = {0, 24, 66};
  c.fieldExitKeys[18] = "\x1C";
  c.programPrefix = "UT";
  c.contextNumber = 12;
  c.keptCommandLine = "/C:ACME";
  std::optional<FrameCommon> back = DecodeFrameCommon(EncodeFrameCommon(c));
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(*back == c);
}

TEST(FrameCommon, AnythingButAWholeEncodingIsRefused) {
  FrameCommon c;
  c.rootDirectory = "\\KST";
  const Text good = EncodeFrameCommon(c);
  Text otherVersion = good;
  otherVersion[8] = 2;
  Text longer = good + "x";
  Text lyingLength = good.substr(0, good.size() - 1);
  lyingLength[10] = static_cast<char>(lyingLength[10] - 1);
  for (const Text& bad : {Text(), Text("KSTFRAME"), good.substr(0, good.size() - 1), longer,
                          otherVersion, lyingLength, Text(good.size(), '\0')})
    EXPECT_FALSE(DecodeFrameCommon(bad).has_value()) << bad.size();
}

TEST(FrameHelpers, ApplicationIndex) {
  const struct {
    const char* code;
    int index;
  } cases[] = {{"UT", 0}, {"AR", 1}, {"GL", 9}, {"LO", 12}, {"SS", 13}, {"XX", 0}, {"ut", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(applicationIndex(kApplicationCodeList, c.code), c.index) << c.code;
}

TEST(FrameHelpers, FixedWidthDigitsAndCentreOffset) {
  const struct {
    const char* text;
    int n;
    const char* digits;
  } cases[] = {{"7", 2, "07"},   {"07", 2, "07"},  {"XY", 2, "00"}, {"", 2, "00"},
               {"123", 2, "23"}, {"5", 4, "0005"}, {" 9", 2, "09"}};
  for (const auto& c : cases) EXPECT_EQ(FixedWidthDigits(c.text, c.n), c.digits) << c.text;
  EXPECT_EQ(CentreOffset("ABC", 10), 3);
  EXPECT_EQ(CentreOffset("ABCDEFGHIJKL", 10), 1);
  EXPECT_EQ(CentreOffset("", 7), 3);
}

TEST(FrameHelpers, ProcessingDateTurnsNonDigitYearIntoZeros) {
  EXPECT_EQ(ProcessingDateOf("JAN0719XY01"), "01/07/00");
  EXPECT_EQ(ProcessingDateOf("DEC31199112"), "12/31/91");
}

TEST(FrameHelpers, FillListPageTakesTenFromTheFirstShown) {
  std::vector<Text> list;
  for (int i = 1; i <= 12; ++i) list.push_back("E" + std::to_string(i));
  ListPage page = FillListPage(list, 5);
  EXPECT_EQ(page.filled, 8);
  EXPECT_EQ(page.lines[0], "E5");
  EXPECT_EQ(page.lines[7], "E12");
  EXPECT_EQ(page.lines[8], "");
  EXPECT_EQ(FillListPage(list, 1).filled, 10);
}

// --- on a block ---------------------------------------------------------------

constexpr uint16_t kSegment = plat::layout::kBlockSegment, kOffset = plat::layout::kBlockOffset;

uint8_t& At(int field) {
  return plat::Byte(plat::Linear(kSegment, kOffset + field));
}
void Put(const block::Field& field, const std::string& text) {
  for (std::size_t i = 0; i < field.width; ++i)
    At(field.offset + static_cast<int>(i)) = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
}
std::string Bytes(const block::Field& field) {
  std::string bytes;
  for (int i = 0; i < field.width; ++i) bytes += static_cast<char>(At(field.offset + i));
  return bytes;
}

class FrameOnBlock : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The module is found on PATH, as a program started on its own finds it.
    if (const char* bin = std::getenv("KST_BIN")) setenv("PATH", bin, 1);
  }
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("frame-test-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "KST" / "USER1");
    for (char d : {'C', 'D', 'G', 'H', 'L', 'M'}) plat::dos::MapDrive(d, dir_.string());
    plat::dos::SetCurrentDrive('C');
    std::fill_n(plat::Memory() + plat::Linear(kSegment, 0), 0x10000, 0);
    plat::Byte(plat::bios::kSignature) = plat::bios::kSignatureValue;
    plat::PokeWord(plat::bios::kBlockOffset, kOffset);
    plat::PokeWord(plat::bios::kBlockSegment, kSegment);
    At(block::kStartedByLauncher.offset) = block::kStartedByLauncherValue;
    Put(block::kSystemDirectory, "C:\\KST");
    Put(block::kUserName, "USER1");
    Put(block::kCompanyCode, "ACME");
    // Data and work drives: UT C and D, GL G and H, LO L and M, the rest C.
    std::string drives(28, 'C');
    drives.replace(1, 1, "D");
    drives.replace(18, 2, "GH");
    drives.replace(24, 2, "LM");
    Put(block::kDriveLetters, drives);
    plat::services::WriteServiceTable();
    rtm::Int a = 0, b = 0;
    rtm::Rt().InitEnvironment(a, b);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    unsetenv(kDictionaryOwnerVariable);
  }
  // A frame as the set-up leaves it, without the record manager's directory.
  void Settle(ProgramFrame& f) {
    f.common.applicationCodeList = kApplicationCodeList;
    f.common.driveTableOffset = static_cast<Int>(block::kDriveLetters.offset);
    f.common.rootDirectory = "\\KST";
    f.common.directoryPiece = {"\\ACME", "\\USER1", "\\USER1"};
    f.common.slots[0].directory = "C:";
    f.common.programPrefix = "UT";
  }
  fs::path dir_;
};

TEST_F(FrameOnBlock, SlotPathsByDotAndCode) {
  ProgramFrame f("TEST");
  Settle(f);
  const struct {
    const char* name;
    const char* directory;
  } cases[] = {{"UTMC", "C:\\KST\\ACME"},
               {"UTCONFIG.", "D:\\KST\\USER1"},
               {"GLMAST", "G:\\KST\\ACME"},
               {"GLMAST.DAT", "H:\\KST\\USER1"},
               {"ZZFILE", "C:\\KST\\ACME"}};
  for (const auto& c : cases) {
    f.request.slot = 3;
    f.Slot().fileName = c.name;
    f.BuildSlotPath();
    EXPECT_EQ(f.Slot().directory, c.directory) << c.name;
  }
  EXPECT_EQ(f.UserDirectory("GL"), "H:\\KST\\USER1");
  EXPECT_EQ(f.CompanyDirectory(), "C:\\KST\\ACME");
  // A program's own rule takes the frame's place.
  FramePolicy policy;
  ProgramFrame* own = nullptr;
  policy.slotPathRule = [&] { return "X:\\OWN" + own->Slot().fileName; };
  ProgramFrame ownRule("TEST", policy);
  own = &ownRule;
  Settle(ownRule);
  ownRule.request.slot = 3;
  ownRule.Slot().fileName = "UTMC";
  ownRule.BuildSlotPath();
  EXPECT_EQ(ownRule.Slot().directory, "X:\\OWNUTMC");
  f.common.templatePiece = "\\DATA";
  EXPECT_EQ(f.TemplateDirectory(), "C:\\KST\\DATA");
}

TEST_F(FrameOnBlock, InitProgramFrameFillsTheCommonSettings) {
  Put(block::kProcessingDate, "JAN0719XY01");
  At(block::kLockRetries.offset) = 3;
  At(block::kLockDelay.offset) = 0xE8;  // 1000
  At(block::kLockDelay.offset + 1) = 0x03;
  At(block::kConfigured.offset) = 1;
  At(block::kNormalForeground.offset) = 7;
  At(block::kHighForeground.offset) = 15;
  At(block::kScreenPageLength.offset) = 24;
  ASSERT_EQ(plat::dos::ChangeDirectory("C:\\KST"), plat::dos::kOk);
  ProgramFrame f("TEST");
  f.common.programPrefix = "UT";
  f.InitProgramFrame();
  const FrameCommon& c = f.common;
  EXPECT_EQ(c.rootDirectory, "\\KST");
  EXPECT_EQ(c.processingDate, "01/07/00");
  EXPECT_EQ(c.lockRetryLimit, 3);
  EXPECT_EQ(c.lockDelay, 1000);
  EXPECT_EQ(c.reservedFlag, "Y");
  EXPECT_EQ(c.normalForeground, 7);
  EXPECT_EQ(c.highColour, 15);
  EXPECT_EQ(c.pageLength[1], 24);
  EXPECT_EQ(c.slots[0].directory, "C:");
  EXPECT_EQ(c.directoryPiece[0], "\\ACME");
  EXPECT_EQ(c.directoryPiece[1], "\\USER1");
  EXPECT_EQ(c.directoryPiece[2], "\\USER1");
  EXPECT_EQ(c.keyAlt[0], "\xBD");
  EXPECT_EQ(c.fieldExitKeys[1], "\x80");
  EXPECT_EQ(c.fieldExitKeys[18], "\x1C");
  EXPECT_EQ(f.TemplateDirectory(), "C:\\KST\\DATA");
  // The key buffer of the request: 65 blanks go whole, a short key as 30.
  EXPECT_EQ(f.request.key.size(), 65u);
  f.Request(plat::recman::op::kClose, 7, "SHORT");
  EXPECT_EQ(f.request.status, 3);
  EXPECT_EQ(f.request.key.size(), 30u);
}

TEST_F(FrameOnBlock, PlainSlotWithoutRecordLengthGetsRecordsOf255) {
  ProgramFrame f("TEST");
  Settle(f);
  f.request.slot = 4;
  f.Slot().fileName = "UTWORK.TMP";
  f.Slot().state = slotstate::kPlainFile;
  f.OpenDataFile();
  EXPECT_EQ(f.Slot().recordLength, 255);
  EXPECT_EQ(f.Slot().bufferLength, 255);
  EXPECT_EQ(f.Slot().state, slotstate::kPlainFile);
  ASSERT_EQ(f.Slot().buffer.size(), 255u);
  f.Slot().buffer.replace(0, 5, "HELLO");
  f.PutSlotRecord(2);
  EXPECT_EQ(fs::file_size(dir_ / "KST" / "USER1" / "UTWORK.TMP"), 510u);
  f.Slot().buffer.assign(255, ' ');
  f.GetSlotRecord(2);
  EXPECT_EQ(f.Slot().buffer.substr(0, 5), "HELLO");
  // The frame's default length takes the place of 255 when a program sets it.
  f.request.slot = 5;
  f.Slot().fileName = "UTWORK2.TMP";
  f.Slot().state = slotstate::kPlainFile;
  FrameAccess::DefaultRecordLength(f) = 64;
  f.OpenDataFile();
  EXPECT_EQ(f.Slot().recordLength, 64);
  f.CloseDataFile();
  EXPECT_TRUE(f.Slot() == FileSlot{});
}

TEST_F(FrameOnBlock, FileLocations) {
  const struct {
    const char* name;
    const char* directory;
    const char* owner;
  } cases[] = {
      {"UT07FLD.TMP", "D:\\KST\\USER1", "OWN"},   {"GLMAST.DAT", "G:\\KST\\ACME", "OWN"},
      {"GL01FLD.TMP", "H:\\KST\\USER1", "OWN"},   {"FILE.DDF", "M:\\KST\\RESOURCE", "Q.V..K.."},
      {"utzoom.zdf", "M:\\KST\\RESOURCE", "OWN"}, {"C:\\TEMP\\X.DAT", "", "OWN"},
      {"UTMC", "C:\\KST\\USER1", "OWN"},          {"ARCUST", "C:\\KST\\ACME", "OWN"},
      {"ZZFILE.X", "D:\\KST\\USER1", "OWN"},
  };
  for (const auto& c : cases) {
    FileLocation location = ResolveFileLocation(c.name, "OWN");
    EXPECT_EQ(location.directory, c.directory) << c.name;
    EXPECT_EQ(location.owner, std::string(c.owner) + '\0') << c.name;
  }
  setenv(kDictionaryOwnerVariable, "SITE.OWN", 1);
  EXPECT_EQ(ResolveFileLocation("FIELD.DDF").owner, std::string("SITE.OWN") + '\0');
}

TEST_F(FrameOnBlock, LaunchRequests) {
  RequestLaunch("KUPLAY", "KUSHELL", 99);
  EXPECT_EQ(Bytes(block::kLaunchCode), std::string("\0\1\0", 3));
  EXPECT_EQ(Bytes(block::kReturnProgram), "KUSHELL\r" + std::string(72, '\0'));
  EXPECT_EQ(RequestLaunch("KUPLAY", "", 100), 0);
  EXPECT_EQ(Bytes(block::kLaunchCode), std::string("\0\1\1", 3));
  EXPECT_EQ(Bytes(block::kReturnProgram), "\r" + std::string(79, '\0'));
  RequestLaunch(std::string(79, 'A'), "", 100);
  EXPECT_EQ(Bytes(block::kCommandLine), std::string(79, 'A') + "\r");
  RequestLaunch(std::string(80, 'B'), "", 100);
  EXPECT_EQ(Bytes(block::kCommandLine), std::string(80, 'B'));
  // A hand-over writes its kind alone: the bytes after it stay as they were.
  RequestRunProgram("KUSTART");
  EXPECT_EQ(Bytes(block::kLaunchCode), std::string("1\1\1", 3));
  EXPECT_EQ(Bytes(block::kCommandLine), "KUSTART\r" + std::string(72, '\0'));
  EXPECT_EQ(Bytes(block::kReturnProgram), "KUSTART\r" + std::string(72, '\0'));
  RequestUnload();
  EXPECT_EQ(Bytes(block::kLaunchCode), std::string("2\1\1", 3));
  EXPECT_EQ(Bytes(block::kCommandLine), "KUSTART\r" + std::string(72, '\0'));
}

TEST_F(FrameOnBlock, ZoomFileAndScreenTitle) {
  SetZoomFile("ABCDEFGHIJ");
  EXPECT_EQ(Bytes(block::kZoomFile), "ABCDEFGH");
  EXPECT_EQ(GetZoomFile(), "ABCDEFGH");
  SetZoomFile("UTZOOM");
  EXPECT_EQ(Bytes(block::kZoomFile), std::string("UTZOOM\0\0", 8));
  SetScreenTitle("PRINTER FILE MAINTENANCE");
  EXPECT_EQ(GetScreenTitle(), "PRINTER FILE MAINTENANCE");
  SetScreenTitle("");
  EXPECT_EQ(Bytes(block::kScreenTitle), std::string(30, '\0'));
  EXPECT_EQ(GetScreenTitle(), "");
}

}  // namespace
}  // namespace frame
