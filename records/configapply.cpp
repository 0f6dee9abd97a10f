// The configuration record's table and its one application.
#include "records/configapply.h"

#include <type_traits>
#include <vector>

#include "frame/envfields.h"

namespace records {
namespace {

namespace block = plat::block;
using frame::FrameCommon;
using Record = ConfigurationRecord;

// kEvery is 1 | 2 | 4 = 7 and kBoth is 1 | 2 = 3, so kBoth leaves out the stand-alone shell.
constexpr unsigned kEvery = kSuiteStart | kSavedRecord | kShellStandAlone;
constexpr unsigned kBoth = kSuiteStart | kSavedRecord;

int CursorLine(int value, const Record&) {
  return Record::AppliedCursorLine(static_cast<int16_t>(value));
}
// Help and zoom colours out of the screen's range take the normal ones.
int ForegroundOrNormal(int value, const Record& r) {
  // Both ends of 0 to 31 are allowed: 31 stays, while 32 or -1 gives the record's normal
  // foreground.
  return value < 0 || value > 31 ? r.normalForeground : value;
}
// The same for a background, whose range is 0 to 7: 8 gives the normal background, 3 stays 3.
int BackgroundOrNormal(int value, const Record& r) {
  return value < 0 || value > 7 ? r.normalBackground : value;
}

// A number field of the record, and a number member of the common settings.
template <int16_t Record::*Field>
int Number(const Record& r) {
  // The field is a template argument so that each instance is a plain function, which the table
  // can hold as a pointer. Widening from int16_t keeps the sign: a delay of -2 stays -2.
  return r.*Field;
}
template <auto Member>
void Set(FrameCommon& c, const Record&, int value) {
  // c.*Member is an lvalue, so its decltype is a reference; that has to be stripped for the cast
  // to convert the value to the member's own type.
  c.*Member = static_cast<std::remove_reference_t<decltype(c.*Member)>>(value);
}
template <auto Member>
int Get(const FrameCommon& c) {
  return static_cast<int>(c.*Member);
}
// A pointer to member cannot name one element of an array, so the page lengths have their own pair
// of accessors, with the index N as the argument: 1 for the screen, 2 for the disk.
template <int N>
void SetPageLength(FrameCommon& c, const Record&, int value) {
  c.pageLength[N] = value;
}
template <int N>
int GetPageLength(const FrameCommon& c) {
  return static_cast<int>(c.pageLength[N]);
}
int PrintAddress(const Record& r) {
  return r.PrintsAddress() ? 1 : 0;
}
int ReservedOn(const Record& r) {
  return r.ReservedOn() ? 1 : 0;
}
// The settings keep the flag's letter, the block whether it is on.
void SetReservedFlag(FrameCommon& c, const Record& r, int) {
  // The number is ignored and the letter copied from the record. The table therefore gives this
  // row no fromCommon, and the block gets the 1 or 0 of ReservedOn.
  c.reservedFlag = r.reservedFlag;
}
int WaitsForRetrace(const Record& r) {
  return r.WaitsForRetrace() ? 1 : 0;
}
int SecurityLevels(const Record& r) {
  return r.UsesSecurityLevels() ? 1 : 0;
}

// The columns follow ConfigurationEntry: name, reader, range check, block field, setter, getter,
// then the masks for the common settings and for the block. The last two are both unsigned, so
// swapping them would compile unnoticed. A row without a setter has 0 as its first mask. Where
// that mask is narrower than the second, as for the cursor lines, some callers change the block
// and leave the settings alone.
const std::vector<ConfigurationEntry> kTable = {
    {"normalForeground", Number<&Record::normalForeground>, nullptr, block::kNormalForeground,
     Set<&FrameCommon::normalForeground>, Get<&FrameCommon::normalForeground>, kBoth, kEvery},
    {"normalBackground", Number<&Record::normalBackground>, nullptr, block::kNormalBackground,
     Set<&FrameCommon::normalBackground>, Get<&FrameCommon::normalBackground>, kBoth, kEvery},
    {"borderColour", Number<&Record::borderColour>, nullptr, block::kBorder,
     Set<&FrameCommon::borderColour>, Get<&FrameCommon::borderColour>, kBoth, kEvery},
    {"highColour", Number<&Record::highColour>, nullptr, block::kHighForeground,
     Set<&FrameCommon::highColour>, Get<&FrameCommon::highColour>, kBoth, kEvery},
    {"flashColour", Number<&Record::flashColour>, nullptr, block::kFlashForeground,
     Set<&FrameCommon::flashColour>, Get<&FrameCommon::flashColour>, kBoth, kEvery},
    {"flashInverseColour", Number<&Record::flashInverseColour>, nullptr,
     block::kFlashInverseForeground, Set<&FrameCommon::flashInverseColour>,
     Get<&FrameCommon::flashInverseColour>, kBoth, kEvery},
    {"underlineColour", Number<&Record::underlineColour>, nullptr, block::kUnderlineForeground,
     Set<&FrameCommon::underlineColour>, Get<&FrameCommon::underlineColour>, kBoth, kEvery},
    {"cursorTopLine", Number<&Record::cursorTopLine>, CursorLine, block::kCursorStart,
     Set<&FrameCommon::cursorStartLine>, Get<&FrameCommon::cursorStartLine>, kSuiteStart, kBoth},
    {"cursorBottomLine", Number<&Record::cursorBottomLine>, CursorLine, block::kCursorEnd,
     Set<&FrameCommon::cursorEndLine>, Get<&FrameCommon::cursorEndLine>, kSuiteStart, kBoth},
    {"screenDelay", Number<&Record::screenDelay>, nullptr, block::kScreenDelay,
     Set<&FrameCommon::screenDelay>, Get<&FrameCommon::screenDelay>, kSuiteStart, kBoth},
    {"printAddress", PrintAddress, nullptr, block::kPrintAddress,
     Set<&FrameCommon::printAddressFlag>, Get<&FrameCommon::printAddressFlag>, kBoth, kBoth},
    {"screenPageLength", Number<&Record::screenPageLength>, nullptr, block::kScreenPageLength,
     SetPageLength<1>, GetPageLength<1>, kBoth, kBoth},
    {"diskPageLength", Number<&Record::diskPageLength>, nullptr, block::kDiskPageLength,
     SetPageLength<2>, GetPageLength<2>, kBoth, kBoth},
    {"reservedFlag", ReservedOn, nullptr, block::kConfigured, SetReservedFlag, nullptr, kBoth,
     kBoth},
    {"networkRetries", Number<&Record::networkRetries>, nullptr, block::kLockRetries,
     Set<&FrameCommon::lockRetryLimit>, Get<&FrameCommon::lockRetryLimit>, kBoth, kEvery},
    {"delayLoop", Number<&Record::delayLoop>, nullptr, block::kLockDelay,
     Set<&FrameCommon::lockDelay>, Get<&FrameCommon::lockDelay>, kBoth, kBoth},
    {"fastColour", WaitsForRetrace, nullptr, block::kRetrace, nullptr, nullptr, 0, kBoth},
    {"helpForeground", Number<&Record::helpForeground>, ForegroundOrNormal, block::kHelpForeground,
     nullptr, nullptr, 0, kBoth},
    {"helpBackground", Number<&Record::helpBackground>, BackgroundOrNormal, block::kHelpBackground,
     nullptr, nullptr, 0, kBoth},
    {"notesForeground", Number<&Record::notesForeground>, ForegroundOrNormal,
     block::kZoomForeground, nullptr, nullptr, 0, kBoth},
    {"notesBackground", Number<&Record::notesBackground>, BackgroundOrNormal,
     block::kZoomBackground, nullptr, nullptr, 0, kBoth},
    {"securityMode", SecurityLevels, nullptr, block::kSecurityMode, nullptr, nullptr, 0, kEvery},
};

}  // namespace

// Works in two passes over the table, because beforeBlock must see all the new settings and may
// change them before the block is written. The checks see only the record, so a help colour that
// falls back takes the record's normal colour, even when beforeBlock has changed the one in the
// settings.
void ApplyConfiguration(const ConfigurationRecord& record, FrameCommon& common, Applying who,
                        const std::function<void()>& beforeBlock) {
  std::vector<int> values;
  for (const ConfigurationEntry& e : kTable) {
    int value = e.value(record);
    if (e.check) value = e.check(value, record);
    // Kept for every row, also for those this caller does not take, so that values[i] in the
    // second pass belongs to kTable[i].
    values.push_back(value);
    if ((e.intoCommon & who) && e.setCommon) e.setCommon(common, record, value);
  }
  // The default argument is an empty function, and calling that would throw.
  if (beforeBlock) beforeBlock();
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    const ConfigurationEntry& e = kTable[i];
    if (!(e.intoBlock & who)) continue;
    // The settings are read back only if this call has just set them. At the suite's start a
    // foreground of 7 that beforeBlock turns into 2 reaches the block as 2; the stand-alone shell
    // sets nothing there, so its block gets the record's 7 whatever the settings hold.
    const int value = (e.intoCommon & who) && e.fromCommon ? e.fromCommon(common) : values[i];
    // The field's shape decides the width: a screen page length of 300 goes into its byte as 300 &
    // 0xFF = 44, while the settings keep 300.
    if (e.blockField.shape == block::Shape::kWord)
      frame::env::PokeWord(e.blockField, value);
    else
      frame::env::PokeByte(e.blockField, value);
  }
}

}  // namespace records
