/*
 * Compiles zoom source text into encoded records and stores them in a record-manager file.
 * CompileZoom splits the text into lines, has Tokenize cut each one up and passes the tokens to a
 * Compiler, which gathers definitions and links. Field statements go to the definition read last,
 * so their place in the source matters. Encoding starts after the last line, so a link may name a
 * definition that comes further down. The helpers return false with a bare message, to which
 * CompileZoom adds the line number. WriteZoomFile takes the finished records and replaces the
 * target by a rename.
 */
#include "tools/mkzoom/zoomsource.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "basic/basic.h"
#include "basic/words.h"
#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "zoom/zoom.h"

namespace mkzoom {
namespace {

namespace rm = plat::recman;

struct Token {
  std::string key;    // "" for a word or a quoted text
  std::string value;  // the word, the text or the value after "="
  bool quoted = false;
};

// The words of a line: a quoted text ("" is a quote, \NNN a byte), a word, or
// key=value (the key in lower case, the value a word or a quoted text).
bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error) {
  basic::SplitLine split =
      basic::SplitWords(line, {.separator = ' ', .keys = true, .byteEscapes = true});
  switch (split.fault) {
    case basic::WordFault::kNone:
      break;
    case basic::WordFault::kUnclosedQuote:
      error = "a text without its closing quote";
      return false;
    case basic::WordFault::kNoSeparatorAfterQuote:
      error = "a blank is missing after a text";
      return false;
    case basic::WordFault::kNotAByte:
      // The detail comes without its backslash, which is put back here: "\300" in a text is
      // reported as \300 is not a byte.
      error = "\\" + split.detail + " is not a byte";
      return false;
    case basic::WordFault::kControlCharacter:
      error = "a control character in a text (write it as \\NNN)";
      return false;
  }
  // Only the key is lower-cased; the value keeps its case, so FILE=Ab gives the key "file" and the
  // value "Ab".
  for (basic::Word& w : split.words)
    tokens.push_back({w.keyed ? basic::LCase(w.key) : "", std::move(w.text), w.quoted});
  return true;
}

// The whole text must be the number: for "12x" stol stops after 2 of 3 characters and the text is
// refused. On failure value is left as it was.
bool Number(const std::string& text, int lowest, int highest, int& value, std::string& error) {
  std::size_t used = 0;
  long n = 0;
  try {
    n = std::stol(text, &used);
  } catch (const std::exception&) {
    // stol throws when it finds no digits or the number overflows a long; with used at 0 the size
    // test below then refuses the text.
    used = 0;
  }
  // An empty text needs its own test, since its size equals used = 0.
  if (used != text.size() || text.empty() || n < lowest || n > highest) {
    error = "\"" + text + "\" is not a number from " + std::to_string(lowest) + " to " +
            std::to_string(highest);
    return false;
  }
  value = static_cast<int>(n);
  return true;
}

// Splits at the commas and wants four numbers; an empty part, as in "5,,40,10", is refused by
// Number.
bool Window(const std::string& text, zoom::Geometry& g, std::string& error) {
  int values[4];
  std::stringstream in(text);
  std::string part;
  int n = 0;
  while (std::getline(in, part, ',')) {
    // The n == 4 test comes first, so a fifth part is refused before values[4] could be written.
    if (n == 4 || !Number(part, 0, 255, values[n], error)) {
      if (n == 4) error = "a window is top,left,width,lines";
      return false;
    }
    ++n;
  }
  // Too few parts end the loop without an error: "5,5,40" leaves n at 3.
  if (n != 4) {
    error = "a window is top,left,width,lines";
    return false;
  }
  g = {values[0], values[1], values[2], values[3]};
  std::string why;
  if (!zoom::CheckGeometry(g, why)) {
    // Replaces the first three characters unseen, so the wording depends on CheckGeometry's
    // message starting with "its".
    error = why.replace(0, 3, "the");  // "its window ..." -> "the window ..."
    return false;
  }
  return true;
}

// A word that is not in the table is taken for a number, so a misspelt kind is reported as not
// being a number from 0 to 254.
bool Kind(const std::string& word, int& kind, std::string& error) {
  static const std::map<std::string, int> kKinds = {
      {"text", zoom::kind::kText},       {"integer", zoom::kind::kInteger},
      {"real", zoom::kind::kReal},       {"numtext", zoom::kind::kNumberText},
      {"literal", zoom::kind::kLiteral}, {"position", zoom::kind::kPosition}};
  if (auto it = kKinds.find(basic::LCase(word)); it != kKinds.end()) {
    kind = it->second;
    return true;
  }
  return Number(word, 0, 254, kind, error);
}

bool Separator(const std::string& word, int& separator, std::string& error) {
  static const std::map<std::string, int> kSeparators = {{"bar", zoom::separator::kBar},
                                                         {"double", zoom::separator::kDoubleBar},
                                                         {"blank", zoom::separator::kBlank},
                                                         {"none", zoom::separator::kNone}};
  auto it = kSeparators.find(basic::LCase(word));
  if (it == kSeparators.end()) {
    error = "a separator is bar, double, blank or none";
    return false;
  }
  separator = it->second;
  return true;
}

// tokens[0] is the statement word and tokens[1] the kind, so the options start at 2. An option
// that is not given leaves the FieldEntry's default, and one given twice takes the later value.
bool Entry(const std::vector<Token>& tokens, zoom::FieldEntry& e, std::string& error) {
  if (tokens.size() < 2 || !tokens[1].key.empty() || tokens[1].quoted) {
    error = "a field entry begins with its kind";
    return false;
  }
  if (!Kind(tokens[1].value, e.kind, error)) return false;
  int separator = zoom::separator::kBar;
  bool keep = false;
  for (std::size_t i = 2; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.key == "at") {
      if (!Number(t.value, 1, 65535, e.position, error)) return false;
    } else if (t.key == "length") {
      if (!Number(t.value, 0, 255, e.length, error)) return false;
    } else if (t.key == "mask" || t.key == "text") {
      if (t.value.size() > 255) {
        error = "a mask or text longer than 255 characters";
        return false;
      }
      e.text = t.value;
    } else if (t.key == "sep") {
      // A quoted "keep" is not the option and ends up as unknown below.
      if (!Separator(t.value, separator, error)) return false;
    } else if (t.key.empty() && !t.quoted && basic::LCase(t.value) == "keep") {
      keep = true;
    } else {
      error = "unknown \"" + (t.key.empty() ? t.value : t.key) + "\" in a field entry";
      return false;
    }
  }
  // Bit 0 holds keep and the separator code sits above it: none is 3, so sep=none gives 3 << 1 =
  // 6, and 7 together with keep.
  e.flags = (keep ? zoom::flag::kKeepBlanks : 0) | separator << 1;
  return true;
}

