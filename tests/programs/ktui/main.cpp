// KTUI ACTIONS: a program on the run-time module for the end-to-end tests of
// the window and field-entry library. It runs its actions in turn, logs what
// the library gave back as events "ktui ...", and at the end asks the launcher
// to end the session (unless CHILD is among the actions).
//
// In a text argument "_" stands for a blank, "^HH" for the byte HH (hex) and a
// lone "%" for the empty text.
//   FILL HH AA            every cell: the character HH in the attribute AA
//   COLOUR FG BG          the current colour
//   WIN ROW COL ROWS WIDTH TITLE     DrawWindow
//   HELP ROW COL TEXT     ShowKeyHelp
//   PRINTROW ROW COL TEXT PrintRow; logs "ktui row N" (the row afterwards)
//   CELL ROW COL          GetCellColours; logs "ktui cell FG BG"
//   EXIT KEY | DROP N     AddExitKey / DropExitKeys
//   STATE TEXT            the bounce state that the next menus are given
//   BOUNCE ROW COL MAXROWS STYLE HEADER ITEMS INITIAL
//                         BounceMenu over the comma list ITEMS ("#N": ITEM01 to
//                         ITEMnn); logs "ktui bounce RESULT state HEX"
//   REDRAW ROW COL HEADER ITEMS      RedrawBounceMenu with the kept state
//   SMALL ROW COL STYLE HEADER CHOICES INITIAL   SmallMenu; logs "ktui small RESULT"
//   EDIT ROW COL WIDTH LENGTH TYPE MODE INITIAL TEMPLATE
//                         EditField (MODE "=": the mode the last edit left);
//                         logs "ktui edit RESULT used N mode [M] value [V]"
//   LIST ROW COL WIDTH LROW LCOL LROWS STYLE TITLE CURRENT CHOICES
//                         ListFieldFromString; logs "ktui list RESULT index N out [O]"
//   NUMBER ROW COL MASK VALUE   EditNumber; logs "ktui number RESULT [TEXT]", the
//                         new value as NumberToText gives it
//   MSG TEXT              MessageBox
//   POPUP N | PEEKPOPUP   sets / logs ("ktui popup N") the block's pop-up state
//   SYSID TEXT | SYSID?   SetSystemId / logs "ktui sysid [ID] raw HEX"
//   HOTKEY N KEY COMMAND  hot key N (KEY in the text notation)
//   WAIT                  reads one key, so that a dump shows the screen as it is
//   CHILD                 no launch request at the end
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/process.h"
#include "runtime/rtm.h"
#include "tests/programs/actionwords.h"
#include "uilib/uilib.h"

namespace {

using rtm::Call;
using rtm::Int;
using rtm::Rt;
using rtm::Text;
namespace block = plat::block;

Text Decode(const std::string& word) {
  return kst::program::DecodeWord(word);
}

Text Hex(const Text& bytes) {
  Text hex;
  char digits[3];
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", c);
    hex += digits;
  }
  return hex;
}

uilib::TextArray Items(const Text& word) {
  if (!word.empty() && word[0] == '#') {
    int n = std::stoi(word.substr(1));
    uilib::TextArray list(1, n);
    char item[16];
    for (int i = 1; i <= n; ++i) {
      std::snprintf(item, sizeof item, "ITEM%02d", i % 100);
      list.At(1, i) = item;
    }
    return list;
  }
  std::vector<Text> items;
  std::size_t from = 0;
  for (;;) {
    std::size_t comma = word.find(',', from);
    items.push_back(Decode(word.substr(from, comma == Text::npos ? Text::npos : comma - from)));
    if (comma == Text::npos) break;
    from = comma + 1;
  }
  uilib::TextArray list(1, static_cast<int>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) list.At(1, static_cast<int>(i + 1)) = items[i];
  return list;
}

void Log(const std::string& line) {
  plat::term::LogEvent("ktui " + line);
}

class Actions {
 public:
  explicit Actions(std::vector<std::string> words) : words_(std::move(words)) {}

  bool Run() {
    while (at_ < words_.size()) {
      if (!One(words_[at_++])) return false;
    }
    return true;
  }
  bool child = false;

 private:
  bool Has(std::size_t n) const { return at_ + n <= words_.size(); }
  int Number() { return std::stoi(words_[at_++]); }
  Text Word() { return Decode(words_[at_++]); }
  std::string Raw() { return words_[at_++]; }

