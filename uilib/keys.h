// Inside the library: the key texts of GetKey that the menus and fields test.
#pragma once

#include "platform/scancodes.h"
#include "runtime/rtm.h"

namespace uilib::keys {

using rtm::Text;
namespace scan = plat::kbd::scan;

inline bool Extended(const Text& key, uint8_t scanCode) {
  return key.size() == 2 && key[0] == '\0' && static_cast<uint8_t>(key[1]) == scanCode;
}
inline bool Is(const Text& key, char character) {
  return key.size() == 1 && key[0] == character;
}
constexpr char kEnter = '\r', kEsc = '\x1B', kBackspace = '\x08';
constexpr uint8_t kAltZ = 44;
constexpr uint8_t kF2 = 60, kF7 = 65, kF8 = 66, kF10 = 68;

inline Text Read() {
  Text key;
  rtm::Rt().GetKey(key);
  return key;
}
inline void Beep() {
  rtm::Rt().ErrorBeep();
}
inline void HelpContext(int context) {
  rtm::Call(rtm::Rt().SetHelpContext, context);
}

}  // namespace uilib::keys
