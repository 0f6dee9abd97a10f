// The frame's reads and writes of environment-block fields, through the
// run-time module's block routines.
#pragma once

#include "platform/block_layout.h"
#include "runtime/rtm.h"

namespace frame::env {

using plat::block::Field;

inline rtm::Int Byte(const Field& field, int plus = 0) {
  return rtm::Call(rtm::Rt().EnvPeekByte, field.offset + plus);
}
inline rtm::Int Word(const Field& field) {
  return rtm::Call(rtm::Rt().EnvPeekWord, field.offset);
}
inline rtm::Text Fixed(const Field& field) {
  return rtm::Call(rtm::Rt().EnvPeekFixed, field.offset, field.width);
}
inline rtm::Text Text(const Field& field) {
  return rtm::Call(rtm::Rt().EnvPeekText, field.offset, field.width);
}
inline void PokeByte(const Field& field, int value, int plus = 0) {
  rtm::Call(rtm::Rt().EnvPokeByte, field.offset + plus, value);
}
inline void PokeWord(const Field& field, int value) {
  rtm::Call(rtm::Rt().EnvPokeWord, field.offset, value);
}
inline void PokeText(const Field& field, const rtm::Text& text) {
  rtm::Call(rtm::Rt().EnvPokeText, field.offset, field.width, text);
}

}  // namespace frame::env