// The state that lasts from one statement to the next. Definitions are stored once checked, while
// links wait in a list because their definition may still follow.
struct Compiler {
  std::map<std::string, zoom::DefinitionRecord> definitions;
  std::vector<std::string> order;  // of the definitions
  // window records whether the link gave its own, and line is kept because a missing definition or
  // a repeated zoom id shows only after the whole source is read.
  struct PendingLink {
    zoom::LinkRecord link;
    bool window = false;
    int line = 0;
  };
  std::vector<PendingLink> links;
  // Points into the definitions map. Inserting into a std::map does not move its elements, so the
  // pointer stays good as definitions are added; another container might break that.
  zoom::DefinitionRecord* current = nullptr;

  bool Id(const std::string& text, std::string& error) {
    if (text.empty() || text.size() > zoom::kIdLength) {
      error = "an id is 1 to 20 characters";
      return false;
    }
    return true;
  }

  // Reads tokens[0] without a test, because CompileZoom skips lines that hold nothing but blanks
  // and tabs.
  bool Statement(const std::vector<Token>& tokens, int line, std::string& error) {
    const std::string word = basic::LCase(tokens[0].value);
    if (!tokens[0].key.empty() || tokens[0].quoted) {
      error = "a line begins with a statement";
      return false;
    }
    if (word == "definition") return Definition(tokens, error);
    // A link leaves current alone, so field statements after it still go to the last definition.
    if (word == "link") return Link(tokens, line, error);
    if (word != "header" && word != "display" && word != "return" && word != "restrict") {
      error = "unknown statement \"" + tokens[0].value + "\"";
      return false;
    }
    if (!current) {
      error = "a " + word + " before the first definition";
      return false;
    }
    if (word == "header") {
      if (tokens.size() != 2 || !tokens[1].quoted) {
        error = "a header is one quoted text";
        return false;
      }
      // Assigned, not appended: a second header in the same definition replaces the first.
      current->header = tokens[1].value;
      return true;
    }
    // The entry is read completely before it is appended, so a refused line adds nothing and the
    // list keeps the order of the source.
    zoom::FieldEntry e;
    if (!Entry(tokens, e, error)) return false;
    (word == "display"  ? current->display
     : word == "return" ? current->returned
                        : current->restriction)
        .push_back(e);
    return true;
  }

