// The module's routine table: entry n of every program is bound here to the
// routine of that number. The numbers are fixed for all programs of the system;
// the checks below keep every member at its number.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "runtime/binding.h"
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

// These checks tie the position of each member in RtmExportTable to its number, counted from 0. A
// program reaches a routine by number, so a shifted member would make it call a different routine
// with the wrong arguments. If a member were inserted between StripNul and CentreText, CentreText
// would move from 2 to 3, and its check and those of all later members would stop the build.
static_assert(RTM_ENTRY_NUMBER(ErrorBeep) == 0x00);
static_assert(RTM_ENTRY_NUMBER(StripNul) == 0x01);
static_assert(RTM_ENTRY_NUMBER(CentreText) == 0x02);
// The routine reports through its second argument, where 0 means that the file is there. Found in
// statustext.cpp relies on this; reading the result as a truth value would turn the answer round.
static_assert(RTM_ENTRY_NUMBER(FileExists) == 0x03);
static_assert(RTM_ENTRY_NUMBER(ReadKeyNoWait) == 0x04);
static_assert(RTM_ENTRY_NUMBER(TrimRight) == 0x05);
static_assert(RTM_ENTRY_NUMBER(GetCompany) == 0x06);
// Takes a text that selects the drive and hands the drive back in its second argument.
// ReadStatusMessage calls it with "LOW" and puts the system directory, without its first two
// characters, behind the answer.
static_assert(RTM_ENTRY_NUMBER(GetDataDrive) == 0x07);
static_assert(RTM_ENTRY_NUMBER(RunHotKeyCommand) == 0x08);
// One of three entries for the start-up check, beside 0x10 and 0x16. This one has a single integer
// argument, which is 0 after a check that passes; a check that fails ends the program with status
// 1 and never returns to the caller.
static_assert(RTM_ENTRY_NUMBER(StartupCheckSimple) == 0x09);
static_assert(RTM_ENTRY_NUMBER(ShowClock) == 0x0A);
static_assert(RTM_ENTRY_NUMBER(ShowStatusCentred) == 0x0B);
// PrintAt takes values, so the table holds the function that Bind makes for it and not its own
// address. Comparing the entry with &PrintAt would therefore not work; the table test compares it
// with the same Bind expression.
static_assert(RTM_ENTRY_NUMBER(PrintAt) == 0x0C);
static_assert(RTM_ENTRY_NUMBER(ShowStatusWait) == 0x0D);
static_assert(RTM_ENTRY_NUMBER(PadRight) == 0x0E);
static_assert(RTM_ENTRY_NUMBER(PadWith255) == 0x0F);
// An entry with a routine of its own, not a second pointer to StartupCheck: the table test expects
// the address of StartupCheckAlias here. Both share the state that makes the check run once, so a
// call through 0x10 after one through 0x16 leaves its arguments untouched.
static_assert(RTM_ENTRY_NUMBER(StartupCheckAlias) == 0x10);
// The number in the name is decimal and the one in the check hexadecimal: 0x11 is 17. In the same
// way ReservedEntry30 stands at 0x1E and ReservedEntry34 at 0x22. Such entries still need their
// place, because removing one would move every later routine down by one.
static_assert(RTM_ENTRY_NUMBER(ReservedEntry17) == 0x11);
static_assert(RTM_ENTRY_NUMBER(PrepareChain) == 0x12);
static_assert(RTM_ENTRY_NUMBER(CursorOff) == 0x13);
// Row and column are the arguments; the shape of the cursor comes from the settings that
// InitEnvironment loads. If both cursor lines are 0 there, the BIOS bytes get 6 and 7.
static_assert(RTM_ENTRY_NUMBER(CursorOn) == 0x14);
static_assert(RTM_ENTRY_NUMBER(GetKey) == 0x15);
// The arguments are reals, but they carry the offset and segment of the block out to the program.
// KST_BIND is enough for that; the ranged form is for routines that read reals.
static_assert(RTM_ENTRY_NUMBER(StartupCheck) == 0x16);
// Answers 0, as CanDefineZoomAlias does at the next number. A program that tests the answer
// depends on the argument being written, so neither may become an empty routine.
static_assert(RTM_ENTRY_NUMBER(CanDefineZoom) == 0x17);
static_assert(RTM_ENTRY_NUMBER(CanDefineZoomAlias) == 0x18);
static_assert(RTM_ENTRY_NUMBER(GetUserName) == 0x19);
static_assert(RTM_ENTRY_NUMBER(GetUserNameAlias) == 0x1A);
// The routine takes its two integers by value while the entry has another type, so Bind supplies a
// function that passes them on. A change to the parameters of the routine has to remain something
// Bind can fit to the type of the member.
static_assert(RTM_ENTRY_NUMBER(InitEnvironment) == 0x1B);
static_assert(RTM_ENTRY_NUMBER(FormatLongDate) == 0x1C);
static_assert(RTM_ENTRY_NUMBER(MonthName) == 0x1D);
// Unlike the other two reserved entries this one has a parameter, an integer taken by value. The
// signature belongs to the entry even though the value is not used.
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
// The initializer takes both the routine and the type from the member name, so exchanging two
// neighbours in the struct and in the table alike would still bind without complaint. Only the
// numbers here would show that programs now reach the other routine: 0x33 must remain the play
// message and 0x34 the record message.
static_assert(RTM_ENTRY_NUMBER(MacroSetPlayMessage) == 0x33);
static_assert(RTM_ENTRY_NUMBER(MacroSetRecordMessage) == 0x34);
static_assert(RTM_ENTRY_NUMBER(GetSetMacroState) == 0x35);
static_assert(RTM_ENTRY_NUMBER(MacroPause) == 0x36);
// From here to 0x41 the table mixes two kinds of binding. ErrorScreen, ShowStatusLine,
// RecordErrorScreen, GetFieldKey, DrawBox and FieldEntry read reals and are bound with
// KST_BIND_REALS, which brings the values within the range of the routine; the entries between
// them use KST_BIND. When a routine in this stretch gains or loses a real that it reads, its line
// in the table has to change with it.
static_assert(RTM_ENTRY_NUMBER(ErrorScreen) == 0x37);
static_assert(RTM_ENTRY_NUMBER(ShowStatusLine) == 0x38);
static_assert(RTM_ENTRY_NUMBER(RecordErrorScreen) == 0x39);
static_assert(RTM_ENTRY_NUMBER(DrawScreenHeader) == 0x3A);
// Does nothing to the slot, which it takes by value, and stores kResetFileState, 99, in its second
// argument. That constant is part of what programs see through this entry.
static_assert(RTM_ENTRY_NUMBER(ResetFileHandle) == 0x3B);
static_assert(RTM_ENTRY_NUMBER(GetFieldKey) == 0x3C);
static_assert(RTM_ENTRY_NUMBER(WarningBeep) == 0x3D);
static_assert(RTM_ENTRY_NUMBER(DrawBox) == 0x3E);
static_assert(RTM_ENTRY_NUMBER(ShowLabelValue) == 0x3F);
static_assert(RTM_ENTRY_NUMBER(ZeroFillDigits) == 0x40);
static_assert(RTM_ENTRY_NUMBER(FieldEntry) == 0x41);
// Returns its text as the result instead of filling an argument. Status n is looked up as record n
// of the message file, so status 4 is read from byte 768. Missing files, numbers below 1 and
// numbers past the end all come back as fixed texts, so a program gets something to show in each
// case and no file error to handle.
static_assert(RTM_ENTRY_NUMBER(ReadStatusMessage) == 0x42);
// Fills a text argument with the directory. ReadStatusMessage also calls the routine directly,
// without going through the table, and expects a drive prefix of two characters that it can cut
// off.
static_assert(RTM_ENTRY_NUMBER(GetSystemDirectory) == 0x43);
static_assert(RTM_ENTRY_NUMBER(ColourNormal) == 0x44);
static_assert(RTM_ENTRY_NUMBER(ColourReverse) == 0x45);
static_assert(RTM_ENTRY_NUMBER(ColourFlashInverse) == 0x46);
static_assert(RTM_ENTRY_NUMBER(ColourHelpReverse) == 0x47);
// The colour entries follow no regular pattern of plain and reverse. Normal and High come just
// before their reverse forms, while Help and Zoom come just after theirs. Adding 1 to a plain
// colour is thus no way to its reverse: 0x44 + 1 is ColourReverse, but 0x48 + 1 is ColourHigh.
static_assert(RTM_ENTRY_NUMBER(ColourHelp) == 0x48);
static_assert(RTM_ENTRY_NUMBER(ColourHigh) == 0x49);
static_assert(RTM_ENTRY_NUMBER(ColourHighReverse) == 0x4A);
static_assert(RTM_ENTRY_NUMBER(ColourFlash) == 0x4B);
static_assert(RTM_ENTRY_NUMBER(ColourZoomReverse) == 0x4C);
static_assert(RTM_ENTRY_NUMBER(ColourZoom) == 0x4D);
// Stands between ColourZoom and ColourUnderline, so the colour routines are not one unbroken run.
// Moving it out to group them would give ColourUnderline the number 0x4E and fail both checks.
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
// Lies apart from SavePosition and RestorePosition at 0x56 and 0x57. Related routines need not be
// neighbours; the number decides the place.
static_assert(RTM_ENTRY_NUMBER(SetPosition) == 0x62);
static_assert(RTM_ENTRY_NUMBER(PrintText) == 0x63);
// The suffix in the name is not a table number, and the two services do not stand in the order of
// their suffixes: 21A is at 0x64 and 218 at 0x65. Sorting them by name would exchange the two
// entries.
static_assert(RTM_ENTRY_NUMBER(LauncherService21A) == 0x64);
static_assert(RTM_ENTRY_NUMBER(LauncherService218) == 0x65);
static_assert(RTM_ENTRY_NUMBER(Tone) == 0x66);
static_assert(RTM_ENTRY_NUMBER(InvokeRecordManager) == 0x67);
static_assert(RTM_ENTRY_NUMBER(PutCells) == 0x68);
static_assert(RTM_ENTRY_NUMBER(GetAttribute) == 0x69);
static_assert(RTM_ENTRY_NUMBER(SetAttribute) == 0x6A);
static_assert(RTM_ENTRY_NUMBER(BuildMarkedCells) == 0x6B);
// Hands out the offset and segment of the block as integers, where StartupCheck hands them out as
// reals. The two entries are therefore not interchangeable for a program, although both give the
// address of the same block.
static_assert(RTM_ENTRY_NUMBER(GetEnvironmentPointer) == 0x6C);
static_assert(RTM_ENTRY_NUMBER(EnvPeekByte) == 0x6D);
static_assert(RTM_ENTRY_NUMBER(EnvPokeByte) == 0x6E);
static_assert(RTM_ENTRY_NUMBER(EnvPeekWord) == 0x6F);
static_assert(RTM_ENTRY_NUMBER(EnvPokeWord) == 0x70);
static_assert(RTM_ENTRY_NUMBER(EnvPeekFixed) == 0x71);
static_assert(RTM_ENTRY_NUMBER(EnvPeekText) == 0x72);
static_assert(RTM_ENTRY_NUMBER(EnvPokeText) == 0x73);
// The last number, 0x74 or 116, makes 117 entries counted from 0. A new routine goes after this
// one, so that no existing number moves, and needs a member, a check here and a line in the table.
// A member without a line would compile and hold a null pointer, since designated initializers may
// leave members out.
static_assert(RTM_ENTRY_NUMBER(EnvPeekInto) == 0x74);

