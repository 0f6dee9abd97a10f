/*
 * Checks the line splitter against a table of lines, rules and expected words. Shown flattens each
 * result into one string, so a row can state keys, quotes and word borders together. Fault rows
 * expect no words, and three checks at the end cover what that string cannot show.
 */
#include "basic/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using basic::WordFault;
using basic::WordRules;

// Each word as KEY=TEXT (keyed), "TEXT" (quoted) or TEXT.
std::string Shown(const basic::SplitLine& split) {
  std::string out;
  for (const basic::Word& w : split.words) {
    if (!out.empty()) out += " | ";
    if (w.keyed) out += w.key + "=";
    // Quotes are put back around the text as it was read, so a doubled quote in the source shows
    // as one.
    out += w.quoted ? "\"" + w.text + "\"" : w.text;
  }
  return out;
}

// Rows without a fourth value expect no fault.
struct Case {
  std::string line;
  WordRules rules;
  std::string words;
  WordFault fault = WordFault::kNone;
};

TEST(Words, SplitsTheReadableSources) {
  // The four rule sets cover plain blanks, keys, keys with byte escapes, and commas; one line can
  // give different results under two of them.
  const WordRules blanks{}, keys{.keys = true}, zoom{.keys = true, .byteEscapes = true},
      commas{.separator = ','};
  const std::vector<Case> cases = {
      {"  item \"Print  Reports\"\tcommand=*2 ", keys, "item | \"Print  Reports\" | command=*2"},
      {"a=b=c =x Key=\"x y\" \"q=r\"", keys, "a=b=c | =x | Key=\"x y\" | \"q=r\""},
      {"a=b", blanks, "a=b"},
      {"say \"a \"\"b\"\"\"", keys, "say | \"a \"b\"\""},
      {"mid\"quote x", keys, "mid\"quote | x"},
      {"h \"\\179\\065\"", zoom,
       "h | \"\xB3"
       "A\""},
      {"h \"\\179\"", keys, "h | \"\\179\""},
      {"\"PRINTER KEY  \",7,23,,3", commas, "\"PRINTER KEY  \" | 7 | 23 |  | 3"},
      {"\"\",18,16", commas, "\"\" | 18 | 16"},
      {"4,", commas, "4 | "},
      {"", commas, ""},
      {"", blanks, ""},
      // faults
      {"menu \"M", keys, "", WordFault::kUnclosedQuote},
      {"t=\"abc\"def", keys, "", WordFault::kNoSeparatorAfterQuote},
      {"\"a\"b,1", commas, "", WordFault::kNoSeparatorAfterQuote},
      {"h \"\\300\"", zoom, "", WordFault::kNotAByte},
      {"h \"a\tb\"", zoom, "", WordFault::kControlCharacter},
  };
  for (const Case& c : cases) {
    const basic::SplitLine split = basic::SplitWords(c.line, c.rules);
    EXPECT_EQ(split.fault, c.fault) << c.line;
    EXPECT_EQ(Shown(split), c.words) << c.line;
  }
  EXPECT_EQ(basic::SplitWords("h \"\\300\"", zoom).detail, "300");
  // Shown gives an empty string both for no words and for one empty word, so the count is checked
  // apart.
  EXPECT_EQ(basic::SplitWords("", commas).words.size(), 1u);
  EXPECT_EQ(basic::SplitWords("Key=\"x y\"", keys).words[0].Written(), "Key=x y");
}

}  // namespace
