/*
 * Splits one line into words or comma items in a single pass from left to right. SplitWords builds
 * a Lexer for the call; Run picks the blank or item loop, and NextWord reads one entry through
 * Plain, Part and Quoted. All of them move the shared position at_, which after each entry rests
 * on a separator or the end. A fault stops the pass and travels back as false.
 */
#include "basic/words.h"

namespace basic {
namespace {

class Lexer {
 public:
  // Only references are kept, so line and rules must outlive the Lexer. Run moves the result out,
  // so a Lexer serves one run.
  Lexer(const std::string& line, const WordRules& rules) : line_(line), rules_(rules) {}

  SplitLine Run() {
    if (rules_.separator == ' ') {
      for (SkipBlanks(); at_ < line_.size() && NextWord(); SkipBlanks()) {
      }
      return std::move(out_);
    }
    // Items: one more than there are separators.
    for (;;) {
      // Reading comes before the end test, so an empty line gives one empty item and "4," gives
      // two.
      if (!NextWord()) break;
      if (at_ >= line_.size()) break;
      ++at_;  // the separator
    }
    return std::move(out_);
  }

 private:
  bool IsSeparator(char c) const {
    return rules_.separator == ' ' ? c == ' ' || c == '\t' : c == rules_.separator;
  }
  void SkipBlanks() {
    while (at_ < line_.size() && IsSeparator(line_[at_])) ++at_;
  }
  bool Fail(WordFault fault, std::string detail = {}) {
    out_.fault = fault;
    out_.detail = std::move(detail);
    // The words already read are dropped, so a fault comes with an empty list.
    out_.words.clear();
    return false;
  }
  bool IsDigit(std::size_t i) const { return line_[i] >= '0' && line_[i] <= '9'; }

  // A quoted text from its opening quote on.
  bool Quoted(std::string& text) {
    for (++at_; at_ < line_.size(); ++at_) {
      const char c = line_[at_];
      if (c == '"') {
        if (at_ + 1 < line_.size() && line_[at_ + 1] == '"') {
          text += '"';
          ++at_;
          continue;
        }
        ++at_;
        if (at_ < line_.size() && !IsSeparator(line_[at_]))
          return Fail(WordFault::kNoSeparatorAfterQuote);
        return true;
      }
      // A backslash without three digits after it falls through and is kept as an ordinary
      // character.
      if (rules_.byteEscapes && c == '\\' && at_ + 3 < line_.size() && IsDigit(at_ + 1) &&
          IsDigit(at_ + 2) && IsDigit(at_ + 3)) {
        const std::string digits = line_.substr(at_ + 1, 3);
        const int code = std::stoi(digits);
        if (code > 255) return Fail(WordFault::kNotAByte, digits);
        text += static_cast<char>(code);
        // The loop's own step passes the fourth character of the escape.
        at_ += 3;
        continue;
      }
      // The cast keeps bytes from 128 up from counting as negative, and so as control characters.
      if (rules_.byteEscapes && static_cast<unsigned char>(c) < 32)
        return Fail(WordFault::kControlCharacter);
      text += c;
    }
    return Fail(WordFault::kUnclosedQuote);
  }

  // Plain characters up to the separator (or an "=" when it ends a key).
  std::string Plain(bool toEquals) {
    const std::size_t start = at_;
    while (at_ < line_.size() && !IsSeparator(line_[at_]) && !(toEquals && line_[at_] == '='))
      ++at_;
    return line_.substr(start, at_ - start);
  }

  bool Part(basic::Word& word) {
    if (at_ < line_.size() && line_[at_] == '"') {
      word.quoted = true;
      return Quoted(word.text);
    }
    word.text = Plain(false);
    return true;
  }

  bool NextWord() {
    basic::Word word;
    // A word that opens with a quote has no key, even with an "=" inside it.
    if (rules_.keys && at_ < line_.size() && line_[at_] != '"') {
      std::string plain = Plain(true);
      if (at_ < line_.size() && line_[at_] == '=') {
        ++at_;
        word.keyed = true;
        word.key = std::move(plain);
        // Only the first "=" divides: "a=b=c" has key a and text b=c.
        if (!Part(word)) return false;
      } else {
        word.text = std::move(plain);
      }
    } else if (!Part(word)) {
      return false;
    }
    out_.words.push_back(std::move(word));
    return true;
  }

  const std::string& line_;
  const WordRules& rules_;
  std::size_t at_ = 0;
  SplitLine out_;
};

}  // namespace

SplitLine SplitWords(const std::string& line, const WordRules& rules) {
  return Lexer(line, rules).Run();
}

}  // namespace basic