  // Builds the record in a local and stores it after the last check, so a refused statement
  // changes neither the map nor current.
  bool Definition(const std::vector<Token>& tokens, std::string& error) {
    if (tokens.size() < 2 || !tokens[1].key.empty()) {
      error = "a definition begins with its id";
      return false;
    }
    zoom::DefinitionRecord d;
    d.definitionId = tokens[1].value;
    if (!Id(d.definitionId, error)) return false;
    // Ids are compared as written, so D and d are two definitions.
    if (definitions.count(d.definitionId)) {
      error = "definition " + d.definitionId + " is defined twice";
      return false;
    }
    bool window = false;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (t.key == "title") {
        d.title = t.value;
      } else if (t.key == "file") {
        d.dataFile = t.value;
      } else if (t.key == "key") {
        if (!Number(t.value, 0, 255, d.keyNumber, error)) return false;
      } else if (t.key == "window") {
        if (!Window(t.value, d.window, error)) return false;
        window = true;
      } else if (t.key.empty() && basic::LCase(t.value) == "nosearch") {
        d.flags |= zoom::flag::kNoSearch;
      } else if (t.key.empty() && basic::LCase(t.value) == "upper") {
        d.flags |= zoom::flag::kUpperCaseSearch;
      } else {
        error = "unknown \"" + (t.key.empty() ? t.value : t.key) + "\" in a definition";
        return false;
      }
    }
    if (d.dataFile.empty() || d.dataFile.size() > 12) {
      error = "a definition names its data file (file=, at most 12 characters)";
      return false;
    }
    // The flag is needed because the window's numbers alone do not tell a window that was given
    // from the default.
    if (!window) {
      error = "a definition gives its window (window=top,left,width,lines)";
      return false;
    }
    // The id must be copied into order before d is moved into the map, which may leave its strings
    // empty.
    order.push_back(d.definitionId);
    current = &(definitions[d.definitionId] = std::move(d));
    return true;
  }

  // Checks the form of the link only; whether its definition exists is settled in CompileZoom.
  bool Link(const std::vector<Token>& tokens, int line, std::string& error) {
    if (tokens.size() < 2 || !tokens[1].key.empty()) {
      error = "a link begins with the zoom id";
      return false;
    }
    PendingLink p;
    p.line = line;
    p.link.zoomId = tokens[1].value;
    if (!Id(p.link.zoomId, error)) return false;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (t.key == "definition") {
        p.link.definitionId = t.value;
      } else if (t.key == "title") {
        p.link.title = t.value;
      } else if (t.key == "window") {
        if (!Window(t.value, p.link.window, error)) return false;
        p.window = true;
      } else {
        error = "unknown \"" + (t.key.empty() ? t.value : t.key) + "\" in a link";
        return false;
      }
    }
    // Also catches a link without definition=, whose id is still empty here.
    if (!Id(p.link.definitionId, error)) return false;
    links.push_back(std::move(p));
    return true;
  }
};

}  // namespace

