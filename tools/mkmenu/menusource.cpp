/*
 * Turns menu source text into the bytes of a menu definition file. CompileMenu goes through the
 * lines, Split cuts each into words, and Statement checks them and adds to a Menu that carries the
 * state from line to line. Order matters: the menu statement opens the Menu, and an item joins the
 * group added last. Each step returns false with a message in its last argument, and the first
 * failure ends the compilation. Packing starts after the last line, when the counts are known.
 */
#include "tools/mkmenu/menusource.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "basic/basic.h"
#include "basic/words.h"
#include "menufile/menufile.h"

namespace mkmenu {

namespace {

using basic::Word;

// The words of a statement: its keyword, its quoted text and key=value options.
bool Split(const std::string& line, std::vector<Word>& words, std::string& error) {
  basic::SplitLine split = basic::SplitWords(line, {.separator = ' ', .keys = true});
  switch (split.fault) {
    case basic::WordFault::kNone:
      words = std::move(split.words);
      return true;
    case basic::WordFault::kUnclosedQuote:
      error = "a quoted text has no closing quote";
      return false;
    default:
      error = "a blank is missing after a quoted text";
      return false;
  }
}

// On false, value keeps what it had.
bool Number(const std::string& key, const std::string& text, int& value, std::string& error) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  // strtol reads an empty text as 0 with end at the terminator, hence the separate test. "12x"
  // stops at the x and is refused; a number too big for long comes back as the nearest long and
  // fails the range.
  if (text.empty() || *end != '\0' || n < -32768 || n > 32767) {
    error = key + "=" + text + " is no integer from -32768 to 32767";
    return false;
  }
  value = static_cast<int>(n);
  return true;
}

bool Fits(const char* what, const std::string& text, std::size_t width, std::string& error) {
  if (text.size() > width) {
    error = std::string(what) + " \"" + text + "\" is longer than " + std::to_string(width) +
            " characters";
    return false;
  }
  for (unsigned char c : text)
    if (c < 32 || c == 127) {
      error = std::string(what) + " \"" + text + "\" holds a control character";
      return false;
    }
  return true;
}

// The statement's key=value words, each key known and given once.
bool Options(const std::vector<Word>& words, const std::vector<std::string>& known,
             std::map<std::string, std::string>& options, std::string& error) {
  // Words 0 and 1 are the keyword and the quoted text, which Statement has checked.
  for (std::size_t i = 2; i < words.size(); ++i) {
    // The key is compared in lower case, so known must be written that way, and "Help=1 help=2"
    // counts as given twice.
    std::string key = basic::LCase(words[i].key);
    bool isKnown = false;
    for (const std::string& k : known) isKnown = isKnown || k == key;
    if (!words[i].keyed || !isKnown) {
      std::string list;
      for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k + "=";
      error = "\"" + words[i].Written() + "\" is not one of " + list;
      return false;
    }
    if (!options.emplace(key, words[i].text).second) {
      error = key + "= is given twice";
      return false;
    }
  }
  return true;
}

// An option that is not given succeeds and leaves value at its default.
bool NumberOption(const std::map<std::string, std::string>& options, const std::string& key,
                  int& value, std::string& error) {
  auto found = options.find(key);
  return found == options.end() || Number(key, found->second, value, error);
}

struct Group {
  menufile::MenuGroup group;
  std::vector<menufile::MenuItem> items;
};

struct Menu {
  bool started = false;
  menufile::MenuHeader header;
  std::vector<Group> groups;
};

// Needs at least one word, which CompileMenu ensures by skipping blank lines. After a false the
// menu may be half changed and must not be packed.
bool Statement(const std::vector<Word>& words, Menu& menu, std::string& error) {
  // A keyed first word, such as menu=1, leaves the keyword empty and is refused by the next test.
  std::string keyword = words[0].keyed ? "" : basic::LCase(words[0].text);
  if (keyword != "menu" && keyword != "group" && keyword != "item") {
    error = "\"" + words[0].Written() + "\" is not menu, group or item";
    return false;
  }
  if (words.size() < 2 || words[1].keyed || !words[1].quoted) {
    error = keyword + " needs its text in quotes";
    return false;
  }
  const std::string& text = words[1].text;
  std::map<std::string, std::string> options;
  if (keyword == "menu") {
    if (menu.started) {
      error = "a second menu statement";
      return false;
    }
    menu.started = true;
    menu.header.menuTitle = text;
    // The checks stop at the first that fails, so error describes the leftmost fault.
    return Fits("the title", text, menufile::mdf::kMenuTitle.width, error) &&
           Options(words, {"number", "word3"}, options, error) &&
           NumberOption(options, "number", menu.header.menuNumber, error) &&
           NumberOption(options, "word3", menu.header.headerWord3, error);
  }
  if (!menu.started) {
    error = "the menu statement must come first";
    return false;
  }
  if (keyword == "group") {
    if (static_cast<int>(menu.groups.size()) == menufile::kMaxGroups) {
      error = "a menu holds at most " + std::to_string(menufile::kMaxGroups) + " groups";
      return false;
    }
    // Built apart and added only when every option has passed.
    Group g;
    g.group.groupTitle = text;
    if (!Fits("the title", text, menufile::mdf::kGroupTitle.width, error) ||
        !Options(words, {"parent", "row", "help"}, options, error) ||
        !NumberOption(options, "row", g.group.groupTopRow, error) ||
        !NumberOption(options, "help", g.group.groupWord5, error))
      return false;
    if (auto parent = options.find("parent"); parent != options.end()) {
      std::size_t comma = parent->second.find(',');
      if (comma == std::string::npos) {
        error = "parent= needs a group and an item: parent=1,2";
        return false;
      }
      // "1,2" gives group 1 and item 2. "1," leaves an empty item and "1,2,3" leaves "2,3"; Number
      // refuses both.
      if (!Number("parent", parent->second.substr(0, comma), g.group.parentGroup, error) ||
          !Number("parent", parent->second.substr(comma + 1), g.group.parentItem, error))
        return false;
    }
    menu.groups.push_back(g);
    return true;
  }
  if (menu.groups.empty()) {
    error = "an item before the first group";
    return false;
  }
  Group& g = menu.groups.back();
  if (static_cast<int>(g.items.size()) == menufile::kMaxItems) {
    error = "group " + std::to_string(menu.groups.size()) + " holds at most " +
            std::to_string(menufile::kMaxItems) + " items";
    return false;
  }
  menufile::MenuItem item;
  item.itemText = text;
  if (!Fits("the text", text, menufile::mdf::kItemText.width, error) ||
      !Options(words, {"command", "number", "type", "help", "word2", "word5"}, options, error) ||
      !NumberOption(options, "number", item.itemNumber, error) ||
      !NumberOption(options, "type", item.itemType, error) ||
      !NumberOption(options, "help", item.itemWord3, error) ||
      !NumberOption(options, "word2", item.itemWord2, error) ||
      !NumberOption(options, "word5", item.itemWord5, error))
    return false;
  item.itemCommand = options.count("command") ? options["command"] : "";
  // Only length and control characters are checked here; whether a program or sub-menu of that
  // name exists is not.
  if (!Fits("the command", item.itemCommand, menufile::mdf::kItemCommand.width, error)) return false;
  g.items.push_back(item);
  return true;
}

}  // namespace

// mdf is written only on success and error only on failure.
bool CompileMenu(const std::string& source, std::string& mdf, std::string& error) {
  Menu menu;
  std::istringstream in(source);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Tabs count as blanks here, so an indented "#" line is skipped as well.
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<Word> words;
    std::string what;
    if (!Split(line, words, what) || !Statement(words, menu, what)) {
      error = "line " + std::to_string(number) + ": " + what;
      return false;
    }
  }
  if (!menu.started) {
    error = "no menu statement";
    return false;
  }
  // The header precedes the groups in the file, so its count has to be set before anything is
  // packed. A menu without groups gives a header alone.
  menu.header.groupCount = static_cast<int>(menu.groups.size());
  std::string bytes = menufile::PackMenuHeader(menu.header);
  for (Group& g : menu.groups) {
    // Each group's count is likewise set before its record. Two groups with two items and one make
    // 1 + 2 + 3 = 6 records.
    g.group.itemCount = static_cast<int>(g.items.size());
    bytes += menufile::PackMenuGroup(g.group);
    for (const menufile::MenuItem& item : g.items) bytes += menufile::PackMenuItem(item);
  }
  mdf = bytes;
  return true;
}

}  // namespace mkmenu
