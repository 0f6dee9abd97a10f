/*
 * Turns NAME=VALUE texts into a Settings record and refuses a bad one with a message. ApplyOne
 * splits a text at its first "=", handles drive.X and env.NAME itself and looks the other names up
 * in Table, whose rows carry the functions that check and store a value. ApplySetting and
 * ReadSettingsFile both reach it through ApplyVisible, which escapes control bytes in the message.
 * A later setting of a name replaces the earlier one, so the caller's order decides which wins.
 * CheckSettings belongs after the last of them, because it fills empty fields from the root.
 */
#include "platform/launcher/settings.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "platform/dos.h"
#include "platform/recman/faults.h"
#include "platform/session.h"
#include "platform/utf8.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

// "\n" is not in the set because std::getline has already taken it off a line. A text of blanks
// only gives an empty string.
std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

using plat::dos::Upper;

// Reads an unsigned decimal or 0x number and writes out only on success, so a refused value leaves
// the caller's field as it was. Signs are refused as non-digits; so is "0x" alone, which is too
// short for the prefix test and whose "x" is no decimal digit.
bool ParseInt(const std::string& text, long low, long high, int& out) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  int base = 10;
  std::size_t start = 0;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    start = 2;
  }
  long value = 0;
  for (std::size_t i = start; i < t.size(); ++i) {
    char c = t[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    value = value * base + digit;
    // Checking after each digit stops a long row of digits before it can overflow: with high =
    // 255, "99999" gives 9, 99, 999 and ends there. This holds while high is far below the largest
    // long divided by the base.
    if (value > high) return false;
  }
  if (value < low) return false;
  out = static_cast<int>(value);
  return true;
}

// Wants exactly count numbers, all within the same limits. "600,300" with count 3 parses both
// numbers and then fails on 2 != 3; "880,3," fails earlier, on the empty item after the last
// comma. On failure out may hold the items read so far, so callers use it only after true.
bool ParseList(const std::string& text, std::vector<int>& out, std::size_t count, long low,
               long high) {
  out.clear();
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    int value;
    if (!ParseInt(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), low,
            high, value))
      return false;
    out.push_back(value);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out.size() == count;
}

// A DOS directory with its drive: "C:\KST". At most 28 bytes, the width of the
// block's system-directory field.
bool IsDosDirectory(const std::string& v) {
  if (v.size() < 3 || v.size() > 28) return false;
  char d = static_cast<char>(Upper(v.substr(0, 1))[0]);
  if (d < 'A' || d > 'Z' || v[1] != ':' || v[2] != '\\') return false;
  for (char c : v)
    if (static_cast<unsigned char>(c) < 32 || c == '/' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|')
      return false;
  return v.find("..") == std::string::npos;
}

// dt changes only when the whole date is good, and then only in its year, month and day, so a time
// already in it survives.
bool ParseDate(const std::string& v, plat::clock::DateTime& dt) {
  int y, m, d;
  if (v.size() != 10 || v[4] != '-' || v[7] != '-') return false;
  if (!ParseInt(v.substr(0, 4), 1980, 2099, y) || !ParseInt(v.substr(5, 2), 1, 12, m) ||
      !ParseInt(v.substr(8, 2), 1, 31, d))
    return false;
  // February stands at 29, and the leap test then refuses that day in other years: 1991-02-29
  // passes the table but fails because 1991 % 4 is 3. 2000 counts as a leap year through the 400
  // rule.
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kDays[m - 1] || (m == 2 && d == 29 && !leap)) return false;
  dt.year = y;
  dt.month = m;
  dt.day = d;
  return true;
}

bool ParseTime(const std::string& v, plat::clock::DateTime& dt) {
  int h, mi, s = 0;
  if ((v.size() != 5 && v.size() != 8) || v[2] != ':' || (v.size() == 8 && v[5] != ':'))
    return false;
  if (!ParseInt(v.substr(0, 2), 0, 23, h) || !ParseInt(v.substr(3, 2), 0, 59, mi) ||
      (v.size() == 8 && !ParseInt(v.substr(6, 2), 0, 59, s)))
    return false;
  dt.hour = h;
  dt.minute = mi;
  dt.second = s;
  dt.hundredths = 0;
  return true;
}

