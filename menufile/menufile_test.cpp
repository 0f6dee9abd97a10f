/*
 * Checks the menu reader, the menu tables and the block accessors against files and memory that
 * each test builds itself. Small builders make 64-byte records, the fixture's Write puts them on
 * emulated DOS drives, and the tests read them back one record at a time or through LoadMenu.
 * Reading has one open file behind free functions, so calls must follow the order of the records:
 * header, then each group and its items. The block tests work on emulated memory instead, reached
 * through the far pointer in the BIOS words.
 */
#include "menufile/menufile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/block_layout.h"
#include "platform/dos_fixture.h"
#include "platform/session.h"
#include "tests/support/bytes.h"

namespace menufile {
namespace {

using kst::test::Word;

// Pads with blanks, and also cuts a text longer than the width, so the fields after it keep their
// places.
std::string Text(const std::string& text, std::size_t width) {
  std::string padded = text;
  padded.resize(width, ' ');
  return padded;
}

// 30 bytes of title, three words and 28 blanks make the 64 bytes of a record; a wrong length here
// would shift each later record.
std::string Header(const std::string& title, int groups, int number = 1) {
  return Text(title, 30) + Word(groups) + Word(number) + Word(0) + std::string(28, ' ');
}

std::string Group(const std::string& title, int items, int parentGroup = 0, int parentItem = 0) {
  return Text(title, 30) + Word(items) + Word(parentGroup) + Word(parentItem) + Word(0) + Word(0) +
         std::string(24, ' ');
}

std::string Item(const std::string& text, const std::string& command, int type = 0,
                 int number = 1) {
  return Text(text, 30) + Word(number) + Word(0) + Word(0) + Word(type) + Word(0) +
         Text(command, 24);
}

// The reader has no handle to go out of scope, so a file that a test leaves open would stay open
// into the next one. TearDown closes it before the base fixture's own teardown runs.
class MenuFile : public plat::dos::DosDrivesTest {
 protected:
  void TearDown() override {
    MenuFileClose();
    DosDrivesTest::TearDown();
  }
  const MenuSearch where_{"C:\\KST", "USER1", "D:"};
};

TEST_F(MenuFile, ReadsEveryFieldAtItsPlace) {
  // The word -2 must come back negative, so header words are read as signed. The x filler after
  // the last field must not leak into any value.
  std::string header = Text("UTILITIES", 30) + Word(1) + Word(7) + Word(-2) + std::string(28, 'x');
  std::string group = Text("SYSTEM FILES", 30) + Word(2) + Word(0) + Word(0) + Word(5) + Word(100) +
                      std::string(24, 'x');
  std::string item = Text("Printer File Maintenance", 30) + Word(1) + Word(2) + Word(3) + Word(4) +
                     Word(5) + Text("KUFILES", 24);
  // The item number 300 needs both bytes of its word: the low byte alone would give 44.
  Write("c/KST/RESOURCE/UTMENU.MDF", header + group + item + Item("", "*2", 22, 300));

  MenuHeader h;
  MenuFileOpen("UTMENU.MDF", where_, h);
  EXPECT_EQ(h, (MenuHeader{"UTILITIES", 1, 7, -2}));
  MenuGroup g;
  MenuFileReadGroup(g);
  EXPECT_EQ(g, (MenuGroup{"SYSTEM FILES", 2, 0, 0, 5, 100}));
  MenuItem i;
  MenuFileReadItem(i);
  EXPECT_EQ(i, (MenuItem{"Printer File Maintenance", "KUFILES", 1, 2, 3, 4, 5}));
  EXPECT_TRUE(MenuFileIsOpen());
  MenuFileReadItem(i);
  EXPECT_EQ(i.itemText, " ");  // an all-blank text is one blank
  EXPECT_EQ(i.itemCommand, "*2");
  EXPECT_EQ(i.itemType, 22);
  EXPECT_EQ(i.itemNumber, 300);
  EXPECT_FALSE(MenuFileIsOpen());  // the last item of the last group closes it
}

TEST_F(MenuFile, TakesTheFirstCopyThatExists) {
  struct Case {
    bool user, resource, system;
    const char* title;  // "" none found
  } cases[] = {
      {true, true, true, "USER"},   {false, true, true, "RESOURCE"}, {false, false, true, "SYSTEM"},
      {true, false, false, "USER"}, {false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Both trees go before each case, so a copy written for an earlier case cannot be the one
    // found.
    std::filesystem::remove_all(Host("c/KST"));
    std::filesystem::remove_all(Host("d/KST"));
    if (c.user) Write("c/KST/USER1/UTMENU.MDF", Header("USER", 0));
    if (c.resource) Write("d/KST/RESOURCE/UTMENU.MDF", Header("RESOURCE", 0));
    if (c.system) Write("c/KST/RESOURCE/UTMENU.MDF", Header("SYSTEM", 0));
    // The nonzero start values show which members a failed open touches: groupCount alone becomes
    // 0.
    MenuHeader h{"untouched", 9, 9, 9};
    MenuFileOpen("UTMENU.MDF", where_, h);
    if (*c.title) {
      EXPECT_EQ(h, (MenuHeader{c.title, 0, 1, 0}));
    } else {
      EXPECT_EQ(h, (MenuHeader{"untouched", 0, 9, 9}));
    }
    // No item is read in this loop, so the automatic close after the last item cannot happen.
    MenuFileClose();
  }
  // A name with a drive is opened as it is.
  Write("c/ELSE/AR.MDF", Header("DIRECT", 0));
  MenuHeader h;
  MenuFileOpen("C:\\ELSE\\AR.MDF", where_, h);
  EXPECT_EQ(h.menuTitle, "DIRECT");
  // No such file exists, yet the name comes back: a name with a drive is not checked for
  // existence.
  EXPECT_EQ(FindMenuFile("C:\\NONE.MDF", where_), "C:\\NONE.MDF");
}

TEST_F(MenuFile, AnEmptyFileReadsAsNoMenu) {
  Write("c/KST/RESOURCE/UTMENU.MDF", "");
  MenuHeader h{"untouched", 3, 3, 3};
  MenuFileOpen("UTMENU.MDF", where_, h);
  EXPECT_EQ(h.groupCount, 0);
  EXPECT_EQ(h.menuTitle, "untouched");
  EXPECT_FALSE(MenuFileIsOpen());
}

// The group promises three items but the file ends after two. The third read must clear the
// command left from "KUB", and the group read after it must replace the earlier count of 3 with 0.
TEST_F(MenuFile, RecordsMissingFromTheFileReadAsEmpty) {
  Write("c/KST/RESOURCE/UTMENU.MDF",
        Header("SHORT", 2) + Group("ONE", 3) + Item("A", "KUA") + Item("B", "KUB"));
  MenuHeader h;
  MenuFileOpen("UTMENU.MDF", where_, h);
  MenuGroup g;
  MenuFileReadGroup(g);
  EXPECT_EQ(g.itemCount, 3);
  MenuItem i;
  MenuFileReadItem(i);
  MenuFileReadItem(i);
  EXPECT_EQ(i.itemCommand, "KUB");
  MenuFileReadItem(i);
  EXPECT_EQ(i.itemCommand, "");
  MenuFileReadGroup(g);
  EXPECT_EQ(g.itemCount, 0);
}

// The automatic close hangs on reading the last group's last item. A last group with no items
// never gets there, so the caller has to close the file.
TEST_F(MenuFile, ALastGroupWithoutItemsStaysOpenUntilClosed) {
  Write("c/KST/RESOURCE/UTMENU.MDF",
        Header("M", 2) + Group("ONE", 1) + Item("A", "KUA") + Group("TWO", 0));
  MenuHeader h;
  MenuFileOpen("UTMENU.MDF", where_, h);
  MenuGroup g;
  MenuItem i;
  MenuFileReadGroup(g);
  MenuFileReadItem(i);
  EXPECT_TRUE(MenuFileIsOpen());  // not the last group yet
  MenuFileReadGroup(g);
  EXPECT_EQ(g.groupTitle, "TWO");
  EXPECT_TRUE(MenuFileIsOpen());
  MenuFileClose();
  EXPECT_FALSE(MenuFileIsOpen());
  // Reading on after the close gives nothing.
  MenuFileReadItem(i);
  EXPECT_EQ(i.itemCommand, "");
}

// Types 99 and -1 lie outside 0..24, so they have no entry in the hidden table and the items stay.
TEST_F(MenuFile, LoadsTheTablesWithSubMenusAndHiddenItems) {
  Write("c/KST/RESOURCE/UTMENU.MDF",
        Header("MAIN", 3, 4) + Group("TOP", 4) + Item("Files", "*3", 0) + Item("Hidden", "KUH", 5) +
            Item("Odd type", "KUO", 99) + Item("Other", "*2", -1) + Group("SECOND", 1, 7, 7) +
            Item("Again", "*3") + Group("THIRD", 1, 2, 1) + Item("Printer", "KUFILES"));
  HiddenTypes hidden{};
  hidden[5] = true;
  hidden[0] = false;
  MenuTables t = LoadMenu("UTMENU.MDF", where_, hidden);
  EXPECT_TRUE(t.messages.empty());
  EXPECT_EQ(t.header.menuNumber, 4);
  ASSERT_EQ(t.groupCount, 3);
  EXPECT_EQ(t.groups[1].itemCount, 3);  // the hidden item is dropped
  EXPECT_EQ(t.items[1][2].itemText, "Odd type");
  EXPECT_EQ(t.items[1][3].itemCommand, "*2");
  // Group 2 returns to the item of group 1 that names it, not to its record's.
  EXPECT_EQ(t.groups[2].parentGroup, 1);
  // The parent item is the slot in the table, not the place in the file: "Other" is fourth in the
  // file but third once "Hidden" is dropped.
  EXPECT_EQ(t.groups[2].parentItem, 3);
  // The first "*3" wins over the one in group 2.
  EXPECT_EQ(t.groups[3].parentGroup, 1);
  EXPECT_EQ(t.groups[3].parentItem, 1);
  EXPECT_EQ(t.items[3][1].itemCommand, "KUFILES");
  EXPECT_FALSE(MenuFileIsOpen());
}

TEST_F(MenuFile, ARecordsParentCountsWhenNoItemNamedTheGroup) {
  Write("c/KST/RESOURCE/UTMENU.MDF", Header("M", 2) + Group("ONE", 1) + Item("A", "*1") +
                                         Group("TWO", 1, 1, 1) + Item("B", "*1"));
  MenuTables t = LoadMenu("UTMENU.MDF", where_, HiddenTypes{});
  EXPECT_EQ(t.groups[1].parentGroup, 0);  // "*1" in group 1 is no lower group
  EXPECT_EQ(t.groups[2].parentGroup, 1);
  EXPECT_EQ(t.groups[2].parentItem, 1);
}

// Left-out records must still be read, or the next group would start in the middle of the items.
// Messages number items by their place in the file, so the three bad commands of group 2 are items
// 1 to 3 although none takes a slot, and "*15" then lands in slot 1.
TEST_F(MenuFile, WhatDoesNotFitTheTablesIsLeftOutWithAMessage) {
  std::string file = Header("BIG", 17) + Group("FIRST", 18);
  for (int k = 1; k <= 18; ++k) file += Item("Item " + std::to_string(k), "KU" + std::to_string(k));
  file += Group("SECOND", 4) + Item("Zero", "*0") + Item("Sixteen", "*16") +
          Item("Negative", "*-1") + Item("Fifteen", "*15");
  for (int g = 3; g <= 17; ++g) file += Group("G" + std::to_string(g), 1) + Item("X", "KUX");
  Write("c/KST/RESOURCE/UTMENU.MDF", file);

  MenuTables t = LoadMenu("UTMENU.MDF", where_, HiddenTypes{});
  EXPECT_EQ(t.groupCount, kMaxGroups);
  EXPECT_EQ(t.groups[1].itemCount, kMaxItems);
  EXPECT_EQ(t.items[1][15].itemCommand, "KU15");
  // The group after the long one is read in step.
  EXPECT_EQ(t.groups[2].groupTitle, "SECOND");
  EXPECT_EQ(t.groups[2].itemCount, 1);
  EXPECT_EQ(t.items[2][1].itemCommand, "*15");
  EXPECT_EQ(t.groups[15].groupTitle, "G15");
  EXPECT_EQ(t.groups[15].parentGroup, 2);
  const std::vector<std::string> expected = {
      "UTMENU.MDF: 17 groups; a menu holds 15, the rest are left out",
      "UTMENU.MDF: group 1, item 16 is left out: a group holds 15 items",
      "UTMENU.MDF: group 1, item 17 is left out: a group holds 15 items",
      "UTMENU.MDF: group 1, item 18 is left out: a group holds 15 items",
      "UTMENU.MDF: group 2, item 1 \"*0\" names no group 1 to 15 and is left out",
      "UTMENU.MDF: group 2, item 2 \"*16\" names no group 1 to 15 and is left out",
      "UTMENU.MDF: group 2, item 3 \"*-1\" names no group 1 to 15 and is left out",
  };
  EXPECT_EQ(t.messages, expected);
  EXPECT_FALSE(MenuFileIsOpen());
}

TEST_F(MenuFile, AMissingFileLoadsNoGroups) {
  MenuTables t = LoadMenu("ARMENU.MDF", where_, HiddenTypes{});
  EXPECT_EQ(t.groupCount, 0);
  EXPECT_TRUE(t.messages.empty());
}

// No value means an ordinary command, while 0 means a star without a usable number. Halves go to
// the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Large numbers stop at 1000000, and -1 passes
// through, since the 1..15 check belongs to LoadMenu.
TEST(MenuCommand, NamesASubMenuByTheNumberAfterTheStar) {
  struct Case {
    const char* command;
    std::optional<int> group;
  } cases[] = {
      {"*2", 2},
      {"* 3", 3},
      {"*2.5", 2},
      {"*3.5", 4},
      {"*", 0},
      {"*x", 0},
      {"*-1", -1},
      {"*12abc", 12},
      {"*99999999", 1000000},
      {"KUFILES", std::nullopt},
      {"", std::nullopt},
      {"~UTCHG", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(SubMenuOf(c.command), c.group);
  }
}

// The block starts at offset 0x10 rather than 0, so code that ignored the pointer's offset would
// miss it. Its fixed fields end at 0x232, well inside the 0x400 bytes cleared.
class BlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::fill_n(plat::Memory() + plat::Linear(kSegment, 0), 0x400, 0);
    plat::PokeWord(plat::bios::kBlockSegment, kSegment);
    plat::PokeWord(plat::bios::kBlockOffset, kOffset);
  }
  uint8_t& At(const plat::block::Field& field, int i = 0) {
    return plat::Byte(plat::Linear(kSegment, kOffset) + field.offset + i);
  }
  // Writes no closing NUL and relies on the bytes SetUp cleared; a shorter text put over a longer
  // one would keep the old tail.
  void Put(const plat::block::Field& field, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) At(field, static_cast<int>(i)) = text[i];
  }
  static constexpr uint16_t kSegment = 0x9000, kOffset = 0x10;
};

// The calls form one sequence, as each result may depend on the one before: 256 repeats the 200
// just stored, and 1000 repeats the 0. The first call must be below 256, or its result would come
// from before this test.
TEST_F(BlockTest, MenuStateAccessorsReadStoreOrRepeat) {
  struct Call {
    int argument;
    int result;
    int byte;  // the block's byte afterwards
  } calls[] = {
      {-1, 0, 0},   {200, 200, 200}, {256, 200, 200}, {0, 0, 0},
      {1000, 0, 0}, {255, 255, 255}, {-5, 255, 255},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(MenuState1(c.argument), c.result);
    EXPECT_EQ(At(plat::block::kMenuState1), c.byte);
  }
  EXPECT_EQ(At(plat::block::kMenuState2), 0);
  EXPECT_EQ(MenuState2(7), 7);
  // Repeats this accessor's own 7, not the 255 last given by MenuState1, so the two remember
  // separately.
  EXPECT_EQ(MenuState2(300), 7);
  EXPECT_EQ(At(plat::block::kMenuState1), 255);
}

TEST_F(BlockTest, TheSearchComesFromTheBlock) {
  Put(plat::block::kSystemDirectory, "C:\\KST");
  // The resource drive is byte 25 of the letters, the work drive of the thirteenth pair (2 * 12 +
  // 1). L and S on either side would expose a read that is one byte off.
  Put(plat::block::kDriveLetters, std::string(24, 'C') + "LRSS");
  MenuSearch where = MenuSearch::FromBlock();
  EXPECT_EQ(where.systemDirectory, "C:\\KST");
  EXPECT_EQ(where.userName, "USER1");  // no name given
  EXPECT_EQ(where.resourceDrive, "R:");
  Put(plat::block::kUserName, "ANNA");
  EXPECT_EQ(MenuSearch::FromBlock().userName, "ANNA");
}

}  // namespace
}  // namespace menufile
