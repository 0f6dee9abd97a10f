#include "tools/mkrecords/recordsource.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "records/records.h"

namespace {

namespace fs = std::filesystem;
namespace rm = plat::recman;

mkrecords::RecordFile Compile(const std::string& source) {
  mkrecords::RecordFile file;
  std::string error;
  EXPECT_TRUE(mkrecords::CompileRecords(source, file, error)) << error;
  return file;
}

TEST(CompileRecords, FieldsLandInTheirPlacesAndTheRestIsBlankOrZero) {
  mkrecords::RecordFile file = Compile(R"(# two printers
file recman record-length=172 key=1:2:string
[printer]
printerKey=01
printerDescription=Laser printer
pageLength=66
normalCodes=27, 69 ,0,12
[printer]
  printerKey = 02
printerDevice=\x20LPT2
)");
  EXPECT_TRUE(file.keyed);
  EXPECT_EQ(file.definition.recordLength, 172);
  ASSERT_EQ(file.records.size(), 2u);
  records::PrinterRecord first = records::PrinterRecord::Unpack(file.records[0]);
  EXPECT_EQ(first.printerKey, "01");
  EXPECT_EQ(first.printerDescription, "Laser printer       ");
  EXPECT_EQ(first.pageLength, 66);
  EXPECT_EQ(first.normalCodes[1], 69);
  EXPECT_EQ(first.normalCodes[3], 12);
  EXPECT_EQ(first.normalCodes[4], 0);
  EXPECT_EQ(first.printerDevice, std::string(10, ' '));
  records::PrinterRecord second = records::PrinterRecord::Unpack(file.records[1]);
  EXPECT_EQ(second.printerKey, "02");
  EXPECT_EQ(second.printerDevice, " LPT2     ");
  EXPECT_EQ(file.records[1].size(), 172u);
}

TEST(CompileRecords, OneRecordKindsGetTheirFixedKeysAndPlainBytesTheirFill) {
  mkrecords::RecordFile config = Compile(
      "file recman record-length=177 key=1:6:string\n[configuration]\nsecurityMode=P\n"
      "[query-options]\nselectInterval=1\n[password]\nmaster=NOLOCK\nXTRIEVE=SECRET\n");
  ASSERT_EQ(config.records.size(), 3u);
  EXPECT_EQ(config.records[0].substr(0, 6), "ONEREC");
  EXPECT_EQ(config.records[0][45], 'P');
  EXPECT_EQ(config.records[1].substr(0, 6), "XTRCNF");
  EXPECT_EQ(records::QueryToolOptionsRecord::Unpack(config.records[1]).selectInterval, 1);
  records::PasswordRecord password = records::PasswordRecord::Unpack(config.records[2]);
  EXPECT_TRUE(password.IsUnlocked(records::password::kMasterSlot));
  EXPECT_EQ(password.slots[records::password::kQueryToolSlot], "SECRET  ");

  mkrecords::RecordFile plain =
      Compile("file plain record-length=8\n[bytes]\ndata=4.1\\x00\nfill=\\x00\n[bytes]\n");
  EXPECT_FALSE(plain.keyed);
  ASSERT_EQ(plain.records.size(), 2u);
  EXPECT_EQ(plain.records[0], std::string("4.1\0\0\0\0\0", 8));
  EXPECT_EQ(plain.records[1], std::string(8, ' '));
}

TEST(CompileRecords, ALayoutRecordTakesItsFieldsByTheirPlaces) {
  mkrecords::RecordFile file = Compile(
      "file recman record-length=12 key=1:2:int owner=Q.V..K.. mode=0\n[layout]\n"
      "1:2:int=-2\n3:4:text=AB\n7:4:int=65536\n11:1:int=7\n");
  ASSERT_EQ(file.records.size(), 1u);
  EXPECT_EQ(file.records[0], std::string("\xFE\xFF"
                                         "AB  "
                                         "\x00\x00\x01\x00"
                                         "\x07 ",
                                         12));
  EXPECT_EQ(file.owner, "Q.V..K..");
  EXPECT_EQ(file.accessMode, 0);
}

TEST(CompileRecords, ABadSourceIsRefusedWithItsLine) {
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"[company]\n", "line 1: the source begins with the file statement"},
      {"file keyed record-length=4\n", "line 1: the file statement names \"recman\" or \"plain\""},
      {"file plain\n", "line 1: the file statement needs record-length=N"},
      {"file recman record-length=52\n", "line 1: a file needs at least one key"},
      {"file recman record-length=52 key=1:6:strung\n", "line 1: key 0: "},
      {"file plain record-length=8\ncode=A\n", "line 2: a field before the first record"},
      {"file plain record-length=8\n[shoe]\n", "line 2: no record kind \"shoe\""},
      {"file plain record-length=8\n[bytes]\ndata\n", "line 3: a field is written NAME=VALUE"},
      {"file plain record-length=8\n[security]\nitemNumber=32768\n",
       "line 3: itemNumber: \"32768\" is not a number"},
      {"file plain record-length=8\n[security]\nitemNumber=1\nitemNumber=2\n",
       "line 4: the field \"itemNumber\" is given twice"},
      {"file recman record-length=172 key=1:2:string\n[printer]\nsetUpCodes=1,2,3,4,5,6,7\n",
       "line 3: setUpCodes: more than 6 numbers"},
      {"file plain record-length=8\n[bytes]\ndata=\\xZZ\n", "line 3: "},
      {"", "the source has no file statement"},
      {"file plain record-length=8\n[layout]\n7:4:text=A\n", "line 3: 7:4:text: beyond"},
      {"file plain record-length=8\n[layout]\n1:3:int=1\n", "line 3: 1:3:int: an integer is"},
      {"file plain record-length=8\n[layout]\n1:1:int=128\n", "line 3: 1:1:int: \"128\" is"},
      {"file plain record-length=8\n[layout]\n1:1:float=1\n", "line 3: the record has no field"},
      {"file recman record-length=8 key=1:2:int mode=4\n", "line 1: the access mode is 0 to 3"},
      {"file plain record-length=8 owner=X\n", "line 1: the file statement does not take"},
  };
  for (const Case& c : cases) {
    mkrecords::RecordFile file;
    std::string error;
    EXPECT_FALSE(mkrecords::CompileRecords(c.source, file, error)) << c.source;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.source << " gave " << error;
  }
}

