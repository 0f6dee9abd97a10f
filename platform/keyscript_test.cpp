#include "platform/keyscript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace plat::kbd {
namespace {

std::vector<Key> Keys(const KeyScript& script) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < script.View().Size(); ++i)
    if (ScriptItem item = script.View().Item(i); item.kind == ScriptItem::kKey)
      keys.push_back(item.key);
  return keys;
}

KeyScript Parse(const std::string& text) {
  KeyScript script;
  std::string error;
  EXPECT_TRUE(ParseKeyScript(text, script, error)) << error;
  return script;
}

TEST(KeyScript, CharactersNamedKeysCommentsAndLineBreaks) {
  KeyScript script = Parse("ab\n# a comment <Nonsense>\n c#<Enter><lt><Key:0:59>\r\n<F1>");
  std::vector<Key> expected = {{'a', 0x1E}, {'b', 0x30}, {' ', 57}, {'c', 0x2E}, {'#', 4},
                               {0x0D, 28},  {'<', 0x33}, {0, 59},   {0, 59}};
  EXPECT_EQ(Keys(script), expected);
  // UTF-8 text types the code page 437 characters it shows.
  EXPECT_EQ(Keys(Parse("é╔½")), (std::vector<Key>{{0x82, 0}, {0xC9, 0}, {0xAB, 0}}));
  // A byte-order mark at the start is no key.
  EXPECT_EQ(Keys(Parse("\xEF\xBB\xBF"
                       "ab")),
            (std::vector<Key>{{'a', 0x1E}, {'b', 0x30}}));
}

TEST(KeyScript, EveryNameOfTheNotation) {
  struct Named {
    const char* name;
    Key key;
  };
  const std::vector<Named> names = {
      {"Enter", {0x0D, 28}},    {"Esc", {0x1B, 1}},       {"Tab", {9, 15}},
      {"ShiftTab", {0, 15}},    {"Bksp", {8, 14}},        {"Space", {' ', 57}},
      {"Up", {0, 72}},          {"Down", {0, 80}},        {"Left", {0, 75}},
      {"Right", {0, 77}},       {"Home", {0, 71}},        {"End", {0, 79}},
      {"PgUp", {0, 73}},        {"PgDn", {0, 81}},        {"Ins", {0, 82}},
      {"Del", {0, 83}},         {"Centre", {0, 76}},      {"GreyMinus", {'-', 74}},
      {"GreyPlus", {'+', 78}},  {"F1", {0, 59}},          {"F10", {0, 68}},
      {"ShiftF1", {0, 84}},     {"ShiftF10", {0, 93}},    {"CtrlF1", {0, 94}},
      {"CtrlF10", {0, 103}},    {"AltF1", {0, 104}},      {"AltF10", {0, 113}},
      {"Ctrl-A", {1, 30}},      {"Ctrl-Q", {0x11, 0x10}}, {"Ctrl-M", {0x0D, 0x32}},
      {"Ctrl-Z", {0x1A, 44}},   {"Alt-A", {0, 30}},       {"Alt-Q", {0, 16}},
      {"Alt-M", {0, 50}},       {"Alt-1", {0, 120}},      {"Alt-0", {0, 129}},
      {"Alt-Minus", {0, 130}},  {"Alt-Equals", {0, 131}}, {"Ctrl-Left", {0, 115}},
      {"Ctrl-Right", {0, 116}}, {"Ctrl-End", {0, 117}},   {"Ctrl-PgDn", {0, 118}},
      {"Ctrl-Home", {0, 119}},  {"Ctrl-PgUp", {0, 132}},  {"lt", {'<', 0x33}},
  };
  for (const Named& n : names) {
    Key key;
    ASSERT_TRUE(NamedKey(n.name, key)) << n.name;
    EXPECT_EQ(key, n.key) << n.name;
  }
}