// What a program's environment may not get from a setting: the platform's own
// variables, which would take a live session headless or move its memory and
// files, and the dynamic loader's, which would load other code into every
// program. The fault settings meant for tests (KST_RECMAN_FAULTS,
// KST_COPY_FAIL) stay allowed.
bool IsReservedVariable(const std::string& variable) {
  static const char* const kPlatformVariables[] = {
      plat::kMemoryVariable, "KST_KEYS", "KST_SCREENS", "KST_EVENTS", "KST_CLOCK", "KST_SETTINGS"};
  for (const char* name : kPlatformVariables)
    if (variable == name) return true;
  return variable.rfind("LD_", 0) == 0;
}

using Apply = std::function<bool(Settings&, const std::string&)>;

// One row of the settings table, used both to apply a value and to print the help. A null apply
// marks a row that is there for the help text only, because ApplyOne handles that family of names
// before it searches.
struct Setting {
  const char* name;
  const char* help;
  Apply apply;
};

// Built at the first call and shared afterwards. Row order is the order of the help text. The name
// of a row with an apply function must be in lower case, since ApplyOne compares it with a lowered
// name.
const std::vector<Setting>& Table() {
  static const std::vector<Setting> table = {
      {"drive.X", "host directory of DOS drive X (A-Z); at least the root's drive", nullptr},
      {"root", "the suite's root directory, a DOS path with drive [C:\\KST]",
       [](Settings& s, const std::string& v) {
         if (!IsDosDirectory(v)) return false;
         s.root = Upper(v);
         return true;
       }},
      {"system_directory", "the system directory of the environment block [the root]",
       [](Settings& s, const std::string& v) {
         if (!IsDosDirectory(v)) return false;
         s.systemDirectory = Upper(v);
         return true;
       }},
      {"user", "the user name, 1-16 characters; \".nnn\" names a screen group [USER1]",
       [](Settings& s, const std::string& v) {
         // The name becomes a directory name: nothing that could leave the
         // user's directory, and no name of dots and blanks only, which as a
         // path part names the directory above or the system directory itself
         // ("", "." and ". " drop out of a path).
         if (v.size() > 16 || v.find_first_of("\\/:*?\"<>|") != std::string::npos ||
             v.find("..") != std::string::npos || v.find_first_not_of(". ") == std::string::npos)
           return false;
         for (char c : v)
           if (static_cast<unsigned char>(c) < 32) return false;
         s.user = v;
         return true;
       }},
      {"start", "the first program, a DOS command line [KUSTART]",
       [](Settings& s, const std::string& v) {
         if (Trim(v).empty() || v.size() > 79) return false;
         s.start = Trim(v);
         return true;
       }},
      {"video", "colour or mono [colour]",
       [](Settings& s, const std::string& v) {
         std::string l = Lower(v);
         if (l == "colour" || l == "color")
           s.monochrome = false;
         else if (l == "mono" || l == "monochrome")
           s.monochrome = true;
         else
           return false;
         return true;
       }},
      {"retrace", "retrace-wait flag of the block, 0-255 [0]",
       [](Settings& s, const std::string& v) { return ParseInt(v, 0, 255, s.retrace); }},
      {"warning_beep", "warning beep: frequency,duration [1000,120]",
       [](Settings& s, const std::string& v) {
         std::vector<int> n;
         // n[0] is read only once ParseList has returned true, which guarantees two items. "880,3"
         // is stored as 880 and 3, while "10,3" fails on the lower bound of 19.
         if (!ParseList(v, n, 2, 0, 65535) || n[0] < 19) return false;
         s.warningFrequency = n[0];
         s.warningDuration = n[1];
         return true;
       }},
      {"error_beep", "error beep: first frequency,second frequency,duration [600,300,120]",
       [](Settings& s, const std::string& v) {
         std::vector<int> n;
         if (!ParseList(v, n, 3, 0, 65535) || n[0] < 19 || n[1] < 19) return false;
         s.errorFirst = n[0];
         s.errorSecond = n[1];
         s.errorDuration = n[2];
         return true;
       }},
      {"shadow_attribute", "text attribute of window shadows, 0-255 [0x08]",
       [](Settings& s, const std::string& v) { return ParseInt(v, 0, 255, s.shadowAttribute); }},
      {"master_environment_size", "size of the DOS master environment in paragraphs, 16-2048 [64]",
       [](Settings& s, const std::string& v) {
         return ParseInt(v, 16, 2048, s.masterEnvironmentParagraphs);
       }},
      {"path", "PATH of the master environment, DOS directories separated by \";\" [the root]",
       [](Settings& s, const std::string& v) {
         if (v.size() > 250) return false;
         s.path = Upper(Trim(v));
         return true;
       }},
      {"env.NAME", "a further variable NAME of the master environment (no LD_* nor KST_KEYS...)",
       nullptr},
      {"hook", "offer the post-command hook, 0 or 1 [0]",
       [](Settings& s, const std::string& v) {
         int n;
         if (!ParseInt(v, 0, 1, n)) return false;
         s.hook = n == 1;
         return true;
       }},
      {"macro_capacity", "capacity word of the macro area [1000]",
       [](Settings& s, const std::string& v) { return ParseInt(v, 0, 65535, s.macroCapacity); }},
      {"date", "the session's date, YYYY-MM-DD [the host's]",
       [](Settings& s, const std::string& v) {
         // date and time share one field. Starting from its present value keeps a time set by an
         // earlier line, so the two may come in either order.
         plat::clock::DateTime dt = s.date.value_or(plat::clock::DateTime{});
         if (!ParseDate(Trim(v), dt)) return false;
         s.date = dt;
         return true;
       }},
      {"time", "the session's time, HH:MM or HH:MM:SS [the host's]",
       [](Settings& s, const std::string& v) {
         plat::clock::DateTime dt = s.date.value_or(plat::clock::DateTime{});
         if (!ParseTime(Trim(v), dt)) return false;
         s.date = dt;
         return true;
       }},
      {"clock", "live, or fixed (moves only while programs wait) [live; fixed when headless]",
       [](Settings& s, const std::string& v) {
         std::string l = Lower(v);
         if (l == "live")
           s.fixedClock = false;
         else if (l == "fixed")
           s.fixedClock = true;
         else
           return false;
         return true;
       }},
      {"keys", "a headless run: the key script",
       [](Settings& s, const std::string& v) {
         s.keys = v;
         return !v.empty();
       }},
      {"screens", "a headless run: directory of the screen dumps",
       [](Settings& s, const std::string& v) {
         s.screens = v;
         return !v.empty();
       }},
      {"events", "a headless run: the event log (tones, help contexts, dumps)",
       [](Settings& s, const std::string& v) {
         s.events = v;
         return !v.empty();
       }},
  };
  return table;
}