  bool One(const std::string& action) {
    if (action == "FILL" && Has(2)) {
      auto character = static_cast<char>(std::stoi(Raw(), nullptr, 16));
      Int attribute = static_cast<Int>(std::stoi(Raw(), nullptr, 16));
      Rt().SetAttribute(attribute);
      for (int row = 1; row <= 25; ++row) Call(Rt().PrintAt, row, 1, Text(80, character));
    } else if (action == "COLOUR" && Has(2)) {
      int fg = Number();
      Call(Rt().SetColour, fg, Number());
    } else if (action == "WIN" && Has(5)) {
      int row = Number(), col = Number(), rows = Number(), width = Number();
      uilib::DrawWindow(row, col, rows, width, Word());
    } else if (action == "HELP" && Has(3)) {
      int row = Number(), col = Number();
      uilib::ShowKeyHelp(row, col, Word());
    } else if (action == "PRINTROW" && Has(3)) {
      Int row = static_cast<Int>(Number());
      int col = Number();
      uilib::PrintRow(row, col, Word());
      Log("row " + std::to_string(row));
    } else if (action == "CELL" && Has(2)) {
      int row = Number(), col = Number();
      Int fg = 0, bg = 0;
      uilib::GetCellColours(row, col, fg, bg);
      Log("cell " + std::to_string(fg) + " " + std::to_string(bg));
    } else if (action == "EXIT" && Has(1)) {
      uilib::AddExitKey(Word());
    } else if (action == "DROP" && Has(1)) {
      uilib::DropExitKeys(Number());
    } else if (action == "STATE" && Has(1)) {
      state_ = Word();
    } else if (action == "BOUNCE" && Has(7)) {
      int row = Number(), col = Number(), maxRows = Number(), style = Number();
      Text header = Word();
      uilib::TextArray list = Items(Raw());
      Text initial = Word();
      Int result = 0;
      uilib::BounceMenu(row, col, maxRows, style, header, list, 1, 7, state_, initial, result);
      Log("bounce " + std::to_string(result) + " state " + Hex(state_));
    } else if (action == "REDRAW" && Has(4)) {
      int row = Number(), col = Number();
      Text header = Word();
      uilib::RedrawBounceMenu(row, col, 0, header, Items(Raw()), 1, state_);
    } else if (action == "SMALL" && Has(6)) {
      int row = Number(), col = Number(), style = Number();
      Text header = Word(), choices = Word(), initial = Word();
      Int result = 0;
      uilib::SmallMenu(row, col, style, header, choices, 3, initial, result);
      Log("small " + std::to_string(result));
    } else if (action == "EDIT" && Has(8)) {
      int row = Number(), col = Number(), width = Number(), length = Number(), type = Number();
      std::string mode = Raw();
      if (mode != "=") mode_ = Decode(mode);
      Text initial = Word(), placeholder = Word();
      Int used = 0, result = 0;
      uilib::EditField(row, col, width, length, type, initial, value_, used, 5, result, mode_,
                       placeholder);
      Log("edit " + std::to_string(result) + " used " + std::to_string(used) + " mode [" + mode_ +
          "] value [" + value_ + "]");
    } else if (action == "LIST" && Has(10)) {
      int row = Number(), col = Number(), width = Number(), listRow = Number(), listCol = Number(),
          listRows = Number(), style = Number();
      Text title = Word(), current = Word(), choices = Word();
      Text out;
      Int index = 0, result = 0;
      uilib::ListFieldFromString(row, col, width, listRow, listCol, listRows, style, title, current,
                                 choices, 9, out, index, result);
      Log("list " + std::to_string(result) + " index " + std::to_string(index) + " out [" + out +
          "]");
    } else if (action == "NUMBER" && Has(4)) {
      int row = Number(), col = Number();
      Text mask = Word();
      double value = std::stod(Raw()), newValue = 0;
      Int result = 0;
      uilib::EditNumber(row, col, mask, value, newValue, result, 4);
      Log("number " + std::to_string(result) + " [" + uilib::NumberToText(newValue) + "]");
    } else if (action == "MSG" && Has(1)) {
      uilib::MessageBox(Word());
    } else if (action == "POPUP" && Has(1)) {
      Call(Rt().EnvPokeByte, block::kPopUpState.offset, Number());
    } else if (action == "PEEKPOPUP") {
      Log("popup " + std::to_string(Call(Rt().EnvPeekByte, block::kPopUpState.offset)));
    } else if (action == "SYSID" && Has(1)) {
      uilib::SetSystemId(Word());
    } else if (action == "SYSID?") {
      Text id;
      uilib::GetSystemId(id);
      Text raw = Call(Rt().EnvPeekFixed, block::kSystemId.offset, block::kSystemId.width);
      Log("sysid [" + id + "] raw " + Hex(raw));
    } else if (action == "HOTKEY" && Has(3)) {
      int number = Number();
      Text key = Word();
      Call(Rt().SetHotKey, number, key, Word());
    } else if (action == "WAIT") {
      Text key;
      Rt().GetKey(key);
    } else if (action == "CHILD") {
      child = true;
    } else {
      return false;
    }
    return true;
  }

  std::vector<std::string> words_;
  std::size_t at_ = 0;
  Text state_ = uilib::kNoState;
  Text mode_ = uilib::kModePlain;
  Text value_;
};

}  // namespace

int main(int argc, char** argv) {
  Call(Rt().StartupCheckSimple, 0);
  std::string tail = plat::CommandTail(argc, argv);
  Actions actions(kst::program::ActionWords(tail));
  bool done = false;
  try {
    done = actions.Run();
  } catch (const std::exception&) {
    done = false;
  }
  if (!actions.child)
    Call(Rt().EnvPokeText, block::kLaunchCode.offset, block::kLaunchCode.width, "2");
  if (!done) {
    Log("failed: " + tail);
    return 1;
  }
  return 0;
}
