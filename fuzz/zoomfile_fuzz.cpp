// Records of a zoom definition file: a link and a definition read, checked as
// the look-up checks them, and a data record shown through the lists.
#include <cstdint>
#include <string>

#include "zoom/zoom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The record (whole, as the file gives it), then what follows it as the
  // data record shown.
  std::string record = bytes.substr(0, zoom::kRecordLength);
  record.resize(zoom::kRecordLength, '\0');
  const std::string shown = size > zoom::kRecordLength ? bytes.substr(zoom::kRecordLength) : "";
  zoom::Text error;
  zoom::FieldList part;
  if (zoom::ParseFieldList(bytes, part, error)) zoom::ListText(part, bytes, "POS!");
  zoom::LinkRecord link;
  if (zoom::ParseLinkRecord(record, link, error)) zoom::CheckGeometry(link.window, error);
  zoom::DefinitionRecord definition;
  if (!zoom::ParseDefinitionRecord(record, definition, error)) return 0;
  // What is read writes back to a record that reads the same.
  zoom::Text again;
  zoom::DefinitionRecord reread;
  if (zoom::EncodeDefinitionRecord(definition, again, error) &&
      !(zoom::ParseDefinitionRecord(again, reread, error) && reread == definition))
    __builtin_trap();
  zoom::CheckGeometry(definition.window, error);
  for (const zoom::FieldList* list :
       {&definition.display, &definition.returned, &definition.restriction}) {
    if (zoom::CheckFieldsFit(*list, shown.size(), "list", error))
      zoom::ListText(*list, shown, "POS!");
    zoom::Text encoded;
    zoom::EncodeFieldList(*list, encoded, error);
  }
  return 0;
}
