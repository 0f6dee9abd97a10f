// The user's configuration into the common settings and the environment
// block, where the run-time module and every later program find it.
#include "frame/envfields.h"
#include "platform/recman/status.h"
#include "start/start.h"
#include "sysfiles/records.h"

namespace start {
namespace {

namespace block = plat::block;
namespace env = frame::env;
namespace op = plat::recman::op;
namespace st = plat::recman::status;

constexpr int kConfigSlot = 2;

// Keeps a value from 0 to highest, both included, and replaces others by otherwise: with highest
// 7, 7 stays and 8 is replaced.
int Checked(int value, int highest, int otherwise) {
  return value < 0 || value > highest ? otherwise : value;
}

}  // namespace

void WriteColourBytes(const frame::FrameCommon& c) {
  // The order here must follow the order of the bytes in the block, because the loop stores value
  // i at kNormalForeground + i. The static_assert checks only the distance from first to last, so
  // it does not notice two entries that have changed places.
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

// Needs the configuration file open in slot 2. A record that is already there stays as it is; if
// the read gives a status other than kOk, the default record is packed to the file's record length
// and inserted.
void EnsureQueryOptions(Start& s) {
  frame::ProgramFrame& f = s.frame;
  f.Request(op::kGetEqual, kConfigSlot, records::query_options::kKey, 0);
  if (f.STAT == st::kOk) return;
  f.FS = kConfigSlot;
  f.Slot().buffer = records::QueryToolOptionsRecord::Default().Pack(
      static_cast<std::size_t>(f.Slot().recordLength));
  f.Request(op::kInsert, kConfigSlot, Text(), 0);
  if (f.STAT != st::kOk) f.FatalRecordError();
}

void LoadConfiguration(Start& s) {
  frame::ProgramFrame& f = s.frame;
  frame::FrameCommon& c = f.common;
  f.FS = kConfigSlot;
  f.Slot().fileName = "UTCONFIG.";
  f.Slot().state = frame::slotstate::kRequestPlain;
  f.OpenDataFile();
  f.Request(op::kGetEqual, kConfigSlot, records::configuration::kKey, 0);
  if (f.STAT != st::kOk) f.FatalRecordError();
  // The record is unpacked before EnsureQueryOptions runs, because that uses the same slot and may
  // replace its buffer.
  const auto r = records::ConfigurationRecord::Unpack(f.Slot().buffer);
  using records::ConfigurationRecord;

  c.normalForeground = r.normalForeground;
  c.normalBackground = r.normalBackground;
  c.borderColour = r.borderColour;
  c.highColour = r.highColour;
  c.flashColour = r.flashColour;
  c.flashInverseColour = r.flashInverseColour;
  c.underlineColour = r.underlineColour;
  c.cursorStartLine = ConfigurationRecord::AppliedCursorLine(r.cursorTopLine);
  c.cursorEndLine = ConfigurationRecord::AppliedCursorLine(r.cursorBottomLine);
  c.screenDelay = r.screenDelay;
  c.printAddressFlag = r.PrintsAddress() ? 1 : 0;
  c.pageLength[1] = r.screenPageLength;
  c.pageLength[2] = r.diskPageLength;
  c.reservedFlag = r.reservedFlag;
  const int reserved = r.ReservedOn() ? 1 : 0;
  c.lockRetryLimit = r.networkRetries;
  c.lockDelay = r.delayLoop;
  const int retrace = r.WaitsForRetrace() ? 1 : 0;
  // A help or notes colour out of range falls back to the normal colour, so these lines must
  // follow the ones that set c. A help foreground of 40 becomes normalForeground. The fallback is
  // taken before ApplyColourSwitches, so it is the colour of the record.
  const int helpForeground = Checked(r.helpForeground, 31, c.normalForeground);
  const int helpBackground = Checked(r.helpBackground, 7, c.normalBackground);
  const int zoomForeground = Checked(r.notesForeground, 31, c.normalForeground);
  const int zoomBackground = Checked(r.notesBackground, 7, c.normalBackground);
  const int security = r.UsesSecurityLevels() ? 1 : 0;

  // Has to run before WriteColourBytes, so that the block receives the colours as the switches
  // leave them.
  ApplyColourSwitches(s);

  WriteColourBytes(c);
  env::PokeWord(block::kScreenDelay, r.screenDelay);
  env::PokeByte(block::kPrintAddress, static_cast<int>(c.printAddressFlag));
  env::PokeByte(block::kSecurityMode, security);
  env::PokeByte(block::kHelpForeground, helpForeground);
  env::PokeByte(block::kHelpBackground, helpBackground);
  env::PokeByte(block::kZoomForeground, zoomForeground);
  env::PokeByte(block::kZoomBackground, zoomBackground);
  // This byte takes the result of ReservedOn(), not a sign that the configuration has been loaded.
  env::PokeByte(block::kConfigured, reserved);
  // The block has one byte for the count while the common settings keep the full number: 300 would
  // be stored as 44.
  env::PokeByte(block::kLockRetries, c.lockRetryLimit & 0xFF);
  env::PokeWord(block::kLockDelay, r.delayLoop);
  env::PokeByte(block::kScreenPageLength, r.screenPageLength & 0xFF);
  env::PokeByte(block::kDiskPageLength, r.diskPageLength & 0xFF);
  env::PokeByte(block::kRetrace, retrace);

  EnsureQueryOptions(s);
  f.FS = kConfigSlot;
  f.CloseDataFile();
}

}  // namespace start
