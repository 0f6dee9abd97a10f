// The module's routine table: entry n of every program is bound here to the
// routine of that number. The numbers are fixed for all programs of the system;
// the checks below keep every member at its number.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "runtime/colours.h"
#include "runtime/console.h"
#include "runtime/doshelp.h"
#include "runtime/envblock.h"
#include "runtime/fieldentry.h"
#include "runtime/keys.h"
#include "runtime/macros.h"
#include "runtime/rtm_table.h"
#include "runtime/screens.h"
#include "runtime/services.h"
#include "runtime/startup.h"
#include "runtime/statustext.h"
#include "runtime/texthelp.h"

static_assert(RTM_ENTRY_NUMBER(ErrorBeep) == 0x00);
static_assert(RTM_ENTRY_NUMBER(StripNul) == 0x01);
static_assert(RTM_ENTRY_NUMBER(CentreText) == 0x02);
static_assert(RTM_ENTRY_NUMBER(FileExists) == 0x03);
static_assert(RTM_ENTRY_NUMBER(ReadKeyNoWait) == 0x04);
static_assert(RTM_ENTRY_NUMBER(TrimRight) == 0x05);
static_assert(RTM_ENTRY_NUMBER(GetCompany) == 0x06);
static_assert(RTM_ENTRY_NUMBER(GetDataDrive) == 0x07);
static_assert(RTM_ENTRY_NUMBER(RunHotKeyCommand) == 0x08);
static_assert(RTM_ENTRY_NUMBER(StartupCheckSimple) == 0x09);
static_assert(RTM_ENTRY_NUMBER(ShowClock) == 0x0A);
static_assert(RTM_ENTRY_NUMBER(ShowStatusCentred) == 0x0B);
static_assert(RTM_ENTRY_NUMBER(PrintAt) == 0x0C);
static_assert(RTM_ENTRY_NUMBER(ShowStatusWait) == 0x0D);
static_assert(RTM_ENTRY_NUMBER(PadRight) == 0x0E);
static_assert(RTM_ENTRY_NUMBER(PadWith255) == 0x0F);
static_assert(RTM_ENTRY_NUMBER(StartupCheckAlias) == 0x10);
static_assert(RTM_ENTRY_NUMBER(ReservedEntry17) == 0x11);
static_assert(RTM_ENTRY_NUMBER(PrepareChain) == 0x12);
static_assert(RTM_ENTRY_NUMBER(CursorOff) == 0x13);
static_assert(RTM_ENTRY_NUMBER(CursorOn) == 0x14);
static_assert(RTM_ENTRY_NUMBER(GetKey) == 0x15);
static_assert(RTM_ENTRY_NUMBER(StartupCheck) == 0x16);
static_assert(RTM_ENTRY_NUMBER(CanDefineZoom) == 0x17);
static_assert(RTM_ENTRY_NUMBER(CanDefineZoomAlias) == 0x18);
static_assert(RTM_ENTRY_NUMBER(GetUserName) == 0x19);
static_assert(RTM_ENTRY_NUMBER(GetUserNameAlias) == 0x1A);
static_assert(RTM_ENTRY_NUMBER(InitEnvironment) == 0x1B);
static_assert(RTM_ENTRY_NUMBER(FormatLongDate) == 0x1C);
static_assert(RTM_ENTRY_NUMBER(MonthName) == 0x1D);
static_assert(RTM_ENTRY_NUMBER(ReservedEntry30) == 0x1E);
static_assert(RTM_ENTRY_NUMBER(PrintMarkedText) == 0x1F);
static_assert(RTM_ENTRY_NUMBER(FlushKeys) == 0x20);
static_assert(RTM_ENTRY_NUMBER(SetHotKey) == 0x21);
static_assert(RTM_ENTRY_NUMBER(ReservedEntry34) == 0x22);
static_assert(RTM_ENTRY_NUMBER(StartZoomDefiner) == 0x23);
static_assert(RTM_ENTRY_NUMBER(PushKeys) == 0x24);
static_assert(RTM_ENTRY_NUMBER(ClockOn) == 0x25);
static_assert(RTM_ENTRY_NUMBER(ClockOff) == 0x26);
static_assert(RTM_ENTRY_NUMBER(DelayTenths) == 0x27);
static_assert(RTM_ENTRY_NUMBER(MacroStop) == 0x28);
static_assert(RTM_ENTRY_NUMBER(ShowMacroStatus) == 0x29);
static_assert(RTM_ENTRY_NUMBER(MacroPlayKeys) == 0x2A);
static_assert(RTM_ENTRY_NUMBER(MacroSave) == 0x2B);
static_assert(RTM_ENTRY_NUMBER(MacroRecordStart) == 0x2C);
static_assert(RTM_ENTRY_NUMBER(MacroSetPauseAllowed) == 0x2D);
static_assert(RTM_ENTRY_NUMBER(MacroSetDelay) == 0x2E);
static_assert(RTM_ENTRY_NUMBER(MacroSetSpeedKeys) == 0x2F);
static_assert(RTM_ENTRY_NUMBER(MacroSetPauseKeys) == 0x30);
static_assert(RTM_ENTRY_NUMBER(MacroSetStatusLayout) == 0x31);
static_assert(RTM_ENTRY_NUMBER(MacroSetStatusPos) == 0x32);
static_assert(RTM_ENTRY_NUMBER(MacroSetPlayMessage) == 0x33);
static_assert(RTM_ENTRY_NUMBER(MacroSetRecordMessage) == 0x34);
static_assert(RTM_ENTRY_NUMBER(GetSetMacroState) == 0x35);
static_assert(RTM_ENTRY_NUMBER(MacroPause) == 0x36);
static_assert(RTM_ENTRY_NUMBER(ErrorScreen) == 0x37);
static_assert(RTM_ENTRY_NUMBER(ShowStatusLine) == 0x38);
static_assert(RTM_ENTRY_NUMBER(RecordErrorScreen) == 0x39);
static_assert(RTM_ENTRY_NUMBER(DrawScreenHeader) == 0x3A);
static_assert(RTM_ENTRY_NUMBER(ResetFileHandle) == 0x3B);
static_assert(RTM_ENTRY_NUMBER(GetFieldKey) == 0x3C);
static_assert(RTM_ENTRY_NUMBER(WarningBeep) == 0x3D);
static_assert(RTM_ENTRY_NUMBER(DrawBox) == 0x3E);
static_assert(RTM_ENTRY_NUMBER(ShowLabelValue) == 0x3F);
static_assert(RTM_ENTRY_NUMBER(ZeroFillDigits) == 0x40);
static_assert(RTM_ENTRY_NUMBER(FieldEntry) == 0x41);
static_assert(RTM_ENTRY_NUMBER(ReadStatusMessage) == 0x42);
static_assert(RTM_ENTRY_NUMBER(GetSystemDirectory) == 0x43);
static_assert(RTM_ENTRY_NUMBER(ColourNormal) == 0x44);
static_assert(RTM_ENTRY_NUMBER(ColourReverse) == 0x45);
static_assert(RTM_ENTRY_NUMBER(ColourFlashInverse) == 0x46);
static_assert(RTM_ENTRY_NUMBER(ColourHelpReverse) == 0x47);
static_assert(RTM_ENTRY_NUMBER(ColourHelp) == 0x48);
static_assert(RTM_ENTRY_NUMBER(ColourHigh) == 0x49);
static_assert(RTM_ENTRY_NUMBER(ColourHighReverse) == 0x4A);
static_assert(RTM_ENTRY_NUMBER(ColourFlash) == 0x4B);
static_assert(RTM_ENTRY_NUMBER(ColourZoomReverse) == 0x4C);
static_assert(RTM_ENTRY_NUMBER(ColourZoom) == 0x4D);
static_assert(RTM_ENTRY_NUMBER(SetShadowAttribute) == 0x4E);
static_assert(RTM_ENTRY_NUMBER(ColourUnderline) == 0x4F);
static_assert(RTM_ENTRY_NUMBER(PaintAttribute) == 0x50);
static_assert(RTM_ENTRY_NUMBER(SaveAttribute) == 0x51);
static_assert(RTM_ENTRY_NUMBER(RestoreAttribute) == 0x52);
static_assert(RTM_ENTRY_NUMBER(ClearTextScreen) == 0x53);
static_assert(RTM_ENTRY_NUMBER(SetColour) == 0x54);
static_assert(RTM_ENTRY_NUMBER(CopyFile) == 0x55);
static_assert(RTM_ENTRY_NUMBER(SavePosition) == 0x56);
static_assert(RTM_ENTRY_NUMBER(RestorePosition) == 0x57);
static_assert(RTM_ENTRY_NUMBER(FindFirst) == 0x58);
static_assert(RTM_ENTRY_NUMBER(FindNext) == 0x59);
static_assert(RTM_ENTRY_NUMBER(GetCurrentDrive) == 0x5A);
static_assert(RTM_ENTRY_NUMBER(GetDosVersion) == 0x5B);
static_assert(RTM_ENTRY_NUMBER(RunPostCommandHook) == 0x5C);
static_assert(RTM_ENTRY_NUMBER(NotifyLauncher) == 0x5D);
static_assert(RTM_ENTRY_NUMBER(RunLauncherCommand) == 0x5E);
static_assert(RTM_ENTRY_NUMBER(SetHelpContext) == 0x5F);
static_assert(RTM_ENTRY_NUMBER(SaveScreen) == 0x60);
static_assert(RTM_ENTRY_NUMBER(RestoreScreen) == 0x61);
static_assert(RTM_ENTRY_NUMBER(SetPosition) == 0x62);
static_assert(RTM_ENTRY_NUMBER(PrintText) == 0x63);
static_assert(RTM_ENTRY_NUMBER(LauncherService21A) == 0x64);
static_assert(RTM_ENTRY_NUMBER(LauncherService218) == 0x65);
static_assert(RTM_ENTRY_NUMBER(Tone) == 0x66);
static_assert(RTM_ENTRY_NUMBER(InvokeRecordManager) == 0x67);
static_assert(RTM_ENTRY_NUMBER(PutCells) == 0x68);
static_assert(RTM_ENTRY_NUMBER(GetAttribute) == 0x69);
static_assert(RTM_ENTRY_NUMBER(SetAttribute) == 0x6A);
static_assert(RTM_ENTRY_NUMBER(BuildMarkedCells) == 0x6B);
static_assert(RTM_ENTRY_NUMBER(GetEnvironmentPointer) == 0x6C);
static_assert(RTM_ENTRY_NUMBER(EnvPeekByte) == 0x6D);
static_assert(RTM_ENTRY_NUMBER(EnvPokeByte) == 0x6E);
static_assert(RTM_ENTRY_NUMBER(EnvPeekWord) == 0x6F);
static_assert(RTM_ENTRY_NUMBER(EnvPokeWord) == 0x70);
static_assert(RTM_ENTRY_NUMBER(EnvPeekFixed) == 0x71);
static_assert(RTM_ENTRY_NUMBER(EnvPeekText) == 0x72);
static_assert(RTM_ENTRY_NUMBER(EnvPokeText) == 0x73);
static_assert(RTM_ENTRY_NUMBER(EnvPeekInto) == 0x74);

