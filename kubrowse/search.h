// The text search: a scan of the file from an offset for a text, block by
// block over the bytes the window holds, the top of the page following it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kubrowse/filewindow.h"

namespace kubrowse {

struct SearchHooks {
  std::function<bool()> escPressed;  // a look at the keyboard without waiting: true on Esc
  std::function<void()> blockRead;   // a block came into the ring
};

struct SearchResult {
  int64_t match = -1;          // the match's file offset; -1 at the file's end or on Esc
  bool passedLineEnd = false;  // the scan went past a line end
};

// Looks for text (upper case; lower-case letters a to z of the file compare
// upper-cased) from the file offset start on. A match never spans a line end:
// the text holds none. The top stands after the last line end passed, with the
// blocks around it kept. The keyboard is looked at once a block scanned, and
// at most once a clock tick, for a look costs far more than a block.
SearchResult FindText(FileWindow& window, const std::string& text, int64_t start,
                      const SearchHooks& hooks);

}  // namespace kubrowse
