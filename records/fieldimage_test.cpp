/*
 * Checks the packing of records byte for byte, then the way back. A table covers single numbers
 * with their rounding and overflow, and further tests cover fields in a row, padding, cutting and
 * the index of a failing field. The last test reads back a packed image and one shorter than its
 * fields.
 */
#include "records/fieldimage.h"

#include <gtest/gtest.h>

#include <string>

namespace records {
namespace {

// Takes ints, so that values such as 0xFE can stand in braces without a narrowing error, and zero
// bytes do not end the string.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

struct NumberCase {
  Type type;
  double value;
  std::string bytes;  // empty: an overflow
};

TEST(FieldImage, PacksNumbersByTheirType) {
  // Reals have their exponent byte last, offset by 128, and the sign in place of the mantissa's
  // leading 1: 10 is 0.625 * 2^4, so 0x84 after 0x20.
  NumberCase cases[] = {
      {Type::kInteger, 12.345, Bytes({12, 0})},
      {Type::kInteger, 2.5, Bytes({2, 0})},  // halves to the even neighbour
      {Type::kInteger, 3.5, Bytes({4, 0})},
      {Type::kInteger, -2.5, Bytes({0xFE, 0xFF})},
      {Type::kInteger, 0, Bytes({0, 0})},
      {Type::kInteger, 32767, Bytes({0xFF, 0x7F})},
      {Type::kInteger, -32768, Bytes({0x00, 0x80})},
      {Type::kInteger, 32767.5, ""},  // rounds to 32768
      {Type::kInteger, 32768, ""},
      {Type::kInteger, -32769, ""},
      {Type::kSingle, 0.1, Bytes({0xCC, 0xCC, 0x4C, 0x7D})},  // cut, not rounded
      {Type::kSingle, 10, Bytes({0, 0, 0x20, 0x84})},
      {Type::kSingle, 1e39, ""},
      {Type::kDouble, 0.1, Bytes({0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x4C, 0x7D})},
      {Type::kDouble, -1, Bytes({0, 0, 0, 0, 0, 0, 0x80, 0x81})},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.value);
    // Start values that no case produces, so an untouched image and a written index both show.
    std::string image = "unchanged";
    std::size_t failed = 99;
    int status = PackRecord({{c.value, ""}}, {{c.type, 0}}, FieldWidth({c.type, 0}), image, failed);
    if (c.bytes.empty()) {
      EXPECT_EQ(status, kOverflow);
      EXPECT_EQ(failed, 0u);
      EXPECT_EQ(image, "unchanged");
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(image, c.bytes);
    }
  }
}

TEST(FieldImage, FieldsFollowEachOtherAndTheRestIsBlank) {
  std::vector<FieldSpec> fields = {
      {Type::kText, 4}, {Type::kInteger, 0}, {Type::kText, 2}, {Type::kSingle, 0}};
  std::string image;
  std::size_t failed = 0;
  ASSERT_EQ(PackRecord({{0, "AB"}, {7, ""}, {0, "LONG"}, {0.5, ""}}, fields, 16, image, failed), 0);
  // The fields take 4 + 2 + 2 + 4 = 12 bytes, which leaves four blanks of the 16.
  EXPECT_EQ(image, "AB  " + Bytes({7, 0}) + "LO" + Bytes({0, 0, 0, 0x80}) + "    ");
  // Cut to the record length.
  ASSERT_EQ(PackRecord({{0, "AB"}}, fields, 3, image, failed), 0);
  EXPECT_EQ(image, "AB ");
  // The second number field is the one that does not fit.
  EXPECT_EQ(PackRecord({{0, ""}, {40000, ""}}, fields, 16, image, failed), kOverflow);
  // The index counts all fields, the text at 0 included.
  EXPECT_EQ(failed, 1u);
}

TEST(FieldImage, UnpacksWhatWasPacked) {
  std::vector<FieldSpec> fields = {
      {Type::kText, 3}, {Type::kInteger, 0}, {Type::kSingle, 0}, {Type::kDouble, 0}};
  std::string image;
  std::size_t failed = 0;
  ASSERT_EQ(PackRecord({{0, "X"}, {-7, ""}, {0.1, ""}, {0.1, ""}}, fields, 20, image, failed), 0);
  std::vector<FieldValue> values = UnpackRecord(image, fields);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0].text, "X  ");
  EXPECT_EQ(values[1].number, -7);
  // Rounding instead of cutting would have given 0.1 here.
  EXPECT_EQ(values[2].number, 0.09999999);  // the cut single, read through its 7 digits
  EXPECT_EQ(values[3].number, 0.1);
  // A short image reads as blanks.
  values = UnpackRecord("Y", fields);
  EXPECT_EQ(values[0].text, "Y  ");
  // The integer starts past the end, so it is read from two blanks, 0x20 each.
  EXPECT_EQ(values[1].number, 0x2020);
}

}  // namespace
}  // namespace records
