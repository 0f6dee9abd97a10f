#include "tools/mkrecords/recordsource.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "basic/words.h"
#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "platform/recman/textform.h"
#include "records/records.h"

namespace mkrecords {

namespace {

namespace rm = plat::recman;

// One record being written: its fields by name, each taking the value text
// and answering "" or what is wrong with it, and the packing of the record.
struct Draft {
  std::map<std::string, std::function<std::string(const std::string&)>> fields;
  // The fields of a kind that names them by their places, when not in fields.
  std::function<std::string(const std::string& name, const std::string& value)> placed;
  std::function<std::string(std::size_t length)> pack;
};

std::string Trim(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string ParseInteger(const std::string& text, int16_t& value) {
  int number = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || at != end || number < -32768 || number > 32767)
    return "\"" + text + "\" is not a number from -32768 to 32767";
  value = static_cast<int16_t>(number);
  return "";
}

// The setters of a draft, bound to the fields of its record.
class Fields {
 public:
  explicit Fields(Draft& draft) : draft_(draft) {}
  void Text(const std::string& name, std::string& field) {
    draft_.fields[name] = [&field](const std::string& value) {
      field = value;
      return std::string();
    };
  }
  void Integer(const std::string& name, int16_t& field) {
    draft_.fields[name] = [&field](const std::string& value) { return ParseInteger(value, field); };
  }
  // Up to N integers, separated by commas; the ones not given are 0.
  template <std::size_t N>
  void Integers(const std::string& name, std::array<int16_t, N>& field) {
    draft_.fields[name] = [&field](const std::string& value) {
      field.fill(0);
      std::size_t i = 0, start = 0;
      for (;;) {
        if (i == N) return "more than " + std::to_string(N) + " numbers";
        std::size_t comma = value.find(',', start);
        std::string part = value.substr(start, comma == std::string::npos ? comma : comma - start);
        if (std::string error = ParseInteger(Trim(part), field[i++]); !error.empty()) return error;
        if (comma == std::string::npos) return std::string();
        start = comma + 1;
      }
    };
  }

