// How the routine table reaches the module's routines. The table's members take
// every argument by reference, as the programs hand over their variables; the
// routines take what they only read by value (texts by const reference) and
// keep a reference only for what they write. A routine whose parameters are the
// member's is bound as it is, any other through a function that passes the
// member's arguments on. Each parameter must be the member's argument type, by
// value, by reference or by const reference: a routine that would read a Real
// where the table passes an Int does not compile.
#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "runtime/rtm_table.h"

namespace rtm::binding {

template <typename Parameter, typename Argument>
constexpr bool kTakes =
    std::is_same_v<Parameter, Argument> || std::is_same_v<Parameter, Argument&> ||
    std::is_same_v<Parameter, const Argument&>;

template <auto Routine, typename Entry, typename RoutineType = decltype(Routine)>
struct Forward;

template <auto Routine, typename Result, typename... Arguments, typename... Parameters>
struct Forward<Routine, Result (*)(Arguments&...), Result (*)(Parameters...)> {
  static_assert(sizeof...(Arguments) == sizeof...(Parameters), "the routine's argument count");
  static_assert((kTakes<Parameters, Arguments> && ...), "the routine's argument types");
  static Result Call(Arguments&... arguments) { return Routine(arguments...); }
};

// The reals of the table are rows, columns, lengths, modes and numbers that the
// routines round to 16-bit integers. Any other value (NaN, an infinity, 1e300)
// would have them loop for ever or ask for gigabytes: a routine gets its real
// within -32768..32767, NaN as 0, brought into range in the caller's variable
// itself so that what the routine writes back still reaches it.
inline Real& InRoutineRange(Real& value) {
  value = std::isnan(value) ? 0 : std::clamp(value, -32768.0, 32767.0);
  return value;
}
template <typename Argument>
Argument& InRoutineRange(Argument& argument) {
  return argument;
}

template <auto Routine, typename Entry, typename RoutineType = decltype(Routine)>
struct ForwardInRange;

template <auto Routine, typename Result, typename... Arguments, typename... Parameters>
struct ForwardInRange<Routine, Result (*)(Arguments&...), Result (*)(Parameters...)> {
  static_assert(sizeof...(Arguments) == sizeof...(Parameters), "the routine's argument count");
  static_assert((kTakes<Parameters, Arguments> && ...), "the routine's argument types");
  static Result Call(Arguments&... arguments) { return Routine(InRoutineRange(arguments)...); }
};

// The table entry of type Entry for a Routine that reads reals.
template <auto Routine, typename Entry>
constexpr Entry BindInRange() {
  return &ForwardInRange<Routine, Entry>::Call;
}

// The table entry of type Entry for Routine.
template <auto Routine, typename Entry>
constexpr Entry Bind() {
  if constexpr (std::is_same_v<Entry, decltype(Routine)>)
    return Routine;
  else
    return &Forward<Routine, Entry>::Call;
}

}  // namespace rtm::binding
