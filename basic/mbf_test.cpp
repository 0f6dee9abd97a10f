#include "basic/mbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/bytes.h"

namespace {

std::string Hex(const std::optional<std::string>& bytes) {
  return bytes ? kst::test::Hex(*bytes) : "none";
}

using kst::test::FromHex;

struct RealCase {
  double value;
  const char* single;  // MKS$: rounded
  const char* full;    // MKD$
  const char* cut;     // high four bytes of MKD$
};

const RealCase kReals[] = {
    {1.0, "00 00 00 81", "00 00 00 00 00 00 00 81", "00 00 00 81"},
    {-1.0, "00 00 80 81", "00 00 00 00 00 00 80 81", "00 00 80 81"},
    {10.0, "00 00 20 84", "00 00 00 00 00 00 20 84", "00 00 20 84"},
    {0.5, "00 00 00 80", "00 00 00 00 00 00 00 80", "00 00 00 80"},
    // 0.1 has an endless mantissa: rounded to 24 bits it ends CD, cut it ends CC.
    {0.1, "CD CC 4C 7D", "D0 CC CC CC CC CC 4C 7D", "CC CC 4C 7D"},
    {0.0, "00 00 00 00", "00 00 00 00 00 00 00 00", "00 00 00 00"},
    {-0.0, "00 00 00 00", "00 00 00 00 00 00 00 00", "00 00 00 00"},
    {100.25, "00 80 48 87", "00 00 00 00 00 80 48 87", "00 80 48 87"},
};

TEST(Mbf, EncodesRealsInBothFormsAndCutsTheHighHalf) {
  for (const RealCase& c : kReals) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Hex(basic::Mks(c.value)), c.single);
    EXPECT_EQ(Hex(basic::Mkd(c.value)), c.full);
    EXPECT_EQ(Hex(basic::MkdHigh(c.value)), c.cut);
    EXPECT_EQ(basic::Cvd(FromHex(c.full)), c.value);
  }
}

TEST(Mbf, ReadsTheCutSingleAsItsSevenDigitText) {
  struct Case {
    const char* bytes;
    double exact;    // CVS
    double decimal;  // CVS printed with 7 digits and read back
  } cases[] = {
      {"CC CC 4C 7D", 13421772.0 / (1 << 27), 0.09999999},
      {"CD CC 4C 7D", 13421773.0 / (1 << 27), 0.1},
      {"00 00 20 84", 10.0, 10.0},
      {"00 00 80 81", -1.0, -1.0},
      {"FF FF 7F 98", 16777215.0, 16777220.0},  // 8 digits do not survive 7
      {"12 34 56 00", 0.0, 0.0},                // exponent 0 is 0 whatever the mantissa
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(basic::Cvs(FromHex(c.bytes)), c.exact);
    EXPECT_EQ(basic::CvsDecimal(FromHex(c.bytes)), c.decimal);
  }
}

TEST(Mbf, RoundsAtTheMantissaEnd) {
  // Just below 1: rounded to 24 bits it carries into the exponent.
  EXPECT_EQ(Hex(basic::Mks(1.0 - std::ldexp(1.0, -30))), "00 00 00 81");
  EXPECT_EQ(Hex(basic::MkdHigh(1.0 - std::ldexp(1.0, -30))), "FF FF 7F 80");
  // Halves go to the even neighbour.
  EXPECT_EQ(Hex(basic::Mks(1.0 + std::ldexp(1.0, -24))), "00 00 00 81");
  EXPECT_EQ(Hex(basic::Mks(1.0 + 3 * std::ldexp(1.0, -24))), "02 00 00 81");
  // 56 bits all set read as the next power of two in a double.
  EXPECT_EQ(basic::Cvd(FromHex("FF FF FF FF FF FF 7F 81")), 2.0);
}

TEST(Mbf, RefusesWhatTheFormatCannotHold) {
  double limits[] = {std::ldexp(1.0, 127), 1e300, -1e39, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()};
  for (double value : limits) {
    SCOPED_TRACE(value);
    EXPECT_FALSE(basic::Mks(value));
    EXPECT_FALSE(basic::Mkd(value));
    EXPECT_FALSE(basic::MkdHigh(value));
  }
  EXPECT_EQ(Hex(basic::Mks(std::ldexp(1.0, 126))), "00 00 00 FF");
  EXPECT_EQ(Hex(basic::Mks(std::ldexp(1.0, -128))), "00 00 00 01");
  EXPECT_EQ(Hex(basic::Mks(1e-300)), "00 00 00 00");  // too small: 0
}

TEST(Mbf, RoundTripsDoublesAndSingles) {
  double values[] = {3.14159265358979, -2.5e-20, 123456789.125, 1.7e38, -3e-38, 65535.0};
  for (double value : values) {
    SCOPED_TRACE(value);
    EXPECT_EQ(basic::Cvd(*basic::Mkd(value)), value);
    EXPECT_EQ(basic::Cvs(*basic::Mks(value)), static_cast<double>(static_cast<float>(value)));
  }
}

TEST(Mbf, ShortTextsReadTheMissingBytesAsNul) {
  EXPECT_EQ(basic::Cvs(FromHex("00 00")), 0.0);
  EXPECT_EQ(basic::Cvd(FromHex("00 00 00 81")), 0.0);
  EXPECT_EQ(basic::Cvi(FromHex("07")), 7);
  EXPECT_EQ(basic::Cvl(""), 0);
}

TEST(Mbf, CodesLittleEndianIntegers) {
  EXPECT_EQ(Hex(basic::Mki(-2)), "FE FF");
  EXPECT_EQ(Hex(basic::Mki(0x1234)), "34 12");
  EXPECT_EQ(Hex(basic::Mkl(-2)), "FE FF FF FF");
  EXPECT_EQ(Hex(basic::Mkl(0x12345678)), "78 56 34 12");
  EXPECT_EQ(basic::Cvi(FromHex("00 80")), -32768);
  EXPECT_EQ(basic::Cvl(FromHex("78 56 34 12 FF")), 0x12345678);
}

// The binary fields of a data record as a look-up window shows them.
TEST(Mbf, ReadsRecordFieldsByTheirLength) {
  struct IntegerCase {
    const char* bytes;
    int32_t value;
  } integers[] = {
      {"FF", 255},  // one byte is unsigned
      {"FF FF", -1},
      {"FF FF FF FF", -1},
      {"01 02 03", 0x030201},  // any other length: four bytes, the missing one NUL
      {"00 00 01 00 09", 0x10000},
  };
  for (const IntegerCase& c : integers) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(basic::FieldInteger(FromHex(c.bytes)), c.value);
  }
  struct RealFieldCase {
    const char* bytes;
    double value;
  } reals[] = {
      {"CD CC 4C 7D", static_cast<double>(0.1f)},  // four bytes: single precision
      {"D0 CC CC CC CC CC 4C 7D", 0.1},            // else double precision
      {"00 00 00 00 00 00 20 84 55", 10.0},
      {"00 00 20 84 00 00", 0.0},  // six bytes read as eight: no exponent byte
  };
  for (const RealFieldCase& c : reals) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(basic::FieldReal(FromHex(c.bytes)), c.value);
  }
}

}  // namespace