TEST(KeyScript, DumpsWaitsAndKeysTypedAhead) {
  KeyScript parsed = Parse("a<Dump>b<Dump:MENU><Wait:15><Ahead>xy</Ahead><Dump>");
  ScriptView script = parsed.View();
  ASSERT_EQ(script.Size(), 8u);
  EXPECT_EQ(script.Item(1).kind, ScriptItem::kDump);
  EXPECT_EQ(script.Item(1).name, "001");
  EXPECT_EQ(script.Item(3).name, "MENU");
  EXPECT_EQ(script.Item(4).kind, ScriptItem::kWait);
  EXPECT_EQ(script.Item(4).tenths, 15);
  EXPECT_TRUE(script.Item(5).ahead);
  EXPECT_TRUE(script.Item(6).ahead);
  EXPECT_FALSE(script.Item(0).ahead);
  EXPECT_EQ(script.Item(7).name, "002");
}

TEST(KeyScript, TheCompactFileKeepsEveryItemAtFourBytes) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "ab<F1><Ahead>c</Ahead>\n";
  text += "<Wait:999999><Dump:LAST><Key:0:255>";
  KeyScript parsed = Parse(text);
  auto path =
      std::filesystem::temp_directory_path() / ("kst_keyscript_" + std::to_string(getpid()));
  std::filesystem::remove(path);
  std::string error;
  ASSERT_TRUE(WriteKeyScriptFile(parsed, path.string(), error)) << error;
  EXPECT_FALSE(WriteKeyScriptFile(parsed, path.string(), error));  // never over another file
  std::ifstream in(path, std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  EXPECT_LE(file.size(), 64 + parsed.items.size() * 4 + parsed.names.size());
  ScriptView view;
  uint32_t fingerprint = 0;
  ASSERT_TRUE(DecodeKeyScript(file.data(), file.size(), view, fingerprint));
  EXPECT_EQ(fingerprint, parsed.fingerprint);
  ASSERT_EQ(view.Size(), 400003u);
  EXPECT_EQ(view.Item(2).key, (Key{0, 59}));
  EXPECT_TRUE(view.Item(399999).ahead);
  EXPECT_EQ(view.Item(400000).tenths, 999999);
  EXPECT_EQ(view.Item(400001).name, "LAST");
  EXPECT_EQ(view.Item(400002).key, (Key{0, 255}));
  EXPECT_FALSE(DecodeKeyScript(file.data(), file.size() - 1, view, fingerprint));
  EXPECT_FALSE(DecodeKeyScript("KSTKEYS0", 8, view, fingerprint));
}

TEST(KeyScript, AFileThatIsADirectoryOrMissingIsNamedSo) {
  std::string text, error;
  EXPECT_FALSE(ReadKeyScriptFile("/", text, error));
  EXPECT_NE(error.find("directory"), std::string::npos) << error;
  EXPECT_FALSE(ReadKeyScriptFile("/nonexistent/keys", text, error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST(KeyScript, FaultsNameTheLine) {
  const std::vector<std::pair<std::string, std::string>> faults = {
      {"ab\n<Frobnicate>", "line 2: unknown key <Frobnicate>"},
      {"a<Enter", "line 1"},
      {"<Ahead>ab", "not closed"},
      {"</Ahead>", "without <Ahead>"},
      {"<Ahead><Ahead>", "inside"},
      {"<Ahead><Dump></Ahead>", "<Dump> inside <Ahead>"},
      {"<Wait:x>", "tenths"},
      {"<Key:0:0>", "never given"},
      {"<Key:255:1>", "never given"},
      {"<Key:1>", "no key"},
      {"<Dump:../x>", "no dump name"},
      {"\xff", "no key"},
      {"a\xc3", "code page 437 has not"},
      {"\xe2\x82\xac", "code page 437 has not"},  // the euro sign
  };
  for (const auto& [text, reason] : faults) {
    KeyScript script;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(text, script, error)) << text;
    EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
  }
}

TEST(KeyScript, FingerprintTellsScriptsApart) {
  EXPECT_EQ(Parse("abc").fingerprint, Parse("abc").fingerprint);
  EXPECT_NE(Parse("abc").fingerprint, Parse("abd").fingerprint);
}

}  // namespace
}  // namespace plat::kbd
