// The program's extra exit keys: 3-character slots, each a key text padded
// with code 255.
#include "uilib/exitkeys.h"

#include "uilib/keys.h"
#include "uilib/uilib.h"

namespace uilib {

namespace {

constexpr std::size_t kSlot = 3;
constexpr char kPad = '\xFF';

Text exitKeyList;  // lives as long as the program

Text Slot(const Text& key) {
  return (key + Text(kSlot, kPad)).substr(0, kSlot);
}

}  // namespace

void AddExitKey(const Text& key) {
  if (key.empty()) {
    exitKeyList.clear();
    return;
  }
  exitKeyList += Slot(key);
}

void DropExitKeys(int n) {
  if (n <= 0) return;
  std::size_t drop = static_cast<std::size_t>(n) * kSlot;
  exitKeyList.erase(drop >= exitKeyList.size() ? 0 : exitKeyList.size() - drop);
}

void ExitKeyIndex(const Text& key, Int& n) {
  n = 0;
  Text slot = Slot(key);
  // Only whole slots are compared, so a key never matches across two slots.
  for (std::size_t at = 0; at + kSlot <= exitKeyList.size(); at += kSlot) {
    if (exitKeyList.compare(at, kSlot, slot) == 0) {
      n = static_cast<Int>(at / kSlot + 1);
      return;
    }
  }
}

int ExitKeySlot(const Text& key) {
  Int n = 0;
  ExitKeyIndex(key, n);
  return n;
}

int FieldEndingResult(const Text& key) {
  if (keys::Is(key, keys::kEsc)) return kEscaped;
  if (keys::Is(key, keys::kEnter)) return kAccepted;
  if (keys::Extended(key, keys::scan::kUp) || keys::Extended(key, keys::scan::kLeft))
    return kUpOrLeft;
  if (keys::Extended(key, keys::scan::kDown) || keys::Extended(key, keys::scan::kRight))
    return kDownOrRight;
  return 0;
}

}  // namespace uilib