// Entry `member` of the table, bound to the routine of that name.
#define KST_BIND(member) \
  ::rtm::binding::Bind<&::rtm::member, decltype(::rtm::RtmExportTable::member)>()
// The same for a routine that reads reals: they reach it within its range.
#define KST_BIND_REALS(member) \
  ::rtm::binding::BindInRange<&::rtm::member, decltype(::rtm::RtmExportTable::member)>()

extern "C" {
// A const object at namespace scope has internal linkage unless it is declared extern, even inside
// the extern "C" braces. This declaration gives the definition below external linkage, and the
// attribute keeps the name visible outside the module even when it is built with hidden symbols.
// The C linkage leaves the name unmangled, so that it can be looked up as KstRtmExportTable.
__attribute__((visibility("default"))) extern const rtm::RtmExportTable KstRtmExportTable;

// In entry order, one line per entry; constant, so that it is whole before any
// code of the module runs.
constinit const rtm::RtmExportTable KstRtmExportTable = {
    .ErrorBeep = KST_BIND(ErrorBeep),                          // 0x00
    .StripNul = KST_BIND(StripNul),                            // 0x01
    .CentreText = KST_BIND(CentreText),                        // 0x02
    .FileExists = KST_BIND(FileExists),                        // 0x03
    .ReadKeyNoWait = KST_BIND(ReadKeyNoWait),                  // 0x04
    .TrimRight = KST_BIND(TrimRight),                          // 0x05
    .GetCompany = KST_BIND(GetCompany),                        // 0x06
    .GetDataDrive = KST_BIND(GetDataDrive),                    // 0x07
    .RunHotKeyCommand = KST_BIND(RunHotKeyCommand),            // 0x08
    .StartupCheckSimple = KST_BIND(StartupCheckSimple),        // 0x09
    .ShowClock = KST_BIND(ShowClock),                          // 0x0A
    .ShowStatusCentred = KST_BIND(ShowStatusCentred),          // 0x0B
    .PrintAt = KST_BIND(PrintAt),                              // 0x0C
    .ShowStatusWait = KST_BIND(ShowStatusWait),                // 0x0D
    .PadRight = KST_BIND(PadRight),                            // 0x0E
    .PadWith255 = KST_BIND(PadWith255),                        // 0x0F
    .StartupCheckAlias = KST_BIND(StartupCheckAlias),          // 0x10
    .ReservedEntry17 = KST_BIND(ReservedEntry17),              // 0x11
    .PrepareChain = KST_BIND(PrepareChain),                    // 0x12
    .CursorOff = KST_BIND(CursorOff),                          // 0x13
    .CursorOn = KST_BIND(CursorOn),                            // 0x14
    .GetKey = KST_BIND(GetKey),                                // 0x15
    .StartupCheck = KST_BIND(StartupCheck),                    // 0x16
    .CanDefineZoom = KST_BIND(CanDefineZoom),                  // 0x17
    .CanDefineZoomAlias = KST_BIND(CanDefineZoomAlias),        // 0x18
    .GetUserName = KST_BIND(GetUserName),                      // 0x19
    .GetUserNameAlias = KST_BIND(GetUserNameAlias),            // 0x1A
    .InitEnvironment = KST_BIND(InitEnvironment),              // 0x1B
    .FormatLongDate = KST_BIND(FormatLongDate),                // 0x1C
    .MonthName = KST_BIND(MonthName),                          // 0x1D
    .ReservedEntry30 = KST_BIND(ReservedEntry30),              // 0x1E
    .PrintMarkedText = KST_BIND(PrintMarkedText),              // 0x1F
    .FlushKeys = KST_BIND(FlushKeys),                          // 0x20
    .SetHotKey = KST_BIND(SetHotKey),                          // 0x21
    .ReservedEntry34 = KST_BIND(ReservedEntry34),              // 0x22
    .StartZoomDefiner = KST_BIND(StartZoomDefiner),            // 0x23
    .PushKeys = KST_BIND(PushKeys),                            // 0x24
    .ClockOn = KST_BIND(ClockOn),                              // 0x25
    .ClockOff = KST_BIND(ClockOff),                            // 0x26
    .DelayTenths = KST_BIND(DelayTenths),                      // 0x27
    .MacroStop = KST_BIND(MacroStop),                          // 0x28
    .ShowMacroStatus = KST_BIND(ShowMacroStatus),              // 0x29
    .MacroPlayKeys = KST_BIND(MacroPlayKeys),                  // 0x2A
    .MacroSave = KST_BIND(MacroSave),                          // 0x2B
    .MacroRecordStart = KST_BIND(MacroRecordStart),            // 0x2C
    .MacroSetPauseAllowed = KST_BIND(MacroSetPauseAllowed),    // 0x2D
    .MacroSetDelay = KST_BIND(MacroSetDelay),                  // 0x2E
    .MacroSetSpeedKeys = KST_BIND(MacroSetSpeedKeys),          // 0x2F
    .MacroSetPauseKeys = KST_BIND(MacroSetPauseKeys),          // 0x30
    .MacroSetStatusLayout = KST_BIND(MacroSetStatusLayout),    // 0x31
    .MacroSetStatusPos = KST_BIND(MacroSetStatusPos),          // 0x32
    .MacroSetPlayMessage = KST_BIND(MacroSetPlayMessage),      // 0x33
    .MacroSetRecordMessage = KST_BIND(MacroSetRecordMessage),  // 0x34
    .GetSetMacroState = KST_BIND(GetSetMacroState),            // 0x35
    .MacroPause = KST_BIND(MacroPause),                        // 0x36
    .ErrorScreen = KST_BIND_REALS(ErrorScreen),                // 0x37
    .ShowStatusLine = KST_BIND_REALS(ShowStatusLine),          // 0x38
    .RecordErrorScreen = KST_BIND_REALS(RecordErrorScreen),    // 0x39
    .DrawScreenHeader = KST_BIND(DrawScreenHeader),            // 0x3A
    .ResetFileHandle = KST_BIND(ResetFileHandle),              // 0x3B
    .GetFieldKey = KST_BIND_REALS(GetFieldKey),                // 0x3C
    .WarningBeep = KST_BIND(WarningBeep),                      // 0x3D
    .DrawBox = KST_BIND_REALS(DrawBox),                        // 0x3E
    .ShowLabelValue = KST_BIND(ShowLabelValue),                // 0x3F
    .ZeroFillDigits = KST_BIND(ZeroFillDigits),                // 0x40
    .FieldEntry = KST_BIND_REALS(FieldEntry),                  // 0x41
    .ReadStatusMessage = KST_BIND(ReadStatusMessage),          // 0x42
    .GetSystemDirectory = KST_BIND(GetSystemDirectory),        // 0x43
    .ColourNormal = KST_BIND(ColourNormal),                    // 0x44
    .ColourReverse = KST_BIND(ColourReverse),                  // 0x45
    .ColourFlashInverse = KST_BIND(ColourFlashInverse),        // 0x46
    .ColourHelpReverse = KST_BIND(ColourHelpReverse),          // 0x47
    .ColourHelp = KST_BIND(ColourHelp),                        // 0x48
    .ColourHigh = KST_BIND(ColourHigh),                        // 0x49
    .ColourHighReverse = KST_BIND(ColourHighReverse),          // 0x4A
    .ColourFlash = KST_BIND(ColourFlash),                      // 0x4B
    .ColourZoomReverse = KST_BIND(ColourZoomReverse),          // 0x4C
    .ColourZoom = KST_BIND(ColourZoom),                        // 0x4D
    .SetShadowAttribute = KST_BIND(SetShadowAttribute),        // 0x4E
    .ColourUnderline = KST_BIND(ColourUnderline),              // 0x4F
    .PaintAttribute = KST_BIND(PaintAttribute),                // 0x50
    .SaveAttribute = KST_BIND(SaveAttribute),                  // 0x51
    .RestoreAttribute = KST_BIND(RestoreAttribute),            // 0x52
    .ClearTextScreen = KST_BIND(ClearTextScreen),              // 0x53
    .SetColour = KST_BIND(SetColour),                          // 0x54
    .CopyFile = KST_BIND(CopyFile),                            // 0x55
    .SavePosition = KST_BIND(SavePosition),                    // 0x56
    .RestorePosition = KST_BIND(RestorePosition),              // 0x57
    .FindFirst = KST_BIND(FindFirst),                          // 0x58
    .FindNext = KST_BIND(FindNext),                            // 0x59
    .GetCurrentDrive = KST_BIND(GetCurrentDrive),              // 0x5A
    .GetDosVersion = KST_BIND(GetDosVersion),                  // 0x5B
    .RunPostCommandHook = KST_BIND(RunPostCommandHook),        // 0x5C
    .NotifyLauncher = KST_BIND(NotifyLauncher),                // 0x5D
    .RunLauncherCommand = KST_BIND(RunLauncherCommand),        // 0x5E
    .SetHelpContext = KST_BIND(SetHelpContext),                // 0x5F
    .SaveScreen = KST_BIND(SaveScreen),                        // 0x60
    .RestoreScreen = KST_BIND(RestoreScreen),                  // 0x61
    .SetPosition = KST_BIND(SetPosition),                      // 0x62
    .PrintText = KST_BIND(PrintText),                          // 0x63
    .LauncherService21A = KST_BIND(LauncherService21A),        // 0x64
    .LauncherService218 = KST_BIND(LauncherService218),        // 0x65
    .Tone = KST_BIND(Tone),                                    // 0x66
    .InvokeRecordManager = KST_BIND(InvokeRecordManager),      // 0x67
    .PutCells = KST_BIND(PutCells),                            // 0x68
    .GetAttribute = KST_BIND(GetAttribute),                    // 0x69
    .SetAttribute = KST_BIND(SetAttribute),                    // 0x6A
    .BuildMarkedCells = KST_BIND(BuildMarkedCells),            // 0x6B
    .GetEnvironmentPointer = KST_BIND(GetEnvironmentPointer),  // 0x6C
    .EnvPeekByte = KST_BIND(EnvPeekByte),                      // 0x6D
    .EnvPokeByte = KST_BIND(EnvPokeByte),                      // 0x6E
    .EnvPeekWord = KST_BIND(EnvPeekWord),                      // 0x6F
    .EnvPokeWord = KST_BIND(EnvPokeWord),                      // 0x70
    .EnvPeekFixed = KST_BIND(EnvPeekFixed),                    // 0x71
    .EnvPeekText = KST_BIND(EnvPeekText),                      // 0x72
    .EnvPokeText = KST_BIND(EnvPokeText),                      // 0x73
    .EnvPeekInto = KST_BIND(EnvPeekInto),                      // 0x74
};
}

#undef KST_BIND