// `base`: the directory a relative drive path starts from (the settings
// file's, so that an installation moved or reached from elsewhere still finds
// its drives); empty for the current directory.
bool ApplyOne(Settings& settings, const std::string& assignment, std::string& error,
              const fs::path& base = {}) {
  // Only the first "=" splits, so a value may hold more of them:
  // env.KST_RECMAN_FAULTS=op=3,status=80 gives the value "op=3,status=80".
  std::size_t eq = assignment.find('=');
  if (eq == std::string::npos) {
    error = "\"" + assignment + "\" is not a setting (NAME=VALUE)";
    return false;
  }
  std::string name = Lower(Trim(assignment.substr(0, eq)));
  std::string value = assignment.substr(eq + 1);
  if (name != "user") value = Trim(value);  // a user name may keep trailing blanks
  if (name.rfind("drive.", 0) == 0 && name.size() == 7 && name[6] >= 'a' && name[6] <= 'z') {
    std::error_code ec;
    // An absolute value replaces base in the "/" operation, so only relative ones start there.
    fs::path dir = fs::absolute(base.empty() ? fs::path(value) : base / value, ec);
    // The empty value needs its own test: joined to base it would name that directory itself and
    // pass as one.
    if (value.empty() || ec || !fs::is_directory(dir, ec)) {
      error = "setting " + name + ": \"" + value + "\" is not a directory";
      return false;
    }
    settings.drives[static_cast<std::size_t>(name[6] - 'a')] = dir.lexically_normal().string();
    return true;
  }
  if (name.rfind("env.", 0) == 0) {
    std::string variable = Upper(Trim(assignment.substr(0, eq)).substr(4));
    if (variable.empty() || variable.find_first_of("= \t") != std::string::npos) {
      error = "setting " + name + ": bad variable name";
      return false;
    }
    if (IsReservedVariable(variable)) {
      error = "setting " + name + ": " + variable +
              " belongs to the platform or the dynamic loader and is not passed to programs";
      return false;
    }
    // PATH has a field of its own, so it goes through the path row with its length limit and never
    // enters the environment list, where it would stand beside that field as a second PATH.
    if (variable == "PATH") return ApplyOne(settings, "path=" + value, error);
    // A later setting of a variable (from the command line) replaces the earlier one.
    std::erase_if(settings.environment,
                  [&](const std::string& v) { return v.rfind(variable + "=", 0) == 0; });
    // The new entry goes to the end, so replacing a variable also moves it. The "=" in the
    // comparison above keeps a name from matching a longer one that starts with it.
    settings.environment.push_back(variable + "=" + value);
    return true;
  }
  for (const Setting& s : Table()) {
    if (s.apply && name == s.name) {
      if (s.apply(settings, value)) return true;
      error = "setting " + name + ": bad value \"" + value + "\" (" + s.help + ")";
      return false;
    }
  }
  error = "unknown setting \"" + name + "\"";
  return false;
}

}  // namespace

