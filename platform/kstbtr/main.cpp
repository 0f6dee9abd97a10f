// KSTBTR: makes and inspects record-manager files from the host, outside any
// workstation session: the demo installation and the test fixtures are built
// with it.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/recman/engine.h"
#include "platform/recman/keys.h"
#include "platform/recman/status.h"
#include "platform/recman/textform.h"

namespace {

namespace rm = plat::recman;

constexpr const char* kHelp =
    "KSTBTR - record-manager files from the host\n"
    "\n"
    "Usage:\n"
    "  KSTBTR create FILE --record-length N --key KEY [--key KEY]... [--replace]\n"
    "                              (--replace: made anew where it exists, unless a\n"
    "                              workstation has it open)\n"
    "  KSTBTR stat FILE\n"
    "  KSTBTR dump FILE            records to standard output, in physical order\n"
    "  KSTBTR load FILE            records from standard input, added to the file\n"
    "                              (all lines or, when one fails, none)\n"
    "  KSTBTR owner FILE NAME [MODE]   set the owner name (access mode 0-3, default 3)\n"
    "  KSTBTR owner FILE --clear       remove the owner name\n"
    "\n"
    "FILE is a host path (not a DOS path): the tool runs outside workstation sessions.\n"
    "\n"
    "KEY: segments pos:len:type joined by '+'; pos counts from 1; type is\n"
    "string (s, compared bytewise), int (i, signed) or uint (u, unsigned), integers\n"
    "little-endian of 1, 2, 4 or 8 bytes. ':dup' (duplicates allowed) and ':mod'\n"
    "(the key may change on update) after any segment mark the whole key. Keys are\n"
    "numbered 0, 1, ... in the order given; a file has at most 24 segments in all.\n"
    "Example: --key 1:2:int+3:20:string:dup\n"
    "\n"
    "Text form of dump and load: one record a line; printable ASCII as it is,\n"
    "a backslash as \\\\, every other byte as \\xHH. Every byte round-trips. A line\n"
    "shorter than the record length is filled with blanks; a longer one is refused.\n"
    "NAME of owner is written in the same form (\\x0D for a carriage return).\n"
    "\n"
    "Statuses of the record manager:\n"
    "   0 success                      22 data buffer too short\n"
    "   1 invalid operation or mode    30 not a record-manager file\n"
    "   2 I/O error                    35 directory error (set, get)\n"
    "   3 file not open                43 invalid record address (get direct)\n"
    "   4 key not found                46 access denied (owner name)\n"
    "   5 duplicate key                51 owner error (already set, empty, differs)\n"
    "   6 invalid key number           59 file exists (create)\n"
    "   8 no current record            80 record changed since it was read\n"
    "   9 end of file                  84 record locked by another station\n"
    "  10 key may not be modified      85 file busy at another station\n"
    "  11 invalid file name            86 file number outside 1-40 and 45\n"
    "  12 file not found               91 drive of the file gone\n"
    "  18 disk full                    20 bad KST_RECMAN_FAULTS setting\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 wrong command line.\n";

int Usage(const std::string& message) {
  std::fprintf(stderr, "KSTBTR: %s (KSTBTR --help tells the commands)\n", message.c_str());
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "KSTBTR: %s\n", message.c_str());
  return 1;
}

int Open(const std::string& path, std::unique_ptr<rm::File>& file) {
  int16_t s = rm::File::Open(path, 0, "", file, true);
  if (s == rm::status::kOk) return 0;
  return Fail("cannot open " + path + ": status " + std::to_string(s));
}

int Create(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("create needs a FILE");
  rm::FileDef def;
  bool replace = false, hasLength = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--replace") {
      replace = true;
    } else if (args[i] == "--record-length" && i + 1 < args.size()) {
      try {
        std::size_t used = 0;
        int n = std::stoi(args[++i], &used);
        if (used != args[i].size() || n < 1 || n > 65535) throw std::invalid_argument("");
        def.recordLength = static_cast<uint16_t>(n);
        hasLength = true;
      } catch (const std::exception&) {
        return Usage("the record length \"" + args[i] + "\" is not a number");
      }
    } else if (args[i] == "--key" && i + 1 < args.size()) {
      rm::KeyDef key;
      std::string error = rm::ParseKey(args[++i], key);
      if (!error.empty()) return Usage("key " + std::to_string(def.keys.size()) + ": " + error);
      def.keys.push_back(key);
    } else {
      return Usage("create does not take \"" + args[i] + "\"");
    }
  }
  if (!hasLength) return Usage("create needs --record-length");
  std::string error;
  if (rm::CreateFile(args[0], def, replace, error) != rm::status::kOk) return Fail(error);
  return 0;
}

