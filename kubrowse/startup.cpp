/*
 * Takes the program from its arguments to the first laid-out page, and holds the ways in which the
 * process ends. Start fills the shared Viewer step by step: signals, settings, attributes, cursor,
 * command line, then page, file and window; later steps read what earlier ones stored. Flags in
 * the Viewer record whether signals and cursor were taken over, so PutBack can run at any stage
 * and undoes just what was done. FatalEnd, CannotOpen and NormalEnd go through PutBack before
 * DosExit.
 */
#include "kubrowse/startup.h"

#include <new>
#include <utility>

#include "platform/block.h"
#include "platform/dos.h"
#include "platform/session.h"
#include "platform/video.h"
#include "kubrowse/keys.h"

namespace kubrowse {
namespace os2 = plat::os2;
namespace {

constexpr const char* kUsage =
    "Usage : kubrowse path\\filename [/Tnum]\nWhere num is the number of spaces for tab "
    "expansion\n";
constexpr int kNameLength = 63;
constexpr uint16_t kCannotOpen = 0xFFF0;

namespace block = plat::block;

// Being empty, it makes a Ctrl-C that arrives while it is installed do nothing instead of ending
// the process.
void IgnoreCtrlC(uint16_t, uint16_t) {}

// Text at the cursor as the C library prints it: a line end is CR LF.
void Print(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  plat::term::Teletype(out);
}

// The block is read into a fresh copy, so the caller's defaults stay whole unless the colours turn
// out to be configured.
void ReadSettings(Settings& settings) {
  using plat::Byte;
  const block::Pointer at = block::Find();
  Settings read;
  const std::pair<uint8_t*, block::Field> fields[] = {
      {&read.normalForeground, block::kNormalForeground},
      {&read.normalBackground, block::kNormalBackground},
      {&read.border, block::kBorder},
      {&read.high, block::kHighForeground},
      {&read.flash, block::kFlashForeground},
      {&read.flashInverse, block::kFlashInverseForeground},
      {&read.underline, block::kUnderlineForeground},
      {&read.cursorStart, block::kCursorStart},
      {&read.cursorEnd, block::kCursorEnd}};
  for (const auto& [value, field] : fields) *value = Byte(block::Address(at, field.offset));
  // A block whose cursor lines are both 0 means the usual lines 6 and 7.
  if (read.cursorStart == 0 && read.cursorEnd == 0) {
    read.cursorStart = 6;
    read.cursorEnd = 7;
  }
  // Colours 0 on 0 mean not configured: the whole copy is dropped, cursor lines included. With 14
  // on 1 the nine bytes are taken as a group.
  if (read.normalForeground != 0 || read.normalBackground != 0) settings = read;
  const uint16_t macroArea = plat::PeekWord(block::Address(at, block::kMacroAreaOffset.offset));
  // Set after the assignment above, which would overwrite it; it holds whether or not the colours
  // were taken.
  settings.restricted = Byte(block::Address(at, macroArea + plat::macro_area::kState.offset)) ==
                        plat::macro_area::kPlaying;
}

// Signals released, the previous Ctrl-C handling back, the entry cursor shown.
void PutBack(Viewer& viewer) {
  if (viewer.signalsTaken) {
    // Released while IgnoreCtrlC is still installed, so that a Ctrl-C held back until now meets
    // the empty handler and not the previous one.
    os2::DosHoldSignal(0);
    os2::SignalHandler ignored = nullptr;
    uint16_t ignoredAction = 0;
    os2::DosSetSigHandler(viewer.previousHandler, ignored, ignoredAction, os2::kSigActionDefault,
                          os2::kSigCtrlC);
    viewer.signalsTaken = false;
  }
  if (viewer.cursorTaken) viewer.console.SetCursorShape(viewer.entryCursor);
}

void TakeKeyboardAndSignals(Viewer& viewer) {
  os2::KbdInfo info;
  os2::KbdGetStatus(info, 0);
  // Echo on and echo off are separate bits: one is cleared and the other set, and the remaining
  // bits keep their state.
  info.mask = static_cast<uint16_t>((info.mask & ~os2::kKbdEchoOn) | os2::kKbdEchoOff);
  os2::KbdSetStatus(info, 0);
  if (uint16_t rc =
          os2::DosSetSigHandler(IgnoreCtrlC, viewer.previousHandler, viewer.previousAction,
                                os2::kSigActionHandler, os2::kSigCtrlC);
      rc != 0)
    os2::DosExit(1, rc);
  // Set only once the handler is in, so PutBack never installs a previous handler that was not
  // saved.
  viewer.signalsTaken = true;
  os2::DosHoldSignal(1);
}

void TakeCursor(Viewer& viewer) {
  viewer.console.ReadCursor(viewer.entryCursor);
  // The lines put back at the end are those of the settings, not the ones just read; the viewing
  // cursor is the same shape, hidden.
  viewer.entryCursor.startLine = viewer.settings.cursorStart;
  viewer.entryCursor.endLine = viewer.settings.cursorEnd;
  viewer.viewingCursor = viewer.entryCursor;
  viewer.viewingCursor.hidden = true;
  viewer.cursorTaken = true;
  viewer.console.SetCursorShape(viewer.viewingCursor);
}

std::string AskForName(Viewer& viewer) {
  viewer.console.FillCells(' ', viewer.attributes.normal, 80, 24, 0);
  viewer.console.PutText("Enter file name : ", 24, 1);
  std::string name;
  // An abandoned entry ends the process here, so the caller only gets a completed one. The blanks
  // widen the message to 63 columns, to cover the prompt on the same row.
  if (LineEntry(viewer, 24, 18, name, kNameLength) == -1)
    FatalEnd(viewer, "No file entered" + std::string(48, ' '));
  return name;
}

// Unlike FatalEnd it leaves with kCannotOpen, which tells a calling program this failure from the
// others. It prints viewer.fileName, which must be set by then.
[[noreturn]] void CannotOpen(Viewer& viewer) {
  Beep(viewer);
  viewer.console.SetCursorPos(24, 0);
  Print("Cannot Open " + viewer.fileName + " \n");
  os2::KbdFlushBuffer(0);
  PutBack(viewer);
  os2::DosExit(1, kCannotOpen);
}

void OpenFile(Viewer& viewer, const std::string& hostName) {
  os2::HFILE handle = -1;
  uint16_t action = 0;
  if (os2::DosOpen(hostName, handle, action, os2::kOpenIfExists,
                   os2::kAccessReadOnly | os2::kShareDenyNone | os2::kNoInherit) != 0)
    CannotOpen(viewer);
  os2::FileStatus status;
  os2::DosQFileInfo(handle, os2::kFileInfoStandard, status);
  try {
    viewer.page = std::make_unique<Page>();
  } catch (const std::bad_alloc&) {
    FatalEnd(viewer, "Memory Allocation Error\n");
  }
  viewer.file = std::make_unique<ViewedFile>(handle);
  try {
    // The error callback holds viewer by reference, so the viewer must outlive the window.
    // FatalEnd does not return, so no code after a reported error runs.
    viewer.window = std::make_unique<FileWindow>(
        *viewer.file, static_cast<int64_t>(status.fileSize),
        [&viewer](const std::string& message) { FatalEnd(viewer, message); });
  } catch (const std::bad_alloc&) {
    viewer.page.reset();
    FatalEnd(viewer, "Memory Allocation Error\n");
  }
}

}  // namespace

Attributes AttributesOf(const Settings& s) {
  Attributes a;
  // Background comes first: foreground 14 on background 1 gives 0x1E. Swapped for reverse, 14
  // keeps only its low three bits as a background, giving 0x61.
  a.normal = MakeAttribute(s.normalBackground, s.normalForeground);
  a.reverse = MakeAttribute(s.normalForeground, s.normalBackground);
  a.flash = MakeAttribute(s.normalBackground, s.flash);
  a.flashInverse = MakeAttribute(s.normalForeground, s.flashInverse);
  a.high = MakeAttribute(s.normalBackground, s.high);
  return a;
}

bool ViewedFile::Read(uint8_t* into, int count, int& bytesRead) {
  uint16_t got = 0;
  // The count passes through 16 bits, so a caller must ask for at most 65535 bytes. A short read
  // is still a success; bytesRead tells how much came.
  uint16_t rc = os2::DosRead(handle_, into, static_cast<uint16_t>(count), got);
  bytesRead = got;
  return rc == 0;
}

bool ViewedFile::Seek(int64_t offset) {
  uint64_t at = 0;
  return os2::DosChgFilePtr(handle_, offset, os2::kFileBegin, at) == 0;
}

Settings SettingsFor(uint8_t machineMode) {
  Settings settings;
  // The block is looked for in real mode only, and read only when present.
  if (machineMode == os2::kModeReal && block::Present()) ReadSettings(settings);
  return settings;
}

// The search starts behind the leading slash. A lone "/" therefore counts as a switch, and an
// empty argument does not.
bool IsSwitch(const std::string& argument) {
  return !argument.empty() && argument[0] == '/' &&
         argument.find_first_of("/.", 1) == std::string::npos;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  if (arguments.empty()) {
    line.usage = true;
  } else if (arguments.size() == 1) {
    (IsSwitch(arguments[0]) ? line.option : line.name) = arguments[0];
  } else if (IsSwitch(arguments[0])) {
    // After a leading switch the second argument is the name, even if it looks like a switch
    // itself.
    line.option = arguments[0];
    line.name = arguments[1];
  } else {
    line.name = arguments[0];
    // A second argument that is no switch is dropped, as is everything from the third on.
    if (IsSwitch(arguments[1])) line.option = arguments[1];
  }
  return line;
}

// The T must be upper case. Digits are read up to the first other character: "/T4x" gives 4, while
// "/T-3" has none and falls back to 8.
int TabWidthOf(const std::string& option) {
  if (option.size() < 2 || option[1] != 'T') return 8;
  int width = 0;
  // Capping at every digit also keeps a long number from overflowing: "/T99999" goes 9, 99, 256,
  // 256, 256.
  for (std::size_t i = 2; i < option.size() && option[i] >= '0' && option[i] <= '9'; ++i)
    width = std::min(kPageColumns, width * 10 + (option[i] - '0'));  // wider fills the row alike
  return width < 1 ? 8 : width;
}

bool Start(Viewer& viewer, const std::vector<std::string>& arguments) {
  uint8_t mode = os2::kModeReal;
  os2::DosGetMachineMode(mode);
  // Checked before signals and cursor are taken, so PutBack finds nothing to undo.
  if (mode == os2::kModeProtected)
    FatalEnd(viewer, "This program must be run in the REAL mode or in DOS \n");
  TakeKeyboardAndSignals(viewer);
  HelpText();

  viewer.settings = SettingsFor(mode);
  viewer.attributes = AttributesOf(viewer.settings);
  viewer.console.SetUpVideo();
  TakeCursor(viewer);

  const CommandLine line = ParseCommandLine(arguments);
  if (line.usage) FatalEnd(viewer, kUsage);
  // A typed name is upper case already; a name from the command line is opened
  // as given, so that of two host files that differ only in case the one named
  // is shown (the DOS layer finds every other spelling alike).
  std::string hostName = line.name.empty() ? AskForName(viewer) : line.name;
  viewer.tabWidth = TabWidthOf(line.option);
  viewer.fileName = plat::dos::Upper(hostName);

  // Compared in upper case, so the spelling typed does not matter. Another file ends the process
  // without beep or message, before it is opened.
  if (viewer.settings.restricted && viewer.fileName.find("SCRN.TMP") == std::string::npos) {
    PutBack(viewer);
    os2::DosExit(1, 0);
  }

  OpenFile(viewer, hostName);
  // An empty file returns before the frame is drawn and the page laid out, with the window already
  // in place.
  if (!viewer.window->JumpToStart()) return false;
  DrawFrame(viewer.console, viewer.attributes, viewer.fileName);
  viewer.console.SetCursorPos(0, 0);
  LayoutPage(*viewer.page, *viewer.window, viewer.tabWidth);
  return true;
}

void FatalEnd(Viewer& viewer, const std::string& message) {
  Beep(viewer);
  viewer.console.SetCursorPos(24, 0);
  Print(message);
  // Keys typed ahead are dropped, so that they do not reach whatever reads the keyboard next.
  os2::KbdFlushBuffer(0);
  PutBack(viewer);
  os2::DosExit(1, 0);
}

void NormalEnd(Viewer& viewer) {
  viewer.console.FillCells(' ', viewer.attributes.normal, 80, 24, 0);
  viewer.console.PutTextAttr("WAIT", 24, 75, viewer.attributes.flashInverse);
  // The window goes while the viewer its callback refers to is still whole.
  viewer.window.reset();
  viewer.page.reset();
  PutBack(viewer);
  os2::DosExit(1, 0);
}

}  // namespace kubrowse
