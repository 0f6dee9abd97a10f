// The zoom definition file's records, their field lists, and a data record
// shown through a list.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "basic/basic.h"
#include "basic/mbf.h"
#include "uilib/uilib.h"
#include "zoom/zoom.h"

namespace zoom {
namespace {

// Offsets in the record, from 0.
constexpr std::size_t kType = 0, kId = 1, kLinkDefinition = 21, kGeometry = 81, kLinkTitle = 85,
                      kTitleLength = 40, kDefinitionTitle = 41, kDataFile = 85,
                      kDataFileLength = 12, kKeyNumber = 97, kFlags = 99, kLengths = 101,
                      kParts = 111;
// Fixed part of an encoded entry: kind at 0, position as a word at 3, length at 5, text length at
// 6, flags at 7. The text follows directly, so an entry with a 2-byte text takes 10 bytes.
constexpr std::size_t kEntryHeader = 8;
// Stands where an entry's kind would, which leaves 254 as the highest kind that can be stored.
constexpr unsigned char kListEnd = 255;
constexpr std::size_t kMaxByte = 255, kMaxWord = 65535;

// The cast through unsigned char keeps bytes from 128 up positive where char is signed: byte 200
// gives 200, not -56.
unsigned Byte(const Text& record, std::size_t at) {
  return static_cast<unsigned char>(record[at]);
}
// Cvi yields a signed 16-bit value; the cast turns it back into 0 to 65535, so stored lengths and
// positions above 32767 do not come out negative.
unsigned Word(const Text& record, std::size_t at) {
  return static_cast<uint16_t>(basic::Cvi(record.substr(at, 2)));
}
void PutWord(Text& record, std::size_t at, unsigned value) {
  record.replace(at, 2, basic::Mki(static_cast<int16_t>(value)));
}

Geometry ReadGeometry(const Text& record) {
  return {static_cast<int>(Byte(record, kGeometry)), static_cast<int>(Byte(record, kGeometry + 1)),
          static_cast<int>(Byte(record, kGeometry + 2)),
          static_cast<int>(Byte(record, kGeometry + 3))};
}
bool WriteGeometry(const Geometry& g, Text& record, Text& error) {
  // All four values are tested before the first byte is written, so a refused window leaves the
  // record as it was.
  for (int value : {g.top, g.left, g.width, g.lines}) {
    if (value < 0 || value > static_cast<int>(kMaxByte)) {
      error = "a window value outside 0-255";
      return false;
    }
  }
  record[kGeometry] = static_cast<char>(g.top);
  record[kGeometry + 1] = static_cast<char>(g.left);
  record[kGeometry + 2] = static_cast<char>(g.width);
  record[kGeometry + 3] = static_cast<char>(g.lines);
  return true;
}

// The parsers call this first because Byte indexes the record without a bounds test. A longer
// record passes and its extra bytes are ignored.
bool WholeRecord(const Text& record, Text& error) {
  if (record.size() >= kRecordLength) return true;
  error = "the record is shorter than " + std::to_string(kRecordLength) + " bytes";
  return false;
}

// The number kept as text: its blanks, signs, points and digits, trimmed.
double NumberOfText(const Text& field) {
  Text kept;
  for (char c : field)
    if (c == '+' || c == '-' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) kept += c;
  // Blanks inside the number do not count, as the language read numbers.
  return kept.empty() ? 0 : std::strtod(kept.c_str(), nullptr);
}

// The field's bytes; at least `wanted` of them when the record has them (a
// binary number of an odd length reads a whole integer or real).
Text FieldBytes(const FieldEntry& entry, const Text& record, std::size_t wanted) {
  // Positions count from 1, so position 3 starts at offset 2. Position 0 is read as 1, which keeps
  // the subtraction from going below zero.
  const std::size_t from = static_cast<std::size_t>(std::max(entry.position, 1) - 1);
  if (from >= record.size()) return {};
  // The result can be longer than `wanted`, when the entry's length is greater, or shorter, when
  // the record ends first. Callers therefore cut it to their own width, and the real case pads it
  // too.
  return record.substr(from, std::max(wanted, static_cast<std::size_t>(entry.length)));
}

// Lengths that match no binary form go to the widest one: an integer of length 3 reads 4 bytes, a
// real of length 6 reads 8.
std::size_t BinaryWidth(const FieldEntry& entry) {
  if (entry.kind == kind::kInteger) return entry.length == 1 ? 1 : entry.length == 2 ? 2 : 4;
  return entry.length == 4 ? 4 : 8;
}

Text Formatted(double value, const Text& mask) {
  Text out;
  uilib::FormatNumber(value, mask, out);
  return out;
}

}  // namespace

// Literal and position entries take nothing from the data record, so CheckFieldsFit passes over
// their position and length whatever these hold.
bool FieldEntry::ReadsRecord() const {
  return kind == kind::kText || kind == kind::kInteger || kind == kind::kReal ||
         kind == kind::kNumberText;
}

// The key equals the first bytes of an encoded record: the type, then the id padded with blanks or
// cut to its fixed width. "AB" of type '0' gives "0AB" and 18 blanks.
Text RecordKey(char type, const Text& id) {
  return Text(1, type) + basic::LSet(id, kIdLength);
}

// Reads entries until the end mark or the end of the part, whichever comes first; an empty part
// gives an empty list. Bytes behind the mark are ignored, and `list` changes only on success.
bool ParseFieldList(const Text& part, FieldList& list, Text& error) {
  FieldList out;
  std::size_t at = 0;
  while (at < part.size() && Byte(part, at) != kListEnd) {
    if (part.size() - at < kEntryHeader) {
      error = "an entry is cut short";
      return false;
    }
    FieldEntry entry;
    entry.kind = static_cast<int>(Byte(part, at));
    entry.position = static_cast<int>(Word(part, at + 3));
    entry.length = static_cast<int>(Byte(part, at + 5));
    const std::size_t n = Byte(part, at + 6);
    entry.flags = static_cast<int>(Byte(part, at + 7));
    // The check above guarantees a whole header, so this unsigned subtraction cannot wrap. It
    // compares the bytes left after the header with the text length the entry claims.
    if (part.size() - at - kEntryHeader < n) {
      error = "the text of an entry is cut short";
      return false;
    }
    entry.text = part.substr(at + kEntryHeader, n);
    out.push_back(std::move(entry));
    at += kEntryHeader + n;
  }
  list = std::move(out);
  return true;
}

bool EncodeFieldList(const FieldList& list, Text& part, Text& error) {
  Text out;
  for (const FieldEntry& e : list) {
    // Each value must fit its byte or word, or the casts below would drop the high bits. The kind
    // stops one short of the others, since 255 would read back as the end of the list.
    if (e.kind < 0 || e.kind >= static_cast<int>(kListEnd) || e.position < 0 ||
        e.position > static_cast<int>(kMaxWord) || e.length < 0 ||
        e.length > static_cast<int>(kMaxByte) || e.flags < 0 ||
        e.flags > static_cast<int>(kMaxByte) || e.text.size() > kMaxByte) {
      error = "an entry value out of range";
      return false;
    }
    // Header bytes 1 and 2 stay NUL. ParseFieldList skips them, so anything an existing record
    // held there is not carried through a parse and encode.
    Text header(kEntryHeader, '\0');
    header[0] = static_cast<char>(e.kind);
    PutWord(header, 3, static_cast<unsigned>(e.position));
    header[5] = static_cast<char>(e.length);
    header[6] = static_cast<char>(e.text.size());
    header[7] = static_cast<char>(e.flags);
    out += header + e.text;
  }
  // Even an empty list is written as this one byte, which counts in the length of its part.
  out += static_cast<char>(kListEnd);
  part = std::move(out);
  return true;
}

bool ParseLinkRecord(const Text& record, LinkRecord& link, Text& error) {
  if (!WholeRecord(record, error)) return false;
  // The ids keep their padding while the title is trimmed. An id "PRINTERS" comes back with 12
  // blanks behind it, so pad before comparing.
  link.zoomId = record.substr(kId, kIdLength);
  link.definitionId = record.substr(kLinkDefinition, kIdLength);
  link.window = ReadGeometry(record);
  link.title = basic::RTrim(record.substr(kLinkTitle, kTitleLength));
  return true;
}

// The ids are cut to their width without complaint, but an overlong title is refused. Encoding
// goes into a local copy, so `record` keeps its old contents on failure.
bool EncodeLinkRecord(const LinkRecord& link, Text& record, Text& error) {
  Text out(kRecordLength, ' ');
  out.replace(0, 1 + kIdLength, RecordKey(kLinkType, link.zoomId));
  out.replace(kLinkDefinition, kIdLength, basic::LSet(link.definitionId, kIdLength));
  if (!WriteGeometry(link.window, out, error)) return false;
  if (link.title.size() > kTitleLength) {
    error = "a title longer than 40 characters";
    return false;
  }
  out.replace(kLinkTitle, kTitleLength, basic::LSet(link.title, kTitleLength));
  record = std::move(out);
  return true;
}

// The type byte is not compared here, and a link's title and a definition's data file name share
// offset 85, so the caller must pass a record of the right type.
bool ParseDefinitionRecord(const Text& record, DefinitionRecord& definition, Text& error) {
  if (!WholeRecord(record, error)) return false;
  DefinitionRecord d;
  d.definitionId = record.substr(kId, kIdLength);
  d.title = basic::RTrim(record.substr(kDefinitionTitle, kTitleLength));
  d.window = ReadGeometry(record);
  d.dataFile = basic::RTrim(record.substr(kDataFile, kDataFileLength));
  d.keyNumber = static_cast<int>(Byte(record, kKeyNumber));
  d.flags = static_cast<int>(Byte(record, kFlags));
  std::size_t lengths[4];
  std::size_t total = 0;
  // Four little-endian words give the sizes of the header, display, return and restriction parts,
  // which lie back to back from kParts.
  for (std::size_t i = 0; i < 4; ++i) total += lengths[i] = Word(record, kLengths + 2 * i);
  // Checking the sum once covers every substr below. With 1008-byte records 897 bytes remain for
  // the parts, so a header length of 1040 is refused at once.
  if (total > kRecordLength - kParts) {
    error = "its texts run past the end of the record";
    return false;
  }
  std::size_t at = kParts;
  d.header = record.substr(at, lengths[0]);
  at += lengths[0];
  FieldList* lists[] = {&d.display, &d.returned, &d.restriction};
  const char* names[] = {"display", "return", "restriction"};
  // The array order is the order of the parts on disk and must match EncodeDefinitionRecord. Each
  // list sees only its own slice, so a damaged entry cannot run into the next part.
  for (std::size_t i = 0; i < 3; ++i) {
    if (!ParseFieldList(record.substr(at, lengths[i + 1]), *lists[i], error)) {
      error = Text("its ") + names[i] + " list is damaged: " + error;
      return false;
    }
    at += lengths[i + 1];
  }
  definition = std::move(d);
  return true;
}

bool EncodeDefinitionRecord(const DefinitionRecord& d, Text& record, Text& error) {
  Text out(kRecordLength, ' ');
  out.replace(0, 1 + kIdLength, RecordKey(kDefinitionType, d.definitionId));
  // LSet would silently cut a longer title or file name, so both are refused before they are
  // written.
  if (d.title.size() > kTitleLength || d.dataFile.size() > kDataFileLength) {
    error = d.title.size() > kTitleLength ? "a title longer than 40 characters"
                                          : "a data file name longer than 12 characters";
    return false;
  }
  out.replace(kDefinitionTitle, kTitleLength, basic::LSet(d.title, kTitleLength));
  if (!WriteGeometry(d.window, out, error)) return false;
  out.replace(kDataFile, kDataFileLength, basic::LSet(d.dataFile, kDataFileLength));
  if (d.keyNumber < 0 || d.keyNumber > static_cast<int>(kMaxByte) || d.flags < 0 ||
      d.flags > static_cast<int>(kMaxByte)) {
    error = "a key number or flags outside 0-255";
    return false;
  }
  out[kKeyNumber] = static_cast<char>(d.keyNumber);
  out[kFlags] = static_cast<char>(d.flags);
  // Slot 0 is the header as it stands; slots 1 to 3 are filled by the loop with the encoded lists.
  Text parts[4] = {d.header};
  const FieldList* lists[] = {&d.display, &d.returned, &d.restriction};
  for (std::size_t i = 0; i < 3; ++i)
    if (!EncodeFieldList(*lists[i], parts[i + 1], error)) return false;
  std::size_t at = kParts;
  for (std::size_t i = 0; i < 4; ++i) {
    // `at` never passes kRecordLength, because each part was checked before it was added, so the
    // subtraction cannot wrap. The check also keeps replace from lengthening the record.
    if (parts[i].size() > kRecordLength - at) {
      error = "the header and the field lists do not fit the record";
      return false;
    }
    PutWord(out, kLengths + 2 * i, static_cast<unsigned>(parts[i].size()));
    out.replace(at, parts[i].size(), parts[i]);
    at += parts[i].size();
  }
  record = std::move(out);
  return true;
}

bool CheckFieldsFit(const FieldList& list, std::size_t recordLength, const Text& listName,
                    Text& error) {
  for (const FieldEntry& e : list) {
    if (!e.ReadsRecord()) continue;
    // Testing for a position below 1 first keeps the unsigned sum from wrapping. A 2-byte field at
    // 171 ends at 172, so it fits 172-byte records but not 171-byte ones.
    if (e.position < 1 ||
        static_cast<std::size_t>(e.position) - 1 + static_cast<std::size_t>(e.length) >
            recordLength) {
      error = "a field of its " + listName + " list lies outside the " +
              std::to_string(recordLength) + "-byte records";
      return false;
    }
  }
  return true;
}

bool CheckGeometry(const Geometry& w, Text& error) {
  // The frame, the header and its line, the record lines, the footer and the
  // key help: lines + 6 rows; room for the title and the bar's markers.
  constexpr int kRows = 25, kColumns = 80, kNarrowest = 8;
  // The first failing test sets the message and falls to the shared return. The last row used is
  // top + lines + 5, so top 1 with 19 lines ends on row 25; left 41 with width 40 ends on column
  // 80.
  if (w.lines < 1 || w.lines > static_cast<int>(kMaxLines)) {
    error = "its window has " + std::to_string(w.lines) + " record lines (1 to 20 fit)";
  } else if (w.width < kNarrowest) {
    error = "its window is " + std::to_string(w.width) + " columns wide (8 at least)";
  } else if (w.top < 1 || w.left < 1 || w.top + w.lines + 5 > kRows ||
             w.left + w.width - 1 > kColumns) {
    error = "its window at row " + std::to_string(w.top) + ", column " + std::to_string(w.left) +
            " does not fit the screen";
  } else {
    return true;
  }
  return false;
}

Text ApplyTextMask(const Text& value, const Text& mask, bool keepBlanks) {
  const Text source = keepBlanks ? value : basic::RTrim(value);
  // The result is always as long as the mask, with blanks in the places not reached. Value
  // characters beyond the last "#" are dropped.
  Text out(mask.size(), ' ');
  std::size_t next = 0;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    // With the value used up, the output stops before the next "#" place:
    // the literals before it are not written either.
    if (!keepBlanks && next >= source.size() && mask.find('#', i) != Text::npos) break;
    if (mask[i] != '#')
      out[i] = mask[i];
    else if (next < source.size())
      out[i] = source[next++];
  }
  return out;
}

