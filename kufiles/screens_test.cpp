// The screen definitions against their tables: the derived columns, edit
// positions and record bytes, and the field texts of numbers.
#include <gtest/gtest.h>

#include "kufiles/kufiles.h"
#include "records/layout.h"

namespace kufiles {
namespace {

struct Derived {
  int function, field;
  int valueColumn, editPosition, recordByte;  // the field's first byte in the record
};

// The first record byte of field f: the bytes of the data fields before it.
int RecordByte(const ScreenDefinition& s, int f) {
  int byte = 1;
  for (int k = s.firstDataField; k < f; ++k)
    byte += static_cast<int>(
        records::FieldWidth({s.Field(k).type, static_cast<uint16_t>(s.Field(k).length)}));
  return byte;
}

TEST(ScreenDefinitions, DerivedValuesFollowTheTables) {
  const Derived cases[] = {
      {1, 2, 39, 2, 1},      {1, 4, 22, 24, 23},    {1, 9, 15, 79, 77}, {1, 14, 35, 94, 87},
      {1, 26, 63, 130, 111}, {1, 56, 35, 220, 171}, {2, 2, 43, 2, 1},   {2, 5, 34, 29, 28},
      {2, 26, 69, 50, 49},   {2, 29, 74, 53, 52},   {3, 1, 36, 1, 1},   {3, 14, 74, 30, 26},
      {3, 22, 74, 46, 40},   {4, 14, 71, 105, 105}, {5, 2, 19, 61, 61}, {5, 6, 57, 173, 170},
  };
  for (const Derived& c : cases) {
    SCOPED_TRACE(std::to_string(c.function) + "/" + std::to_string(c.field));
    ScreenDefinition s = ReadScreenDefinition(c.function, c.function <= 2);
    EXPECT_EQ(s.Field(c.field).valueColumn, c.valueColumn);
    EXPECT_EQ(s.Field(c.field).editPosition, c.editPosition);
    EXPECT_EQ(RecordByte(s, c.field), c.recordByte);
  }
}

TEST(ScreenDefinitions, TheRecordsAreTheirFilesFields) {
  // Counts, boxes and the record lengths of the records' layouts (the
  // one-record kinds without their key).
  struct Case {
    int function, fields, boxes;
    std::size_t bytes;
  } cases[] = {{1, 56, 4, records::printer::kLength},
               {2, 29, 3, records::company::kLength},
               {3, 22, 4, records::configuration::kLength - 6},
               {4, 14, 3, records::password::kLength - 6},
               {5, 6, 4, records::query_options::kLength - 6}};
  for (const Case& c : cases) {
    ScreenDefinition s = ReadScreenDefinition(c.function, c.function <= 2);
    EXPECT_EQ(s.fieldCount, c.fields) << c.function;
    EXPECT_EQ(s.boxes.size(), static_cast<std::size_t>(c.boxes)) << c.function;
    EXPECT_EQ(s.recordLength, c.bytes) << c.function;
  }
  ScreenDefinition printers = ReadScreenDefinition(1, true);
  EXPECT_EQ(printers.Field(1).label, kActionBarText);
  EXPECT_EQ(printers.Field(1).valueColumn, 71);
  EXPECT_TRUE(printers.Field(2).IsKey());
  EXPECT_EQ(printers.Field(3).keyFlag, -1);
  EXPECT_EQ(LabelOf(printers, 14), "SET UP   ");
}

TEST(FieldTexts, NumbersReadAndShowAsTheScreensHaveThem) {
  EXPECT_EQ(ReadNumber("  12.345"), 12.345);
  EXPECT_EQ(ReadNumber("-7/3"), -7);
  EXPECT_EQ(ReadNumber("   "), 0);
  EXPECT_EQ(ReadNumber("x1"), 0);
  EXPECT_EQ(NumberFieldText(66, 3), "66 ");
  EXPECT_EQ(NumberFieldText(0.0004, 3), "0  ");
  EXPECT_EQ(NumberFieldText(-3, 3), "-3 ");
  EXPECT_EQ(NumberFieldText(2.345, 5), "2.35 ");  // two decimals, halves away from zero
  EXPECT_EQ(NumberFieldText(32767, 3), "327");    // cut to the field
}

TEST(FieldTexts, ValuesGoIntoTheEditTextAndBack) {
  ScreenDefinition s = ReadScreenDefinition(1, true);
  Text edit(kEditLength, ' ');
  std::vector<records::FieldValue> values(static_cast<std::size_t>(s.fieldCount - 1));
  values[0].text = "07";
  values[1].text = "Laser";
  values[3].number = 60;
  ValuesToFieldText(s, values, edit);
  EXPECT_EQ(edit.substr(1, 2), "07");
  EXPECT_EQ(edit.substr(33, 3), "60 ");
  EXPECT_EQ(edit.substr(78, 3), "0  ");  // the first set-up code
  std::vector<records::FieldValue> back = FieldTextToValues(s, edit);
  EXPECT_EQ(back[1].text, "Laser               ");
  EXPECT_EQ(back[3].number, 60);
}

TEST(FieldTexts, AZoomValueFillsTheFieldsItReaches) {
  ScreenDefinition companies = ReadScreenDefinition(2, true);
  struct Case {
    Text value;
    int last;
    Text key, name;
  } cases[] = {
      {"ACME  Acme Manufacturing  ", 3, "ACME  ", "Acme Manufacturing  "},  // 26 characters
      {"ACME", 2, "ACME  ", ""},
      {"ACME  X", 2, "ACME  ", ""},  // the next part must begin before the last character
      {"ACME  XY", 3, "ACME  ", "XY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Text edit(kEditLength, ' ');
    EXPECT_EQ(ZoomFill(companies, edit, 2, c.value), c.last);
    EXPECT_EQ(FieldText(edit, companies.Field(2)), c.key);
    Text name = c.name;
    name.resize(20, ' ');
    EXPECT_EQ(FieldText(edit, companies.Field(3)), name);
  }
}

}  // namespace
}  // namespace kufiles
