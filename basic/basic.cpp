#include "basic/basic.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace basic {

std::string Str(long long n) {
  return (n < 0 ? "" : " ") + std::to_string(n);
}

std::string Str(double value) {
  std::string digits;
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    digits = std::to_string(static_cast<long long>(value));
  } else {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    digits = buffer;
    if (digits.rfind("0.", 0) == 0) digits.erase(0, 1);
    if (digits.rfind("-0.", 0) == 0) digits.erase(1, 1);
  }
  return value < 0 ? digits : " " + digits;
}

long Val(const std::string& text) {
  return std::strtol(text.c_str(), nullptr, 10);
}

long RoundHalfEven(double value) {
  return std::lrint(value);
}

}  // namespace basic
