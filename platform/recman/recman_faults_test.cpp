// The fault setting and the text form of records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/recman/faults.h"
#include "platform/recman/textform.h"

namespace plat::recman {
namespace {

// Rules are split at ';' and fields at ','. One ';' may end the setting, but an empty rule between
// two others is refused. Blanks are not trimmed, so "op=3 " is no valid op, and nth and count
// exclude each other: giving both counts as giving one field twice.
TEST(FaultSettingTest, ParsesStrictly) {
  struct Case {
    const char* setting;
    const char* error;  // part of the message, "" for a good setting
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"op=3,file=UTPRNTR.,status=80,count=1;op=5,file=*,status=91", ""},
      {"op=*,file=utsec,status=84,nth=2;", ""},
      {"op=3,file=X,status=80", ""},
      {"op=3,file=X", "op, file and status are required"},
      {"op=3,status=80", "op, file and status are required"},
      {"op=three,file=X,status=80", "op must be"},
      {"op=500,file=X,status=80", "op must be"},
      {"op=3,file=C:\\X,status=80", "without a directory"},
      {"op=3,file=X,status=-1", "status must be"},
      {"op=3,file=X,status=80,nth=0", "nth must be"},
      {"op=3,file=X,status=80,nth=1,count=2", "given twice"},
      {"op=3,op=4,file=X,status=80", "given twice"},
      {"op=3,file=X,status=80,when=now", "unknown field \"when\""},
      {"op=3,file=X,status=80;;op=4,file=X,status=1", "empty rule"},
      {"op=3 ,file=X,status=80", "op must be"},
      {"op=3,file=X,status", "is not name=value"},
  };
  for (const Case& c : cases) {
    std::string error = CheckFaultSetting(c.setting);
    if (*c.error == '\0') {
      EXPECT_EQ(error, "") << c.setting;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.setting << " -> " << error;
      EXPECT_EQ(error.rfind("KST_RECMAN_FAULTS: ", 0), 0u);
    }
  }
}

// One plan serves the whole table and counts matching calls as it goes, so the rows depend on
// their order.
TEST(FaultSettingTest, ChoosesTheCalls) {
  FaultPlan plan;
  ASSERT_EQ(plan.Parse("op=3,file=UTPRNTR.,status=80,count=2;op=205,file=*,status=84,nth=2;"
                       "op=*,file=UTSEC,status=91,nth=3"),
            "");
  struct Call {
    int operation;
    const char* file;
    int expected;
  };
  // Matching ignores case and a trailing dot. With count=2 the first two updates of UTPRNTR give
  // 80 and the third gives -1, no fault. For file=* the count runs across files: 205 on A is the
  // first match, 205 on B the second, hence 84. UTSEC with op=* fails on its third call, whatever
  // the operations were.
  const std::vector<Call> calls = {
      {3, "utprntr", 80},  {5, "UTPRNTR.", -1}, {3, "UTPRNTR.", 80}, {3, "UTPRNTR.", -1},
      {3, "UTPRNTRX", -1}, {205, "A", -1},      {5, "A", -1},        {205, "B", 84},
      {205, "A", -1},      {1, "UTSEC.", -1},   {2, "utsec", -1},    {0, "UTSEC", 91},
      {0, "UTSEC", -1},
  };
  for (std::size_t i = 0; i < calls.size(); ++i)
    EXPECT_EQ(plan.Check(calls[i].operation, calls[i].file), calls[i].expected) << "call " << i;
}

TEST(TextFormTest, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::string text = EscapeBytes(all), back, error;
  // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
  EXPECT_EQ(text.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
  ASSERT_TRUE(UnescapeBytes(text, back, error)) << error;
  EXPECT_EQ(back, all);
  EXPECT_EQ(EscapeBytes(std::string("A b\\\x01\xFF", 6)), "A b\\\\\\x01\\xFF");
  // Hex digits are read in either case, though EscapeBytes writes them in upper case.
  ASSERT_TRUE(UnescapeBytes("\\x0d\\x0A", back, error));
  EXPECT_EQ(back, "\r\n");
}

TEST(TextFormTest, RefusesWhatIsNotTheForm) {
  // A raw tab or a byte above 0x7F is refused too: such bytes are valid only in their \x form.
  for (std::string bad :
       std::vector<std::string>{"\\", "\\x4", "\\xG1", "\\q", "tab\there", "\xE9"}) {
    std::string bytes, error;
    EXPECT_FALSE(UnescapeBytes(bad, bytes, error)) << bad;
    EXPECT_NE(error.find("column"), std::string::npos);
  }
}

TEST(BufferTextTest, EndsAtTheNulOrTheLastNonBlank) {
  struct Case {
    std::string buffer, text;
  };
  // Blanks before a NUL belong to the text; only a buffer without a NUL loses its trailing blanks.
  for (const Case& c : std::vector<Case>{{std::string("C:\\X\0junk  ", 11), "C:\\X"},
                                         {"OWNER   ", "OWNER"},
                                         {std::string(" A B \0", 6), " A B "},
                                         {"    ", ""},
                                         {"", ""}})
    EXPECT_EQ(UpToNul(c.buffer), c.text) << c.buffer;
  std::string key = "ABCDEF";
  // PutText overwrites from the start and keeps the rest; a text longer than the buffer lengthens
  // it, here from 6 to 10 bytes.
  PutText(key, "xy");
  EXPECT_EQ(key, "xyCDEF");
  PutText(key, "0123456789");
  EXPECT_EQ(key, "0123456789");
}

}  // namespace
}  // namespace plat::recman
