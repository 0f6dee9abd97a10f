// The module's routine table, bound entry by entry to the routines.
#include "runtime/rtm_table.h"

extern "C" {
__attribute__((visibility("default"))) extern const rtm::RtmExportTable KstRtmExportTable;
const rtm::RtmExportTable KstRtmExportTable = {};
}
