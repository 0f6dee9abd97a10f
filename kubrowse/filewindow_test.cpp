// The file window over files of every shape: block boundaries, sizes that are
// multiples of the block, long lines and no line ends, the jumps.
#include "kubrowse/filewindow.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "kubrowse/layout.h"
#include "kubrowse/memory_file.h"

namespace kubrowse {
namespace {

// Lines "L0000", "L0001", ... with the given line end.
std::string Lines(int count, const std::string& end) {
  std::string text;
  char line[16];
  for (int i = 0; i < count; ++i) {
    std::snprintf(line, sizeof line, "L%04d", i);
    text += line + end;
  }
  return text;
}

// A file in memory with its window and one laid-out page. Down and Up keep the order a move needs:
// count, load the blocks around the new top, lay the page out again.
struct Viewed {
  explicit Viewed(std::string bytes)
      : file(std::move(bytes)), window(file, static_cast<int64_t>(Size()), Fatal) {}
  std::size_t Size() const { return file.Size(); }
  // The window's code goes on after a fatal call as if it cannot return, so the handler throws,
  // which also lets a test catch the message.
  static void Fatal(const std::string& message) { throw std::runtime_error(message); }
  void Layout() { LayoutPage(page, window, 8); }
  std::string Row(int r) const {
    const auto& row = page.table[static_cast<std::size_t>(r)];
    std::string text(row.begin(), row.end());
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  bool Down(int rows) {
    // The consumed counts are those of the last Layout, so a test lays the page out before its
    // first Down.
    if (!window.CountForward(rows, page.consumed)) return false;
    window.CheckSlotChange();
    Layout();
    return true;
  }
  bool Up(int lines) {
    if (!window.CountBack(window.top, lines)) return false;
    window.CheckSlotChange();
    Layout();
    return true;
  }
  // Declared before the window, whose initialiser takes both a reference to the file and its size.
  MemoryFile file;
  FileWindow window;
  Page page;
};

TEST(FileWindow, EndIsKnownForEverySize) {
  // Sizes on both sides of a block edge, one filling the ring exactly (24576), one just over it,
  // and one of five full blocks.
  for (std::size_t size : {1u, 100u, 8191u, 8192u, 8193u, 16384u, 24576u, 24577u, 40960u}) {
    Viewed v(std::string(size, 'x'));
    ASSERT_TRUE(v.window.JumpToStart());
    // Walk down to the end row by row: never past the last byte.
    int64_t last = 0;
    v.Layout();
    while (v.Down(1)) last = v.window.TopFileOffset();
    EXPECT_LT(last, static_cast<int64_t>(size)) << size;
    v.Layout();
    Reach reach = v.window.Forward(v.window.top);
    EXPECT_TRUE(reach.atFileEdge) << size;
    // At the end of the walk, the top's offset plus the bytes held from it must come to the file
    // size, neither short of it nor past it.
    EXPECT_EQ(v.window.TopFileOffset() + reach.bytes, static_cast<int64_t>(size)) << size;
  }
}

TEST(FileWindow, ExactBlockFileEndsAtTheStartOfSlotOne) {
  Viewed v(std::string(8192, 'x'));
  ASSERT_TRUE(v.window.JumpToStart());
  // Slot 0 is full, so one past the last byte is ring position 8192, although no second block was
  // read.
  EXPECT_EQ(v.window.FileEnd(), 8192);
  EXPECT_EQ(v.window.FileStart(), 0);
}

TEST(FileWindow, TwoFullBlocksShowNothingPastTheEnd) {
  // 16384 bytes in 256 lines: no third block exists, yet the end must be found.
  std::string text;
  for (int i = 0; i < 256; ++i) text += std::string(63, static_cast<char>('a' + i % 26)) + "\n";
  ASSERT_EQ(text.size(), 16384u);
  Viewed v(text);
  ASSERT_TRUE(v.window.JumpToStart());
  v.Layout();
  int moves = 0;
  while (v.Down(20)) ASSERT_LT(++moves, 100);
  while (v.Down(1)) ASSERT_LT(++moves, 200);
  EXPECT_EQ(v.Row(0), std::string(63, static_cast<char>('a' + 255 % 26)));
  EXPECT_EQ(v.Row(1), std::string(256, static_cast<char>(205)));
  for (int r = 2; r < kPageRows; ++r) EXPECT_EQ(v.Row(r), "") << r;
}

TEST(FileWindow, PagingAcrossBlocksIsContinuous) {
  for (const std::string end : {"\r\n", "\n"}) {
    Viewed v(Lines(5000, end));  // 35000 or 30000 bytes: five blocks
    ASSERT_TRUE(v.window.JumpToStart());
    v.Layout();
    for (int page = 1; page < 5000 / 20; ++page) {
      v.file.reads = 0;
      ASSERT_TRUE(v.Down(20));
      ASSERT_LE(v.file.reads, 1);  // a move reads at most one block
      char expected[16];
      std::snprintf(expected, sizeof expected, "L%04d", page * 20);
      ASSERT_EQ(v.Row(0), expected) << "end " << end.size() << " page " << page;
    }
    // And back up to the start.
    for (int page = 5000 / 20 - 2; page >= 0; --page) {
      // The way back passes the same blocks in the other direction, so blocks that were
      // overwritten on the way down have to be read again.
      ASSERT_TRUE(v.Up(20));
      char expected[16];
      std::snprintf(expected, sizeof expected, "L%04d", page * 20);
      ASSERT_EQ(v.Row(0), expected) << "end " << end.size() << " page " << page;
    }
    EXPECT_FALSE(v.Up(1));
  }
}

TEST(FileWindow, JumpToStartPutsTheTopSlotRight) {
  Viewed v(Lines(6000, "\r\n"));  // 42000 bytes
  ASSERT_TRUE(v.window.JumpToStart());
  v.Layout();
  for (int i = 0; i < 130; ++i) ASSERT_TRUE(v.Down(20));  // 18200: the top in slot 2
  // The jump must also set the remembered slot to 0. If it stayed 2, the top in slot 0 would look
  // like a step forward round the ring, and CheckSlotChange would shift the block offsets.
  ASSERT_TRUE(v.window.JumpToStart());
  v.window.CheckSlotChange();
  v.Layout();
  EXPECT_EQ(v.window.Percent(), 0);
  for (int page = 1; page <= 130; ++page) {
    ASSERT_TRUE(v.Down(20));
    ASSERT_EQ(v.window.TopFileOffset(), page * 20 * 7) << page;
  }
  for (int page = 129; page >= 0; --page) {
    ASSERT_TRUE(v.Up(20)) << page;
    char expected[16];
    std::snprintf(expected, sizeof expected, "L%04d", page * 20);
    ASSERT_EQ(v.Row(0), expected) << page;
  }
}

TEST(FileWindow, RestoredMarkReadsItsBlocksAgain) {
  Viewed v(Lines(6000, "\n"));
  ASSERT_TRUE(v.window.JumpToStart());
  v.Layout();
  // 100 moves of 20 lines of 6 bytes put the top at offset 12000, in the second block.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(v.Down(20));
  const WindowMark mark = v.window.Save();
  const int64_t offset = v.window.TopFileOffset();
  ASSERT_TRUE(v.window.JumpToStart());
  v.window.Restore(mark);
  v.Layout();
  EXPECT_EQ(v.window.TopFileOffset(), offset);
  ASSERT_TRUE(v.Down(20));
  EXPECT_EQ(v.window.TopFileOffset(), offset + 20 * 6);
  // 20 lines down and 40 up end 20 lines, or 120 bytes, above the mark, so the restored window is
  // used in both directions.
  ASSERT_TRUE(v.Up(40));
  EXPECT_EQ(v.window.TopFileOffset(), offset - 20 * 6);
}

TEST(FileWindow, CountingBackStopsAtTheOldestByteHeld) {
  // One line of 60000 bytes, then a short one: Up from the end must not wrap.
  std::string text(60000, 'a');
  text += "\nEND\n";
  Viewed v(text);
  ASSERT_TRUE(v.window.JumpToStart());
  v.window.JumpToEnd();
  v.window.CheckSlotChange();
  v.Layout();
  int moves = 0;
  // Without a line end in reach, a step lands on the oldest byte held: from 49152 the top goes to
  // 40960 and on down, one block at a time, reaching 0 after six steps.
  while (v.Up(1)) {
    ASSERT_LT(++moves, 20);
    EXPECT_EQ(v.Row(0).substr(0, 3), "aaa");
  }
  EXPECT_EQ(v.window.TopFileOffset(), 0u);
}

TEST(FileWindow, NoLineEndsAtAllNeitherHangsNorWraps) {
  Viewed v(std::string(50000, 'z'));
  ASSERT_TRUE(v.window.JumpToStart());
  v.window.JumpToEnd();
  v.window.CheckSlotChange();
  v.Layout();
  // The last block starts at 49152 and the one before it is held too, so the search back stops at
  // 40960.
  EXPECT_GT(v.window.TopFileOffset(), 0u);
  EXPECT_LT(v.window.TopFileOffset(), 50000u);
  while (v.Up(20)) {
  }
  EXPECT_EQ(v.window.TopFileOffset(), 0u);
}

TEST(FileWindow, CtrlEndShowsTheLastLines) {
  {
    Viewed v(Lines(100, "\r\n"));
    ASSERT_TRUE(v.window.JumpToStart());
    v.window.JumpToEnd();
    v.Layout();
    // The count starts before the last byte, an LF, and so still meets its CR. The 21st line end
    // found is that of L0079, which puts the top at L0080.
    EXPECT_EQ(v.Row(0), "L0080");
    EXPECT_EQ(v.Row(19), "L0099");
  }
  {
    // LF only: the counting starts before the last line end.
    Viewed v(Lines(100, "\n"));
    ASSERT_TRUE(v.window.JumpToStart());
    v.window.JumpToEnd();
    v.Layout();
    EXPECT_EQ(v.Row(0), "L0079");
    EXPECT_EQ(v.Row(19), "L0098");
    EXPECT_TRUE(v.Down(1));
    EXPECT_EQ(v.Row(19), "L0099");
  }
}

TEST(FileWindow, DownStopsAtTheLastLineEnd) {
  Viewed one("x");
  ASSERT_TRUE(one.window.JumpToStart());
  one.Layout();
  EXPECT_EQ(one.window.FileEnd(), 1);
  // The only row uses up the one byte in reach, so there is nothing to move to.
  EXPECT_FALSE(one.Down(1));

  // 25 lines: PgDn moves only as far as there are line ends.
  Viewed v(Lines(25, "\r\n"));
  ASSERT_TRUE(v.window.JumpToStart());
  v.Layout();
  // 20 rows use 140 of the 175 bytes; the 35 left hold five line ends, so the top moves five rows.
  // The next Down finds all 140 remaining bytes on the page and fails.
  ASSERT_TRUE(v.Down(20));
  EXPECT_EQ(v.Row(0), "L0005");
  EXPECT_FALSE(v.Down(20));
}

TEST(FileWindow, UpAtTheStartFailsAndOneBelowReachesIt) {
  Viewed v(Lines(30, "\n"));
  ASSERT_TRUE(v.window.JumpToStart());
  v.Layout();
  EXPECT_FALSE(v.Up(1));
  ASSERT_TRUE(v.Down(1));
  ASSERT_TRUE(v.Up(1));
  EXPECT_EQ(v.window.TopFileOffset(), 0u);
}

TEST(FileWindow, PercentUsesWideArithmetic) {
  // Over 42.9 MB, offset x 100 no longer fits 32 bits.
  std::string text(45'000'000, '\0');
  // A line end every 100 bytes keeps the jump's 20 lines near 2000 bytes, well inside the last
  // percent.
  for (std::size_t i = 0; i < text.size(); i += 100) text[i] = '\n';
  Viewed v(std::move(text));
  ASSERT_TRUE(v.window.JumpToStart());
  v.window.JumpToEnd();
  EXPECT_EQ(v.window.Percent(), 99);
}

// Zeros but for a tail of lines at its end, of any length.
class LongFile : public BlockFile {
 public:
  LongFile(int64_t size, std::string tail) : size_(size), tail_(std::move(tail)) {}
  // Bytes are computed from the position, so a file of 4 TiB costs only its tail in memory. The
  // position moves on with the read, as JumpToStart reads its second block without a seek.
  bool Read(uint8_t* into, int count, int& bytesRead) override {
    bytesRead = static_cast<int>(std::min<int64_t>(count, size_ - position_));
    const int64_t tailStart = size_ - static_cast<int64_t>(tail_.size());
    for (int i = 0; i < bytesRead; ++i, ++position_)
      into[i] = position_ < tailStart ? 0 : static_cast<uint8_t>(tail_[position_ - tailStart]);
    return true;
  }
  bool Seek(int64_t offset) override {
    position_ = offset;
    return true;
  }

