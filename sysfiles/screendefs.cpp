// The screen definitions and the painting of a maintenance screen.
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "basic/basic.h"
#include "sysfiles/files.h"

namespace kufiles {
namespace {

using rtm::Call;
using rtm::Rt;

// The included text becomes the initialiser itself, so it must consist of string literals and
// carry no semicolon.
constexpr const char* kDefinitions =
#include "sysfiles/screendefs.inc"
    ;

constexpr char kHorizontal = '\xC4', kVertical = '\xB3', kTopRight = '\xBF', kTopLeft = '\xDA',
               kBottomRight = '\xD9', kTopTee = '\xC2', kBottomTee = '\xC1', kLeftTee = '\xC3';
constexpr char kKeyBefore = '\x10', kKeyAfter = '\x11';

Text Line(int n) {
  return Text(static_cast<std::size_t>(n), kHorizontal);
}

// The comma-separated items of a line; a quoted label keeps its blanks.
std::vector<Text> Items(const Text& line) {
  std::vector<Text> items;
  std::size_t at = 0;
  // The test is <= so that a comma at the end still yields a last, empty item: "a," gives "a" and
  // "". An empty line gives one empty item.
  while (at <= line.size()) {
    if (at < line.size() && line[at] == '"') {
      std::size_t close = line.find('"', at + 1);
      if (close == Text::npos) throw std::logic_error("unclosed label: " + line);
      items.push_back(line.substr(at + 1, close - at - 1));
      // Steps over the closing quote and the comma after it. When the label ends the line, this
      // lands past the end and the loop stops.
      at = close + 2;
      continue;
    }
    std::size_t comma = line.find(',', at);
    if (comma == Text::npos) comma = line.size();
    items.push_back(line.substr(at, comma - at));
    at = comma + 1;
  }
  return items;
}

int Number(const Text& item) {
  // std::stoi throws when the item does not start with a number, so an empty item in a numeric
  // place stops the reading of the screen.
  return std::stoi(item);
}

// The lines of one function's definition: the count line first.
std::vector<Text> DefinitionLines(int function) {
  std::istringstream in(kDefinitions);
  std::vector<Text> lines;
  bool inside = false;
  const Text header = "[" + std::to_string(function) + "]";
  for (Text line; std::getline(in, line);) {
    // Blank lines, # lines and bracketed headers never become items, so a label that starts with #
    // or [ must stand in quotes.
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

// Starts at firstDataField, which keeps the action field of a multi-record screen out of the
// record's layout.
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
  // The count line holds the number of fields, the number of boxes and then a pair of first and
  // last field for each box. The box count may be negative, so its absolute value says how many
  // pairs follow.
  for (int k = 0; k < std::abs(s.boxCount); ++k)
    s.boxes.push_back({Number(count[2 + 2 * k]), Number(count[3 + 2 * k])});
  // Fields are numbered from 1, and the extra element leaves index 0 unused.
  s.fields.resize(static_cast<std::size_t>(s.fieldCount) + 1);
  int f = 0;
  // The action bar takes field 1 and edit position 1, so the data starts at field 2 and position
  // 2. fieldCount includes it, and the definition therefore needs one field line fewer than that
  // count. It adds nothing to recordLength.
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
    // Leaves room for the key mark and the side of the box. A label of 4 characters in column 10
    // ends in 13, its mark is in 14, the box side in 15, and the value starts in 17.
    field.valueColumn = field.column + static_cast<int>(field.label.size()) + 3;
    s.editLength += field.length;
    // Two lengths grow side by side: editLength counts the characters on the screen, recordLength
    // the width that the type takes in the record.
    s.recordLength += records::FieldWidth({field.type, static_cast<uint16_t>(field.length)});
  }
  if (f != s.fieldCount || s.editLength > kEditLength)
    throw std::logic_error("screen definition " + std::to_string(function) + " is not whole");
  return s;
}

// Goes back over continuation fields to the one that carries the label. The reference points into
// screen, so it must not outlive it.
const Text& LabelOf(const ScreenDefinition& screen, int f) {
  while (f > 1 && screen.Field(f).continuation == 1) --f;
  return screen.Field(f).label;
}

// --- painting ------------------------------------------------------------------

void Maintenance::PaintScreen() {
  frame_.UseNormalColours();
  frame_.FrameClearTextScreen();
  frame_.UseReverseColours();
  // A multi-record screen needs a fourth row in the band, since its action bar stands on row 3
  // inside the frame.
  const int band = multi_ ? 4 : 3;
  for (int row = 1; row <= band; ++row) Call(Rt().PrintAt, row, 1, Text(79, ' '));
  frame_.FrameDrawBox(1, 1, 79, band);
  const Text title = function_->title;
  // Halves go to the even column: a title of 21 characters gives 29.5 and starts in 30, one of 23
  // gives 28.5 and starts in 28.
  const auto column = basic::RoundHalfEven((80 - static_cast<double>(title.size())) / 2);
  Call(Rt().PrintAt, 2, column, title);
  frame_.UseHighColours();
  PaintExtras();
  frame_.UseReverseColours();
  // Boxes come before labels because PaintBoxes blanks the inside of each box.
  PaintBoxes();
  PaintLabels();
  if (multi_) DrawActionBar(action_);
}

void Maintenance::PaintExtras() {
  auto at = [](int row, int column, const Text& text) { Call(Rt().PrintAt, row, column, text); };
  switch (function_->number) {
    case 1:
      at(17, 14, Line(9) + "Initiate" + Line(9) + kTopRight);
      for (int row = 18; row <= 22; ++row) {
        at(row, 40, Text(1, kVertical));
        at(row, 67, Text(1, kVertical));
      }
      at(23, 14, Line(26) + kBottomRight);
      // The tees and corners come after the loop, as they replace the plain bars it drew on rows
      // 18 and 22. The lengths fit the bars: 40 + 1 + 7 + 9 + 10 = 67.
      at(18, 40, kLeftTee + Line(7) + "Terminate" + Line(10) + kTopRight);
      at(22, 40, kLeftTee + Line(26) + kBottomRight);
      break;
    case 2:
      for (int first : {4, 18}) {
        const ScreenField& field = screen_.Field(first);
        const int row = field.row - 3, column = field.valueColumn - 1;
        at(row, column, "  Drive");
        // The Text around the first character makes this a joining of strings; two plain chars
        // would be added as numbers.
        at(row + 1, column, Text(1, kTopLeft) + kHorizontal + "Specs" + kHorizontal + kTopRight);
        at(row + 2, column, Text("Data") + kTopTee + "Work" + kTopRight);
        const int bar = screen_.Field(first + 1).valueColumn - 2;
        for (int k = 0; k < 7; ++k) at(row + 3 + k, bar, Text(1, kVertical) + "    " + kVertical);
        at(row + 10, column, Line(4) + kBottomTee + Line(4) + kBottomRight);
      }
      frame_.UseNormalColours();
      for (int row : {19, 20}) at(row, screen_.Field(screen_.fieldCount).valueColumn, Line(2));
      break;
    case 5: {
      const std::pair<int, const char*> titles[] = {{1, " Xtrieve Options "},
                                                    {3, " Xtrieve Command File "},
                                                    {4, " XQLP Options "},
                                                    {5, " NetWare SQL Only "}};
      for (const auto& [f, text] : titles) {
        const ScreenField& field = screen_.Field(f);
        at(field.row - 2, field.column - 2, kHorizontal + Text(text) + kHorizontal);
      }
      break;
    }
    default:
      break;
  }
}

void Maintenance::PaintBoxes() {
  // A count of -1 draws nothing, although ReadScreenDefinition has stored one pair for it.
  if (screen_.boxCount == -1) return;
  for (const ScreenBox& box : screen_.boxes) {
    const ScreenField& s = screen_.Field(box.first);
    const ScreenField& e = screen_.Field(box.last);
    const int top = s.row - 1, left = s.column - 2;
    // The label of the first field alone sets the width, so the labels below it should be no
    // longer. For fields on rows 5 to 8, top is 4 and height 6, which puts the frame on rows 4 and
    // 9.
    const int width = static_cast<int>(s.label.size()) + 4, height = e.row - top + 2;
    frame_.FrameDrawBox(top, left, width, height);
    for (int row = top + 1; row <= e.row; ++row)
      Call(Rt().PrintAt, row, s.column - 1, Text(static_cast<std::size_t>(width - 2), ' '));
  }
}

void Maintenance::PaintLabels() {
  for (int f = 1; f <= screen_.fieldCount; ++f) {
    const ScreenField& field = screen_.Field(f);
    if (field.label.empty()) continue;
    // Other labels get blanks where key fields get marks, so both kinds take the same width.
    // Printing starts one column before the label.
    const char before = field.IsKey() ? kKeyBefore : ' ', after = field.IsKey() ? kKeyAfter : ' ';
    Call(Rt().PrintAt, field.row, field.column - 1, before + field.label + after);
  }
}

void Maintenance::PrintLabel(int f) {
  int labelled = f;
  while (labelled > 1 && screen_.Field(labelled).continuation == 1) --labelled;
  const ScreenField& field = screen_.Field(labelled);
  // Prints the label alone in the colours now set, and leaves the marks beside it as PaintLabels
  // drew them.
  if (!field.label.empty()) Call(Rt().PrintAt, field.row, field.column, field.label);
}

void Maintenance::ShowValue(int f) {
  const ScreenField& field = screen_.Field(f);
  Call(Rt().PrintAt, field.row, field.valueColumn, Edit(f));
}

void Maintenance::ShowValues() {
  frame_.UseNormalColours();
  for (int f = screen_.firstDataField; f <= screen_.fieldCount; ++f) ShowValue(f);
}

void Maintenance::DrawEntryRows() {
  frame_.UseHighColours();
  Call(Rt().PrintAt, 24, 1, Line(79));
  frame_.UseReverseColours();
  Call(Rt().PrintAt, 25, 1, Text(79, ' '));
  // A prompt of 30 characters gets 25 blanks before it. std::abs keeps the count from going below
  // 0 for a prompt longer than 80, which the cast would turn into a huge length.
  const int margin = std::abs(80 - static_cast<int>(prompt_.size())) / 2;
  Call(Rt().PrintAt, 25, 1, Text(static_cast<std::size_t>(margin), ' ') + prompt_);
}

}  // namespace kufiles
