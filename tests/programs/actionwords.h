// The command tail of the test programs: blank-separated action words, and
// the notation of their text arguments.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace kst::program {

// "_" stands for a blank, "^HH" for the byte HH (hex) and a lone "%" for the
// empty text.
inline std::string DecodeWord(const std::string& word) {
  if (word == "%") return {};
  std::string text;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] == '_') {
      text += ' ';
    } else if (word[i] == '^' && i + 2 < word.size()) {
      text += static_cast<char>(std::stoi(word.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      text += word[i];
    }
  }
  return text;
}

inline std::vector<std::string> ActionWords(const std::string& tail) {
  std::istringstream in(tail);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace kst::program
