/*
 * Converts between a record's bytes and a list of values, driven by one field list in both
 * directions. The list is walked in order, since a field's place is the sum of the widths before
 * it. Packing builds into a separate string and hands it to the caller only once every number has
 * fitted.
 */
#include "records/fieldimage.h"

#include <cmath>
#include <optional>

#include "basic/mbf.h"

namespace records {

std::size_t FieldWidth(const FieldSpec& field) {
  // Half a number's width is its type code, so kDouble (4) takes 8 bytes; kText (3) is caught
  // first, or it would take 6.
  return field.type == Type::kText ? field.length : 2u * static_cast<std::size_t>(field.type);
}

std::vector<FieldValue> UnpackRecord(const std::string& image,
                                     const std::vector<FieldSpec>& fields) {
  std::vector<FieldValue> values;
  std::size_t at = 0;
  for (const FieldSpec& field : fields) {
    std::size_t width = FieldWidth(field);
    // substr throws for a start past the end, hence the test; a field cut short gets its tail from
    // the resize.
    std::string bytes = at < image.size() ? image.substr(at, width) : "";
    bytes.resize(width, ' ');
    FieldValue value;
    switch (field.type) {
      case Type::kInteger:
        value.number = basic::Cvi(bytes);
        break;
      case Type::kSingle:
        value.number = basic::CvsDecimal(bytes);
        break;
      case Type::kText:
        value.text = bytes;
        break;
      case Type::kDouble:
        value.number = basic::Cvd(bytes);
        break;
    }
    values.push_back(value);
    at += width;
  }
  return values;
}

namespace {

std::optional<std::string> NumberBytes(Type type, double number) {
  switch (type) {
    case Type::kInteger: {
      double rounded = std::nearbyint(number);  // halves to even
      // Tested after rounding, so -32768.5 still fits as -32768. The negated form also turns away
      // NaN, which the cast could not take.
      if (!(rounded >= -32768 && rounded <= 32767)) return std::nullopt;
      return basic::Mki(static_cast<int16_t>(rounded));
    }
    case Type::kSingle:
      return basic::MkdHigh(number);
    case Type::kDouble:
      return basic::Mkd(number);
    case Type::kText:
      break;
  }
  return std::nullopt;
}

}  // namespace

int PackRecord(const std::vector<FieldValue>& values, const std::vector<FieldSpec>& fields,
               std::size_t length, std::string& image, std::size_t& failedField) {
  std::string built;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldSpec& field = fields[i];
    FieldValue value = i < values.size() ? values[i] : FieldValue{};
    if (field.type == Type::kText) {
      std::string text = value.text.substr(0, field.length);
      text.resize(field.length, ' ');
      built += text;
      continue;
    }
    std::optional<std::string> bytes = NumberBytes(field.type, value.number);
    if (!bytes) {
      failedField = i;
      return kOverflow;
    }
    built += *bytes;
  }
  // Cut only after every field is encoded, so a number that overflows beyond `length` still fails
  // the call.
  built.resize(length, ' ');
  image = built;
  return 0;
}

}  // namespace records
