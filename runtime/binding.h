// How the routine table reaches the module's routines. The table's members take
// every argument by reference, as the programs hand over their variables; the
// routines take what they only read by value (texts by const reference) and
// keep a reference only for what they write. A routine whose parameters are the
// member's is bound as it is, any other through a function that passes the
// member's arguments on. Each parameter must be the member's argument type, by
// value, by reference or by const reference: a routine that would read a Real
// where the table passes an Int does not compile.
#pragma once

#include <type_traits>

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

// The table entry of type Entry for Routine.
template <auto Routine, typename Entry>
constexpr Entry Bind() {
  if constexpr (std::is_same_v<Entry, decltype(Routine)>)
    return Routine;
  else
    return &Forward<Routine, Entry>::Call;
}

}  // namespace rtm::binding