class Write : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mkrecords-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(Write, AKeyedFileHoldsTheRecordsUnderItsKeys) {
  mkrecords::RecordFile file = Compile(
      "file recman record-length=52 key=1:6:string\n[company]\ncompanyKey=ZED\n"
      "[company]\ncompanyKey=DEMO\ncompanyName=Demonstration Inc.\n");
  std::string error, path = (dir_ / "UTMCFILE").string();
  ASSERT_TRUE(mkrecords::WriteRecordFile(file, path, error)) << error;
  ASSERT_TRUE(mkrecords::WriteRecordFile(file, path, error)) << error;  // replaced
  std::unique_ptr<rm::File> opened;
  ASSERT_EQ(rm::File::Open(path, 0, "", opened), rm::status::kOk);
  EXPECT_EQ(opened->Definition().recordLength, 52);
  EXPECT_EQ(opened->RecordCount(), 2);
  std::string key = "DEMO  ", data(52, ' ');
  ASSERT_EQ(opened->Request(rm::op::kGetEqual, key, 0, data), rm::status::kOk);
  EXPECT_EQ(records::CompanyRecord::Unpack(data).companyName, "Demonstration Inc.  ");
}

TEST_F(Write, AnOwnerNameIsSetWithItsAccessMode) {
  mkrecords::RecordFile file = Compile(
      "file recman record-length=10 key=1:2:int owner=Q.V..K.. mode=0\n[layout]\n1:2:int=1\n");
  std::string error, path = (dir_ / "FILE.DDF").string();
  ASSERT_TRUE(mkrecords::WriteRecordFile(file, path, error)) << error;
  std::unique_ptr<rm::File> opened;
  EXPECT_EQ(rm::File::Open(path, 0, "", opened), rm::status::kAccessDenied);
  ASSERT_EQ(rm::File::Open(path, 0, "Q.V..K..", opened), rm::status::kOk);
  EXPECT_EQ(opened->AccessMode(), 0);
  EXPECT_EQ(opened->RecordCount(), 1);
}

TEST_F(Write, ADuplicateKeyLeavesNoFile) {
  mkrecords::RecordFile file = Compile(
      "file recman record-length=52 key=1:6:string\n[company]\ncompanyKey=A\n"
      "[company]\ncompanyKey=A\n");
  std::string error, path = (dir_ / "UTMCFILE").string();
  EXPECT_FALSE(mkrecords::WriteRecordFile(file, path, error));
  EXPECT_EQ(error, "record 2: its key is there already");
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(Write, APlainFileIsItsRecordsOneAfterAnother) {
  mkrecords::RecordFile file =
      Compile("file plain record-length=255\n[current-company]\ncode=DEMO\nname=Demo\n");
  std::string error, path = (dir_ / "UTMC").string();
  ASSERT_TRUE(mkrecords::WriteRecordFile(file, path, error)) << error;
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 255u);
  EXPECT_EQ(bytes.substr(0, 26), "DEMO  Demo                ");
}

}  // namespace