Text EntryText(const FieldEntry& entry, const Text& record, const Text& position) {
  switch (entry.kind) {
    case kind::kText: {
      // An entry without a mask shows its bytes unchanged, trailing blanks included, which keeps
      // columns aligned from record to record.
      Text value = FieldBytes(entry, record, 0).substr(0, static_cast<std::size_t>(entry.length));
      if (entry.text.empty()) return value;
      return ApplyTextMask(value, entry.text, entry.KeepsBlanks());
    }
    case kind::kInteger:
      return Formatted(
          basic::FieldInteger(
              FieldBytes(entry, record, BinaryWidth(entry)).substr(0, BinaryWidth(entry))),
          entry.text);
    case kind::kReal: {
      Text bytes = FieldBytes(entry, record, BinaryWidth(entry)).substr(0, BinaryWidth(entry));
      // A short field reads as its bytes followed by NULs, which FieldReal
      // would take for the other precision.
      bytes.resize(BinaryWidth(entry), '\0');
      return Formatted(basic::FieldReal(bytes), entry.text);
    }
    case kind::kNumberText:
      return Formatted(
          NumberOfText(
              FieldBytes(entry, record, 0).substr(0, static_cast<std::size_t>(entry.length))),
          entry.text);
    case kind::kLiteral:
      return entry.text;
    case kind::kPosition:
      // The position takes exactly four columns: shorter text is padded, longer text is cut.
      return basic::LSet(position, 4);
    default:
      return {};
  }
}

// The bars are single bytes of code page 437, three columns wide with their blanks. A kind not
// listed adds nothing.
Text SeparatorText(int kind) {
  switch (kind) {
    case separator::kBar:
      return " \xB3 ";
    case separator::kDoubleBar:
      return " \xBA ";
    case separator::kBlank:
      return " ";
    default:
      return "";
  }
}

Text ListText(const FieldList& list, const Text& record, const Text& position) {
  Text out, last;
  for (const FieldEntry& entry : list) {
    // Remembered in each round so that the separator behind the final entry can be taken off after
    // the loop.
    last = SeparatorText(entry.Separator());
    out += EntryText(entry, record, position) + last;
  }
  // The comparison is strict, so a result made up of nothing but the last separator keeps it: one
  // entry of unknown kind with a bar still shows the bar. An empty list gives empty text.
  if (out.size() > last.size()) out.erase(out.size() - last.size());
  return out;
}

}  // namespace zoom
