// The lexer of the readable sources: the build tools' sources (menus, zoom
// definitions, the file statement of record files) and the maintenance
// screens' definitions. One line is split into words, apart at blanks and
// tabs, or into items, apart at commas.
//
// A word is a quoted text or plain characters; with keys, plain characters up
// to an "=" are the word's key and a quoted text or plain characters after it
// its value. A quoted text may hold blanks and commas, "" in it stands for one
// quote, and it is followed by the separator or the end of the line. A quote
// inside plain characters is one of them.
#pragma once

#include <string>
#include <vector>

namespace basic {

struct Word {
  bool keyed = false;   // written KEY=VALUE (with keys only)
  std::string key;      // the key as written
  std::string text;     // the word, or the value of a keyed word, without its quotes
  bool quoted = false;  // the word, or the value, is a quoted text
  // The word as written, without the quotes.
  std::string Written() const { return keyed ? key + "=" + text : text; }
};

struct WordRules {
  char separator = ' ';      // ' ': runs of blanks and tabs; ',': each comma (items may be empty)
  bool keys = false;         // KEY=VALUE words give their key and value apart
  bool byteEscapes = false;  // \NNN in a quoted text is the byte NNN, and a control
                             // character is refused there
};

// What is wrong with a line; detail names the escape that is no byte.
enum class WordFault {
  kNone,
  kUnclosedQuote,
  kNoSeparatorAfterQuote,
  kNotAByte,
  kControlCharacter
};

struct SplitLine {
  std::vector<Word> words;
  WordFault fault = WordFault::kNone;
  std::string detail;
};

SplitLine SplitWords(const std::string& line, const WordRules& rules);

}  // namespace basic
