// The menu shell KUSHELL through the launcher: the query tool, its copy of the
// configuration, its variables and options, and its items without the tool.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/shell_fixture.h"

namespace kst::test {
namespace {

// Picks the last item and checks what the tool is given: its command line, its working directory
// with three variables, and a patched copy of its configuration in the user's directory.
TEST(Shell, TheQueryToolGetsItsConfigurationAndVariables) {
  Options options;
  options.queryTool = true;
  Menu menu(options);
  RunResult r = menu.Run("<End><Enter>");
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output << r.last.Show();
  // Both switch lines are joined with nothing between them, "/V:4 /O" and "/X", and the command
  // file name follows after a blank.
  EXPECT_EQ(Stand(r, "run")[0], "XTRIEVE /V:4 /O/X QUERY");
  EXPECT_EQ(Stand(r, "cwd")[0], "C:\\KST\\XTRIEVE");
  EXPECT_EQ(Stand(r, "env"), (std::vector<std::string>{"XTRPATH=C:\\KST\\DEMO",
                                                       "XTRSGN=C:\\KST\\XTRIEVE\\XTRIEVE.SGN",
                                                       "XTRCNF=C:\\KST\\USER1\\XTRIEVE.CNF"}));
  const std::string cnf = menu.kst.ReadFile("USER1/XTRIEVE.CNF");
  // Stops the test on a short file, because substr throws when its offset lies beyond the end.
  ASSERT_EQ(cnf.size(), 1024u);
  auto at = [&](std::size_t offset, const std::string& bytes) {
    EXPECT_EQ(cnf.substr(offset, bytes.size()), bytes) << std::hex << offset;
  };
  // The explicit length matters here and below: without it the string would end at its first NUL
  // and the padding would go unchecked.
  at(0x000, std::string("4.10\0\0\0", 7));
  for (std::size_t offset : {0x073, 0x0B3}) at(offset, std::string("C:\\KST\\XTRIEVE\0", 15));
  for (std::size_t offset : {0x0F3, 0x133, 0x1C1, 0x201})
    at(offset, std::string("C:\\KST\\DEMO\0", 12));
  // The select interval 3 and the reject interval 7, each as two bytes with the low byte first.
  at(0x2FF, std::string("\x03\0\x07\0", 4));
  // These 22 bytes fill 0x33F to 0x354, so the run of zeros checked next begins directly behind
  // them.
  at(0x33F, std::string("\x01\0\x02\0\x01\0\0\0\xB0\x04\0\xFF\0\x04\0\x64\0\0\0\x01\x3C\0", 22));
  at(0x355, std::string(72, '\0'));
  at(0x39F, std::string("btrieve\0\0", 9));
  at(0x3A8, "/p:2048/m:64/f:40" + std::string(23, '\0'));
  at(0x3D0, std::string("xqlp\0\0\0\0\0", 9));
  // The 21 characters and 18 NULs make 39 bytes, which takes the field from 0x3D9 to the last byte
  // of the 1024.
  at(0x3D9, "/V:4 /W:1200 /E /B:25" + std::string(18, '\0'));
  at(0x060, "m");  // the master's own bytes elsewhere
  // The master copy is only read.
  EXPECT_EQ(menu.kst.ReadFile("XTRIEVE/XTRIEVE.CNF").substr(0, 7), std::string("4.10\0\0\0", 7));
}

TEST(Shell, AFailedCopyOfTheQueryToolsConfigurationIsReported) {
  Options options;
  options.queryTool = true;
  Menu menu(options);
  // Set before Run, since the shell meets the failure while it handles the Enter.
  menu.kst.Set("env.KST_COPY_FAIL", "1");
  RunResult r = menu.Run("<End><Enter><Dump:failed><Esc><Dump:back>");
  EXPECT_NE(r["failed"].Text(12, 1, 80).find("SITUATION: Can not copy XTRIEVE's configuration"),
            std::string::npos)
      << r["failed"].Show();
  EXPECT_TRUE(Stand(r, "run").empty());
  // A failed copy must leave no file behind, and the tool must not be started without one.
  EXPECT_FALSE(fs::exists(menu.kst.Root() / "USER1" / "XTRIEVE.CNF"));
  EXPECT_NE(BarRow(r["back"]), 0) << r["back"].Show();
}

TEST(Shell, QueryOptionsTooLongForTheLaunchAreRefused) {
  Options options;
  options.queryTool = true;
  // "XTRIEVE " (8), "/V:4 /O" (7), the 60 letters and " QUERY" (6) make 81 characters, two more
  // than the launch takes.
  options.switchLine2 = std::string(60, 'Z');
  Menu menu(options);
  // The item is chosen a second time after the message, so the empty list of runs below covers
  // both attempts.
  RunResult r = menu.Run("<End><Enter><Dump:refused><Esc><Dump:back><End><Enter>");
  EXPECT_NE(r["refused"].Text(14, 1, 80).find("longer than 79 characters"), std::string::npos)
      << r["refused"].Show();
  EXPECT_TRUE(Stand(r, "run").empty()) << r.output;
  EXPECT_NE(BarRow(r["back"]), 0) << r["back"].Show();
}

TEST(Shell, AQueryToolItemWithoutTheToolSaysSo) {
  const std::string source =
      "menu \"M\" number=1\ngroup \"ONE\"\nitem \"Query\" command=~UTXTR number=610\n";
  // The default options install no query tool. The item carries no type, so it stays visible and
  // can be chosen all the same.
  Menu menu({}, source);
  RunResult r = menu.Run("<Enter><Dump:absent><Esc><Dump:back>");
  EXPECT_EQ(r["absent"].Text(12, 1, 34), "SITUATION: Can not access XTRIEVE.")
      << r["absent"].Show();
  EXPECT_NE(r["absent"].Text(14, 1, 80).find("C:\\KST\\XTRIEVE\\XTRIEVE.EXE"), std::string::npos);
  EXPECT_TRUE(Stand(r, "run").empty()) << r.output;
  EXPECT_NE(BarRow(r["back"]), 0) << r["back"].Show();
}

TEST(Shell, AQueryToolWithoutAVersionNumberGetsOnlyItsDirectories) {
  Options options;
  options.queryTool = true;
  // Seven characters like the usual version field, so the configuration keeps its length of 1024
  // while its start holds no number.
  options.queryVersion = "XTRIEVE";
  Menu menu(options);
  // The type 23 item is hidden below version 4: the last item is the type 24 one.
  RunResult r = menu.Run("<Dump:menu><End><Enter>");
  EXPECT_EQ(r["menu"].Text(BarRow(r["menu"]) + 8, 27, 29), Centred("Query Reports"))
      << r["menu"].Show();
  ASSERT_EQ(Stand(r, "run").size(), 1u) << r.output;
  // No switches and no command file name are passed, and the blank after the program name remains.
  EXPECT_EQ(Stand(r, "run")[0], "XTRIEVE ");
  const std::string cnf = menu.kst.ReadFile("USER1/XTRIEVE.CNF");
  EXPECT_EQ(cnf.substr(0, 7), std::string("cxt2.0\0", 7));
  EXPECT_EQ(cnf.substr(0xF3, 12), std::string("C:\\KST\\DEMO\0", 12));
  // The filler of the master shows through at the three places where the numbered version gets its
  // intervals, settings and options.
  EXPECT_EQ(cnf.substr(0x2FF, 4), "mmmm");
  EXPECT_EQ(cnf.substr(0x33F, 2), "mm");
  EXPECT_EQ(cnf.substr(0x3D9, 4), "mmmm");
}

TEST(Shell, ACompanyChangeRewritesTheQueryToolsDirectories) {
  Options options;
  options.queryTool = true;
  options.companies.push_back(Company("SECOND", "Second Company Ltd."));
  Menu menu(options);
  // The tool is never started here: changing the company alone has to bring the copy up to date.
  menu.Run("<Down><Down><Down><Enter><Enter><Dump:changed>");
  const std::string cnf = menu.kst.ReadFile("USER1/XTRIEVE.CNF");
  // Fourteen bytes include the NUL behind the longer name. The four data directories follow the
  // company, while the tool's own directory, checked last, does not.
  for (std::size_t offset : {0x0F3, 0x133, 0x1C1, 0x201})
    EXPECT_EQ(cnf.substr(offset, 14), std::string("C:\\KST\\SECOND\0", 14)) << offset;
  EXPECT_EQ(cnf.substr(0x073, 15), std::string("C:\\KST\\XTRIEVE\0", 15));
}

}  // namespace
}  // namespace kst::test
