/*
 * Converts integers and reals to and from the byte strings of binary record fields. Integers pass
 * straight through the little-endian helpers; reals go through Encode and Decode, which handle
 * both lengths by taking the mantissa width as a parameter. The public functions are thin wrappers
 * that fix the width, and the Field functions choose among them by the length of the text.
 */
#include "basic/mbf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace basic {

namespace {

constexpr int kBias = 128;

uint8_t ByteAt(const std::string& bytes, std::size_t i) {
  return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0;
}

uint64_t LittleEndian(const std::string& bytes, std::size_t count) {
  uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i)
    value |= static_cast<uint64_t>(ByteAt(bytes, i)) << (8 * i);
  return value;
}

std::string Bytes(uint64_t value, std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// The MBF form with `bits` mantissa bits (24 or 56) and the exponent byte, the
// mantissa rounded to nearest even when the value has more bits than that.
std::optional<std::string> Encode(double value, int bits) {
  // Infinity and NaN are refused first, since neither has a mantissa and exponent to store.
  if (!std::isfinite(value)) return std::nullopt;
  std::size_t size = static_cast<std::size_t>(bits / 8 + 1);
  if (value == 0) return std::string(size, '\0');
  int exponent = 0;
  // 10.0 gives fraction 0.625 and exponent 4. Scaled to 24 bits the mantissa is A00000 hex;
  // without its top bit it is 200000, stored as 00 00 20 and then 84.
  double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
  double scaled = std::nearbyint(std::ldexp(fraction, bits));
  uint64_t mantissa = static_cast<uint64_t>(scaled);
  // 1 - 2^-30 rounds to 2^24, one bit too wide. Halving it and raising the exponent keeps the
  // value 1.
  if (mantissa >> bits) {  // rounded up to the next power of two
    mantissa >>= 1;
    ++exponent;
  }
  int stored = exponent + kBias;
  // 2^127 has exponent 128 and would need 256, which no byte holds.
  if (stored > 255) return std::nullopt;
  if (stored < 1) return std::string(size, '\0');
  uint64_t top = uint64_t{1} << (bits - 1);
  mantissa &= top - 1;  // the leading 1 is not stored; its place takes the sign
  if (value < 0) mantissa |= top;
  return Bytes(mantissa, size - 1) + static_cast<char>(stored);
}

double Decode(const std::string& bytes, int bits) {
  std::size_t size = static_cast<std::size_t>(bits / 8 + 1);
  int stored = ByteAt(bytes, size - 1);
  // Encode writes no exponent byte of 0 except for the value 0, so the mantissa is ignored here.
  if (stored == 0) return 0;
  uint64_t raw = LittleEndian(bytes, size - 1);
  uint64_t top = uint64_t{1} << (bits - 1);
  bool negative = (raw & top) != 0;
  uint64_t mantissa = raw | top;
  // The mantissa is read as an integer, so its width comes off the exponent: 1.0 is 2^23 times
  // 2^(129 - 128 - 24).
  double magnitude = std::ldexp(static_cast<double>(mantissa), stored - kBias - bits);
  return negative ? -magnitude : magnitude;
}

}  // namespace

std::string Mki(int16_t value) {
  return Bytes(static_cast<uint16_t>(value), 2);
}

int16_t Cvi(const std::string& bytes) {
  return static_cast<int16_t>(static_cast<uint16_t>(LittleEndian(bytes, 2)));
}

std::string Mkl(int32_t value) {
  return Bytes(static_cast<uint32_t>(value), 4);
}

int32_t Cvl(const std::string& bytes) {
  return static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(bytes, 4)));
}

std::optional<std::string> Mks(double value) {
  return Encode(value, 24);
}

std::optional<std::string> Mkd(double value) {
  return Encode(value, 56);
}

std::optional<std::string> MkdHigh(double value) {
  std::optional<std::string> full = Mkd(value);
  if (!full) return std::nullopt;
  // Bytes 4 to 7 hold the top 24 mantissa bits and the exponent. 1 - 2^-30 gives FF FF 7F 80 here,
  // where Mks rounds up to 00 00 00 81.
  return full->substr(4);
}

double Cvs(const std::string& bytes) {
  return Decode(bytes, 24);
}

double Cvd(const std::string& bytes) {
  return Decode(bytes, 56);
}

double CvsDecimal(const std::string& bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", Cvs(bytes));
  return std::strtod(text, nullptr);
}

int32_t FieldInteger(const std::string& bytes) {
  if (bytes.size() == 1) return ByteAt(bytes, 0);
  if (bytes.size() == 2) return Cvi(bytes);
  return Cvl(bytes);
}

double FieldReal(const std::string& bytes) {
  return bytes.size() == 4 ? Cvs(bytes) : Cvd(bytes);
}

}  // namespace basic
