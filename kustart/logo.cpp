// The two logo screens: the full one, whose letters appear one by one, and
// the short one of a workstation that has the file UTQUICK.
#include <array>

#include "kustart/kustart.h"

namespace kustart {
namespace {

constexpr int kLetterRows = 5, kLetterWidth = 5;
using Glyph = std::array<const char*, kLetterRows>;

// "#" is a full block.
constexpr Glyph kK = {"#   #", "#  # ", "###  ", "#  # ", "#   #"};
constexpr Glyph kE = {"#####", "#    ", "#### ", "#    ", "#####"};
constexpr Glyph kS = {" ####", "#    ", " ### ", "    #", "#### "};
constexpr Glyph kT = {"#####", "  #  ", "  #  ", "  #  ", "  #  "};
constexpr Glyph kR = {"#### ", "#   #", "#### ", "#  # ", "#   #"};
constexpr Glyph kA = {" ### ", "#   #", "#####", "#   #", "#   #"};
constexpr Glyph kN = {"#   #", "##  #", "# # #", "#  ##", "#   #"};
constexpr const Glyph* kName[] = {&kK, &kE, &kS, &kT, &kR, &kA, &kN, &kE};
constexpr int kLetters = 8;

constexpr int kLogoTop = 4;
constexpr int kLogoLeft = (80 - (kLetters * (kLetterWidth + 1) - 1)) / 2 + 1;
constexpr int kBoxTop = kLogoTop - 2, kBoxLeft = kLogoLeft - 4;
constexpr int kBoxWidth = kLetters * (kLetterWidth + 1) - 1 + 8, kBoxHeight = kLetterRows + 4;
constexpr const char* kModule = "U T I L I T I E S";
constexpr int kModuleRow = 12;
constexpr int kRevealTenths = 1;

void PrintCentredAt(int row, const Text& text) {
  Call(Rt().PrintAt, row, frame::CentreOffset(text, 80) + 1, text);
}

void DrawLetter(int index) {
  const Glyph& glyph = *kName[index];
  const int column = kLogoLeft + index * (kLetterWidth + 1);
  for (int row = 0; row < kLetterRows; ++row) {
    Text line = glyph[row];
    for (char& c : line)
      if (c == '#') c = '\xDB';
    Call(Rt().PrintAt, kLogoTop + row, column, line);
  }
}

}  // namespace

void DrawFullLogo(Start& s) {
  frame::ProgramFrame& f = s.frame;
  f.UseNormalColours();
  f.FrameDrawBox(kBoxTop, kBoxLeft, kBoxWidth, kBoxHeight);
  f.UseHighColours();
  for (int i = 0; i < kLetters; ++i) {
    DrawLetter(i);
    Call(Rt().DelayTenths, kRevealTenths);
  }
  f.UseNormalColours();
  PrintCentredAt(kModuleRow, kModule);
}

void DrawShortLogo(Start& s) {
  frame::ProgramFrame& f = s.frame;
  const Text name = " K E S T R A N E ";
  const int width = static_cast<int>(name.size()) + 4;
  f.UseNormalColours();
  f.FrameDrawBox(kLogoTop + 1, (80 - width) / 2 + 1, width, 3);
  f.UseHighColours();
  PrintCentredAt(kLogoTop + 2, name);
  f.UseNormalColours();
  PrintCentredAt(kModuleRow, kModule);
}

}  // namespace kustart
