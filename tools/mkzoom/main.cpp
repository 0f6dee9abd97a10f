// mkzoom SOURCE OUTPUT: compiles a readable zoom source into a zoom definition
// file (.ZDF): a record-manager file of 1008-byte records under the 21-byte
// key 0, a definition record for each definition and a link record for each
// link. The output is written whole or not at all.
//
// The source has one statement a line; blank lines and lines whose first
// character other than a blank is "#" are skipped:
//
//   definition ID file=NAME window=TOP,LEFT,WIDTH,LINES [title="T"] [key=N]
//              [nosearch] [upper]
//   header  "TEXT"
//   display KIND [at=P] [length=N] [mask="M" | text="T"] [keep] [sep=S]
//   return  KIND ...
//   restrict KIND ...
//   link "ZOOM ID" definition=ID [title="T"] [window=TOP,LEFT,WIDTH,LINES]
//
// A definition names the data file (at most 12 characters, as the programs
// name it, e.g. UTPRNTR.), the key by which the window reads and searches (0
// when not given) and the window: its top row, left column, width with the
// borders and number of record lines (1 to 20), which must fit the 80 x 25
// screen with its frame (LINES + 6 rows). nosearch: the key does not begin
// with the restriction fields and no incremental search is offered; upper:
// the search text is upper-cased. The header, display, return and restrict
// statements that follow belong to it: the column header (the characters 179
// and 186 mark the column boundaries) and one entry of its display, return or
// restriction field list each, in order.
//
// A field entry: KIND is text, integer, real, numtext, literal, position or a
// number 0-254; at = the field's position in the data record from 1, length =
// its length in bytes; mask (or text, the same) = the text mask of a text
// field, the numeric mask of a number, or the literal; keep = keep the value's
// blanks under a text mask; sep = the separator after the field: bar (" \263 ",
// the default), double (" \272 "), blank or none.
//
// A link gives a screen field's zoom id (at most 20 characters; the
// maintenance program's are "KUFILES " + function + "000" + field, three
// digits each) its definition; its window is the definition's unless given,
// its title (when given) replaces the definition's.
//
// Keywords and keys may be in either case. A text is quoted ("" inside stands
// for one quote, \NNN for the byte of decimal code NNN), no control
// characters; ids and file names are words or texts. Titles are at most 40
// characters; a definition's header and lists together at most 897 bytes.
//
// Example:
//   definition PRINTERS file=UTPRNTR. window=5,8,64,10 title="Printers"
//   header "No \179 Description"
//   display text at=1 length=2
//   display text at=3 length=20 sep=none
//   return text at=1 length=2 sep=none
//   link "KUFILES 001000002" definition=PRINTERS
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/mkzoom/zoomsource.h"

namespace {

int Fail(const std::string& message) {
  std::cerr << "mkzoom: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkzoom SOURCE OUTPUT\n";
    return 2;
  }
  const std::string source = argv[1], output = argv[2];
  std::ifstream in(source, std::ios::binary);
  if (!in) return Fail("cannot read " + source);
  std::stringstream text;
  text << in.rdbuf();
  std::map<std::string, std::string> records;
  std::string error;
  if (!mkzoom::CompileZoom(text.str(), records, error)) {
    // "line N: ..." becomes "SOURCE:N: ...".
    if (error.rfind("line ", 0) == 0) return Fail(source + ":" + error.substr(5));
    return Fail(source + ": " + error);
  }
  if (!mkzoom::WriteZoomFile(output, records, error)) return Fail(error);
  return 0;
}
