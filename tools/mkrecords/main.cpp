// mkrecords SOURCE OUTPUT: packs records from a readable source into a record
// file at the host path OUTPUT: a record-manager file (a template of the
// system files) or a plain random file of fixed-length records. The output is
// written whole or not at all.
//
// The source has one statement a line; blank lines and lines whose first
// character other than a blank is "#" are skipped. It begins with the file:
//
//   file recman record-length=N key=SPEC [key=SPEC]... [owner=NAME [mode=M]]
//   file plain record-length=N
//
// SPEC is a key in KSTBTR's notation (segments pos:len:type joined by "+",
// ":dup" and ":mod" marking the key). An owner name is set with its access
// mode (0-3, 3 when not given: read-only without the name). Then each record: a line [KIND],
// followed by its fields, NAME=VALUE, one a line, in any order. VALUE is everything after the "="
// without its leading and trailing blanks, in the text form of KSTBTR's load (a backslash as "\\",
// any byte as "\xHH", so "\x20" is a kept blank). Fields not given are blank (texts) or 0
// (numbers); a text is padded with blanks or cut to its field; numbers are -32768 to 32767. Each
// record is packed to the file's record length, blanks after its last field.
//
// Kinds and their fields (the names of the system records):
//   printer          printerKey printerDescription printerDevice pageLength
//                    codeFile networkComputerName networkPrinterName, and the
//                    code lists (numbers separated by commas) setUpCodes (6)
//                    normalCodes compressCodes specialCodes (12) endPrintCodes (6)
//   company          companyKey companyName drives (26 letters: data and work
//                    drive of AR OE IV MF AP PO PR JC GL BB FA LO SS)
//   configuration    the fields of the configuration record behind "ONEREC"
//   query-options    switchLine1 switchLine2 commandFileName sqlSwitches
//                    selectInterval rejectInterval, behind "XTRCNF"
//   password         master AR OE IV MF AP PO PR JC GL BB FA XTRIEVE SS, behind "ONEREC"
//   current-company  code name
//   security         programName itemNumber programAccess maintenanceAccess
//   bytes            data (the record's bytes) fill (the byte after them, a blank
//                    when not given)
//   layout           fields named by their places, POS:LEN:text (padded with
//                    blanks or cut) and POS:LEN:int (a little-endian signed
//                    integer of 1, 2 or 4 bytes); POS counts from 1
//
// Example:
//   file recman record-length=52 key=1:6:string
//   [company]
//   companyKey=DEMO
//   companyName=Demonstration Inc.
//   drives=CCCCCCCCCCCCCCCCCCCCCCCCCC
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/mkrecords/recordsource.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkrecords SOURCE OUTPUT\n";
    return 2;
  }
  std::string source = argv[1], output = argv[2];
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << "mkrecords: cannot read " << source << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  mkrecords::RecordFile file;
  std::string error;
  if (!mkrecords::CompileRecords(text.str(), file, error)) {
    // "line N: ..." becomes "SOURCE:N: ...".
    if (error.rfind("line ", 0) == 0) error = error.substr(5);
    std::cerr << "mkrecords: " << source << ":" << error << "\n";
    return 1;
  }
  if (!mkrecords::WriteRecordFile(file, output, error)) {
    std::cerr << "mkrecords: " << error << "\n";
    return 1;
  }
  return 0;
}
