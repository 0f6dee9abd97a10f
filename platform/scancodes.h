// The BIOS scan codes of the US keyboard that the programs name: the keys that
// have no character, and a few that have one.
#pragma once

#include <cstdint>

namespace plat::kbd {

namespace scan {
constexpr uint8_t kEsc = 1, kBackspace = 14, kTab = 15, kEnter = 28, kSpace = 57;
constexpr uint8_t kF1 = 59;  // F1-F10: 59-68
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kGreyMinus = 74, kLeft = 75, kCentre = 76,
                  kRight = 77, kGreyPlus = 78, kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82,
                  kDel = 83;
constexpr uint8_t kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;
constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118,
                  kCtrlHome = 119, kAlt1 = 120, kCtrlPgUp = 132;
}  // namespace scan

}  // namespace plat::kbd
