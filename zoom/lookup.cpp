// The zoom look-up window: reads the link and the definition from the zoom
// definition file, then lists the data file's records in a window over the
// screen until the operator picks one or leaves.
#include <algorithm>

#include "basic/basic.h"
#include "frame/frame.h"
#include "uilib/uilib.h"
#include "zoom/lookup_parts.h"

namespace zoom {
namespace {

using rtm::Rt;
using namespace lookup;
namespace op = plat::recman::op;
namespace status = plat::recman::status;

constexpr int kLastRow = 25, kFrameRows = 5;  // below the top row: header, its line, footer
constexpr const char* kDefaultTitle = "Kestrane Window";
constexpr const char* kDefinerProgram = "KUZOOM";

Text Damaged(const Text& id, const Text& why) {
  return "Zoom definition \"" + basic::RTrim(id) + "\" is damaged:~~  " + why + ".~";
}

// A missing link or definition: the definer where it may be started, else the
// notice.
void NotDefined(PopUp& popUp, ZoomFile& file, char type, const Text& zoomId) {
  Int answer = 0;
  Rt().CanDefineZoom(answer);
  if (answer == 0) {
    uilib::MessageBox("Zoom not defined for \"" + zoomId + "\".~");
    return;
  }
  file.Close();
  popUp.RestoreScreen();
  Text command = Text(kDefinerProgram) + " " + Text(1, type) + " /K " + zoomId;
  Rt().StartZoomDefiner(command);
}

// Reads the record of type and id; false when it is missing (status) or could
// not be read (the notice is shown).
bool ReadRecord(ZoomFile& file, char type, const Text& id, Text& record, Int& stat) {
  Text key = RecordKey(type, id);
  record = Text(kRecordLength, ' ');
  stat = file.Request(op::kGetEqual, key, 0, record);
  if (stat == status::kOk) return true;
  if (stat != status::kKeyNotFound) uilib::MessageBox(ReadFailure(file.path, stat));
  return false;
}

}  // namespace

Text RecordStatusText(Int stat) {
  return Rt().ReadStatusMessage(stat);
}

void ZoomLookup(const Text& zoomId, const Text& start, Text& result, const Text& options, Int n) {
  (void)n;
  PopUp popUp;
  Text zoomFile = frame::GetZoomFile();
  if (zoomFile.empty()) zoomFile = kDefaultFile;
  const Options o = ReadOptions(options, zoomFile + kExtension);

  ZoomFile file;
  if (Int stat = file.Open(o.zoomFile); stat != status::kOk) {
    uilib::MessageBox(OpenFailure(file.path, stat));
    return;
  }
  Text record, error;
  Int stat = status::kOk;
  LinkRecord link;
  if (!o.direct) {
    if (!ReadRecord(file, kLinkType, zoomId, record, stat)) {
      if (stat == status::kKeyNotFound) NotDefined(popUp, file, kLinkType, zoomId);
      return;
    }
    if (!ParseLinkRecord(record, link, error)) {
      uilib::MessageBox(Damaged(zoomId, error));
      return;
    }
  }
  const Text definitionId = o.direct ? zoomId : link.definitionId;
  DefinitionRecord definition;
  if (!ReadRecord(file, kDefinitionType, definitionId, record, stat)) {
    if (stat == status::kKeyNotFound) NotDefined(popUp, file, kDefinitionType, zoomId);
    return;
  }
  if (!ParseDefinitionRecord(record, definition, error)) {
    uilib::MessageBox(Damaged(definitionId, error));
    return;
  }
  file.Close();

  Geometry window = o.direct ? definition.window : link.window;
  // More lines than the line table or the screen below the top row holds are
  // as many as fit.
  window.lines = std::min(
      {window.lines, static_cast<int>(kMaxLines), std::max(kLastRow - kFrameRows - window.top, 1)});
  if (!CheckGeometry(window, error)) {
    uilib::MessageBox(Damaged(definitionId, error));
    return;
  }
  Text title = !o.title.empty()            ? o.title
               : !link.title.empty()       ? link.title
               : !definition.title.empty() ? definition.title
                                           : Text(kDefaultTitle);
  if (o.restricted) title = ReplaceMark(title, o.restriction);
  title = title.substr(0, static_cast<std::size_t>(window.width - 4));

  const Text dataFile = o.dataFile.empty() ? definition.dataFile : o.dataFile;
  if (stat = file.Open(dataFile); stat != status::kOk) {
    uilib::MessageBox(OpenFailure(file.path, stat));
    return;
  }
  if (!CheckFieldsFit(definition.display, file.recordLength, "display", error) ||
      !CheckFieldsFit(definition.returned, file.recordLength, "return", error) ||
      !CheckFieldsFit(definition.restriction, file.recordLength, "restriction", error)) {
    uilib::MessageBox(Damaged(definitionId, error));
    return;
  }
  LookupWindow(popUp, file, definition, window, title, o).Run(start, result);
}

}  // namespace zoom
