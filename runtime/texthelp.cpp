/*
 * Pads, trims and centres text, and answers questions about files and the current user from DOS
 * and the environment block. The text routines work on their arguments alone. The block readers
 * fetch fixed-width fields at the offsets of plat::block, and they differ in what they do with
 * trailing blanks: the company texts lose them, the user name keeps them.
 */
#include "runtime/texthelp.h"

#include <cmath>

#include "basic/basic.h"
#include "platform/block_layout.h"
#include "runtime/doshelp.h"
#include "runtime/envblock.h"

namespace rtm {
namespace {

// The application codes as the drive reader scans them: each code at a
// position that divides by 3.
constexpr const char* kApplicationCodeList = "  UT_AR_OE_IV_MF_AP_PO_PR_JC_GL_BB_FA_LO_SS_";
constexpr int kDriveTable = plat::block::kDriveLetters.offset;

Text Padded(const Text& text, int n, char fill) {
  // The test for n <= 0 comes before the cast, which would turn a negative width into a huge one.
  return n <= 0 ? Text() : basic::LSet(text, static_cast<std::size_t>(n), fill);
}

using basic::RoundHalfEven;

}  // namespace

Text PadRight(const Text& text, Int n) {
  return Padded(text, n, ' ');
}

Text PadWith255(const Text& text, Int n) {
  return Padded(text, n, '\xFF');
}

void StripNul(Text& text) {
  // The cut comes before the trim, so blanks in front of the NUL go too: "AB  \0CD" ends as "AB".
  if (std::size_t nul = text.find('\0'); nul != Text::npos) text.erase(nul);
  TrimRight(text);
}

void TrimRight(Text& text) {
  text = basic::RTrim(std::move(text));
}

void CentreText(const Text& text, Text& result, Int width) {
  int length = static_cast<int>(text.size());
  if (length >= width) {
    result = text.substr(0, width > 0 ? static_cast<std::size_t>(width) : 0);
    return;
  }
  result.assign(static_cast<std::size_t>(width), ' ');
  // The position counts from 1, and length / 2 drops its remainder. "X" in 6 gives 3 + 1 - 0 = 4,
  // three blanks before the letter.
  long position = RoundHalfEven(width / 2.0 + 1 - length / 2);
  // Written as BASIC's MID$ statement writes: never past the field.
  for (int i = 0; i < length; ++i) {
    long at = position - 1 + i;
    if (at >= 0 && at < width)
      result[static_cast<std::size_t>(at)] = text[static_cast<std::size_t>(i)];
  }
}

void FileExists(const Text& pattern, Int& result) {
  Text findData(128, '\0');
  // DOS reads the pattern up to a NUL, so one is appended. Attribute 0 asks for normal files,
  // which leaves directories out.
  FindFirst(0, findData, pattern + '\0', result);
}

void GetCompany(Text& code, Text& name) {
  code = EnvPeekText(plat::block::kCompanyCode.offset, plat::block::kCompanyCode.width);
  TrimRight(code);
  name = EnvPeekText(plat::block::kCompanyName.offset, plat::block::kCompanyName.width);
  TrimRight(name);
}

void GetDataDrive(const Text& code, Text& drive) {
  Text two = Padded(code, 2, ' ');
  std::size_t found = Text(kApplicationCodeList).find(two + "_");
  long position = found == Text::npos ? 0 : static_cast<long>(found) + 1;
  // "AR" is found at index 5, so position 6 gives index 2 and the second pair of letters. An
  // unknown code gives 0 and falls back to the first pair.
  long index = RoundHalfEven(position / 3.0);
  if (index == 0) index = 1;
  int offset = kDriveTable + 2 * static_cast<int>(index - 1);
  if (code.size() >= 3 && code[2] == 'W') ++offset;
  drive = Text(1, static_cast<char>(EnvPeekByte(static_cast<Int>(offset)))) + ":";
}

void GetUserName(Text& name) {
  name = EnvPeekText(plat::block::kUserName.offset, plat::block::kUserName.width);
  Text trimmed = name;
  TrimRight(trimmed);
  if (trimmed.empty()) name = "USER1";
}

void GetUserNameAlias(Text& name) {
  GetUserName(name);
}

}  // namespace rtm
