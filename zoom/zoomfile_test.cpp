// The zoom definition file's records and field lists, and how a data record is
// shown through them: numbers, masks and separators.
#include <gtest/gtest.h>

#include "basic/mbf.h"
#include "zoom/zoom.h"

namespace zoom {
namespace {

FieldEntry Entry(int kindOf, int position, int length, const Text& text = "", int flags = 0) {
  FieldEntry e;
  e.kind = kindOf;
  e.position = position;
  e.length = length;
  e.text = text;
  e.flags = flags;
  return e;
}
int Sep(int kindOf) {
  return kindOf << 1;
}

struct ShownCase {
  const char* name;
  FieldEntry entry;
  Text record;
  Text expected;
};

void PrintTo(const ShownCase& c, std::ostream* os) {
  *os << c.name;
}

class EntryShown : public testing::TestWithParam<ShownCase> {};

TEST_P(EntryShown, AsTheListShowsIt) {
  const ShownCase& c = GetParam();
  EXPECT_EQ(EntryText(c.entry, c.record, "POS!"), c.expected);
}

Text Bytes(std::initializer_list<int> codes) {
  Text t;
  for (int c : codes) t += static_cast<char>(c);
  return t;
}

INSTANTIATE_TEST_SUITE_P(
    Zoom, EntryShown,
    testing::Values(
        // Text fields and masks.
        ShownCase{"PlainText", Entry(kind::kText, 3, 4), "abCDEFgh", "CDEF"},
        ShownCase{"MaskFilled", Entry(kind::kText, 1, 4, "##-##"), "1234", "12-34"},
        // Trailing blanks dropped: the output stops at the third "#".
        ShownCase{"MaskStopsAtTheFirstEmptyPlace", Entry(kind::kText, 1, 4, "##-##"), "12  ",
                  "12   "},
        // Blanks kept: the "-" is written and the places beyond stay blank.
        ShownCase{"MaskKeepsBlanks", Entry(kind::kText, 1, 4, "##-##", 1), "12  ", "12-  "},
        ShownCase{"MaskLongerThanValue", Entry(kind::kText, 1, 2, "(###)", 1), "AB", "(AB )"},
        // Integers by length: 1 byte unsigned, 2 signed, any other 4 signed.
        ShownCase{"ByteUnsigned", Entry(kind::kInteger, 1, 1, "####"), Bytes({200}), " 200"},
        ShownCase{"WordSigned", Entry(kind::kInteger, 1, 2, "######"), basic::Mki(-1234), " -1234"},
        ShownCase{"LongSigned", Entry(kind::kInteger, 2, 4, "#########"), "x" + basic::Mkl(100000),
                  "   100000"},
        ShownCase{"OddLengthReadsALong", Entry(kind::kInteger, 1, 3, "########"), basic::Mkl(70000),
                  "   70000"},
        // Reals in Microsoft Binary Format: the 4-byte form as a record's
        // single-precision field is written (cut, not rounded), and the 8-byte.
        ShownCase{"SingleHalf", Entry(kind::kReal, 1, 4, "###.##"), *basic::MkdHigh(12.5),
                  " 12.50"},
        // 1234.567 lies between two singles: cut gives the lower, rounding the
        // nearer.
        ShownCase{"SingleCut", Entry(kind::kReal, 1, 4, "#####.#####"), *basic::MkdHigh(1234.567),
                  " 1234.56690"},
        ShownCase{"SingleRounded", Entry(kind::kReal, 1, 4, "#####.#####"), *basic::Mks(1234.567),
                  " 1234.56702"},
        ShownCase{"Double", Entry(kind::kReal, 1, 8, "##,###.##"), *basic::Mkd(-1234.567),
                  "-1,234.57"},
        ShownCase{"DoubleDoesNotFit", Entry(kind::kReal, 1, 8, "###"), *basic::Mkd(1234), "###"},
        // A number kept as text: only blanks, signs, points and digits count.
        ShownCase{"NumberText", Entry(kind::kNumberText, 1, 8, "####.#"), "$ 12.5x ", "  12.5"},
        ShownCase{"NumberTextBlank", Entry(kind::kNumberText, 1, 4, "###"), "    ", "  0"},
        ShownCase{"Literal", Entry(kind::kLiteral, 0, 0, "to"), "", "to"},
        ShownCase{"Position", Entry(kind::kPosition, 0, 0), "", "POS!"},
        ShownCase{"UnknownKind", Entry(50, 1, 4), "abcd", ""}));

TEST(ZoomList, SeparatorsAndTheLastOneRemoved) {
  const Text record = "01Laser     ";
  FieldList list = {Entry(kind::kText, 1, 2, "", Sep(separator::kBar)),
                    Entry(kind::kText, 3, 5, "", Sep(separator::kDoubleBar)),
                    Entry(kind::kLiteral, 0, 0, "x", Sep(separator::kBlank)),
                    Entry(kind::kLiteral, 0, 0, "y", Sep(separator::kNone)),
                    Entry(kind::kText, 3, 2, "", Sep(separator::kBar))};
  EXPECT_EQ(ListText(list, record, "    "), "01 \xB3 Laser \xBA x yLa");
  // An entry of an unknown kind gives only its separator.
  list = {Entry(kind::kText, 1, 2, "", Sep(separator::kBar)), Entry(50, 1, 2)};
  EXPECT_EQ(ListText(list, record, "    "), "01 \xB3 ");
  // A text no longer than the last separator keeps it.
  list = {Entry(50, 1, 2, "", Sep(separator::kBar))};
  EXPECT_EQ(ListText(list, record, "    "), " \xB3 ");
  EXPECT_EQ(ListText({}, record, "    "), "");
}

DefinitionRecord Printers() {
  DefinitionRecord d;
  d.definitionId = "PRINTERS";
  d.title = "Printers";
  d.window = {4, 10, 50, 10};
  d.dataFile = "UTPRNTR.";
  d.keyNumber = 0;
  d.flags = flag::kUpperCaseSearch;
  d.header = "No \xB3 Description";
  d.display = {Entry(kind::kText, 1, 2, "", Sep(separator::kBar)), Entry(kind::kText, 3, 20)};
  d.returned = {Entry(kind::kText, 1, 2)};
  d.restriction = {Entry(kind::kText, 1, 1, "#", 1)};
  return d;
}

TEST(ZoomRecords, RoundTripAtTheirPlaces) {
  LinkRecord link{"KUFILES 001000002", "PRINTERS", {5, 8, 60, 12}, "Pick a printer"};
  Text record, error;
  ASSERT_TRUE(EncodeLinkRecord(link, record, error)) << error;
  ASSERT_EQ(record.size(), kRecordLength);
  EXPECT_EQ(record.substr(0, 41), "0KUFILES 001000002   PRINTERS            ");
  EXPECT_EQ(record.substr(81, 4), Bytes({5, 8, 60, 12}));
  EXPECT_EQ(record.substr(85, 14), "Pick a printer");
  LinkRecord back;
  ASSERT_TRUE(ParseLinkRecord(record, back, error)) << error;
  link.zoomId.resize(20, ' ');
  link.definitionId.resize(20, ' ');
  EXPECT_EQ(back, link);

  DefinitionRecord d = Printers();
  ASSERT_TRUE(EncodeDefinitionRecord(d, record, error)) << error;
  EXPECT_EQ(record.substr(0, 21), "1PRINTERS            ");
  EXPECT_EQ(record.substr(41, 8), "Printers");
  EXPECT_EQ(record.substr(85, 12), "UTPRNTR.    ");
  EXPECT_EQ(record[97], '\0');
  EXPECT_EQ(record[99], '\2');
  // The four lengths, then the parts from byte 112 on.
  EXPECT_EQ(record.substr(101, 2), Bytes({16, 0}));
  EXPECT_EQ(record.substr(111, 16), d.header);
  // The first display entry: kind, two unread bytes, position, length, text length, flags.
  EXPECT_EQ(record.substr(127, 8), Bytes({0, 0, 0, 1, 0, 2, 0, 0}));
  DefinitionRecord parsed;
  ASSERT_TRUE(ParseDefinitionRecord(record, parsed, error)) << error;
  d.definitionId.resize(20, ' ');
  EXPECT_EQ(parsed, d);
}

TEST(ZoomRecords, DamageIsRefusedWithWhatIsWrong) {
  Text record, error;
  ASSERT_TRUE(EncodeDefinitionRecord(Printers(), record, error));
  DefinitionRecord d;
  // Lengths that run past the 1008 bytes.
  Text bad = record;
  bad[102] = '\x04';
  EXPECT_FALSE(ParseDefinitionRecord(bad, d, error));
  EXPECT_EQ(error, "its texts run past the end of the record");
  // A display list whose entry is cut by its part's length.
  bad = record;
  bad[103] = 5;
  EXPECT_FALSE(ParseDefinitionRecord(bad, d, error));
  EXPECT_EQ(error, "its display list is damaged: an entry is cut short");
  bad = record;
  bad[133] = '\x60';  // the first entry's text length
  EXPECT_FALSE(ParseDefinitionRecord(bad, d, error));
  EXPECT_NE(error.find("cut short"), Text::npos) << error;
  EXPECT_FALSE(ParseDefinitionRecord(record.substr(0, 500), d, error));
  LinkRecord link;
  EXPECT_FALSE(ParseLinkRecord(record.substr(0, 100), link, error));
  // Too much for one record.
  DefinitionRecord big = Printers();
  big.header = Text(900, 'h');
  EXPECT_FALSE(EncodeDefinitionRecord(big, record, error));
}

TEST(ZoomRecords, FieldsAndWindowsAreCheckedAgainstRecordAndScreen) {
  Text error;
  const FieldList list = {Entry(kind::kText, 1, 2), Entry(kind::kLiteral, 500, 200, "x"),
                          Entry(kind::kInteger, 171, 2)};
  EXPECT_TRUE(CheckFieldsFit(list, 172, "display", error));
  EXPECT_FALSE(CheckFieldsFit(list, 171, "display", error));
  EXPECT_EQ(error, "a field of its display list lies outside the 171-byte records");
  EXPECT_FALSE(CheckFieldsFit({Entry(kind::kText, 0, 1)}, 10, "return", error));

  struct {
    Geometry g;
    bool fits;
  } cases[] = {
      {{1, 1, 80, 19}, true}, {{5, 10, 50, 10}, true}, {{6, 1, 80, 15}, false},
      {{0, 1, 40, 5}, false}, {{1, 0, 40, 5}, false},  {{1, 42, 40, 5}, false},
      {{1, 41, 40, 5}, true}, {{1, 1, 7, 5}, false},   {{1, 1, 8, 5}, true},
      {{1, 1, 40, 0}, false}, {{1, 1, 40, 21}, false}, {{255, 255, 255, 255}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckGeometry(c.g, error), c.fits)
        << c.g.top << "," << c.g.left << "," << c.g.width << "," << c.g.lines;
}

TEST(ZoomRecords, KeysAreTypeAndPaddedId) {
  EXPECT_EQ(RecordKey('0', "AB"), "0AB" + Text(18, ' '));
  EXPECT_EQ(RecordKey('1', Text(25, 'x')), "1" + Text(20, 'x'));
}

}  // namespace
}  // namespace zoom