 private:
  int64_t size_, position_ = 0;
  std::string tail_;
};

TEST(FileWindow, FilesBeyond4GiBReachTheirEnd) {
  const std::string tail = Lines(30, "\r\n");
  for (int64_t size : {int64_t{0xFFFFFFFF} + 1 + 100000, int64_t{5} << 30, int64_t{1} << 42}) {
    LongFile file(size, tail);
    FileWindow window(file, size, Viewed::Fatal);
    ASSERT_TRUE(window.JumpToStart());
    window.JumpToEnd();
    // The tail is 30 lines of 7 bytes and the top stands 20 lines before the end, so 10 lines of
    // it, 70 bytes, lie above the page.
    EXPECT_EQ(window.TopFileOffset(), size - static_cast<int64_t>(tail.size()) + 10 * 7) << size;
    EXPECT_EQ(window.Percent(), 99) << size;
  }
}

TEST(FileWindow, ReadErrorEndsWithItsMessage) {
  Viewed v(Lines(10, "\n"));
  v.file.failReads = true;
  EXPECT_THROW(
      {
        try {
          v.window.JumpToStart();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "File Read Error \n");
          // Thrown again so that the outer check sees the type, after the inner one has compared
          // the text.
          throw;
        }
      },
      std::runtime_error);
}

TEST(FileWindow, EmptyFileBringsNoByte) {
  Viewed v("");
  // The first read succeeds with a count of 0, which is a plain false and not a fatal error.
  EXPECT_FALSE(v.window.JumpToStart());
}

}  // namespace
}  // namespace kubrowse
