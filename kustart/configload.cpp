// The user's configuration into the common settings and the environment
// block, where the run-time module and every later program find it.
#include "frame/envfields.h"
#include "kustart/kustart.h"
#include "platform/recman/status.h"
#include "records/configapply.h"

namespace kustart {
namespace {

constexpr int kConfigSlot = 2;

}  // namespace

void WriteColourBytes(const frame::FrameCommon& c) {
  const int values[] = {c.normalForeground,
                        c.normalBackground,
                        c.borderColour,
                        c.highColour,
                        c.flashColour,
                        c.flashInverseColour,
                        c.underlineColour,
                        static_cast<int>(c.cursorStartLine),
                        static_cast<int>(c.cursorEndLine)};
  // The seven colours and the two cursor lines lie one after the other.
  static_assert(block::kCursorEnd.offset - block::kNormalForeground.offset == 8);
  for (int i = 0; i < 9; ++i) env::PokeByte(block::kNormalForeground, values[i] & 0xFF, i);
}

void EnsureQueryOptions(Start& s) {
  frame::ProgramFrame& f = s.frame;
  f.Request(op::kGetEqual, kConfigSlot, records::query_options::kKey, 0);
  if (f.request.status == st::kOk) return;
  f.request.slot = kConfigSlot;
  f.Slot().buffer = records::QueryToolOptionsRecord::Default().Pack(
      static_cast<std::size_t>(f.Slot().recordLength));
  f.Request(op::kInsert, kConfigSlot, Text(), 0);
  if (f.request.status != st::kOk) f.FatalRecordError();
}

void LoadConfiguration(Start& s) {
  frame::ProgramFrame& f = s.frame;
  f.request.slot = kConfigSlot;
  f.Slot().fileName = "UTCONFIG.";
  f.Slot().state = frame::slotstate::kRequestPlain;
  f.OpenDataFile();
  f.Request(op::kGetEqual, kConfigSlot, records::configuration::kKey, 0);
  if (f.request.status != st::kOk) f.FatalRecordError();
  // The colour switches of the command line take the place of the record's
  // colours before they reach the block.
  records::ApplyConfiguration(records::ConfigurationRecord::Unpack(f.Slot().buffer), f.common,
                              records::kSuiteStart, [&s] { ApplyColourSwitches(s); });
  EnsureQueryOptions(s);
  f.request.slot = kConfigSlot;
  f.CloseDataFile();
}

}  // namespace kustart
