#include "platform/keyscript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>

#include "platform/keydecode.h"

namespace plat::kbd {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const std::map<std::string, Key>& Names() {
  static const std::map<std::string, Key> names = [] {
    std::map<std::string, Key> m = {
        {"enter", CharacterKey('\r')},
        {"esc", CharacterKey(0x1B)},
        {"tab", CharacterKey('\t')},
        {"shifttab", Extended(scan::kTab)},
        {"bksp", CharacterKey(0x08)},
        {"space", CharacterKey(' ')},
        {"up", Extended(scan::kUp)},
        {"down", Extended(scan::kDown)},
        {"left", Extended(scan::kLeft)},
        {"right", Extended(scan::kRight)},
        {"home", Extended(scan::kHome)},
        {"end", Extended(scan::kEnd)},
        {"pgup", Extended(scan::kPgUp)},
        {"pgdn", Extended(scan::kPgDn)},
        {"ins", Extended(scan::kIns)},
        {"del", Extended(scan::kDel)},
        {"centre", Extended(scan::kCentre)},
        {"greyminus", Key{'-', scan::kGreyMinus}},
        {"greyplus", Key{'+', scan::kGreyPlus}},
        {"ctrlleft", Extended(scan::kCtrlLeft)},
        {"ctrlright", Extended(scan::kCtrlRight)},
        {"ctrlhome", Extended(scan::kCtrlHome)},
        {"ctrlend", Extended(scan::kCtrlEnd)},
        {"ctrlpgup", Extended(scan::kCtrlPgUp)},
        {"ctrlpgdn", Extended(scan::kCtrlPgDn)},
        {"altminus", AltKey('-')},
        {"altequals", AltKey('=')},
        {"lt", CharacterKey('<')},
    };
    for (int n = 1; n <= 10; ++n) {
      std::string f = "f" + std::to_string(n);
      m[f] = FunctionKey(n, 0);
      m["shift" + f] = FunctionKey(n, kShift);
      m["ctrl" + f] = FunctionKey(n, kCtrl);
      m["alt" + f] = FunctionKey(n, kAlt);
    }
    for (char c = 'a'; c <= 'z'; ++c) {
      auto letter = static_cast<uint8_t>(c);
      m[std::string("ctrl") + c] = Key{static_cast<uint8_t>(letter & 0x1F), AltKey(letter).scan};
      m[std::string("alt") + c] = AltKey(letter);
    }
    for (char c = '0'; c <= '9'; ++c) m[std::string("alt") + c] = AltKey(static_cast<uint8_t>(c));
    return m;
  }();
  return names;
}

bool Number(const std::string& text, int& value) {
  if (text.empty() || text.size() > 6) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// A compact item: its tag in the low byte (kind, and kAheadBit for a key
// typed ahead), then a key's character and scan code, a wait's tenths or the
// offset of a dump's name in the upper 24 bits.
constexpr uint32_t kAheadBit = 0x80;
constexpr uint32_t kValueLimit = 1u << 24;

uint32_t Compact(ScriptItem::Kind kind, uint32_t value, bool ahead = false) {
  return static_cast<uint32_t>(kind) | (ahead ? kAheadBit : 0) | value << 8;
}

struct FileHeader {
  char magic[8];
  uint32_t count;
  uint32_t namesSize;
  uint32_t fingerprint;
  uint32_t reserved;
};
constexpr char kFileMagic[8] = {'K', 'S', 'T', 'K', 'E', 'Y', 'S', '1'};

uint32_t Fingerprint(const std::string& text) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

class Parser {
 public:
  Parser(KeyScript& script, std::string& error) : script_(script), error_(error) {}

  bool Line(const std::string& line, int number) {
    line_ = number;
    if (!line.empty() && line[0] == '#') return true;
    for (std::size_t i = 0; i < line.size(); ++i) {
      auto c = static_cast<uint8_t>(line[i]);
      if (c == '\r') continue;
      if (c != '<') {
        if (c == 0xFF || c == 0) return Fault("the byte " + std::to_string(c) + " is no key");
        if (c < 0x80) {
          AddKey(CharacterKey(c));
          continue;
        }
        // The script is UTF-8 text: a character stands for its code page 437 byte.
        Decoded decoded = Decode(std::string_view(line).substr(i), true);
        if (decoded.kind != Decoded::kKey)
          return Fault("a character that code page 437 has not (type it as <Key:C:0>)");
        AddKey(decoded.key);
        i += decoded.length - 1;
        continue;
      }
      std::size_t close = line.find('>', i + 1);
      if (close == std::string::npos) return Fault("\"<\" without \">\" (type it as <lt>)");
      if (!Mark(line.substr(i + 1, close - i - 1))) return false;
      i = close;
    }
    return true;
  }

  bool End() {
    if (ahead_) return Fault("<Ahead> is not closed by </Ahead>");
    return true;
  }

 private:
  bool Mark(const std::string& mark) {
    std::string lower = Lower(mark);
    if (lower == "ahead") {
      if (ahead_) return Fault("<Ahead> inside <Ahead>");
      ahead_ = true;
      return true;
    }
    if (lower == "/ahead") {
      if (!ahead_) return Fault("</Ahead> without <Ahead>");
      ahead_ = false;
      return true;
    }
    if (lower == "dump" || lower.rfind("dump:", 0) == 0) {
      if (ahead_) return Fault("<Dump> inside <Ahead>");
      std::string name;
      if (lower == "dump") {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", ++unnamedDumps_);
        name = number;
      } else {
        name = mark.substr(5);
        if (name.empty() || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos ||
            name == "." || name == "..")
          return Fault("<" + mark + "> is no dump name");
      }
      if (script_.names.size() + name.size() + 1 >= kValueLimit)
        return Fault("too many dump names");
      script_.items.push_back(
          Compact(ScriptItem::kDump, static_cast<uint32_t>(script_.names.size())));
      script_.names += name + '\0';
      return true;
    }
    if (lower.rfind("wait:", 0) == 0) {
      if (ahead_) return Fault("<Wait> inside <Ahead>");
      int tenths = 0;
      if (!Number(mark.substr(5), tenths)) return Fault("<" + mark + "> needs tenths of a second");
      script_.items.push_back(Compact(ScriptItem::kWait, static_cast<uint32_t>(tenths)));
      return true;
    }
    if (lower.rfind("key:", 0) == 0) {
      std::size_t colon = mark.find(':', 4);
      int character = 0, scanCode = 0;
      if (colon == std::string::npos || !Number(mark.substr(4, colon - 4), character) ||
          !Number(mark.substr(colon + 1), scanCode) || character > 255 || scanCode > 255)
        return Fault("<" + mark + "> is no key (<Key:character:scan>, in decimal)");
      if (character == 255 || (character == 0 && scanCode == 0))
        return Fault("<" + mark + "> is never given by the keyboard");
      AddKey(Key{static_cast<uint8_t>(character), static_cast<uint8_t>(scanCode)});
      return true;
    }
    Key key;
    if (!NamedKey(mark, key)) return Fault("unknown key <" + mark + ">");
    AddKey(key);
    return true;
  }

  void AddKey(const Key& key) {
    script_.items.push_back(
        Compact(ScriptItem::kKey, key.character | static_cast<uint32_t>(key.scan) << 8, ahead_));
  }

  bool Fault(const std::string& reason) {
    error_ = "line " + std::to_string(line_) + ": " + reason;
    return false;
  }

  KeyScript& script_;
  std::string& error_;
  int line_ = 0;
  bool ahead_ = false;
  int unnamedDumps_ = 0;
};

}  // namespace

ScriptItem::Kind ScriptView::KindAt(std::size_t i) const {
  return static_cast<ScriptItem::Kind>(items_[i] & 3);
}

ScriptItem ScriptView::Item(std::size_t i) const {
  ScriptItem item;
  uint32_t compact = items_[i];
  uint32_t value = compact >> 8;
  item.kind = KindAt(i);
  if (item.kind == ScriptItem::kKey) {
    item.key = Key{static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    item.ahead = (compact & kAheadBit) != 0;
  } else if (item.kind == ScriptItem::kWait) {
    item.tenths = static_cast<int>(value);
  } else if (value < namesSize_) {
    item.name = std::string(names_ + value, strnlen(names_ + value, namesSize_ - value));
  }
  return item;
}

bool NamedKey(const std::string& name, Key& key) {
  std::string canonical;
  std::string lower = Lower(name);
  // "Alt-Minus" and "Alt--" are both Alt with the minus key: keep a hyphen that
  // is the key itself.
  for (std::size_t i = 0; i < lower.size(); ++i)
    if (lower[i] != '-' || i + 1 == lower.size()) canonical += lower[i];
  if (canonical == "alt-") canonical = "altminus";
  if (canonical == "alt=") canonical = "altequals";
  auto found = Names().find(canonical);
  if (found == Names().end()) return false;
  key = found->second;
  return true;
}

bool ParseKeyScript(const std::string& text, KeyScript& script, std::string& error) {
  script = KeyScript{};
  Parser parser(script, error);
  std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // a UTF-8 byte-order mark
  int number = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (!parser.Line(text.substr(start, end - start), ++number)) return false;
    start = end + 1;
  }
  if (!parser.End()) return false;
  script.fingerprint = Fingerprint(text);
  return true;
}

bool ReadKeyScriptFile(const std::string& path, std::string& text, std::string& error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    close(fd);
    error = "it is a directory";
    return false;
  }
  text.clear();
  char buffer[65536];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      close(fd);
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

bool WriteKeyScriptFile(const KeyScript& script, const std::string& path, std::string& error) {
  FileHeader header{};
  std::memcpy(header.magic, kFileMagic, sizeof header.magic);
  header.count = static_cast<uint32_t>(script.items.size());
  header.namesSize = static_cast<uint32_t>(script.names.size());
  header.fingerprint = script.fingerprint;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  auto put = [&](const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (ok && size > 0) {
      ssize_t n = write(fd, p, size);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) {
        p += n;
        size -= static_cast<std::size_t>(n);
      }
    }
  };
  put(&header, sizeof header);
  put(script.items.data(), script.items.size() * sizeof(uint32_t));
  put(script.names.data(), script.names.size());
  if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
  if (fd >= 0 && close(fd) != 0 && ok) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    ok = false;
  }
  return ok;
}

bool DecodeKeyScript(const void* bytes, std::size_t size, ScriptView& view, uint32_t& fingerprint) {
  FileHeader header;
  if (size < sizeof header) return false;
  std::memcpy(&header, bytes, sizeof header);
  if (std::memcmp(header.magic, kFileMagic, sizeof header.magic) != 0 ||
      size != sizeof header + header.count * std::size_t{4} + header.namesSize)
    return false;
  const char* start = static_cast<const char*>(bytes) + sizeof header;
  view = ScriptView(reinterpret_cast<const uint32_t*>(start), header.count,
                    start + header.count * std::size_t{4}, header.namesSize);
  fingerprint = header.fingerprint;
  return true;
}

}  // namespace plat::kbd