 private:
  Draft& draft_;
};

// A draft over a record of type R, the record kept alive by the draft.
template <class R>
Draft MakeDraft(R initial, const std::function<void(R&, Fields&)>& bind) {
  auto record = std::make_shared<R>(std::move(initial));
  Draft draft;
  Fields fields(draft);
  bind(*record, fields);
  draft.pack = [record](std::size_t length) { return record->Pack(length); };
  return draft;
}

Draft PrinterDraft(std::size_t) {
  return MakeDraft<records::PrinterRecord>({}, [](records::PrinterRecord& r, Fields& f) {
    f.Text("printerKey", r.printerKey);
    f.Text("printerDescription", r.printerDescription);
    f.Text("printerDevice", r.printerDevice);
    f.Integer("pageLength", r.pageLength);
    f.Text("codeFile", r.codeFile);
    f.Text("networkComputerName", r.networkComputerName);
    f.Text("networkPrinterName", r.networkPrinterName);
    f.Integers("setUpCodes", r.setUpCodes);
    f.Integers("normalCodes", r.normalCodes);
    f.Integers("compressCodes", r.compressCodes);
    f.Integers("specialCodes", r.specialCodes);
    f.Integers("endPrintCodes", r.endPrintCodes);
  });
}

Draft CompanyDraft(std::size_t) {
  return MakeDraft<records::CompanyRecord>({}, [](records::CompanyRecord& r, Fields& f) {
    f.Text("companyKey", r.companyKey);
    f.Text("companyName", r.companyName);
    f.Text("drives", r.drives);
  });
}

Draft ConfigurationDraft(std::size_t) {
  return MakeDraft<records::ConfigurationRecord>(
      {}, [](records::ConfigurationRecord& r, Fields& f) {
        f.Integer("normalForeground", r.normalForeground);
        f.Integer("normalBackground", r.normalBackground);
        f.Integer("borderColour", r.borderColour);
        f.Integer("highColour", r.highColour);
        f.Integer("flashColour", r.flashColour);
        f.Integer("flashInverseColour", r.flashInverseColour);
        f.Integer("underlineColour", r.underlineColour);
        f.Integer("cursorTopLine", r.cursorTopLine);
        f.Integer("cursorBottomLine", r.cursorBottomLine);
        f.Integer("screenDelay", r.screenDelay);
        f.Text("printAddress", r.printAddress);
        f.Integer("screenPageLength", r.screenPageLength);
        f.Integer("diskPageLength", r.diskPageLength);
        f.Text("reservedFlag", r.reservedFlag);
        f.Integer("networkRetries", r.networkRetries);
        f.Integer("delayLoop", r.delayLoop);
        f.Text("fastColour", r.fastColour);
        f.Integer("helpForeground", r.helpForeground);
        f.Integer("helpBackground", r.helpBackground);
        f.Integer("notesForeground", r.notesForeground);
        f.Integer("notesBackground", r.notesBackground);
        f.Text("securityMode", r.securityMode);
      });
}

Draft QueryOptionsDraft(std::size_t) {
  return MakeDraft<records::QueryToolOptionsRecord>(
      {}, [](records::QueryToolOptionsRecord& r, Fields& f) {
        f.Text("switchLine1", r.switchLine1);
        f.Text("switchLine2", r.switchLine2);
        f.Text("commandFileName", r.commandFileName);
        f.Text("sqlSwitches", r.sqlSwitches);
        f.Integer("selectInterval", r.selectInterval);
        f.Integer("rejectInterval", r.rejectInterval);
      });
}

// The slots by the names of what they protect: the master password, the
// applications, the query tool in LO's place.
Draft PasswordDraft(std::size_t) {
  return MakeDraft<records::PasswordRecord>({}, [](records::PasswordRecord& r, Fields& f) {
    static const char* const kSlots[] = {"master", "AR", "OE", "IV", "MF", "AP",      "PO",
                                         "PR",     "JC", "GL", "BB", "FA", "XTRIEVE", "SS"};
    static_assert(std::size(kSlots) == records::password::kSlots);
    for (std::size_t s = 0; s < std::size(kSlots); ++s) f.Text(kSlots[s], r.slots[s]);
  });
}

Draft CurrentCompanyDraft(std::size_t) {
  return MakeDraft<records::CurrentCompanyRecord>({},
                                                  [](records::CurrentCompanyRecord& r, Fields& f) {
                                                    f.Text("code", r.code);
                                                    f.Text("name", r.name);
                                                  });
}

Draft SecurityDraft(std::size_t) {
  return MakeDraft<records::SecurityRecord>({}, [](records::SecurityRecord& r, Fields& f) {
    f.Text("programName", r.programName);
    f.Integer("itemNumber", r.itemNumber);
    f.Text("programAccess", r.programAccess);
    f.Text("maintenanceAccess", r.maintenanceAccess);
  });
}

// Bytes as they are, filled up to the record length with one byte.
struct Bytes {
  std::string data;
  std::string fill = " ";
  std::string Pack(std::size_t length) const {
    std::string record = data.substr(0, length);
    record.resize(length, fill[0]);
    return record;
  }
};

Draft BytesDraft(std::size_t) {
  return MakeDraft<Bytes>({}, [](Bytes& r, Fields& f) {
    f.Text("data", r.data);
    f.Text("fill", r.fill);
  });
}

// Fields named by their places, POS:LEN:TYPE (POS from 1): a text, padded with
// blanks or cut to LEN, or a little-endian signed integer of 1, 2 or 4 bytes.
Draft LayoutDraft(std::size_t length) {
  auto image = std::make_shared<std::string>(length, ' ');
  Draft draft;
  draft.placed = [image](const std::string& name, const std::string& value) -> std::string {
    std::vector<std::string> parts = plat::recman::Split(name, ':');
    int16_t position = 0, width = 0;
    if (parts.size() != 3 || !ParseInteger(parts[0], position).empty() ||
        !ParseInteger(parts[1], width).empty() || position < 1 || width < 1 ||
        (parts[2] != "text" && parts[2] != "int"))
      return "the record has no field \"" + name + "\" (a place is POS:LEN:text or POS:LEN:int)";
    std::size_t at = static_cast<std::size_t>(position - 1), n = static_cast<std::size_t>(width);
    if (at + n > image->size()) return name + ": beyond the record length";
    std::string bytes = value.substr(0, n);
    bytes.resize(n, ' ');
    if (parts[2] == "int") {
      long number = 0;
      const char* end = value.data() + value.size();
      auto [stop, error] = std::from_chars(value.data(), end, number);
      long limit = n == 1 ? 0x80 : n == 2 ? 0x8000 : 0x80000000L;
      if (n == 3 || n > 4) return name + ": an integer is 1, 2 or 4 bytes";
      if (error != std::errc() || stop != end || number < -limit || number >= limit)
        return name + ": \"" + value + "\" is not a number of " + std::to_string(n) + " bytes";
      for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((static_cast<unsigned long>(number) >> (8 * i)) & 0xFF);
    }
    image->replace(at, n, bytes);
    return "";
  };
  draft.pack = [image](std::size_t) { return *image; };
  return draft;
}

const std::map<std::string, Draft (*)(std::size_t)>& Kinds() {
  static const std::map<std::string, Draft (*)(std::size_t)> kinds = {
      {"printer", PrinterDraft},
      {"company", CompanyDraft},
      {"configuration", ConfigurationDraft},
      {"query-options", QueryOptionsDraft},
      {"password", PasswordDraft},
      {"current-company", CurrentCompanyDraft},
      {"security", SecurityDraft},
      {"bytes", BytesDraft},
      {"layout", LayoutDraft},
  };
  return kinds;
}

// The file statement: "recman" or "plain", then record-length=N and, for a
// record-manager file, one key=SPEC per key.
std::string ParseFileStatement(const std::vector<basic::Word>& words, RecordFile& file) {
  const std::string kind = words.size() < 2 ? "" : words[1].Written();
  if (kind != "recman" && kind != "plain")
    return "the file statement names \"recman\" or \"plain\"";
  file.keyed = kind == "recman";
  bool hasLength = false;
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::string name = words[i].keyed ? words[i].key : words[i].text;
    const std::string value = words[i].keyed ? words[i].text : "";
    if (name == "record-length") {
      int16_t length = 0;
      if (!ParseInteger(value, length).empty() || length < 1)
        return "the record length \"" + value + "\" is not a positive number";
      file.definition.recordLength = static_cast<uint16_t>(length);
      hasLength = true;
    } else if (name == "owner" && file.keyed) {
      std::string error;
      if (!rm::UnescapeBytes(value, file.owner, error)) return "owner: " + error;
      if (file.owner.empty() || file.owner.find('\0') != std::string::npos)
        return "the owner name is not empty and holds no NUL";
    } else if (name == "mode" && file.keyed) {
      if (value.size() != 1 || value[0] < '0' || value[0] > '3') return "the access mode is 0 to 3";
      file.accessMode = value[0] - '0';
    } else if (name == "key" && file.keyed) {
      rm::KeyDef key;
      if (std::string error = rm::ParseKey(value, key); !error.empty())
        return "key " + std::to_string(file.definition.keys.size()) + ": " + error;
      file.definition.keys.push_back(key);
    } else {
      return "the file statement does not take \"" + words[i].Written() + "\"";
    }
  }
  if (!hasLength) return "the file statement needs record-length=N";
  if (file.keyed) return rm::CheckDefinition(file.definition);
  return "";
}

}  // namespace

