/*
 * Checks the lookup of status texts and the MKBTRERR tool that builds the file they come from.
 * Some cases write the message file by hand, record by record, to fix the trimming, the fall-back
 * texts and the order of the two search paths. Others run the tool on the delivered source or on
 * small sources and read its output back through ReadStatusMessage, so that writer and reader are
 * held to the same record layout.
 */
#include "runtime/statustext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "runtime/workstation_fixture.h"
#include "tests/support/run_tool.h"

namespace rtm {
namespace {

class StatusTextTest : public testing::Workstation {
 protected:
  // Pads with blanks to a full record, so that joined records put text n at byte (n - 1) * 256.
  static std::string Record(const std::string& text) {
    std::string record = text;
    record.resize(kStatusRecordLength, ' ');
    return record;
  }
  Text Read(Int status) { return ReadStatusMessage(status); }
  // Builds a message file with mkbtrerr from the given source lines.
  int Build(const std::string& source, const std::filesystem::path& output) {
    WriteHost("source.txt", source);
    return kst::test::RunTool(kst::test::BuiltTool("MKBTRERR"),
                              {Host("source.txt").string(), output.string()},
                              {"", "", "/dev/null"});
  }
};

TEST_F(StatusTextTest, TextsAndFallBacks) {
  // Four records, so status 5 lies past the end. The TAIL of the third starts at character 65 and
  // must not appear; the fourth loses its trailing blank but keeps the leading one.
  WriteHost("KST/RESOURCE/UTBTRERR", Record("File not open") + Record("") +
                                         Record(std::string(64, 'L') + "TAIL") +
                                         Record(" Padded "));
  struct Case {
    Int status;
    Text text;
  } cases[] = {
      {1, "File not open"},
      {2, "Unknown Error"},
      {3, std::string(64, 'L')},  // never more than 64 characters
      {4, " Padded"},
      {0, "Unable to retrieve error message"},
      {5, "Unable to retrieve error message"},  // beyond the end of the file
      {-3, "Unable to retrieve error message"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.status), c.text) << c.status;
}

TEST_F(StatusTextTest, MissingFileAndTheSecondPath) {
  // No message file exists yet, so both paths fail before the number is even looked at.
  EXPECT_EQ(Read(4), "Cannot find Error Message File");
  // The resource drive (work drive of LO) is D:, where the file is missing; the
  // system directory on C: holds it.
  std::filesystem::create_directories(dir_ / "drive-d" / "KST");
  plat::dos::MapDrive('D', (dir_ / "drive-d").string());
  Block(testing::kResourceDriveLetter) = 'D';
  // Only the second path can succeed here. Once the file on D: exists as well, the same status
  // must give that text, which fixes the order of the search.
  WriteHost("KST/RESOURCE/UTBTRERR", Record("From the system directory"));
  EXPECT_EQ(Read(1), "From the system directory");
  std::filesystem::create_directories(dir_ / "drive-d" / "KST" / "RESOURCE");
  std::ofstream(dir_ / "drive-d" / "KST" / "RESOURCE" / "UTBTRERR")
      << Record("From the resource drive");
  EXPECT_EQ(Read(1), "From the resource drive");
}

TEST_F(StatusTextTest, TheDeliveredTextsBuildAndRead) {
  std::filesystem::path source = std::filesystem::path(__FILE__).parent_path().parent_path() /
                                 "install/resource/status-messages.txt";
  ASSERT_EQ(kst::test::RunTool(kst::test::BuiltTool("MKBTRERR"),
                               {source.string(), Host("KST/RESOURCE/UtBtrErr").string()}),
            0);
  // A remainder would mean a cut or shifted record.
  EXPECT_EQ(std::filesystem::file_size(Host("KST/RESOURCE/UtBtrErr")) % kStatusRecordLength, 0u);
  struct Case {
    Int status;
    Text text;
  } cases[] = {{3, "File not open"},    {4, "Key value not found"}, {5, "Duplicate key value"},
               {9, "End of file"},      {12, "File not found"},     {46, "Access to file denied"},
               {80, "Record conflict"}, {84, "Record in use"},      {85, "File in use"},
               {91, "Server error"}};
  for (const Case& c : cases) EXPECT_EQ(Read(c.status), c.text) << c.status;
  // Each number from 1 to 99 needs a text of its own in the delivered source; a gap would read as
  // "Unknown Error".
  for (Int status = 1; status <= 99; ++status) {
    Text text = Read(status);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, "Unknown Error") << status;
    EXPECT_NE(text, "Unable to retrieve error message") << status;
  }
}

// Entries may come in any order, but a text over 64 characters, a repeated number, status 0, a
// missing number, a missing text and a source without entries are each refused, and a refusal
// leaves no output.
TEST_F(StatusTextTest, ToolRefusesBadSources) {
  struct Case {
    std::string source;
    bool ok;
  } cases[] = {
      {"# comment\n\n2 Two\n1 One\n", true},
      {"1 " + std::string(65, 'x') + "\n", false},
      {"1 One\n1 Again\n", false},
      {"0 Success\n", false},
      {"x Text\n", false},
      {"7\n", false},
      {"# nothing\n", false},
  };
  for (const Case& c : cases) {
    std::filesystem::path output = Host("out");
    // Removes the output of the case before, which would otherwise pass for a file built by this
    // one.
    std::filesystem::remove(output);
    int status = Build(c.source, output);
    EXPECT_EQ(status == 0, c.ok) << c.source;
    EXPECT_EQ(std::filesystem::exists(output), c.ok) << c.source;
  }
  ASSERT_EQ(Build("3 Three\n1 One\n", Host("KST/RESOURCE/UTBTRERR")), 0);
  // The highest number sets the length: 3 * 256 = 768 bytes. Status 2 has no entry, yet its record
  // must be there to keep status 3 in place, and it reads as an empty text.
  EXPECT_EQ(std::filesystem::file_size(Host("KST/RESOURCE/UTBTRERR")), 3 * kStatusRecordLength);
  EXPECT_EQ(Read(1), "One");
  EXPECT_EQ(Read(2), "Unknown Error");
  EXPECT_EQ(Read(3), "Three");
}

}  // namespace
}  // namespace rtm
