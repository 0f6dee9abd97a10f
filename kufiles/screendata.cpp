// The screen definitions compiled into the program, read as the program
// starts, and the values derived from them.
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "basic/words.h"
#include "kufiles/kufiles.h"

namespace kufiles {
namespace {

constexpr const char* kDefinitions =
#include "kufiles/screendefs.inc"
    ;

// The comma-separated items of a line; a quoted label keeps its blanks.
std::vector<Text> Items(const Text& line) {
  basic::SplitLine split = basic::SplitWords(line, {.separator = ','});
  if (split.fault == basic::WordFault::kUnclosedQuote)
    throw std::logic_error("unclosed label: " + line);
  if (split.fault != basic::WordFault::kNone)
    throw std::logic_error("no comma after a label: " + line);
  std::vector<Text> items;
  for (basic::Word& item : split.words) items.push_back(std::move(item.text));
  return items;
}

int Number(const Text& item) {
  return std::stoi(item);
}

// The lines of one function's definition: the count line first.
std::vector<Text> DefinitionLines(int function) {
  std::istringstream in(kDefinitions);
  std::vector<Text> lines;
  bool inside = false;
  const Text header = "[" + std::to_string(function) + "]";
  for (Text line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inside = line == header;
      continue;
    }
    if (inside) lines.push_back(line);
  }
  if (lines.empty()) throw std::logic_error("no screen definition " + header);
  return lines;
}

}  // namespace

std::vector<records::FieldSpec> ScreenDefinition::DataSpecs() const {
  std::vector<records::FieldSpec> specs;
  for (int f = firstDataField; f <= fieldCount; ++f)
    specs.push_back({Field(f).type, static_cast<uint16_t>(Field(f).length)});
  return specs;
}

ScreenDefinition ReadScreenDefinition(int function, bool multiRecord) {
  std::vector<Text> lines = DefinitionLines(function);
  std::vector<Text> count = Items(lines[0]);
  ScreenDefinition s;
  s.fieldCount = Number(count[0]);
  s.boxCount = Number(count[1]);
  for (int k = 0; k < std::abs(s.boxCount); ++k)
    s.boxes.push_back({Number(count[2 + 2 * k]), Number(count[3 + 2 * k])});
  s.fields.resize(static_cast<std::size_t>(s.fieldCount) + 1);
  int f = 0;
  if (multiRecord) {
    ScreenField action;
    action.label = kActionBarText;
    action.row = 3;
    action.column = 12;
    action.length = 1;
    action.valueColumn = 71;
    action.editPosition = 1;
    s.fields[1] = action;
    f = 1;
    s.editLength = 1;
    s.firstDataField = 2;
  }
  for (std::size_t line = 1; line < lines.size() && f < s.fieldCount; ++line) {
    std::vector<Text> item = Items(lines[line]);
    ScreenField& field = s.fields[static_cast<std::size_t>(++f)];
    field.label = item[0];
    field.row = Number(item[1]);
    field.column = Number(item[2]);
    field.length = Number(item[3]);
    field.type = static_cast<records::Type>(Number(item[4]));
    field.keyFlag = Number(item[5]);
    field.continuation = Number(item[6]);
    field.editPosition = s.editLength + 1;
    field.valueColumn = field.column + static_cast<int>(field.label.size()) + 3;
    s.editLength += field.length;
    s.recordLength += records::FieldWidth({field.type, static_cast<uint16_t>(field.length)});
  }
  if (f != s.fieldCount || s.editLength > kEditLength)
    throw std::logic_error("screen definition " + std::to_string(function) + " is not whole");
  return s;
}

const Text& LabelOf(const ScreenDefinition& screen, int f) {
  while (f > 1 && screen.Field(f).continuation == 1) --f;
  return screen.Field(f).label;
}

}  // namespace kufiles
