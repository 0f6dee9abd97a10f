// What the suite's programs took from their language's run-time library:
// STR$, VAL, CINT and the like, stateless and shared by the run-time module,
// the frame and the libraries.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>

namespace basic {

// STR$ of an integer: a leading blank for a number that is not negative.
std::string Str(long long n);
template <std::integral T>
std::string Str(T n) {
  return Str(static_cast<long long>(n));
}
// STR$ of a real as single precision prints it: up to 7 significant digits, no
// zero before the decimal point, a leading blank when not negative.
std::string Str(double value);
// STR$ of a double-precision real: up to 16 significant digits, no zero
// before the decimal point, a leading blank when not negative; magnitudes of
// 10^16 and more or below 10^-5 take the exponent form "1.5D+17".
std::string StrDouble(double value);
// VAL: the integer at the start of a text, leading blanks skipped; 0 when there
// is none.
long Val(const std::string& text);
// VAL of a real: leading blanks skipped, a sign, digits, a point and more
// digits; reading stops at anything else; 0 when there is no number.
double ValReal(const std::string& text);
// UCASE$: the letters a-z in upper case, every other byte as it is.
std::string UCase(std::string text);
// LCASE$: the letters A-Z in lower case, every other byte as it is.
std::string LCase(std::string text);
// RTRIM$: without its trailing blanks.
std::string RTrim(std::string text);
// LSET: the text in a field of width bytes, cut to it or filled with fill.
std::string LSet(std::string text, std::size_t width, char fill = ' ');
// CINT: the nearest integer, halves to the even neighbour.
long RoundHalfEven(double value);
// The nearest integer, halves away from zero.
long RoundHalfAway(double value);

}  // namespace basic