bool CompileRecords(const std::string& source, RecordFile& file, std::string& error) {
  RecordFile result;
  bool haveFile = false;
  std::unique_ptr<Draft> draft;
  std::map<std::string, bool> given;
  auto finish = [&]() {
    if (draft) result.records.push_back(draft->pack(result.definition.recordLength));
    draft.reset();
  };
  std::istringstream in(source);
  int number = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    if (!haveFile) {
      basic::SplitLine split = basic::SplitWords(line, {.separator = ' ', .keys = true});
      if (split.fault == basic::WordFault::kUnclosedQuote)
        return fail("a quoted text has no closing quote");
      if (split.fault != basic::WordFault::kNone)
        return fail("a blank is missing after a quoted text");
      const std::vector<basic::Word>& words = split.words;
      if (words.empty() || words[0].Written() != "file")
        return fail("the source begins with the file statement");
      if (std::string what = ParseFileStatement(words, result); !what.empty()) return fail(what);
      haveFile = true;
      continue;
    }
    if (line.front() == '[') {
      if (line.back() != ']') return fail("a record kind is written [KIND]");
      std::string kind = Trim(line.substr(1, line.size() - 2));
      auto it = Kinds().find(kind);
      if (it == Kinds().end()) return fail("no record kind \"" + kind + "\"");
      finish();
      draft = std::make_unique<Draft>(it->second(result.definition.recordLength));
      given.clear();
      continue;
    }
    std::size_t equals = line.find('=');
    if (equals == std::string::npos) return fail("a field is written NAME=VALUE");
    if (!draft) return fail("a field before the first record");
    std::string name = Trim(line.substr(0, equals));
    auto field = draft->fields.find(name);
    if (field == draft->fields.end() && !draft->placed)
      return fail("the record has no field \"" + name + "\"");
    if (given[name]) return fail("the field \"" + name + "\" is given twice");
    given[name] = true;
    std::string value, what;
    if (!rm::UnescapeBytes(Trim(line.substr(equals + 1)), value, what)) return fail(what);
    if (field == draft->fields.end()) {
      if (std::string bad = draft->placed(name, value); !bad.empty()) return fail(bad);
    } else if (std::string bad = field->second(value); !bad.empty()) {
      return fail(name + ": " + bad);
    }
  }
  if (!haveFile) {
    error = "the source has no file statement";
    return false;
  }
  finish();
  file = std::move(result);
  return true;
}

