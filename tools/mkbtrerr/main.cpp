// mkbtrerr SOURCE OUTPUT: builds the record manager's status message file from
// its readable source. Each line of the source is a status number, a blank and
// the text (at most 64 characters); "#" starts a comment line. Record n of the
// output (256 bytes, blank-padded) holds the text of status n; statuses without
// a line get a blank record. The output is written whole or not at all.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

constexpr std::size_t kRecordLength = 256;
constexpr std::size_t kTextLength = 64;
constexpr long kHighestStatus = 9999;

bool Fail(const std::string& message) {
  std::cerr << "mkbtrerr: " << message << "\n";
  return false;
}

// On false, error holds the reason without file or line, which ReadSource puts in front; status
// and text may have been changed by then.
bool ParseLine(const std::string& line, long& status, std::string& text, std::string& error) {
  std::size_t blank = line.find(' ');
  // Without a blank the whole line is the number: "12" gets through here as 12 and fails further
  // down for having no text.
  std::string number = line.substr(0, blank);
  // Digits only, so a sign is refused, and at most four of them, so stol cannot overflow and
  // throw. "0012" is status 12.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
      number.size() > 4) {
    error = "the line does not start with a status number";
    return false;
  }
  status = std::stol(number);
  if (status < 1 || status > kHighestStatus) {
    error = "status " + number + " is outside 1 to " + std::to_string(kHighestStatus);
    return false;
  }
  // Just one blank separates number and text; further ones stay at the front of the text. Trailing
  // blanks go before the length is checked and don't count.
  text = blank == std::string::npos ? std::string() : line.substr(blank + 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) {
    error = "status " + number + " has no text";
    return false;
  }
  if (text.size() > kTextLength) {
    error = "the text of status " + number + " is longer than 64 characters";
    return false;
  }
  // Unsigned, so that bytes from 128 up are not negative and taken for control characters.
  for (unsigned char c : text)
    if (c < 32 || c == 127) {
      error = "the text of status " + number + " holds a control character";
      return false;
    }
  return true;
}

bool ReadSource(const std::string& path, std::map<long, std::string>& texts) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot read " + path);
  std::string line;
  // Skipped lines are counted too, so the number in a message is the line's place in the source.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    long status = 0;
    std::string text, error;
    if (!ParseLine(line, status, text, error))
      return Fail(path + ":" + std::to_string(number) + ": " + error);
    if (!texts.emplace(status, text).second)
      return Fail(path + ":" + std::to_string(number) + ": status " + std::to_string(status) +
                  " is given twice");
  }
  // WriteFile takes the highest status from the last entry, so the map must not be empty.
  if (texts.empty()) return Fail(path + " holds no status text");
  return true;
}

bool WriteFile(const std::string& path, const std::map<long, std::string>& texts) {
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return Fail("cannot write " + temporary);
    // Status n starts at byte (n - 1) * 256: with only 1 and 3 given, the file has 768 bytes and
    // the second record is blank.
    for (long status = 1; status <= texts.rbegin()->first; ++status) {
      auto found = texts.find(status);
      std::string record = found == texts.end() ? std::string() : found->second;
      record.resize(kRecordLength, ' ');
      out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
    // Buffered bytes may reach the disk only at close, so the stream is checked after it and
    // before the rename.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return Fail("cannot write " + temporary);
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::remove(temporary.c_str());
    return Fail("cannot write " + path + ": " + error.message());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkbtrerr SOURCE OUTPUT\n";
    return 2;
  }
  std::map<long, std::string> texts;
  if (!ReadSource(argv[1], texts) || !WriteFile(argv[2], texts)) return 1;
  return 0;
}