int Stat(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage("stat takes one FILE");
  std::unique_ptr<rm::File> file;
  if (int rc = Open(args[0], file)) return rc;
  const rm::FileDef& def = file->Definition();
  long count = file->RecordCount();
  if (count < 0) return Fail("cannot count the records of " + args[0]);
  std::printf("record length: %u\nrecords: %ld\nkeys: %zu\n", def.recordLength, count,
              def.keys.size());
  for (std::size_t k = 0; k < def.keys.size(); ++k)
    std::printf("key %zu: %s\n", k, rm::FormatKey(def.keys[k]).c_str());
  if (file->HasOwner())
    std::printf("owner: set, access mode %d\n", file->AccessMode());
  else
    std::printf("owner: none\n");
  return 0;
}

int Dump(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage("dump takes one FILE");
  std::unique_ptr<rm::File> file;
  if (int rc = Open(args[0], file)) return rc;
  std::string key(255, ' '), data(file->Definition().recordLength, ' ');
  int16_t s;
  while ((s = file->Request(rm::op::kStepNext, key, 0, data)) == rm::status::kOk)
    std::cout << rm::EscapeBytes(data) << '\n';
  std::cout.flush();
  if (s != rm::status::kEndOfFile)
    return Fail("reading " + args[0] + ": status " + std::to_string(s));
  return 0;
}

int Load(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage("load takes one FILE");
  std::unique_ptr<rm::File> file;
  if (int rc = Open(args[0], file)) return rc;
  const std::size_t length = file->Definition().recordLength;
  std::string line, key(255, ' '), error;
  long number = 0;
  // All lines or none: a failing line leaves the file as it was.
  if (int16_t s = file->BeginBulk(); s != rm::status::kOk)
    return Fail("cannot write " + args[0] + ": status " + std::to_string(s));
  while (std::getline(std::cin, line)) {
    ++number;
    std::string where = "line " + std::to_string(number) + ": ";
    std::string record;
    if (!rm::UnescapeBytes(line, record, error)) return Fail(where + error);
    if (record.size() > length)
      return Fail(where + "the record is " + std::to_string(record.size()) +
                  " bytes long, the file's " + std::to_string(length));
    record.resize(length, ' ');
    int16_t s = file->Request(rm::op::kInsert, key, 0, record);
    if (s == rm::status::kDuplicateKey) return Fail(where + "duplicate key");
    if (s != rm::status::kOk) return Fail(where + "status " + std::to_string(s));
  }
  if (int16_t s = file->EndBulk(true); s != rm::status::kOk)
    return Fail("cannot write " + args[0] + ": status " + std::to_string(s));
  return 0;
}

int Owner(const std::vector<std::string>& args) {
  if (args.size() < 2 || args.size() > 3)
    return Usage("owner takes FILE NAME [MODE] or FILE --clear");
  std::string error, name;
  int mode = 3;
  if (args[1] == "--clear") {
    if (args.size() != 2) return Usage("owner FILE --clear takes nothing more");
  } else {
    if (!rm::UnescapeBytes(args[1], name, error)) return Usage("owner name: " + error);
    if (name.empty() || name.find('\0') != std::string::npos)
      return Usage("the owner name is not empty and holds no NUL");
    if (args.size() == 3) {
      if (args[2].size() != 1 || args[2][0] < '0' || args[2][0] > '3')
        return Usage("the access mode is 0, 1, 2 or 3");
      mode = args[2][0] - '0';
    }
  }
  if (rm::ResetOwner(args[0], name, mode, error) != rm::status::kOk) return Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command");
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  std::string command = args[0];
  args.erase(args.begin());
  if (command == "create") return Create(args);
  if (command == "stat") return Stat(args);
  if (command == "dump") return Dump(args);
  if (command == "load") return Load(args);
  if (command == "owner") return Owner(args);
  return Usage("unknown command \"" + command + "\"");
}
