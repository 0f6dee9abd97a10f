// The zoom look-up window: a pop-up list of a data file's records from which
// the operator picks one, as a zoom definition file describes it, and the zoom
// definition file itself (its records, their field lists and how a record is
// shown through them).
//
// The zoom definition file is a record-manager file of 1008-byte records under
// a 21-byte key: a link record ("0" + the zoom id of a screen field) names a
// definition record ("1" + the definition id), which names the data file, its
// key, the column header and the display, return and restriction field lists.
// Positions below are 0-based offsets into the record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/rtm.h"

namespace zoom {

using rtm::Int;
using rtm::Text;

// --- the look-up window -------------------------------------------------------------

// Pops the look-up of zoomId up over the screen (options: below). result is
// the chosen record's return text on Enter, "" on Esc, and is left alone when
// the zoom cannot run or finds nothing. n is not used. The screen, the pop-up
// state and the help context are as before when it returns, and file number
// 45 is closed.
//
// options: items of one letter, each but "D" followed by one byte holding the
// value's length and the value: "F" the zoom definition file name, "f" the
// data file name, "D" (no value) zoomId names a definition, "R" the
// restriction, "T" the window title.
void ZoomLookup(const Text& zoomId, const Text& start, Text& result, const Text& options, Int n);

// The text of a record-manager status, from the status message file.
Text RecordStatusText(Int status);
// context := the launcher's current help context.
void GetHelpContext(Int& context);

// --- the zoom definition file -------------------------------------------------------

constexpr std::size_t kRecordLength = 1008;
constexpr std::size_t kIdLength = 20;
constexpr std::size_t kMaxLines = 20;
constexpr char kLinkType = '0', kDefinitionType = '1';
constexpr const char* kExtension = ".ZDF";
constexpr const char* kDefaultFile = "UTZOOM";

namespace kind {
constexpr int kText = 0, kInteger = 1, kReal = 9, kNumberText = 80, kLiteral = 99, kPosition = 100;
}  // namespace kind

// The separator after a field (flag bits 1-2).
namespace separator {
constexpr int kBar = 0, kDoubleBar = 1, kBlank = 2, kNone = 3;
}  // namespace separator

namespace flag {
constexpr int kKeepBlanks = 1;                      // of an entry
constexpr int kNoSearch = 1, kUpperCaseSearch = 2;  // of a definition
}  // namespace flag

struct FieldEntry {
  int kind = kind::kText;
  int position = 1;  // in the data record, from 1
  int length = 0;    // in the data record
  int flags = 0;     // bit 0 keep blanks, bits 1-2 the separator
  Text text;         // the mask or the literal, at most 255 bytes
  int Separator() const { return (flags >> 1) & 3; }
  bool KeepsBlanks() const { return (flags & flag::kKeepBlanks) != 0; }
  // Whether the entry reads the data record.
  bool ReadsRecord() const;
  bool operator==(const FieldEntry&) const = default;
};
using FieldList = std::vector<FieldEntry>;

struct Geometry {
  int top = 0, left = 0, width = 0, lines = 0;
  bool operator==(const Geometry&) const = default;
};

struct LinkRecord {
  Text zoomId;        // blank-padded to 20
  Text definitionId;  // blank-padded to 20
  Geometry window;
  Text title;  // without its trailing blanks
  bool operator==(const LinkRecord&) const = default;
};

struct DefinitionRecord {
  Text definitionId;  // blank-padded to 20
  Text title;         // without its trailing blanks
  Geometry window;
  Text dataFile;  // without its trailing blanks
  int keyNumber = 0;
  int flags = 0;
  Text header;
  FieldList display, returned, restriction;
  bool NoSearch() const { return (flags & flag::kNoSearch) != 0; }
  bool UpperCaseSearch() const { return (flags & flag::kUpperCaseSearch) != 0; }
  bool operator==(const DefinitionRecord&) const = default;
};

// The key of a record: its type and the id blank-padded (or cut) to 20.
Text RecordKey(char type, const Text& id);

// Reading records: false with what is wrong in error when the record does not
// hold what its lengths say (a part or an entry running past the record).
bool ParseLinkRecord(const Text& record, LinkRecord& link, Text& error);
bool ParseDefinitionRecord(const Text& record, DefinitionRecord& definition, Text& error);
bool ParseFieldList(const Text& part, FieldList& list, Text& error);

// Writing records (the compiler of zoom sources, the tests): false with error
// when the record cannot hold it (a text too long, the parts past 1008 bytes).
bool EncodeLinkRecord(const LinkRecord& link, Text& record, Text& error);
bool EncodeDefinitionRecord(const DefinitionRecord& definition, Text& record, Text& error);
bool EncodeFieldList(const FieldList& list, Text& part, Text& error);

// Fails when a field of the list lies outside a data record of recordLength
// bytes; error names the list.
bool CheckFieldsFit(const FieldList& list, std::size_t recordLength, const Text& listName,
                    Text& error);
// Fails when the window does not fit the screen (20 lines at most).
bool CheckGeometry(const Geometry& window, Text& error);

// The text mask of a text field: "#" takes the next character of value, any
// other character is copied.
Text ApplyTextMask(const Text& value, const Text& mask, bool keepBlanks);
// The text of one entry for a data record at its 4-byte position.
Text EntryText(const FieldEntry& entry, const Text& record, const Text& position);
// The text of a list: each entry's text followed by its separator, the last
// separator removed.
Text ListText(const FieldList& list, const Text& record, const Text& position);
// The separator text of a kind (" \263 ", " \272 ", " " or "").
Text SeparatorText(int kind);

}  // namespace zoom