bool CompileZoom(const std::string& source, std::map<std::string, std::string>& records,
                 std::string& error) {
  Compiler c;
  std::stringstream in(source);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Lines ending in CR LF keep the CR after getline; left in, it would make a blank line look
    // like a statement.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<Token> tokens;
    std::string why;
    if (!Tokenize(line, tokens, why) || !c.Statement(tokens, number, why)) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  std::map<std::string, std::string> out;
  // Goes through order and not the map, so the first definition in the source that cannot be
  // encoded is the one reported.
  for (const std::string& id : c.order) {
    std::string record, why;
    if (!zoom::EncodeDefinitionRecord(c.definitions[id], record, why)) {
      error = "definition " + id + ": " + why;
      return false;
    }
    // The key is cut from the encoded record: one leading byte, "1" for a definition and "0" for a
    // link, then the id. A definition and a link with the same id therefore do not collide.
    out[record.substr(0, 1 + zoom::kIdLength)] = record;
  }
  for (Compiler::PendingLink& p : c.links) {
    auto it = c.definitions.find(p.link.definitionId);
    std::string where = "line " + std::to_string(p.line) + ": ";
    if (it == c.definitions.end()) {
      error = where + "no definition " + p.link.definitionId;
      return false;
    }
    // Has to happen before encoding, which takes the window from the link itself.
    if (!p.window) p.link.window = it->second.window;
    std::string record, why;
    if (!zoom::EncodeLinkRecord(p.link, record, why)) {
      error = where + why;
      return false;
    }
    const std::string key = record.substr(0, 1 + zoom::kIdLength);
    if (out.count(key)) {
      error = where + "zoom id \"" + p.link.zoomId + "\" is linked twice";
      return false;
    }
    out[key] = record;
  }
  // The caller's map is touched only here, after every check has passed.
  records = std::move(out);
  return true;
}

// The status s carries the first failure through all the steps: once it is not kOk, no further
// record is inserted and the bulk load is not ended.
bool WriteZoomFile(const std::string& hostPath, const std::map<std::string, std::string>& records,
                   std::string& error) {
  rm::FileDef def;
  def.recordLength = zoom::kRecordLength;
  rm::KeyDef key;
  // 21 bytes is the length CompileZoom cuts its keys to, 1 + kIdLength; the two must change
  // together.
  if (std::string why = rm::ParseKey("1:21:string", key); !why.empty()) {
    error = why;
    return false;
  }
  def.keys.push_back(key);
  // Lies beside the target, so the rename stays within one directory.
  const std::string temporary = hostPath + ".tmp";
  if (rm::CreateFile(temporary, def, true, error) != rm::status::kOk) return false;
  bool written = true;
  {
    // Lives in an inner block so that the file object is destroyed before the rename or the
    // removal below.
    std::unique_ptr<rm::File> file;
    int16_t s = rm::File::Open(temporary, 0, "", file, true);
    if (s == rm::status::kOk) s = file->BeginBulk();
    for (const auto& [k, record] : records) {
      if (s != rm::status::kOk) break;
      // Request gets copies, so the caller's constant records cannot change.
      std::string keyBuffer = k, data = record;
      s = file->Request(rm::op::kInsert, keyBuffer, 0, data);
    }
    if (s == rm::status::kOk) s = file->EndBulk(true);
    if (s != rm::status::kOk) {
      error = "cannot write " + hostPath + ": status " + std::to_string(s);
      written = false;
    }
  }
  std::error_code renamed;
  if (written) std::filesystem::rename(temporary, hostPath, renamed);
  // On either failure the temporary file is removed and a file already at hostPath stays as it
  // was. When writing failed, error already holds the status, so only a failed rename sets it
  // here.
  if (!written || renamed) {
    std::remove(temporary.c_str());
    if (renamed) error = "cannot write " + hostPath;
    return false;
  }
  return true;
}

}  // namespace mkzoom
