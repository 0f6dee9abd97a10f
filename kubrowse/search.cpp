#include "kubrowse/search.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/os2/os2.h"

namespace kubrowse {
namespace {

namespace os2 = plat::os2;

constexpr uint8_t kLf = 10, kCr = 13;

uint8_t Fold(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c;
}

// The text with a Horspool skip table over both cases of its letters, so that
// the bytes are compared where they lie, without a folded copy.
class Pattern {
 public:
  explicit Pattern(const std::string& text) : text_(text.begin(), text.end()) {
    const int m = Size();
    skip_.fill(m);
    for (int j = 0; j + 1 < m; ++j)
      for (int b = 0; b < 256; ++b)
        if (Fold(static_cast<uint8_t>(b)) == text_[static_cast<std::size_t>(j)])
          skip_[static_cast<std::size_t>(b)] = m - 1 - j;
  }
  int Size() const { return static_cast<int>(text_.size()); }

  // The first i at which bytes[i, i + m) match, within n bytes; -1 for none.
  int FindIn(const uint8_t* bytes, int n) const {
    const int m = Size();
    if (m == 1) return FindByte(bytes, n);
    for (int i = 0; i + m <= n; i += skip_[bytes[i + m - 1]]) {
      int j = m - 1;
      while (j >= 0 && Fold(bytes[i + j]) == text_[static_cast<std::size_t>(j)]) --j;
      if (j < 0) return i;
    }
    return -1;
  }

  // Whether the n bytes (fewer than the text's) match the text's beginning.
  bool PrefixAt(const uint8_t* bytes, int n) const {
    for (int j = 0; j < n; ++j)
      if (Fold(bytes[j]) != text_[static_cast<std::size_t>(j)]) return false;
    return true;
  }

  bool MatchesAt(const FileWindow& window, int64_t at) const {
    for (int j = 0; j < Size(); ++j) {
      const int pos = window.PositionOf(at + j);
      // A block that came short (the file changed under the viewer) holds no match.
      if (pos == kNone || Fold(window.At(pos)) != text_[static_cast<std::size_t>(j)]) return false;
    }
    return true;
  }

 private:
  // One character: the first of its two cases.
  int FindByte(const uint8_t* bytes, int n) const {
    const uint8_t upper = text_[0];
    const auto* found = static_cast<const uint8_t*>(std::memchr(bytes, upper, n));
    int first = found ? static_cast<int>(found - bytes) : n;
    if (upper >= 'A' && upper <= 'Z') {
      found = static_cast<const uint8_t*>(std::memchr(bytes, upper + 32, first));
      if (found) first = static_cast<int>(found - bytes);
    }
    return first < n ? first : -1;
  }

  std::basic_string<uint8_t> text_;
  std::array<int, 256> skip_{};
};

// The last CR or LF of n bytes; -1 for none.
int LastLineEnd(const uint8_t* bytes, int n) {
  if (n <= 0) return -1;
  const void* lf = memrchr(bytes, kLf, static_cast<std::size_t>(n));
  const void* cr = memrchr(bytes, kCr, static_cast<std::size_t>(n));
  const auto index = [&](const void* at) {
    return at ? static_cast<int>(static_cast<const uint8_t*>(at) - bytes) : -1;
  };
  return std::max(index(lf), index(cr));
}

// A look at the keyboard is due when a clock tick has passed since the last
// one began. On a fixed clock the look itself lets the tick pass.
class PollTimer {
 public:
  bool Due() {
    os2::DateTime now;
    os2::DosGetDateTime(now);
    const int hundredths =
        ((now.hours * 60 + now.minutes) * 60 + now.seconds) * 100 + now.hundredths;
    int passed = hundredths - last_;
    if (passed < 0) passed += kDay;  // across midnight
    if (started_ && passed < kTick) return false;
    started_ = true;
    last_ = hundredths;
    return true;
  }

 private:
  static constexpr int kDay = 8640000, kTick = 5;
  bool started_ = false;
  int last_ = 0;
};

struct Scan {
  FileWindow& window;
  const SearchHooks& hooks;
  int64_t topOffset;

  // Moves the top forward to a file offset, one slot at a time, so that the
  // ring keeps the blocks around it.
  void StepTop(int64_t offset) {
    auto slotBase = [](int64_t block) {
      return static_cast<int>(block / kBlockSize % kSlots) * kBlockSize;
    };
    const int64_t target = offset - offset % kBlockSize;
    for (int64_t block = topOffset - topOffset % kBlockSize; block < target; block += kBlockSize) {
      window.top = slotBase(block + kBlockSize);
      Check();
    }
    window.top = slotBase(offset) + static_cast<int>(offset % kBlockSize);
    topOffset = offset;
    Check();
  }

  void Check() {
    if (window.CheckSlotChange() && hooks.blockRead) hooks.blockRead();
  }

  // Brings the bytes from first to last into the ring; a line longer than the
  // ring takes the top along block by block.
  bool Bring(int64_t first, int64_t last) {
    while (!window.Holds(first) || !window.Holds(last)) {
      const int64_t next = topOffset - topOffset % kBlockSize + kBlockSize;
      if (next > first) return false;
      StepTop(next);
    }
    return true;
  }
};

}  // namespace

SearchResult FindText(FileWindow& window, const std::string& text, int64_t start,
                      const SearchHooks& hooks) {
  SearchResult result;
  const Pattern pattern(text);
  const int m = pattern.Size();
  if (m == 0) return result;
  const int64_t size = window.FileSize();
  Scan scan{window, hooks, window.TopFileOffset()};
  PollTimer timer;
  for (int64_t at = start; at + m <= size;) {
    if (!scan.Bring(at, at)) return result;
    // The bytes held from here to the end of the block, compared in place.
    const std::span<const uint8_t> held = window.SlotBytes(window.PositionOf(at));
    const uint8_t* bytes = held.data();
    const int n = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(held.size()), size - at));
    const int hit = pattern.FindIn(bytes, n);
    const int lineEnd = LastLineEnd(bytes, hit < 0 ? n : hit);
    if (lineEnd >= 0) {
      result.passedLineEnd = true;
      scan.StepTop(at + lineEnd + 1);
    }
    if (hit >= 0) {
      result.match = at + hit;
      return result;
    }
    // A match that runs on into the next block. The top never passes this
    // block while it is brought in, so the bytes stay where they are.
    for (int i = std::max(lineEnd + 1, n - m + 1); i < n; ++i) {
      if (at + i + m > size || !pattern.PrefixAt(bytes + i, n - i)) continue;
      if (!scan.Bring(at + i, at + i + m - 1)) return result;
      if (pattern.MatchesAt(window, at + i)) {
        result.match = at + i;
        return result;
      }
    }
    if (timer.Due() && hooks.escPressed && hooks.escPressed()) return result;
    at += n;
  }
  return result;
}

}  // namespace kubrowse
