// The zoom look-up window and the record-manager status text, as the zoom
// library gives them. Until that library is linked, zoomcall.cpp stands in.
#pragma once

#include "runtime/rtm.h"

namespace zoom {

using rtm::Int;
using rtm::Text;

// result: the chosen record's return text on Enter, "" on Esc, left alone
// when the zoom cannot run.
void ZoomLookup(const Text& zoomId, const Text& start, Text& result, const Text& options, Int n);
Text RecordStatusText(Int status);
void GetHelpContext(Int& context);

}  // namespace zoom
