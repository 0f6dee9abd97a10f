#include "kushell/masterenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/block_layout.h"
#include "platform/session.h"

namespace kushell {
namespace {

using namespace std::string_literals;

std::string Block(const std::string& used, std::size_t size) {
  std::string block = used;
  block.resize(size, '\0');
  return block;
}

struct AssignCase {
  const char* what;
  std::string before;  // the used part; the block is 32 bytes
  std::string assignment;
  int status;
  std::string after;  // the used part afterwards (the block unchanged when not done)
};

TEST(MasterEnvironment, AssignsByTheRules) {
  const AssignCase cases[] = {
      {"a small name goes in capitals, the value as typed", "PATH=C:\\\0\0"s, "comspec=c:\\Cmd",
       kEnvDone, "PATH=C:\\\0COMSPEC=c:\\Cmd\0\0"s},
      {"an existing variable moves to the end", "A=1\0B=2\0\0"s, "a=3", kEnvDone, "B=2\0A=3\0\0"s},
      {"an empty value is kept, not removed", "A=1\0\0"s, "A=", kEnvDone, "A=\0\0"s},
      {"a longer name is no match", "XPATH=1\0\0"s, "PATH=2", kEnvDone, "XPATH=1\0PATH=2\0\0"s},
      {"a value holding the name is no match", "Y=PATH=1\0\0"s, "PATH=2", kEnvDone,
       "Y=PATH=1\0PATH=2\0\0"s},
      {"an empty environment", "\0"s, "A=1", kEnvDone, "A=1\0\0"s},
      {"every copy of the variable goes", "A=1\0B=2\0A=3\0\0"s, "A=4", kEnvDone, "B=2\0A=4\0\0"s},
      {"the value keeps its own equals signs", "\0"s, "A=b=c", kEnvDone, "A=b=c\0\0"s},
      {"no equals sign", "A=1\0\0"s, "PATH", kEnvNoEquals, "A=1\0\0"s},
      {"no name", "A=1\0\0"s, "=x", kEnvNoEquals, "A=1\0\0"s},
      {"a NUL in the text", "A=1\0\0"s, "B=x\0y"s, kEnvNoEquals, "A=1\0\0"s},
      // 32 bytes: the variable's 30 characters, its NUL and the closing NUL.
      {"fits to the last byte", "\0"s, "A=" + std::string(28, 'x'), kEnvDone,
       "A=" + std::string(28, 'x') + "\0\0"s},
      {"one byte too many", "\0"s, "A=" + std::string(29, 'x'), kEnvFull, "\0"s},
      {"a replacement that does not fit keeps the old value", "A=1\0\0"s,
       "A=" + std::string(29, 'x'), kEnvFull, "A=1\0\0"s},
  };
  for (const AssignCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string block = Block(c.before, 32);
    EXPECT_EQ(EnvAssign(block, c.assignment), c.status);
    EXPECT_EQ(block, Block(c.after, 32));
    EXPECT_EQ(block.size(), 32u);
  }
}

TEST(MasterEnvironment, RefusesADamagedBlock) {
  // The variable runs to the end of the block with no NUL after it.
  std::string block = "A=1" + std::string(5, 'x');
  EXPECT_EQ(EnvAssign(block, "A=2"), kEnvDamaged);
  EXPECT_EQ(block, "A=1xxxxx");
  // Whole variables but no closing NUL.
  block = "A=1\0B=22\0"s;
  EXPECT_EQ(EnvAssign(block, "C=3"), kEnvDamaged);
  EXPECT_EQ(block, "A=1\0B=22\0"s);
}

TEST(MasterEnvironment, ReadsAVariableOnlyFromItsStart) {
  std::string block = Block("XPATH=1\0COMSPEC=C:\\COMMAND.COM\0Q=\0LAST=x\0\0junk=1\0"s, 64);
  struct Case {
    const char* name;
    const char* value;
  } cases[] = {
      {"COMSPEC", "C:\\COMMAND.COM"},
      {"comspec", "C:\\COMMAND.COM"},
      {"PATH", ""},  // only XPATH is there
      {"Q", ""},
      {"LAST", "x"},
      {"JUNK", ""},  // after the closing NUL: free space
      {"MISSING", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EnvValue(block, c.name), c.value);
  }
  EXPECT_EQ(EnvValue("A=1"s, "A"), "");  // no NUL after it
}

// The master environment in the session's memory, where the block names it.
class MasterEnvironmentInMemory : public ::testing::Test {
 protected:
  static constexpr uint16_t kBlockSegment = 0x9000, kEnvSegment = 0x8000;
  static constexpr std::size_t kSize = 48;  // three paragraphs
  void SetUp() override {
    std::fill_n(plat::Memory() + plat::Linear(kEnvSegment, 0), 0x200, 0xEE);
    plat::Byte(plat::bios::kSignature) = plat::bios::kSignatureValue;
    plat::PokeWord(plat::bios::kBlockSegment, kBlockSegment);
    plat::PokeWord(plat::bios::kBlockOffset, 0x10);
    Name(kEnvSegment, 3);
    Put("PATH=C:\\KST\0\0"s);
  }
  void Name(uint16_t segment, uint16_t paragraphs) {
    uint32_t block = plat::Linear(kBlockSegment, 0x10);
    plat::PokeWord(block + plat::block::kMasterEnvSegment.offset, segment);
    plat::PokeWord(block + plat::block::kMasterEnvParagraphs.offset, paragraphs);
  }
  void Put(const std::string& used) {
    std::string block = Block(used, kSize);
    std::copy(block.begin(), block.end(), plat::Memory() + plat::Linear(kEnvSegment, 0));
  }
  std::string Bytes(std::size_t n) const {
    const char* at = reinterpret_cast<const char*>(plat::Memory() + plat::Linear(kEnvSegment, 0));
    return std::string(at, n);
  }
};

TEST_F(MasterEnvironmentInMemory, SetsAndGetsWithinTheBlock) {
  int status = -1;
  SetMasterEnv("xtrpath=D:\\KST\\DEMO", status);
  EXPECT_EQ(status, kEnvDone);
  std::string value;
  GetMasterEnv("XTRPATH", value);
  EXPECT_EQ(value, "D:\\KST\\DEMO");
  GetMasterEnv("PATH", value);
  EXPECT_EQ(value, "C:\\KST");
  // Nothing past the block's end.
  EXPECT_EQ(Bytes(kSize + 8).substr(kSize), std::string(8, '\xEE'));

  SetMasterEnv("XTRSGN=" + std::string(8, 'x'), status);
  EXPECT_EQ(status, kEnvFull);
  GetMasterEnv("XTRSGN", value);
  EXPECT_EQ(value, "");
  EXPECT_EQ(Bytes(kSize), Block("PATH=C:\\KST\0XTRPATH=D:\\KST\\DEMO\0\0"s, kSize));
  SetMasterEnv("XTRSGN=" + std::string(7, 'x'), status);  // to the last byte
  EXPECT_EQ(status, kEnvDone);
  EXPECT_EQ(Bytes(kSize).substr(kSize - 2), "\0\0"s);
}

TEST_F(MasterEnvironmentInMemory, ABlockThatNamesNoEnvironmentChangesNothing) {
  std::string before = Bytes(0x200);
  int status = -1;
  std::string value = "stale";
  for (uint16_t segment : {uint16_t{0}, uint16_t{0xFFFF}}) {
    Name(segment, 3);
    SetMasterEnv("A=1", status);
    EXPECT_EQ(status, kEnvMissing);
    GetMasterEnv("PATH", value);
    EXPECT_EQ(value, "");
  }
  Name(kEnvSegment, 0);
  SetMasterEnv("A=1", status);
  EXPECT_EQ(status, kEnvMissing);
  Name(kEnvSegment, 3);
  SetMasterEnv("no equals", status);
  EXPECT_EQ(status, kEnvNoEquals);
  EXPECT_EQ(Bytes(0x200), before);
}

TEST_F(MasterEnvironmentInMemory, FarCopiesMoveExactlyTheTextsLength) {
  std::string text(4, ' ');
  FarReadBytes(kEnvSegment, 5, text);
  EXPECT_EQ(text, "C:\\K");
  FarWriteBytes(kEnvSegment, 5, "D");
  EXPECT_EQ(Bytes(12), "PATH=D:\\KST\0"s);
  std::string empty;
  FarReadBytes(kEnvSegment, 0, empty);
  FarWriteBytes(kEnvSegment, 0, empty);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(Bytes(12), "PATH=D:\\KST\0"s);
}

}  // namespace
}  // namespace kushell
