// The search over the file window: matches within a block, across block and
// ring ends, in lines longer than the ring, both cases; the top following the
// line ends; Esc; a reference scan on random text.
#include "kubrowse/search.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "platform/clock.h"
#include "kubrowse/memory_file.h"

namespace kubrowse {
namespace {

struct Searched {
  explicit Searched(std::string bytes)
      : file(std::move(bytes)),
        window(file, static_cast<int64_t>(file.Size()),
               [](const std::string& m) { throw std::runtime_error(m); }) {
    window.JumpToStart();
  }
  SearchResult Find(const std::string& text, int64_t start = 0) {
    return FindText(window, text, start, hooks);
  }
  MemoryFile file;
  FileWindow window;
  SearchHooks hooks;
};

// The first match from start as the text defines it: byte by byte, lower-case
// letters upper-cased.
int64_t Reference(const std::string& bytes, const std::string& text, std::size_t start) {
  for (std::size_t at = start; at + text.size() <= bytes.size(); ++at) {
    std::size_t j = 0;
    while (j < text.size()) {
      char c = bytes[at + j];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (c != text[j]) break;
      ++j;
    }
    if (j == text.size()) return static_cast<int64_t>(at);
  }
  return -1;
}

TEST(FindText, MatchesWhereverTheyLie) {
  struct Case {
    std::string bytes, text;
    int64_t match;
  } cases[] = {
      {"there is abc here", "ABC", 9},
      {"ABC", "ABC", 0},
      {"ab", "ABC", -1},
      {"aaaab", "AAB", 2},  // a restart inside a partial match
      {"x.y", "Y", 2},
      {"xYz", "Y", 1},
      {std::string(8190, '.') + "needle", "NEEDLE", 8190},     // across a block end
      {std::string(24574, '.') + "needle", "NEEDLE", 24574},   // across the ring's end
      {std::string(40000, 'q') + "Needle!", "NEEDLE", 40000},  // a line longer than the ring
      {std::string(70000, 'q'), "NEEDLE", -1},
      {std::string(8191, 'a') + "B", "AB", 8190},
      {std::string(100, '.') + "\x1A" + "ned", "NED", 101},
  };
  for (const Case& c : cases) {
    Searched s(c.bytes);
    EXPECT_EQ(s.Find(c.text).match, c.match) << c.text << " in " << c.bytes.size();
  }
}

TEST(FindText, TheTopFollowsTheLineEnds) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\r\n";
  text += "the end";
  Searched s(text);
  SearchResult found = s.Find("THE END");
  ASSERT_EQ(found.match, static_cast<int64_t>(text.size() - 7));
  EXPECT_TRUE(found.passedLineEnd);
  EXPECT_EQ(s.window.TopFileOffset(), found.match);  // the match's line starts the page

  Searched same("abc abc\n");
  found = same.Find("ABC", 1);
  EXPECT_EQ(found.match, 4);
  EXPECT_FALSE(found.passedLineEnd);
  EXPECT_EQ(same.window.TopFileOffset(), 0);
}

// The keyboard is looked at once a block at most, and only when a clock tick
// has passed since the last look began (on a fixed clock, a look lets it pass).
TEST(FindText, EscEndsTheScan) {
  plat::clock::Fix(plat::clock::DateTime{});
  Searched s(std::string(100000, 'q') + "needle");
  int looks = 0;
  s.hooks.escPressed = [&] {
    plat::clock::Advance(55);
    return ++looks == 2;
  };
  EXPECT_EQ(s.Find("NEEDLE").match, -1);
  EXPECT_EQ(looks, 2);

  looks = 0;
  s.hooks.escPressed = [&] { return ++looks == 2; };  // no tick passes
  s.window.JumpToStart();
  EXPECT_EQ(s.Find("NEEDLE").match, 100000);
  EXPECT_EQ(looks, 1);
  plat::clock::UseHostClock();
}

TEST(FindText, AgreesWithAByteByByteScan) {
  std::mt19937 random(7);
  const std::string alphabet = "abcABC \r\n.x";
  for (int round = 0; round < 40; ++round) {
    std::string bytes(static_cast<std::size_t>(random() % 60000), ' ');
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    const std::string texts[] = {"A", "AB", "CAB", "ABCA", "C.X", "ABCABCAB", "B B"};
    for (const std::string& text : texts) {
      // From the file start, or from a place in the first block.
      for (std::size_t start :
           {std::size_t{0}, random() % std::min<std::size_t>(bytes.size() + 1, 8192)}) {
        Searched s(bytes);
        EXPECT_EQ(s.Find(text, static_cast<int64_t>(start)).match, Reference(bytes, text, start))
            << round << " " << text << " from " << start;
      }
    }
  }
}

}  // namespace
}  // namespace kubrowse
