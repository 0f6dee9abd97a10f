// A record as the maintenance screens see it: the values of a list of fields
// (numbers as reals, texts at their fixed width), taken out of the record's
// bytes and put back. The fields lie one after the other from the image's
// first byte; a number field is 2 bytes per type code, a text field its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/layout.h"

namespace records {

struct FieldSpec {
  Type type;
  uint16_t length;  // of a text field; a number field's width follows its type
};

struct FieldValue {
  double number = 0;
  std::string text;
  bool operator==(const FieldValue&) const = default;
};

// The language's error number for a value that its field cannot hold.
constexpr int kOverflow = 6;

// The bytes a field takes in the image.
std::size_t FieldWidth(const FieldSpec& field);

// A single-precision field reads as its value printed with 7 digits; an image
// shorter than its fields reads as if filled with blanks.
std::vector<FieldValue> UnpackRecord(const std::string& image,
                                     const std::vector<FieldSpec>& fields);

// The image of `length` bytes, blank where no field lies (cut to `length`).
// An integer is rounded to the nearest, halves to even; a single-precision
// real keeps the high half of its double form (the mantissa cut). Gives 0, or
// kOverflow for a value its field cannot hold, with that field's index in
// failedField and the image left as it was.
int PackRecord(const std::vector<FieldValue>& values, const std::vector<FieldSpec>& fields,
               std::size_t length, std::string& image, std::size_t& failedField);

}  // namespace records
