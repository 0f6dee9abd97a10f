// KSTBTR, the tool that makes the installation's and the tests' files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "tests/support/run_tool.h"

namespace plat::recman {
namespace {

namespace fs = std::filesystem;

// A key of n one-byte string segments.
std::string Segments(int n) {
  std::string key;
  for (int i = 1; i <= n; ++i) key += (i > 1 ? "+" : "") + std::to_string(i) + ":1:s";
  return key;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("KST_BIN");
    tool_ = fs::path(bin ? bin : "") / "KSTBTR";
    ASSERT_TRUE(fs::exists(tool_)) << "KSTBTR not built: " << tool_;
    std::string tmpl = (fs::temp_directory_path() / "recman-tool-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Runs the tool with arguments (each quoted), standard input from text.
  int Run(const std::vector<std::string>& args, const std::string& input = "") {
    std::ofstream(dir_ / "in", std::ios::binary) << input;
    int status = kst::test::RunTool(
        tool_, args, {(dir_ / "in").string(), (dir_ / "out").string(), (dir_ / "err").string()});
    out_ = Slurp(dir_ / "out");
    err_ = Slurp(dir_ / "err");
    return status;
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  fs::path tool_, dir_;
  std::string out_, err_;
};

TEST_F(ToolTest, CreateLoadDumpRoundTripsEveryByte) {
  ASSERT_EQ(Run({"create", File("FIELD.DDF"), "--record-length", "6", "--key", "1:2:int", "--key",
                 "3:2:int+5:1:string:dup"}),
            0)
      << err_;
  std::string text =
      "\\x01\\x00\\x05\\x00A\\xFF\n"
      "\\xFF\\xFF\\x05\\x00\\\\ \n"
      "\\x00\\x00\\x00\\x80\\x0D\\x00\n"
      "\\x02\\x00  \n";  // short: filled with blanks
  ASSERT_EQ(Run({"load", File("FIELD.DDF")}, text), 0) << err_;
  ASSERT_EQ(Run({"dump", File("FIELD.DDF")}), 0) << err_;
  EXPECT_EQ(out_,
            "\\x01\\x00\\x05\\x00A\\xFF\n"
            "\\xFF\\xFF\\x05\\x00\\\\ \n"
            "\\x00\\x00\\x00\\x80\\x0D\\x00\n"
            "\\x02\\x00    \n");
  std::string dumped = out_;
  ASSERT_EQ(Run({"create", File("COPY"), "--record-length", "6", "--key", "1:2:int"}), 0);
  ASSERT_EQ(Run({"load", File("COPY")}, dumped), 0) << err_;
  ASSERT_EQ(Run({"dump", File("COPY")}), 0);
  EXPECT_EQ(out_, dumped);

  ASSERT_EQ(Run({"stat", File("FIELD.DDF")}), 0);
  EXPECT_EQ(out_,
            "record length: 6\nrecords: 4\nkeys: 2\nkey 0: 1:2:int\n"
            "key 1: 3:2:int:dup+5:1:string\nowner: none\n");
}

TEST_F(ToolTest, LoadIsAllOrNothing) {
  ASSERT_EQ(Run({"create", File("F"), "--record-length", "4", "--key", "1:2:string"}), 0);
  EXPECT_EQ(Run({"load", File("F")}, "AA11\nBB22\nAA33\n"), 1);
  EXPECT_EQ(err_, "KSTBTR: line 3: duplicate key\n");
  EXPECT_EQ(Run({"load", File("F")}, "AA11\nBB22222\n"), 1);
  EXPECT_EQ(err_, "KSTBTR: line 2: the record is 7 bytes long, the file's 4\n");
  EXPECT_EQ(Run({"load", File("F")}, "AA\\x1\n"), 1);
  EXPECT_NE(err_.find("line 1: column 3"), std::string::npos) << err_;
  ASSERT_EQ(Run({"stat", File("F")}), 0);
  EXPECT_NE(out_.find("records: 0\n"), std::string::npos);
}

TEST_F(ToolTest, OwnerIsSetAndCleared) {
  ASSERT_EQ(Run({"create", File("UTSEC"), "--record-length", "12", "--key", "1:10:string"}), 0);
  ASSERT_EQ(Run({"load", File("UTSEC")}, "*2        AW\n"), 0);
  ASSERT_EQ(Run({"owner", File("UTSEC"), "PASS\\x0D"}), 0) << err_;
  ASSERT_EQ(Run({"stat", File("UTSEC")}), 0);
  EXPECT_NE(out_.find("owner: set, access mode 3\n"), std::string::npos);
  std::unique_ptr<plat::recman::File> f;
  ASSERT_EQ(plat::recman::File::Open(File("UTSEC"), 0, "PASS\r", f), 0);
  EXPECT_FALSE(f->ReadOnly());
  ASSERT_EQ(plat::recman::File::Open(File("UTSEC"), 0, "PASS", f), 0);
  EXPECT_TRUE(f->ReadOnly());
  ASSERT_EQ(Run({"owner", File("UTSEC"), "OTHER", "0"}), 0);
  EXPECT_EQ(plat::recman::File::Open(File("UTSEC"), 0, "", f), status::kAccessDenied);
  ASSERT_EQ(Run({"owner", File("UTSEC"), "--clear"}), 0);
  ASSERT_EQ(plat::recman::File::Open(File("UTSEC"), 0, "", f), 0);
  EXPECT_FALSE(f->ReadOnly());
}

TEST_F(ToolTest, ReplaceRefusesAFileOpenAtAWorkstation) {
  ASSERT_EQ(Run({"create", File("DATA"), "--record-length", "4", "--key", "1:2:string"}), 0);
  ASSERT_EQ(Run({"load", File("DATA")}, "AA11\n"), 0);
  {
    dos::OpenMark open(File("DATA"));  // as a workstation's open of the file leaves it
    ASSERT_TRUE(open.Held());
    EXPECT_EQ(
        Run({"create", File("DATA"), "--record-length", "4", "--key", "1:2:string", "--replace"}),
        1);
    EXPECT_NE(err_.find("is open at a workstation"), std::string::npos) << err_;
    ASSERT_EQ(Run({"dump", File("DATA")}), 0);
    EXPECT_EQ(out_, "AA11\n");
  }
  ASSERT_EQ(
      Run({"create", File("DATA"), "--record-length", "4", "--key", "1:2:string", "--replace"}), 0)
      << err_;
  ASSERT_EQ(Run({"dump", File("DATA")}), 0);
  EXPECT_EQ(out_, "");
}

TEST_F(ToolTest, WrongCommandLines) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{}, 2, "no command"},
      {{"frobnicate"}, 2, "unknown command"},
      {{"create", "X", "--key", "1:2:int"}, 2, "needs --record-length"},
      {{"create", "X", "--record-length", "ten"}, 2, "is not a number"},
      {{"create", "X", "--record-length", "10", "--key", "1:3:int"}, 1, "1, 2, 4 or 8"},
      {{"create", "X", "--record-length", "10", "--key", "1:2:real"}, 2, "type must be"},
      {{"create", "X", "--record-length", "10"}, 1, "at least one key"},
      {{"create", "X", "--record-length", "30", "--key", Segments(13), "--key", Segments(12)},
       1,
       "24 key segments in all"},
      {{"stat", "MISSING"}, 1, "status 12"},
      {{"owner", "X", "NAME", "7"}, 2, "access mode"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    if (args.size() > 1) args[1] = File(args[1]);
    EXPECT_EQ(Run(args), c.exit) << err_;
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
  }
  ASSERT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out_.find("84 record locked"), std::string::npos);
}

}  // namespace
}  // namespace plat::recman
