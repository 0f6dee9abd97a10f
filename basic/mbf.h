// The binary numbers of the suite's records, as the language's MKI$/CVI,
// MKL$/CVL, MKS$/CVS and MKD$/CVD made and read them: little-endian integers and
// reals in Microsoft Binary Format.
//
// An MBF real is a mantissa 0.1mmm... (the leading 1 not stored) times 2 to the
// power exponent - 128. The last byte is the exponent (0 means the value 0), the
// byte before it holds the sign in its top bit and the highest mantissa bits;
// the bytes before that hold the lower mantissa bits, lowest first. The 4-byte
// form keeps 24 mantissa bits, the 8-byte form 56, so every double fits the
// 8-byte form exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace basic {

// MKI$ / CVI: a 16-bit little-endian integer. CVI reads the first two bytes; a
// byte missing from a shorter text counts as NUL.
std::string Mki(int16_t value);
int16_t Cvi(const std::string& bytes);
// MKL$ / CVL: a 32-bit little-endian integer, read as CVI reads.
std::string Mkl(int32_t value);
int32_t Cvl(const std::string& bytes);

// MKS$: the 4-byte form, the mantissa rounded to 24 bits (halves to even), as a
// value becomes single precision. MKD$: the 8-byte form, exact. Both give
// nothing for a value beyond the format's range (about 1.7E+38: an overflow)
// or one that is not a number; a value too small for the format gives 0.
std::optional<std::string> Mks(double value);
std::optional<std::string> Mkd(double value);
// The high four bytes of MKD$: the 4-byte form with the mantissa cut, not
// rounded. A record's single-precision field is written so.
std::optional<std::string> MkdHigh(double value);

// CVS and CVD: the value of the 4- and 8-byte forms, from the first 4 or 8 bytes
// of the text; a byte missing from a shorter text counts as NUL (so a text
// without its exponent byte is 0). CVS is exact; CVD rounds 56 bits to the
// double's 53, halves to even.
double Cvs(const std::string& bytes);
double Cvd(const std::string& bytes);
// CVS as a record's single-precision field is read: the value printed with 7
// significant digits and that text read back, so 0.1 written cut reads as
// 0.09999999.
double CvsDecimal(const std::string& bytes);

// A binary number field of a data record, by its length: an integer of 1 byte
// (unsigned), 2 bytes (signed) or else 4 bytes (signed); a real of 4 bytes
// (single precision) or else 8 bytes (double precision).
int32_t FieldInteger(const std::string& bytes);
double FieldReal(const std::string& bytes);

}  // namespace basic