// Running this on its own result changes nothing, since backslashes are not escaped.
// ReadSettingsFile depends on that when it wraps a message that is already escaped.
std::string Visible(const std::string& text) {
  std::string out;
  auto escape = [&](uint8_t c) {
    static const char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F)
        escape(c);
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A whole UTF-8 character passes, but for the C1 controls (U+0080-U+009F).
    const plat::utf8::Decoded d = plat::utf8::Decode(std::string_view(text).substr(i));
    // Only the first byte is escaped, and decoding starts again at the next. U+009B, bytes C2 9B,
    // thus comes out as \xC2\x9B: first as a control, then as a stray byte.
    if (d.kind != plat::utf8::Decoded::kCharacter || d.code < 0xA0) {
      escape(c);
      ++i;
      continue;
    }
    const std::size_t length = d.length;
    out += text.substr(i, length);
    i += length;
  }
  return out;
}

namespace {

bool ApplyVisible(Settings& settings, const std::string& assignment, std::string& error,
                  const fs::path& base) {
  if (ApplyOne(settings, assignment, error, base)) return true;
  error = Visible(error);
  return false;
}

}  // namespace

bool ApplySetting(Settings& settings, const std::string& assignment, std::string& error) {
  return ApplyVisible(settings, assignment, error, {});
}

bool ReadSettingsFile(Settings& settings, const std::string& path, std::string& error) {
  std::error_code ec;
  // Opening a directory as an ifstream can succeed on Linux, and it would then read like an empty
  // file, so it is refused first.
  if (fs::is_directory(path, ec)) {
    error = Visible("the settings file " + path + " is a directory");
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    error = Visible("cannot read the settings file " + path);
    return false;
  }
  // Taken from the absolute path, since a bare file name such as KST.CFG has an empty parent,
  // which ApplyOne would read as no base.
  const fs::path base = fs::absolute(path, ec).parent_path();
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // The count goes up on each line, blank ones and comments included, so the number in a message
    // is the one an editor shows. The mark is three bytes long, hence erase(0, 3).
    if (++number == 1 && line.rfind(kUtf8Mark, 0) == 0) line.erase(0, 3);
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    // Passes the line with its end untouched instead of t, because a user name may keep trailing
    // blanks.
    if (!ApplyVisible(settings, line.substr(line.find_first_not_of(" \t")), error, base)) {
      error = Visible(path + " line " + std::to_string(number) + ": " + error);
      return false;
    }
  }
  return true;
}

// Changes settings as well as checking them: a system directory or path left empty takes the root,
// so a root set afterwards would not reach them. The root must begin with a capital drive letter,
// as the default and the root row guarantee, because it gives the index into drives.
bool CheckSettings(Settings& settings, std::string& error) {
  std::size_t drive = static_cast<std::size_t>(settings.root[0] - 'A');
  if (settings.drives[drive].empty()) {
    error = "setting drive." + std::string(1, settings.root[0]) + ": the drive of the root " +
            settings.root + " is not mapped";
    return false;
  }
  for (const std::string& variable : settings.environment) {
    std::string prefix = std::string(plat::recman::kFaultVariable) + "=";
    if (variable.rfind(prefix, 0) != 0) continue;
    if (std::string bad = plat::recman::CheckFaultSetting(variable.substr(prefix.size()));
        !bad.empty()) {
      error = Visible("setting env." + std::string(plat::recman::kFaultVariable) + ": " + bad);
      return false;
    }
  }
  if (settings.systemDirectory.empty()) settings.systemDirectory = settings.root;
  if (settings.path.empty()) settings.path = settings.root;
  // A key script forces the fixed clock even after clock=live.
  if (!settings.keys.empty()) settings.fixedClock = true;
  return true;
}

std::string SettingsHelp() {
  std::string out;
  for (const Setting& s : Table()) {
    out += "  ";
    out += s.name;
    // Pads names to a column of 26: master_environment_size, with 23 characters, gets 3 blanks. A
    // name must not be longer than 26, since the subtraction is unsigned and would wrap.
    out += std::string(26 - std::string(s.name).size(), ' ');
    out += s.help;
    out += "\n";
  }
  return out;
}

}  // namespace kst
