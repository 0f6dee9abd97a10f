#include "runtime/doshelp.h"

#include "platform/dos.h"

namespace rtm {
namespace {

constexpr int kDosMajor = 3, kDosMinor = 30;

// Find first and find next run with a critical-error handler of their own, so
// a drive that is not ready fails the call at once (256 x the critical-error
// code) instead of putting up the Abort/Retry/Ignore prompt. The DOS layer
// already reports such an error that way; the guard is where its result
// becomes the routine's.
class CriticalErrorGuard {
 public:
  CriticalErrorGuard() = default;
  CriticalErrorGuard(const CriticalErrorGuard&) = delete;
  CriticalErrorGuard& operator=(const CriticalErrorGuard&) = delete;
  Int Result(int dosResult) const {
    if (dosResult < 0 || dosResult > 0x7FFF) return plat::dos::kInvalidFunction;
    return static_cast<Int>(dosResult);
  }
};

void SetLowByte(Int& word, int value) {
  word = static_cast<Int>((static_cast<uint16_t>(word) & 0xFF00) | (value & 0xFF));
}

}  // namespace

void GetDosVersion(Int& major, Int& minor) {
  SetLowByte(major, kDosMajor);
  SetLowByte(minor, kDosMinor);
}

void GetCurrentDrive(Text& text) {
  // An empty text has no first byte to overwrite: it receives the letter.
  if (text.empty()) text.resize(1);
  text[0] = plat::dos::CurrentDrive();
}

void FindFirst(Int attribute, Text& findData, const Text& pattern, Int& result) {
  Text name = pattern.substr(0, pattern.find('\0'));
  CriticalErrorGuard guard;
  result = guard.Result(plat::dos::FindFirst(name, static_cast<uint8_t>(attribute), findData));
}

void FindNext(Text& findData, Int& result) {
  CriticalErrorGuard guard;
  result = guard.Result(plat::dos::FindNext(findData));
}

}  // namespace rtm
