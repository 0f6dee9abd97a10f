// The zoom source compiler: a source gives the records the zoom window reads,
// and a bad source is refused with its line and what is wrong.
#include "tools/mkzoom/zoomsource.h"

#include <gtest/gtest.h>

#include "zoom/zoom.h"

namespace mkzoom {
namespace {

// Mixes what the compiler has to cope with: a comment line, doubled quotes, a byte written as
// \179, a kind given by number, keywords in upper case, and links with and without a window of
// their own.
const char* kSource = R"(# printers
definition PRINTERS file=UTPRNTR. window=5,15,52,10 title="The ""best"" ones" upper
header "No \179 Name"
display text at=1 length=2 mask="##" keep
display integer at=33 length=2 mask="###" sep=double
display 50
return text at=1 length=2 sep=none
restrict literal text="x" sep=blank
LINK "KUFILES 001000002" Definition=PRINTERS title="Pick one"
link OTHER definition=PRINTERS window=1,1,80,19
)";

// Reads each record back with the zoom library's own parsers instead of comparing bytes, so
// compiler and reader are tested against each other.
TEST(MkZoom, CompilesDefinitionsAndLinks) {
  std::map<std::string, std::string> records;
  std::string error;
  ASSERT_TRUE(CompileZoom(kSource, records, error)) << error;
  // One definition and two links.
  ASSERT_EQ(records.size(), 3u);
  zoom::DefinitionRecord d;
  ASSERT_TRUE(zoom::ParseDefinitionRecord(records.at(zoom::RecordKey('1', "PRINTERS")), d, error))
      << error;
  EXPECT_EQ(d.title, "The \"best\" ones");
  EXPECT_EQ(d.dataFile, "UTPRNTR.");
  EXPECT_EQ(d.flags, zoom::flag::kUpperCaseSearch);
  EXPECT_EQ(d.window, (zoom::Geometry{5, 15, 52, 10}));
  // \179 in the source is decimal and \xB3 here is hexadecimal: 11 * 16 + 3 = 179.
  EXPECT_EQ(d.header, "No \xB3 Name");
  ASSERT_EQ(d.display.size(), 3u);
  // The fourth number is the flags: keep is 1 and the default bar adds 0.
  EXPECT_EQ(d.display[0], (zoom::FieldEntry{zoom::kind::kText, 1, 2, 1, "##"}));
  // The double separator has code 1, shifted left by one to 2.
  EXPECT_EQ(d.display[1], (zoom::FieldEntry{zoom::kind::kInteger, 33, 2, 2, "###"}));
  EXPECT_EQ(d.display[2].kind, 50);
  // none has code 3, which gives 6.
  EXPECT_EQ(d.returned, (zoom::FieldList{{zoom::kind::kText, 1, 2, 6, ""}}));
  // Position 1 and length 0 are the defaults, as the source gives neither; blank has code 2, which
  // gives 4.
  EXPECT_EQ(d.restriction, (zoom::FieldList{{zoom::kind::kLiteral, 1, 0, 4, "x"}}));
  zoom::LinkRecord link;
  ASSERT_TRUE(
      zoom::ParseLinkRecord(records.at(zoom::RecordKey('0', "KUFILES 001000002")), link, error));
  // The id comes back filled with blanks to its full 20 characters.
  EXPECT_EQ(link.definitionId, "PRINTERS            ");
  EXPECT_EQ(link.window, d.window);  // the definition's when not given
  EXPECT_EQ(link.title, "Pick one");
  ASSERT_TRUE(zoom::ParseLinkRecord(records.at(zoom::RecordKey('0', "OTHER")), link, error));
  // The largest window that fits: 80 columns, and 19 lines + 6 rows = 25.
  EXPECT_EQ(link.window, (zoom::Geometry{1, 1, 80, 19}));
}

// A source and the exact message it must give.
struct BadCase {
  std::string source;
  std::string error;
};

// Each source has one fault and the whole message is compared, line number included. The last case
// carries no line, because a header of 900 characters is found too long only when the definition
// is encoded, after all lines are read.
TEST(MkZoom, RefusesBadSources) {
  const std::string d = "definition D file=F. window=5,5,40,10\n";
  const BadCase cases[] = {
      {"display text at=1 length=2\n", "line 1: a display before the first definition"},
      {"frobnicate\n", "line 1: unknown statement \"frobnicate\""},
      {"definition D window=5,5,40,10\n",
       "line 1: a definition names its data file (file=, at most 12 characters)"},
      {"definition D file=F.\n",
       "line 1: a definition gives its window (window=top,left,width,lines)"},
      {"definition D file=F. window=20,5,40,10\n",
       "line 1: the window at row 20, column 5 does not fit the screen"},
      {"definition D file=F. window=5,5,40,21\n",
       "line 1: the window has 21 record lines (1 to 20 fit)"},
      {"definition D file=F. window=5,5,40\n", "line 1: a window is top,left,width,lines"},
      {(d + "header \"abc\n"), "line 2: a text without its closing quote"},
      {(d + "header \"\\300\"\n"), "line 2: \\300 is not a byte"},
      {(d + "display text at=0\n"), "line 2: \"0\" is not a number from 1 to 65535"},
      {(d + "display text length=256\n"), "line 2: \"256\" is not a number from 0 to 255"},
      {(d + "display text sep=wide\n"), "line 2: a separator is bar, double, blank or none"},
      {(d + "display text colour=red\n"), "line 2: unknown \"colour\" in a field entry"},
      {(d + "display text mask=\"" + std::string(256, '#') + "\"\n"),
       "line 2: a mask or text longer than 255 characters"},
      {(d + d), "line 2: definition D is defined twice"},
      {(d + "link Z definition=E\n"), "line 2: no definition E"},
      {(d + "link Z definition=D\nlink Z definition=D\n"), "line 3: zoom id \"Z\" is linked twice"},
      {(d + "link \"" + std::string(21, 'z') + "\" definition=D\n"),
       "line 2: an id is 1 to 20 characters"},
      {(d + "header \"" + std::string(900, 'h') + "\"\n"),
       "definition D: the header and the field lists do not fit the record"},
  };
  for (const BadCase& c : cases) {
    // Starts with an entry of its own to show that a refused source leaves the caller's records
    // alone.
    std::map<std::string, std::string> records = {{"kept", "kept"}};
    std::string error;
    EXPECT_FALSE(CompileZoom(c.source, records, error)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
    EXPECT_EQ(records.size(), 1u);
  }
}

}  // namespace
}  // namespace mkzoom