bool WriteRecordFile(const RecordFile& file, const std::string& hostPath, std::string& error) {
  std::error_code ignored;
  std::filesystem::remove(hostPath, ignored);
  auto failed = [&](const std::string& what) {
    error = what;
    std::filesystem::remove(hostPath, ignored);
    return false;
  };
  if (!file.keyed) {
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    for (const std::string& record : file.records)
      out.write(record.data(), static_cast<std::streamsize>(record.size()));
    out.close();
    return out ? true : failed("cannot write " + hostPath);
  }
  if (rm::CreateFile(hostPath, file.definition, true, error) != rm::status::kOk)
    return failed(error);
  std::unique_ptr<rm::File> keyed;
  int16_t s = rm::File::Open(hostPath, 0, "", keyed, true);
  if (s == rm::status::kOk) s = keyed->BeginBulk();
  for (std::size_t i = 0; s == rm::status::kOk && i < file.records.size(); ++i) {
    std::string key(255, ' '), record = file.records[i];
    s = keyed->Request(rm::op::kInsert, key, 0, record);
    if (s == rm::status::kDuplicateKey)
      return failed("record " + std::to_string(i + 1) + ": its key is there already");
  }
  if (s == rm::status::kOk) s = keyed->EndBulk(true);
  if (s != rm::status::kOk)
    return failed("cannot write " + hostPath + ": status " + std::to_string(s));
  keyed.reset();
  if (!file.owner.empty() &&
      rm::ResetOwner(hostPath, file.owner, file.accessMode, error) != rm::status::kOk)
    return failed(error);
  return true;
}

}  // namespace mkrecords
