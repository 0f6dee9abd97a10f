/*
 * Checks the exit-key list and the turning of Alt keys into characters, using only the library's
 * public calls. The list is one global that outlives a test, so the fixture empties it on both
 * sides of each of its tests, and slot numbers start from 1 again. The Alt-key table runs without
 * the fixture.
 */
#include <gtest/gtest.h>

#include "uilib/uilib.h"

namespace {

using uilib::Int;
using uilib::Text;

const Text kF1 = rtm::ExtendedKey(59), kAltD = rtm::ExtendedKey(32);

// Starts n at -1, which is no slot number, so a lookup that failed to set n would not pass for
// "not found".
int IndexOf(const Text& key) {
  Int n = -1;
  uilib::ExitKeyIndex(key, n);
  return n;
}

class ExitKeys : public testing::Test {
 protected:
  void SetUp() override { uilib::AddExitKey(""); }
  void TearDown() override { uilib::AddExitKey(""); }
};

TEST_F(ExitKeys, SlotsAreNumberedInTheOrderAdded) {
  uilib::AddExitKey(kF1);
  uilib::AddExitKey(kAltD);
  uilib::AddExitKey("x");
  struct Case {
    Text key;
    int slot;
  } cases[] = {{kF1, 1}, {kAltD, 2}, {"x", 3}, {"\r", 0}, {"", 0}, {rtm::ExtendedKey(60), 0}};
  // The empty key pads to three fill characters and equals no stored slot; code 60 shares only its
  // leading zero character with F1.
  for (const Case& c : cases) EXPECT_EQ(IndexOf(c.key), c.slot);
}

TEST_F(ExitKeys, AnEmptyKeyClearsTheList) {
  uilib::AddExitKey(kF1);
  uilib::AddExitKey(kAltD);
  uilib::AddExitKey("");
  EXPECT_EQ(IndexOf(kF1), 0);
  EXPECT_EQ(IndexOf(kAltD), 0);
}

TEST_F(ExitKeys, DroppingRemovesTheLastSlots) {
  uilib::AddExitKey(kF1);
  uilib::AddExitKey(kAltD);
  uilib::DropExitKeys(1);
  EXPECT_EQ(IndexOf(kF1), 1);
  EXPECT_EQ(IndexOf(kAltD), 0);
  uilib::AddExitKey(kAltD);
  // Asking for more slots than the list holds empties it: 15 characters are to go and only 6 are
  // there. The next key added is therefore slot 1 again.
  uilib::DropExitKeys(5);
  EXPECT_EQ(IndexOf(kF1), 0);
  uilib::AddExitKey(kAltD);
  EXPECT_EQ(IndexOf(kAltD), 1);
}

TEST_F(ExitKeys, AKeyIsComparedInItsThreeCharacterSlot) {
  // A key is cut to three characters; a one-character key never matches the
  // tail of an extended key's slot.
  uilib::AddExitKey(Text("\0;", 2));
  uilib::AddExitKey("abcd");
  EXPECT_EQ(IndexOf(";"), 0);
  EXPECT_EQ(IndexOf("abc"), 2);
  EXPECT_EQ(IndexOf("abcx"), 2);
}

TEST(AltKeyToChar, GivesTheLetterOrDigitOfAnAltKey) {
  struct Case {
    Text key;
    Text out;
    int found;
  } cases[] = {
      {rtm::ExtendedKey(16), "Q", 1},
      {rtm::ExtendedKey(25), "P", 1},
      {rtm::ExtendedKey(30), "A", 1},
      {rtm::ExtendedKey(38), "L", 1},
      {rtm::ExtendedKey(44), "Z", 1},
      {rtm::ExtendedKey(50), "M", 1},
      {rtm::ExtendedKey(120), "1", 1},
      {rtm::ExtendedKey(129), "0", 1},
      {rtm::ExtendedKey(59), kF1, 0},
      {rtm::ExtendedKey(26), rtm::ExtendedKey(26), 0},
      {rtm::ExtendedKey(39), rtm::ExtendedKey(39), 0},
      {rtm::ExtendedKey(130), rtm::ExtendedKey(130), 0},
      {"q", "q", 0},
      {"", "", 0},
      {"x\x10", "Q", 1},  // the first character is not examined
  };
  for (const Case& c : cases) {
    // The call rewrites the key in place, so each row is copied first; a key that is not converted
    // must come back unchanged.
    Text key = c.key;
    Int found = -1;
    uilib::AltKeyToChar(key, found);
    EXPECT_EQ(key, c.out);
    EXPECT_EQ(found, c.found);
  }
}

}  // namespace
