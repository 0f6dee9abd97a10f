// mkmenu SOURCE OUTPUT: compiles a readable menu source into a menu definition
// file (64-byte records: the header, then each group followed by its items).
// The output is written whole or not at all.
//
// The source has one statement a line; blank lines and lines whose first
// character other than a blank is "#" are skipped:
//
//   menu  "TITLE" [number=N] [word3=N]
//   group "TITLE" [parent=G,I] [row=N] [help=N]
//   item  "TEXT"  [command=CMD] [number=N] [type=N] [help=N] [word2=N] [word5=N]
//
// The menu statement comes first, once; each group is followed by its items,
// and the counts of groups and items are counted. Keywords and keys may be in
// either case. A text is quoted ("" inside stands for one quote), at most 30
// characters, its bytes as written (code page 437), no control characters. A
// command is a program name, "*" and a group number (a sub-menu) or a command
// of the shell, at most 24 characters; quoted when it holds blanks. Numbers are
// integers from -32768 to 32767, 0 when not given:
//   menu:  number = the menu's number, word3 = the header's third word;
//   group: parent = the group and item that open it as a sub-menu, row = its
//          top row (0: the shell places it), help = its help context;
//   item:  number = the item number, type = the kind of item, help = its help
//          context (the item's third word), word2 and word5 = its second and
//          fifth words.
// A menu holds at most 15 groups, a group at most 15 items.
//
// Example:
//   menu "KESTRANE UTILITIES" number=1
//   group "UTILITIES MENU" help=100
//   item "Printer File Maintenance" command=KUFILES number=1 help=101
//   item "System Files" command=*2 number=2
//   group "SYSTEM FILES" parent=1,2
//   item "Change Company" command=~UTCHG number=20
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/mkmenu/menusource.h"

namespace {

int Fail(const std::string& message) {
  std::cerr << "mkmenu: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkmenu SOURCE OUTPUT\n";
    return 2;
  }
  std::string source = argv[1], output = argv[2];
  std::ifstream in(source, std::ios::binary);
  if (!in) return Fail("cannot read " + source);
  std::stringstream text;
  text << in.rdbuf();
  std::string mdf, error;
  if (!mkmenu::CompileMenu(text.str(), mdf, error)) {
    // "line N: ..." becomes "SOURCE:N: ...".
    if (error.rfind("line ", 0) == 0) return Fail(source + ":" + error.substr(5));
    return Fail(source + ": " + error);
  }
  std::string temporary = output + ".tmp";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(mdf.data(), static_cast<std::streamsize>(mdf.size()));
  out.close();
  std::error_code renamed;
  if (out) std::filesystem::rename(temporary, output, renamed);
  if (!out || renamed) {
    std::remove(temporary.c_str());
    return Fail("cannot write " + output);
  }
  return 0;
}
