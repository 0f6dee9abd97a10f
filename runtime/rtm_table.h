// The run-time routine table: the 117 numbered entries through which every
// program reaches the routines of the shared run-time module KSTRTM. The entry
// numbers bind the programs to the module and never change; every argument is a
// variable of the caller, passed by reference, in the order of the member's
// declaration. "Real" arguments are doubles, integers 16-bit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace rtm {

using Text = std::string;
using Int = int16_t;
using Real = double;
// The 18 exit keys of FieldEntry; element 0 is entry 1.
using ExitKeyTable = std::array<Text, 18>;

struct RtmExportTable {
  void (*ErrorBeep)();                                       // 0x00
  void (*StripNul)(Text& text);                              // 0x01
  void (*CentreText)(Text& text, Text& result, Int& width);  // 0x02
  void (*FileExists)(Text& pattern, Int& result);            // 0x03
  void (*ReadKeyNoWait)(Text& key);                          // 0x04
  void (*TrimRight)(Text& text);                             // 0x05
  void (*GetCompany)(Text& code, Text& name);                // 0x06
  void (*GetDataDrive)(Text& code, Text& drive);             // 0x07
  void (*RunHotKeyCommand)(Int& offset);                     // 0x08
  void (*StartupCheckSimple)(Int& value);                    // 0x09
  void (*ShowClock)(Int& row, Int& column);                  // 0x0A
  void (*ShowStatusCentred)(Text& message);                  // 0x0B
  void (*PrintAt)(Int& row, Int& column, Text& text);        // 0x0C
  void (*ShowStatusWait)(Text& message);                     // 0x0D
  Text (*PadRight)(Text& text, Int& n);                      // 0x0E
  Text (*PadWith255)(Text& text, Int& n);                    // 0x0F
  void (*StartupCheckAlias)(Real& offset, Real& segment);    // 0x10
  void (*ReservedEntry17)();                                 // 0x11
  void (*PrepareChain)();                                    // 0x12
  void (*CursorOff)();                                       // 0x13
  void (*CursorOn)(Int& row, Int& column);                   // 0x14
  void (*GetKey)(Text& key);                                 // 0x15
  void (*StartupCheck)(Real& offset, Real& segment);         // 0x16
  void (*CanDefineZoom)(Int& answer);                        // 0x17
  void (*CanDefineZoomAlias)(Int& answer);                   // 0x18
  void (*GetUserName)(Text& name);                           // 0x19
  void (*GetUserNameAlias)(Text& name);                      // 0x1A
  void (*InitEnvironment)(Int& a, Int& b);                   // 0x1B
  void (*FormatLongDate)(Text& date, Text& result);          // 0x1C
  void (*MonthName)(Int& month, Text& result);               // 0x1D
  void (*ReservedEntry30)(Int& any);                         // 0x1E
  void (*PrintMarkedText)(Int& row, Int& column, Int& width, Int& attribute1, Int& attribute2,
                          Text& text);                       // 0x1F
  void (*FlushKeys)();                                       // 0x20
  void (*SetHotKey)(Int& number, Text& key, Text& command);  // 0x21
  void (*ReservedEntry34)();                                 // 0x22
  void (*StartZoomDefiner)(Text& commandLine);               // 0x23
  void (*PushKeys)(Text& keys, Int& value);                  // 0x24
  void (*ClockOn)(Int& row, Int& column);                    // 0x25
  void (*ClockOff)();                                        // 0x26
  void (*DelayTenths)(Int& n);                               // 0x27
  void (*MacroStop)();                                       // 0x28
  void (*ShowMacroStatus)(Text& text);                       // 0x29
  void (*MacroPlayKeys)(Text& keys);                         // 0x2A
  void (*MacroSave)();                                       // 0x2B
  void (*MacroRecordStart)(Text& fileName, Int& kind);       // 0x2C
  void (*MacroSetPauseAllowed)(Int& flag);                   // 0x2D
  void (*MacroSetDelay)(Int& tenths);                        // 0x2E
  void (*MacroSetSpeedKeys)(Text& slower, Text& faster);     // 0x2F
  void (*MacroSetPauseKeys)(Text& message, Text& keys);      // 0x30
  void (*MacroSetStatusLayout)(Int& row, Int& column, Int& width, Int& attribute1,
                               Int& attribute2);                      // 0x31
  void (*MacroSetStatusPos)(Int& row, Int& column);                   // 0x32
  void (*MacroSetPlayMessage)(Text& message, Text& playStopKey);      // 0x33
  void (*MacroSetRecordMessage)(Text& message, Text& recordStopKey);  // 0x34
  Int (*GetSetMacroState)(Int& state);                                // 0x35
  void (*MacroPause)();                                               // 0x36
  void (*ErrorScreen)(Real& error, Real& line, Text& fileName, Text& title, Text& key1, Text& key2,
                      Text& keyOut);                  // 0x37
  void (*ShowStatusLine)(Real& mode, Text& message);  // 0x38
  void (*RecordErrorScreen)(Real& fileNumber, Int& opcode, Int& keyNumber, Text& key,
                            Text& fileName, Text& title, Text& message, Int& status,
                            Text& exitKey);        // 0x39
  void (*DrawScreenHeader)(Text& title);           // 0x3A
  void (*ResetFileHandle)(Int& slot, Int& state);  // 0x3B
  void (*GetFieldKey)(Real& numeric, Real& extraScan, Real& context, Real& altFlag,
                      Text& key);                                       // 0x3C
  void (*WarningBeep)();                                                // 0x3D
  void (*DrawBox)(Real& row, Real& column, Real& width, Real& height);  // 0x3E
  void (*ShowLabelValue)(Int& row, Text& label, Text& value);           // 0x3F
  void (*ZeroFillDigits)(Text& text);                                   // 0x40
  void (*FieldEntry)(Real& row, Real& column, Text& prompt, Real& length, Real& blink, Real& centre,
                     Real& reverse, Real& header, Text& defaultText, Text& title, Real& context,
                     ExitKeyTable& exitKeys, Text& acceptKey, Text& restoreKey, Text& result,
                     Text& key);                                                  // 0x41
  Text (*ReadStatusMessage)(Int& status);                                         // 0x42
  void (*GetSystemDirectory)(Text& text);                                         // 0x43
  void (*ColourNormal)();                                                         // 0x44
  void (*ColourReverse)();                                                        // 0x45
  void (*ColourFlashInverse)();                                                   // 0x46
  void (*ColourHelpReverse)();                                                    // 0x47
  void (*ColourHelp)();                                                           // 0x48
  void (*ColourHigh)();                                                           // 0x49
  void (*ColourHighReverse)();                                                    // 0x4A
  void (*ColourFlash)();                                                          // 0x4B
  void (*ColourZoomReverse)();                                                    // 0x4C
  void (*ColourZoom)();                                                           // 0x4D
  void (*SetShadowAttribute)();                                                   // 0x4E
  void (*ColourUnderline)();                                                      // 0x4F
  void (*PaintAttribute)(Int& count);                                             // 0x50
  void (*SaveAttribute)();                                                        // 0x51
  void (*RestoreAttribute)();                                                     // 0x52
  void (*ClearTextScreen)();                                                      // 0x53
  void (*SetColour)(Int& foreground, Int& background);                            // 0x54
  void (*CopyFile)(Text& source, Text& destination, Int& status);                 // 0x55
  void (*SavePosition)();                                                         // 0x56
  void (*RestorePosition)();                                                      // 0x57
  void (*FindFirst)(Int& attribute, Text& findData, Text& pattern, Int& result);  // 0x58
  void (*FindNext)(Text& findData, Int& result);                                  // 0x59
  void (*GetCurrentDrive)(Text& text);                                            // 0x5A
  void (*GetDosVersion)(Int& major, Int& minor);                                  // 0x5B
  void (*RunPostCommandHook)();                                                   // 0x5C
  void (*NotifyLauncher)(Int& code);                                              // 0x5D
  void (*RunLauncherCommand)(Text& commandLine);                                  // 0x5E
  void (*SetHelpContext)(Int& context);                                           // 0x5F
  void (*SaveScreen)(Text& image);                                                // 0x60
  void (*RestoreScreen)(Text& image);                                             // 0x61
  void (*SetPosition)(Int& row, Int& column);                                     // 0x62
  void (*PrintText)(Text& text, Int& flag);                                       // 0x63
  void (*LauncherService21A)();                                                   // 0x64
  void (*LauncherService218)();                                                   // 0x65
  void (*Tone)(Int& frequency, Int& duration);                                    // 0x66
  void (*InvokeRecordManager)(Int& opcode, Int& status, Text& key, Int& keyNumber, Text& data,
                              Int& fileNumber, Int& fileState);                         // 0x67
  void (*PutCells)(Text& cells);                                                        // 0x68
  void (*GetAttribute)(Int& value);                                                     // 0x69
  void (*SetAttribute)(Int& value);                                                     // 0x6A
  void (*BuildMarkedCells)(Text& text, Text& cells, Int& attribute1, Int& attribute2);  // 0x6B
  void (*GetEnvironmentPointer)(Int& offset, Int& segment);                             // 0x6C
  Int (*EnvPeekByte)(Int& offset);                                                      // 0x6D
  void (*EnvPokeByte)(Int& offset, Int& value);                                         // 0x6E
  Int (*EnvPeekWord)(Int& offset);                                                      // 0x6F
  void (*EnvPokeWord)(Int& offset, Int& value);                                         // 0x70
  Text (*EnvPeekFixed)(Int& offset, Int& n);                                            // 0x71
  Text (*EnvPeekText)(Int& offset, Int& n);                                             // 0x72
  void (*EnvPokeText)(Int& offset, Int& n, Text& text);                                 // 0x73
  void (*EnvPeekInto)(Int& offset, Text& text);                                         // 0x74
};

constexpr std::size_t kEntryCount = 117;
static_assert(sizeof(RtmExportTable) == kEntryCount * sizeof(void*));

// The entry number of a member, for checks of the fixed numbering.
#define RTM_ENTRY_NUMBER(member) (offsetof(::rtm::RtmExportTable, member) / sizeof(void*))

// The name under which the module exports its table.
constexpr const char* kTableSymbol = "KstRtmExportTable";
// The file name of the module in an installation's directories.
constexpr const char* kModuleFileName = "KSTRTM.RTM";

}  // namespace rtm