namespace {

// The reals of the table are rows, columns, lengths, modes and numbers that the
// routines round to 16-bit integers. Any other value (NaN, an infinity, 1e300)
// would have them loop for ever or ask for gigabytes: a routine gets its real
// within -32768..32767, NaN as 0.
rtm::Real InRoutineRange(rtm::Real value) {
  if (std::isnan(value)) return 0;
  return std::clamp(value, -32768.0, 32767.0);
}

// A real that a routine takes is brought into range in the caller's variable
// itself, so that the routine reads and writes the one variable, as by
// reference. The reals of StartupCheck are only written, never read: it needs
// no bounds.
template <typename T>
T& Pass(T& argument) {
  return argument;
}
rtm::Real& Pass(rtm::Real& argument) {
  argument = InRoutineRange(argument);
  return argument;
}

// The table's entry of a routine that takes reals.
template <auto Routine>
struct WithReals;
template <typename... Args, void (*Routine)(Args...)>
struct WithReals<Routine> {
  static void Call(Args... args) { Routine(Pass(args)...); }
};

}  // namespace

extern "C" {
__attribute__((visibility("default"))) extern const rtm::RtmExportTable KstRtmExportTable;

// In entry order, one line per entry.
const rtm::RtmExportTable KstRtmExportTable = {
    .ErrorBeep = rtm::ErrorBeep,                                   // 0x00
    .StripNul = rtm::StripNul,                                     // 0x01
    .CentreText = rtm::CentreText,                                 // 0x02
    .FileExists = rtm::FileExists,                                 // 0x03
    .ReadKeyNoWait = rtm::ReadKeyNoWait,                           // 0x04
    .TrimRight = rtm::TrimRight,                                   // 0x05
    .GetCompany = rtm::GetCompany,                                 // 0x06
    .GetDataDrive = rtm::GetDataDrive,                             // 0x07
    .RunHotKeyCommand = rtm::RunHotKeyCommand,                     // 0x08
    .StartupCheckSimple = rtm::StartupCheckSimple,                 // 0x09
    .ShowClock = rtm::ShowClock,                                   // 0x0A
    .ShowStatusCentred = rtm::ShowStatusCentred,                   // 0x0B
    .PrintAt = rtm::PrintAt,                                       // 0x0C
    .ShowStatusWait = rtm::ShowStatusWait,                         // 0x0D
    .PadRight = rtm::PadRight,                                     // 0x0E
    .PadWith255 = rtm::PadWith255,                                 // 0x0F
    .StartupCheckAlias = rtm::StartupCheckAlias,                   // 0x10
    .ReservedEntry17 = rtm::ReservedEntry17,                       // 0x11
    .PrepareChain = rtm::PrepareChain,                             // 0x12
    .CursorOff = rtm::CursorOff,                                   // 0x13
    .CursorOn = rtm::CursorOn,                                     // 0x14
    .GetKey = rtm::GetKey,                                         // 0x15
    .StartupCheck = rtm::StartupCheck,                             // 0x16
    .CanDefineZoom = rtm::CanDefineZoom,                           // 0x17
    .CanDefineZoomAlias = rtm::CanDefineZoomAlias,                 // 0x18
    .GetUserName = rtm::GetUserName,                               // 0x19
    .GetUserNameAlias = rtm::GetUserNameAlias,                     // 0x1A
    .InitEnvironment = rtm::InitEnvironment,                       // 0x1B
    .FormatLongDate = rtm::FormatLongDate,                         // 0x1C
    .MonthName = rtm::MonthName,                                   // 0x1D
    .ReservedEntry30 = rtm::ReservedEntry30,                       // 0x1E
    .PrintMarkedText = rtm::PrintMarkedText,                       // 0x1F
    .FlushKeys = rtm::FlushKeys,                                   // 0x20
    .SetHotKey = rtm::SetHotKey,                                   // 0x21
    .ReservedEntry34 = rtm::ReservedEntry34,                       // 0x22
    .StartZoomDefiner = rtm::StartZoomDefiner,                     // 0x23
    .PushKeys = rtm::PushKeys,                                     // 0x24
    .ClockOn = rtm::ClockOn,                                       // 0x25
    .ClockOff = rtm::ClockOff,                                     // 0x26
    .DelayTenths = rtm::DelayTenths,                               // 0x27
    .MacroStop = rtm::MacroStop,                                   // 0x28
    .ShowMacroStatus = rtm::ShowMacroStatus,                       // 0x29
    .MacroPlayKeys = rtm::MacroPlayKeys,                           // 0x2A
    .MacroSave = rtm::MacroSave,                                   // 0x2B
    .MacroRecordStart = rtm::MacroRecordStart,                     // 0x2C
    .MacroSetPauseAllowed = rtm::MacroSetPauseAllowed,             // 0x2D
    .MacroSetDelay = rtm::MacroSetDelay,                           // 0x2E
    .MacroSetSpeedKeys = rtm::MacroSetSpeedKeys,                   // 0x2F
    .MacroSetPauseKeys = rtm::MacroSetPauseKeys,                   // 0x30
    .MacroSetStatusLayout = rtm::MacroSetStatusLayout,             // 0x31
    .MacroSetStatusPos = rtm::MacroSetStatusPos,                   // 0x32
    .MacroSetPlayMessage = rtm::MacroSetPlayMessage,               // 0x33
    .MacroSetRecordMessage = rtm::MacroSetRecordMessage,           // 0x34
    .GetSetMacroState = rtm::GetSetMacroState,                     // 0x35
    .MacroPause = rtm::MacroPause,                                 // 0x36
    .ErrorScreen = WithReals<rtm::ErrorScreen>::Call,              // 0x37
    .ShowStatusLine = WithReals<rtm::ShowStatusLine>::Call,        // 0x38
    .RecordErrorScreen = WithReals<rtm::RecordErrorScreen>::Call,  // 0x39
    .DrawScreenHeader = rtm::DrawScreenHeader,                     // 0x3A
    .ResetFileHandle = rtm::ResetFileHandle,                       // 0x3B
    .GetFieldKey = WithReals<rtm::GetFieldKey>::Call,              // 0x3C
    .WarningBeep = rtm::WarningBeep,                               // 0x3D
    .DrawBox = WithReals<rtm::DrawBox>::Call,                      // 0x3E
    .ShowLabelValue = rtm::ShowLabelValue,                         // 0x3F
    .ZeroFillDigits = rtm::ZeroFillDigits,                         // 0x40
    .FieldEntry = WithReals<rtm::FieldEntry>::Call,                // 0x41
    .ReadStatusMessage = rtm::ReadStatusMessage,                   // 0x42
    .GetSystemDirectory = rtm::GetSystemDirectory,                 // 0x43
    .ColourNormal = rtm::ColourNormal,                             // 0x44
    .ColourReverse = rtm::ColourReverse,                           // 0x45
    .ColourFlashInverse = rtm::ColourFlashInverse,                 // 0x46
    .ColourHelpReverse = rtm::ColourHelpReverse,                   // 0x47
    .ColourHelp = rtm::ColourHelp,                                 // 0x48
    .ColourHigh = rtm::ColourHigh,                                 // 0x49
    .ColourHighReverse = rtm::ColourHighReverse,                   // 0x4A
    .ColourFlash = rtm::ColourFlash,                               // 0x4B
    .ColourZoomReverse = rtm::ColourZoomReverse,                   // 0x4C
    .ColourZoom = rtm::ColourZoom,                                 // 0x4D
    .SetShadowAttribute = rtm::SetShadowAttribute,                 // 0x4E
    .ColourUnderline = rtm::ColourUnderline,                       // 0x4F
    .PaintAttribute = rtm::PaintAttribute,                         // 0x50
    .SaveAttribute = rtm::SaveAttribute,                           // 0x51
    .RestoreAttribute = rtm::RestoreAttribute,                     // 0x52
    .ClearTextScreen = rtm::ClearTextScreen,                       // 0x53
    .SetColour = rtm::SetColour,                                   // 0x54
    .CopyFile = rtm::CopyFile,                                     // 0x55
    .SavePosition = rtm::SavePosition,                             // 0x56
    .RestorePosition = rtm::RestorePosition,                       // 0x57
    .FindFirst = rtm::FindFirst,                                   // 0x58
    .FindNext = rtm::FindNext,                                     // 0x59
    .GetCurrentDrive = rtm::GetCurrentDrive,                       // 0x5A
    .GetDosVersion = rtm::GetDosVersion,                           // 0x5B
    .RunPostCommandHook = rtm::RunPostCommandHook,                 // 0x5C
    .NotifyLauncher = rtm::NotifyLauncher,                         // 0x5D
    .RunLauncherCommand = rtm::RunLauncherCommand,                 // 0x5E
    .SetHelpContext = rtm::SetHelpContext,                         // 0x5F
    .SaveScreen = rtm::SaveScreen,                                 // 0x60
    .RestoreScreen = rtm::RestoreScreen,                           // 0x61
    .SetPosition = rtm::SetPosition,                               // 0x62
    .PrintText = rtm::PrintText,                                   // 0x63
    .LauncherService21A = rtm::LauncherService21A,                 // 0x64
    .LauncherService218 = rtm::LauncherService218,                 // 0x65
    .Tone = rtm::Tone,                                             // 0x66
    .InvokeRecordManager = rtm::InvokeRecordManager,               // 0x67
    .PutCells = rtm::PutCells,                                     // 0x68
    .GetAttribute = rtm::GetAttribute,                             // 0x69
    .SetAttribute = rtm::SetAttribute,                             // 0x6A
    .BuildMarkedCells = rtm::BuildMarkedCells,                     // 0x6B
    .GetEnvironmentPointer = rtm::GetEnvironmentPointer,           // 0x6C
    .EnvPeekByte = rtm::EnvPeekByte,                               // 0x6D
    .EnvPokeByte = rtm::EnvPokeByte,                               // 0x6E
    .EnvPeekWord = rtm::EnvPeekWord,                               // 0x6F
    .EnvPokeWord = rtm::EnvPokeWord,                               // 0x70
    .EnvPeekFixed = rtm::EnvPeekFixed,                             // 0x71
    .EnvPeekText = rtm::EnvPeekText,                               // 0x72
    .EnvPokeText = rtm::EnvPokeText,                               // 0x73
    .EnvPeekInto = rtm::EnvPeekInto,                               // 0x74
};
}
