// Stands in for the zoom library until it is linked: no look-up can run.
#include "sysfiles/zoomcall.h"

namespace zoom {

void ZoomLookup(const Text&, const Text&, Text&, const Text&, Int) {}

Text RecordStatusText(Int status) {
  return rtm::Rt().ReadStatusMessage(status);
}

void GetHelpContext(Int& context) {
  context = 0;
}

}  // namespace zoom
