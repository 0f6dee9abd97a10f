// What a program sees of the run-time module: the routine table and how to call
// it, the field key codes, the exit-key roles of FieldEntry, the macro file and
// the environment block's layout. Header only: a program links the loader and
// nothing else of the module, so the module's state exists once, in KSTRTM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/block_layout.h"
#include "platform/scancodes.h"
#include "runtime/loader.h"
#include "runtime/rtm_table.h"

namespace rtm {

namespace detail {

// One argument of a table routine. The caller's own variable of the routine's
// type is passed through, so what the routine writes back reaches it; any other
// value is converted into a temporary that lives for the call.
template <class P>
class Arg {
 public:
  Arg(P& variable) : target_(&variable) {}  // NOLINT: implicit by design
  template <class A>
  Arg(A&& value) : value_(static_cast<P>(std::forward<A>(value))), target_(&value_) {}
  Arg(const Arg&) = delete;
  Arg& operator=(const Arg&) = delete;
  P& Get() { return *target_; }

 private:
  P value_{};
  P* target_;
};

}  // namespace detail

// Calls a routine of the table with values: rtm::Call(rt.PrintAt, 3, 5, "WAIT").
// A variable of the argument's type is passed by reference, as the table wants.
template <class R, class... P, class... A>
R Call(R (*routine)(P&...), A&&... args) {
  static_assert(sizeof...(P) == sizeof...(A), "wrong number of arguments");
  return routine(detail::Arg<P>(std::forward<A>(args)).Get()...);
}

// The routine table of the loaded module (loaded on first use).
inline const RtmExportTable& Rt() {
  return LoadRuntime();
}

// An extended key as GetKey gives it: NUL and the scan code.
inline Text ExtendedKey(uint8_t scan) {
  return Text{'\0', static_cast<char>(scan)};
}

// The one-byte codes of GetFieldKey: F keys and the cursor and Ctrl pads are
// their scan code + 69, the Alt keys their scan code + 189.
namespace fieldkey {
namespace scan = plat::kbd::scan;
constexpr int kPadBase = 69, kAltBase = 189;
constexpr unsigned char Pad(uint8_t scanCode) {
  return static_cast<unsigned char>(scanCode + kPadBase);
}
constexpr unsigned char Alt(uint8_t scanCode) {
  return static_cast<unsigned char>(scanCode + kAltBase);
}
constexpr unsigned char kBackspace = 8, kEnter = 13, kEsc = 27, kCtrlQ = 17, kCtrlBackslash = 28,
                        kCtrlBracket = 29;
constexpr unsigned char kF1 = Pad(scan::kF1), kF10 = Pad(scan::kF1 + 9);
constexpr unsigned char FunctionKey(int number) {  // F1-F10
  return static_cast<unsigned char>(kF1 + number - 1);
}
constexpr unsigned char kHome = Pad(scan::kHome), kUp = Pad(scan::kUp), kPgUp = Pad(scan::kPgUp),
                        kLeft = Pad(scan::kLeft), kRight = Pad(scan::kRight),
                        kEnd = Pad(scan::kEnd), kDown = Pad(scan::kDown), kPgDn = Pad(scan::kPgDn),
                        kIns = Pad(scan::kIns), kDel = Pad(scan::kDel);
constexpr unsigned char kGreyMinus = Pad(scan::kGreyMinus), kCentre = Pad(scan::kCentre),
                        kGreyPlus = Pad(scan::kGreyPlus);
constexpr unsigned char kCtrlLeft = Pad(scan::kCtrlLeft), kCtrlRight = Pad(scan::kCtrlRight),
                        kCtrlEnd = Pad(scan::kCtrlEnd), kCtrlPgDn = Pad(scan::kCtrlPgDn),
                        kCtrlHome = Pad(scan::kCtrlHome), kCtrlPgUp = Pad(scan::kCtrlPgUp);
// Alt-1 to Alt-= are the twelve codes from kAlt1.
constexpr unsigned char kAlt1 = Pad(scan::kAlt1);
// The Alt letters that set GetFieldKey's Alt flag, and Alt-Z and Alt-R, which do not.
constexpr unsigned char kAltU = Alt(22), kAltI = Alt(23), kAltP = Alt(25), kAltA = Alt(30),
                        kAltS = Alt(31), kAltD = Alt(32), kAltF = Alt(33), kAltL = Alt(38),
                        kAltC = Alt(46), kAltN = Alt(49);
constexpr unsigned char kAltZ = Alt(44), kAltR = Alt(19);
inline Text Key(unsigned char code) {
  return Text(1, static_cast<char>(code));
}
}  // namespace fieldkey

// The roles of FieldEntry's exit-key entries, numbered from 1; entries up to
// kLastEnding end the field.
namespace exitkey {
constexpr int kLastEnding = 10, kUp = 11, kDown = 12, kRight = 13, kLeft = 14, kBackspace = 15,
              kCtrlQ = 16, kCtrlBracket = 17, kCtrlBackslash = 18, kLast = 18;
}  // namespace exitkey

// The macro file: one record of 1050 bytes (offsets from 0).
namespace macrofile {
constexpr std::size_t kRecordLength = 1050;
constexpr std::size_t kVersion = 0, kVersionLength = 2;  // "01"
constexpr std::size_t kDescription = 2, kDescriptionLength = 40;
constexpr std::size_t kKeyCount = 42;  // 16-bit word
constexpr std::size_t kKeyData = 50, kKeyDataLength = 1000;
constexpr const char* kVersionText = "01";
constexpr const char* kExtension = ".UTM";
}  // namespace macrofile

}  // namespace rtm
