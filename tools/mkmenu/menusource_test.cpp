#include "tools/mkmenu/menusource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_fixture.h"
#include "menufile/menufile.h"

namespace {

using menufile::MenuGroup;
using menufile::MenuHeader;
using menufile::MenuItem;

class Compile : public plat::dos::DosDrivesTest {
 protected:
  void TearDown() override {
    menufile::MenuFileClose();
    DosDrivesTest::TearDown();
  }
  // Compiles the source into C:\UTMENU.MDF.
  void Make(const std::string& source) {
    std::string mdf, error;
    ASSERT_TRUE(mkmenu::CompileMenu(source, mdf, error)) << error;
    Write("c/UTMENU.MDF", mdf);
  }
  const menufile::MenuSearch where_{"C:\\KST", "USER1", "D:"};
};

TEST_F(Compile, TheReaderGivesBackWhatTheSourceSays) {
  Make(R"(# The utilities' menu
MENU "KESTRANE UTILITIES" number=3 word3=-7

group "UTILITIES MENU" help=100 row=9
  item "Printer File Maintenance" command=KUFILES number=1 type=6 help=101 word2=2 word5=5
  item "System ""Files""" command=*2 number=2
  item "Run a command" command="DIR /W" number=300 type=0
Group "SYSTEM FILES" parent=1,2
  Item "Change Company" COMMAND=~UTCHG Number=20
group "EMPTY"
)");
  MenuHeader header;
  menufile::MenuFileOpen("C:\\UTMENU.MDF", where_, header);
  EXPECT_EQ(header, (MenuHeader{"KESTRANE UTILITIES", 3, 3, -7}));

  struct Expected {
    MenuGroup group;
    std::vector<MenuItem> items;
  };
  const Expected expected[] = {
      {{"UTILITIES MENU", 3, 0, 0, 9, 100},
       {{"Printer File Maintenance", "KUFILES", 1, 2, 101, 6, 5},
        {"System \"Files\"", "*2", 2, 0, 0, 0, 0},
        {"Run a command", "DIR /W", 300, 0, 0, 0, 0}}},
      {{"SYSTEM FILES", 1, 1, 2, 0, 0}, {{"Change Company", "~UTCHG", 20, 0, 0, 0, 0}}},
      {{"EMPTY", 0, 0, 0, 0, 0}, {}},
  };
  for (const Expected& e : expected) {
    MenuGroup group;
    menufile::MenuFileReadGroup(group);
    EXPECT_EQ(group, e.group);
    for (const MenuItem& item : e.items) {
      MenuItem read;
      menufile::MenuFileReadItem(read);
      EXPECT_EQ(read, item);
    }
  }
  EXPECT_TRUE(menufile::MenuFileIsOpen());  // the last group has no items

  menufile::MenuTables tables = menufile::LoadMenu("C:\\UTMENU.MDF", where_, menufile::HiddenTypes{});
  EXPECT_TRUE(tables.messages.empty());
  EXPECT_EQ(tables.groupCount, 3);
  EXPECT_EQ(tables.groups[2].parentItem, 2);
}

TEST_F(Compile, FullTablesCompileAndLoadWhole) {
  std::string source = "menu \"FULL\"\n";
  for (int g = 1; g <= menufile::kMaxGroups; ++g) {
    source += "group \"G" + std::to_string(g) + "\"\n";
    for (int i = 1; i <= menufile::kMaxItems; ++i)
      source += "item \"" + std::string(30, 'x') + "\" command=" + std::string(24, 'C') + "\n";
  }
  Make(source);
  menufile::MenuTables tables = menufile::LoadMenu("C:\\UTMENU.MDF", where_, menufile::HiddenTypes{});
  EXPECT_TRUE(tables.messages.empty());
  EXPECT_EQ(tables.groupCount, menufile::kMaxGroups);
  EXPECT_EQ(tables.groups[15].itemCount, menufile::kMaxItems);
  EXPECT_EQ(tables.items[15][15].itemCommand, std::string(24, 'C'));
}

TEST(CompileErrors, NameTheLineAndWhatIsWrong) {
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"", "no menu statement"},
      {"# only a comment\n", "no menu statement"},
      {"group \"G\"\n", "line 1: the menu statement must come first"},
      {"menu \"M\"\nmenu \"N\"\n", "line 2: a second menu statement"},
      {"menu \"M\"\nitem \"I\"\n", "line 2: an item before the first group"},
      {"menu M\n", "line 1: menu needs its text in quotes"},
      {"menu\n", "line 1: menu needs its text in quotes"},
      {"menu \"M\n", "line 1: a quoted text has no closing quote"},
      {"menu \"M\"x\n", "line 1: a blank is missing after a quoted text"},
      {"menu \"M\" \"number=1\"\n", "line 1: \"number=1\" is not one of number=, word3="},
      {"menu \"M\"\nbox \"B\"\n", "line 2: \"box\" is not menu, group or item"},
      {"menu \"M\" colour=3\n", "line 1: \"colour=3\" is not one of number=, word3="},
      {"menu \"M\" number\n", "line 1: \"number\" is not one of number=, word3="},
      {"menu \"M\" number=1 number=2\n", "line 1: number= is given twice"},
      {"menu \"M\" number=32768\n", "line 1: number=32768 is no integer from -32768 to 32767"},
      {"menu \"M\" number=1x\n", "line 1: number=1x is no integer from -32768 to 32767"},
      {"menu \"M\"\ngroup \"G\" parent=1\n",
       "line 2: parent= needs a group and an item: parent=1,2"},
      {"menu \"M\"\ngroup \"G\" parent=1,a\n",
       "line 2: parent=a is no integer from -32768 to 32767"},
      {"menu \"1234567890123456789012345678901\"\n",
       "line 1: the title \"1234567890123456789012345678901\" is longer than 30 characters"},
      {"menu \"M\"\ngroup \"G\"\nitem \"I\" command=1234567890123456789012345\n",
       "line 3: the command \"1234567890123456789012345\" is longer than 24 characters"},
      {"menu \"M\"\ngroup \"G\"\nitem \"a\tb\"\n",
       "line 3: the text \"a\tb\" holds a control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::string mdf = "kept", error;
    EXPECT_FALSE(mkmenu::CompileMenu(c.source, mdf, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(mdf, "kept");
  }
}

TEST(CompileErrors, TheTablesBoundsAreRefused) {
  std::string source = "menu \"M\"\n";
  for (int g = 1; g <= 16; ++g) source += "group \"G\"\n";
  std::string mdf, error;
  EXPECT_FALSE(mkmenu::CompileMenu(source, mdf, error));
  EXPECT_EQ(error, "line 17: a menu holds at most 15 groups");
  source = "menu \"M\"\ngroup \"G\"\n";
  for (int i = 1; i <= 16; ++i) source += "item \"I\"\n";
  EXPECT_FALSE(mkmenu::CompileMenu(source, mdf, error));
  EXPECT_EQ(error, "line 18: group 1 holds at most 15 items");
}

}  // namespace
