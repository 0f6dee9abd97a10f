/*
 * Formats numbers as BASIC text, reads numbers back from the start of a text, rounds doubles to
 * integers, and trims, pads or recases byte strings. Each function works on its arguments alone,
 * so calls need no order. The formatters let the C library choose the digits and then rearrange
 * them; the readers hand strtol or strtod the leading number.
 */
#include "basic/basic.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace basic {

std::string Str(long long n) {
  return (n < 0 ? "" : " ") + std::to_string(n);
}

std::string Str(double value) {
  std::string digits;
  // The range test comes first because converting a double beyond long long is undefined. NaN
  // fails it and goes to snprintf.
  if (std::fabs(value) < 1e15 && value == static_cast<double>(static_cast<long long>(value))) {
    digits = std::to_string(static_cast<long long>(value));
  } else {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    digits = buffer;
    // 0.5 prints as "0.5" and becomes ".5"; -0.25 loses the zero after its sign.
    if (digits.rfind("0.", 0) == 0) digits.erase(0, 1);
    if (digits.rfind("-0.", 0) == 0) digits.erase(1, 1);
  }
  return value < 0 ? digits : " " + digits;
}

std::string StrDouble(double value) {
  if (value == 0) return " 0";
  // The 16 significant digits and the decimal exponent of the value.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15e", std::fabs(value));
  std::string text = buffer;
  std::size_t e = text.find('e');
  int exponent = std::atoi(text.c_str() + e + 1);
  // Index 1 is the decimal point. For 0.25 the text is 2.500000000000000e-01, giving digits 25 and
  // exponent -1.
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string body;
  if (exponent >= 16 || exponent < -5) {
    body = digits.substr(0, 1);
    if (digits.size() > 1) body += "." + digits.substr(1);
    char power[16];
    std::snprintf(power, sizeof power, "D%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    body += power;
  } else if (exponent < 0) {
    body = "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    // 100.0 has digits 1 and three whole places, so two zeros follow; 2.5 has one whole place, so
    // the point goes after the 2.
    auto whole = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= whole) {
      body = digits + std::string(whole - digits.size(), '0');
    } else {
      body = digits.substr(0, whole) + "." + digits.substr(whole);
    }
  }
  return (value < 0 ? "-" : " ") + body;
}

long Val(const std::string& text) {
  return std::strtol(text.c_str(), nullptr, 10);
}

double ValReal(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  std::string number;
  if (i != std::string::npos && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool point = false;
  // Only digits and one point are passed on, so strtod sees no exponent: "1E5" reads as 1.
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      number += c;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

// The roundings are done here, not by the maths library: the run-time module
// needs nothing else of it, and a program start would otherwise load it.
long RoundHalfEven(double value) {
  return _mm_cvtsd_si64(_mm_set_sd(value));
}

long RoundHalfAway(double value) {
  long whole = _mm_cvttsd_si64(_mm_set_sd(value));
  // Beyond 2^52 every number is whole; out of range stays as RoundHalfEven has it.
  if (!(value < 0x1p52 && value > -0x1p52)) return whole;
  // Adding 0.5 before cutting would turn 0.49999999999999994 into 1; comparing the remainder gives
  // 0.
  double rest = value - static_cast<double>(whole);
  if (rest >= 0.5) return whole + 1;
  if (rest <= -0.5) return whole - 1;
  return whole;
}

std::string UCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string LCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string RTrim(std::string text) {
  // For an all-blank text the search gives npos, and npos + 1 is 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string LSet(std::string text, std::size_t width, char fill) {
  text.resize(width, fill);
  return text;
}

}  // namespace basic
