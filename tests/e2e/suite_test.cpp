// The suite as an operator meets it: the real programs, started by one
// another through the launcher, on the demo installation as the build's
// install component makes it. Only programs that are not part of the suite
// (or not built yet) are stand-ins, installed under their names.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/block_layout.h"
#include "platform/recman/engine.h"
#include "sysfiles/records.h"
#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
namespace recman = plat::recman;

const std::string kCompanyLine =
    " \xC4\xC4\xC4\xC4\xC4 PROCESSING COMPANY: DEMO - Demonstration Inc. \xC4\xC4\xC4\xC4\xC4 ";

// The demo's colours: normal 7 on 0, high 15, flash 23.
constexpr uint8_t kReverse = 0x70, kHigh = 0x0F, kFlash = 0x87;

// Group 1 of the demo's menu holds nine items with security off (ten with
// it), the query tool of version 4 installed: its first row is 11 (10).
constexpr int kTop = 11, kTopSecure = 10;

std::string Centred(const std::string& text) {
  std::string line(static_cast<std::size_t>((29 - static_cast<int>(text.size())) / 2), ' ');
  line += text;
  line.resize(29, ' ');
  return line;
}

// The company line of the menu's last row, as it is centred there.
std::string CompanyLine(const Screen& s, const std::string& line) {
  return s.Text(25, (80 - static_cast<int>(line.size())) / 2 + 1, static_cast<int>(line.size()));
}

class Suite : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kst.InstallDemo()) << "cmake --install failed"; }

  // The launcher started as scripts/demo starts it: KUSTART, the user USER1.
  RunResult Run(const std::string& keys, const std::string& commandLine = "") {
    return kst.Run(keys, SplitWords(commandLine));
  }

  fs::path User() const { return kst.Root() / "USER1"; }

  Installation kst;
};

// --- the main road ----------------------------------------------------------

TEST_F(Suite, TheMainRoadFromTheDateToTheMenuAndOut) {
  RunResult r = Run("<Dump:date><Enter><Dump:menu><Esc><Dump:again><Esc><Dump:exit><Esc>");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Screen& date = r["date"];
  EXPECT_EQ(date.Text(20, 29, 23), "\xBA   PROCESSING DATE   \xBA") << date.Show() << r.output;
  EXPECT_EQ(date.Text(20, 53, 10), "01-05-1991");
  EXPECT_EQ(date.Attr(20, 53), kReverse);
  // The menu: its title, the company line, the bar on the first item.
  const Screen& menu = r["menu"];
  EXPECT_EQ(menu.Text(2, 31, 18), "KESTRANE UTILITIES") << menu.Show();
  EXPECT_EQ(CompanyLine(menu, kCompanyLine), kCompanyLine);
  EXPECT_EQ(menu.Attr(25, 12), kReverse);
  EXPECT_EQ(menu.Text(kTop - 2, 26, 31), " " + Centred("UTILITIES MENU") + " ");
  EXPECT_EQ(menu.Text(kTop, 26, 31), "\x10" + Centred("Applications") + "\x11");
  EXPECT_EQ(menu.Attr(kTop, 26), kFlash);
  EXPECT_EQ(menu.Attr(kTop, 35), kHigh);
  EXPECT_EQ(menu.Text(kTop + 1, 27, 29), Centred("System File Maintenance"));
  EXPECT_EQ(menu.Attr(kTop + 1, 35), kReverse);
  // Esc at the top goes back to the date, Esc there to the exit screen.
  EXPECT_EQ(r["again"].Text(20, 29, 23), "\xBA   PROCESSING DATE   \xBA") << r["again"].Show();
  const Screen& exit = r["exit"];
  EXPECT_EQ(exit.Text(13, 29, 22), "Ready to exit Kestrane") << exit.Show();
  EXPECT_EQ(exit.Text(22, 13, 54), "NOTE: Exiting will release Kestrane's reserved memory.");
  EXPECT_EQ(exit.Text(25, 16, 48), "<Enter>=Return to Kestrane,  <Esc>=Exit Kestrane");
  // Unloaded: nothing to continue with, the screen left clear.
  EXPECT_EQ(r.output.find("Type KST to continue"), std::string::npos) << r.output;
  EXPECT_EQ(r.last.Row(13), std::string(80, ' ')) << r.last.Show();
  // The first use made the user's system files.
  for (const char* name : {"UTCONFIG", "UTMC", "UTMCFILE", "UTPASS", "UTPRNTR", "UTSEC"})
    EXPECT_TRUE(fs::exists(User() / name)) << name;
}

}  // namespace
}  // namespace kst::test
