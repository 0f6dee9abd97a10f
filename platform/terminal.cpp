#include "platform/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/render.h"
#include "platform/session.h"
#include "platform/termcaps.h"
#include "platform/video.h"

namespace plat::term {
namespace {

constexpr int kMinimumColumns = 80, kMinimumRows = 25;
constexpr auto kBellInterval = std::chrono::milliseconds(500);
// A program at work shows its screen at least ten times a second.
constexpr auto kWorkRefreshInterval = std::chrono::milliseconds(50);

// What the terminal shows and how to put it back, shared by the programs of a
// session (the session memory's terminal region).
struct TerminalRecord {
  Shown shown;
  uint8_t haveOriginal;  // the modes the terminal had before the session took it
  uint8_t original[sizeof(termios)];
  uint16_t rows, columns;
  Capabilities caps;  // the launcher's, or this program's own guess
  // The session holds the terminal in the suite's modes (raw, no autowrap)
  // from program to program: a key typed during a hand-over is neither echoed
  // nor lost. Given back only to a program outside the suite, a shell, or at
  // the session's end.
  uint8_t kept;
};
static_assert(sizeof(TerminalRecord) <= sizeof(PlatformArea::terminal));

TerminalRecord& Record() {
  return *reinterpret_cast<TerminalRecord*>(Area().terminal);
}

const Capabilities& Caps() {
  Capabilities& caps = Record().caps;
  if (!caps.known) caps = GuessCapabilities(std::getenv("TERM"));
  return caps;
}

// This process's hold on the terminal.
struct Hold {
  bool raw = false;         // taken over: raw mode, no autowrap
  bool session = false;     // holds the session's terminal: puts back the modes found at its start
  bool painted = false;     // has sent cells or colours
  bool ownsScreen = false;  // this process entered the alternate screen
  bool handlers = false;
  bool finished = false;  // the exit work is done
  bool tooSmall = false;
  bool noticeShown = false;  // the notice of a terminal made too small is on it
  bool shapes = false;       // DECSCUSR understood
  bool keptBeforeSuspend = false;
  termios original{};
  std::string teletype;  // what was written by teletype, for a program without a session
  std::chrono::steady_clock::time_point lastBell{}, lastRender{};
};
Hold hold;

// For the signal handlers: what puts the terminal back, ready made.
volatile sig_atomic_t rawForSignals = 0, screenForSignals = 0, modesForSignals = 0;
volatile sig_atomic_t resized = 0;
termios originalForSignals{};
char restoreBytes[64];
std::size_t restoreLength = 0;
struct sigaction previous[NSIG];

constexpr int kFatalSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                 SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, 100);
        continue;
      }
      return;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}
void Send(const std::string& bytes) {
  WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

void OnFatalSignal(int signo, siginfo_t* info, void* context) {
  const struct sigaction& old = previous[signo];
  // A signal the program was started to ignore ends nothing: the terminal stays
  // as it is (a fault still ends the program).
  bool ignored = !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN;
  bool fault = signo == SIGSEGV || signo == SIGBUS || signo == SIGFPE || signo == SIGABRT;
  if (ignored && !fault) return;
  if (rawForSignals || screenForSignals || modesForSignals)
    WriteAll(STDOUT_FILENO, restoreBytes, restoreLength);
  if (rawForSignals || modesForSignals) tcsetattr(STDIN_FILENO, TCSADRAIN, &originalForSignals);
  rawForSignals = 0;
  screenForSignals = 0;
  modesForSignals = 0;
  // The program's own handler (the launcher's, a sanitizer's) goes on.
  if (old.sa_flags & SA_SIGINFO) {
    old.sa_sigaction(signo, info, context);
    return;
  }
  if (old.sa_handler != SIG_DFL && !ignored) {
    old.sa_handler(signo);
    return;
  }
  signal(signo, SIG_DFL);
  raise(signo);
}

void OnResize(int) {
  resized = 1;
}

void InstallHandlers() {
  if (hold.handlers) return;
  hold.handlers = true;
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  for (int signo : kFatalSignals) sigaction(signo, &action, &previous[signo]);
  struct sigaction winch {};
  winch.sa_handler = OnResize;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, nullptr);
}

bool TerminalSize(int& rows, int& columns) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

// What puts the terminal's own state back: colours, cursor, autowrap, the
// scrolling region (a program may have ended in the middle of a scroll).
constexpr char kResetBytes[] = "\x1b[0m\x1b[?25h\x1b[?7h";
constexpr char kResetRegion[] = "\x1b[r";

void PrepareRestoreBytes() {
  std::string bytes = kResetBytes;
  if (hold.shapes) bytes += "\x1b[0 q";
  if (hold.ownsScreen) bytes += std::string(kResetRegion) + Caps().leaveScreen;
  rawForSignals = 0;
  screenForSignals = 0;
  modesForSignals = 0;
  restoreLength = std::min(bytes.size(), sizeof restoreBytes);
  std::memcpy(restoreBytes, bytes.data(), restoreLength);
  rawForSignals = hold.raw;
  screenForSignals = hold.ownsScreen;
  modesForSignals = hold.session;
}

// The terminal as it was: modes back; the alternate screen left only at the end.
// The session's holder puts back the modes it found at its start, whoever
// changed them since (a program killed in raw mode cannot).
void Release(bool leaveScreen) {
  bool modes = hold.raw || (leaveScreen && hold.session);
  if (modes || hold.painted) {
    std::string bytes = kResetBytes;
    if (hold.shapes && (Record().shown.cursorShape || hold.session)) bytes += "\x1b[0 q";
    if (leaveScreen && hold.ownsScreen) bytes += kResetRegion;
    Send(bytes);
    hold.painted = false;
    // The reset showed the cursor: whoever paints next must know.
    Shown& shown = Record().shown;
    shown.cursorVisible = 1;
    shown.cursorShape = 0;
  }
  if (modes) {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &hold.original);
    hold.raw = false;
    Shown& shown = Record().shown;
    shown.cursorRow = shown.cursorColumn = -1;
  }
  if (leaveScreen && hold.ownsScreen) {
    Send(Caps().leaveScreen);
    hold.ownsScreen = false;
  }
  if (leaveScreen) hold.session = false;
  PrepareRestoreBytes();
}

void PrintTeletype() {
  if (InSession() || hold.teletype.empty()) return;
  std::string out;
  for (char c : hold.teletype) {
    auto u = static_cast<uint8_t>(c);
    if (u == '\r' || u == '\a') continue;
    if (u == '\n' || u == '\b')
      out += c;
    else
      out += Glyph(u);
  }
  hold.teletype.clear();
  if (out.empty()) return;
  if (out.back() != '\n') out += '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

[[noreturn]] void RefuseSmallTerminal(int rows, int columns) {
  hold.tooSmall = true;
  Release(true);
  std::fprintf(stderr,
               "The terminal has %d columns and %d rows; Kestrane needs at least %d columns and "
               "%d rows.\n",
               columns, rows, kMinimumColumns, kMinimumRows);
  std::exit(1);
}

// Nothing is sent to such a terminal: it is left as it was found.
[[noreturn]] void RefuseTerminalWithoutCursor() {
  hold.tooSmall = true;
  std::string name = std::getenv("TERM") ? std::getenv("TERM") : "";
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  std::fprintf(stderr,
               "The terminal (TERM=%s) cannot move its cursor; Kestrane needs a terminal that can "
               "place its cursor at any row and column.\n",
               name.c_str());
  std::exit(1);
}

bool TooSmall(int rows, int columns) {
  return rows < kMinimumRows || columns < kMinimumColumns;
}

// A program of a running session goes on in a terminal made smaller meanwhile
// (the launcher refused a small one at the start): it shows the notice instead.
void CheckSize(TerminalRecord& record) {
  int rows = kMinimumRows, columns = kMinimumColumns;
  TerminalSize(rows, columns);
  if (TooSmall(rows, columns) && !(InSession() && record.rows)) RefuseSmallTerminal(rows, columns);
  if (record.rows != rows || record.columns != columns) record.shown.valid = 0;
  record.rows = static_cast<uint16_t>(rows);
  record.columns = static_cast<uint16_t>(columns);
}

bool ShapesUnderstood() {
  return Caps().shapes;
}

void SaveOriginalModes(TerminalRecord& record) {
  if (!record.haveOriginal) {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    std::memcpy(record.original, &modes, sizeof modes);
    record.haveOriginal = 1;
  }
  std::memcpy(&hold.original, record.original, sizeof hold.original);
  originalForSignals = hold.original;
}

termios RawModes() {
  termios raw = hold.original;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF | IXANY);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// A child of the session (or a signal) may have put the modes back meanwhile.
void KeepRaw() {
  termios now{};
  if (!rawForSignals) {
    // A signal put the terminal back and the program's handler went on: the
    // terminal is taken over anew, the alternate screen too, and all repainted.
    hold.raw = false;
    if (!screenForSignals) hold.ownsScreen = false;
    Shown& shown = Record().shown;
    shown.valid = 0;
    shown.cursorRow = shown.cursorColumn = -1;
    shown.cursorVisible = 1;
    shown.cursorShape = 0;
  } else if (tcgetattr(STDIN_FILENO, &now) == 0 && (now.c_lflag & (ICANON | ECHO | ISIG))) {
    termios raw = RawModes();
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  }
}

// Raw mode: every key as its bytes, no echo, no signal or flow-control keys.
void TakeOver() {
  if (hold.raw) KeepRaw();
  if (hold.raw || !Live()) return;
  TerminalRecord& record = Record();
  if (!Caps().cursorAddressing) RefuseTerminalWithoutCursor();
  hold.shapes = ShapesUnderstood();
  InstallHandlers();
  if (!InSession() && !hold.ownsScreen) {
    Send(Caps().enterScreen);
    hold.ownsScreen = true;
    record.shown.valid = 0;
  }
  CheckSize(record);
  SaveOriginalModes(record);
  termios raw = RawModes();
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  hold.raw = true;
  PrepareRestoreBytes();
  Send("\x1b[?7l");  // the last cell of the screen must not scroll it
}

uint8_t* VideoPage() {
  return Memory() + VideoAddress();
}

// A program of the session leaves the terminal in the suite's modes to the next.
bool ModesKept() {
  return Live() && InSession() && Record().kept;
}
bool HandsOnTheModes() {
  return ModesKept() && !hold.session && !hold.ownsScreen;
}

// Nothing is known of what the terminal shows: the next picture is a whole one.
void Forget(Shown& shown) {
  shown.valid = 0;
  shown.cursorRow = shown.cursorColumn = -1;
  shown.cursorVisible = 0xFF;
  shown.cursorShape = 0;
}

// A terminal made smaller than the screen while a program runs: a notice in
// place of the screen until it is large enough again, then the whole screen.
void ShowTooSmall(TerminalRecord& record, int rows, int columns) {
  record.shown.valid = 0;
  if (hold.noticeShown) return;
  hold.noticeShown = true;
  Send("\x1b[0m\x1b[2J\x1b[1;1HThe terminal has " + std::to_string(columns) + " columns and " +
       std::to_string(rows) + " rows;\r\nKestrane needs at least " +
       std::to_string(kMinimumColumns) + " columns and " + std::to_string(kMinimumRows) +
       " rows.\r\nPlease make it larger.");
  record.shown.cursorRow = record.shown.cursorColumn = -1;
}

void Render() {
  TerminalRecord& record = Record();
  if (resized) {
    resized = 0;
    hold.noticeShown = false;
    int rows = 0, columns = 0;
    if (TerminalSize(rows, columns)) {
      record.rows = static_cast<uint16_t>(rows);
      record.columns = static_cast<uint16_t>(columns);
    }
    record.shown.valid = 0;
  }
  int rows = record.rows ? record.rows : kMinimumRows;
  int columns = record.columns ? record.columns : kMinimumColumns;
  if (TooSmall(rows, columns)) {
    ShowTooSmall(record, rows, columns);
    return;
  }
  bool mono = VideoMode() == 7;
  int row = 0, column = 0;
  GetCursorPosition(row, column);
  Cursor cursor =
      CursorOf(row, column, Byte(bios::kCursorStartLine), Byte(bios::kCursorEndLine), mono);
  hold.lastRender = std::chrono::steady_clock::now();
  std::string out = RenderCells(VideoPage(), record.shown, mono, rows, columns);
  out += RenderCursor(cursor, record.shown, hold.shapes);
  if (!out.empty()) hold.painted = true;
  Send(out);
}

// At every exit: the last screen shown (or dumped) and the terminal put back.
void AtExit() {
  if (hold.finished) return;
  hold.finished = true;
  if (Headless()) {
    DumpLastScreen();
  } else if (!hold.tooSmall && !(hold.raw && !rawForSignals) &&
             (hold.raw || (InSession() && Live() && Record().haveOriginal))) {
    // (A signal has put it back already; a session whose terminal was never
    // taken, as when the launcher refuses a setting, shows nothing.)
    Render();
    if (!HandsOnTheModes()) Release(true);
  } else {
    Release(true);
  }
  PrintTeletype();
}

const bool kExitWorkRegistered = (std::atexit(AtExit), true);

}  // namespace

bool Live() {
  // Asked once: a terminal that has hung up no longer answers as one, and the
  // program must then still read its end from it.
  static const bool onTerminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  return !Headless() && onTerminal;
}

void Refresh() {
  (void)kExitWorkRegistered;
  if (!Live()) return;
  TakeOver();
  Render();
}

std::string ReadInput(int timeoutMs, std::size_t limit) {
  if (!Live()) return {};
  TakeOver();
  pollfd p{STDIN_FILENO, POLLIN, 0};
  int ready = poll(&p, 1, timeoutMs);
  if (ready <= 0) return {};
  std::string bytes(std::max<std::size_t>(limit, 1), '\0');
  ssize_t n = read(STDIN_FILENO, bytes.data(), bytes.size());
  if (n > 0) {
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return {};
  // The terminal is gone (hang-up): nothing more can be shown or typed.
  hold.tooSmall = true;
  hold.raw = hold.ownsScreen = false;
  rawForSignals = 0;
  screenForSignals = 0;
  std::fprintf(stderr, "kst: the terminal has gone away\n");
  std::exit(1);
}

void BeginSession() {
  if (!Live()) return;
  TerminalRecord& record = Record();
  if (!Caps().cursorAddressing) RefuseTerminalWithoutCursor();
  record.haveOriginal = 0;
  hold.shapes = ShapesUnderstood();
  SaveOriginalModes(record);
  hold.session = record.haveOriginal != 0;
  InstallHandlers();
  Send(Caps().enterScreen);  // the first picture clears it
  hold.ownsScreen = true;
  record.shown.valid = 0;
  PrepareRestoreBytes();
  CheckSize(record);
  record.kept = 0;
  if (!hold.session) return;
  TakeOver();
  record.kept = 1;
}

void UseCapabilities(const Capabilities& capabilities) {
  Record().caps = capabilities;
  Record().caps.known = 1;
}

void EndSession() {
  if (!Live()) return;
  Record().kept = 0;
  Release(true);
  Record().haveOriginal = 0;
  hold.finished = true;  // the session's screen is gone: nothing more to show at exit
}

void Suspend() {
  if (!Live()) return;
  if (hold.raw || InSession()) Render();
  TerminalRecord& record = Record();
  hold.keptBeforeSuspend = ModesKept();
  if (hold.keptBeforeSuspend && !hold.raw) {
    // The suite's modes came from the program before: they are put back all the same.
    SaveOriginalModes(record);
    hold.raw = true;
  }
  record.kept = 0;
  Release(false);
}

void Resume() {
  if (!Live()) return;
  Record().shown.valid = 0;
  TakeOver();
  Render();
  if (hold.keptBeforeSuspend) Record().kept = 1;
  hold.keptBeforeSuspend = false;
}

void BeforeChain() {
  if (!Live() || !hold.raw) return;
  Render();
  if (!HandsOnTheModes()) Release(false);
}

bool KeepsModes() {
  return ModesKept();
}

void BeforeChild() {
  if (Live() && !hold.session && (hold.raw || InSession())) Render();
}

void AfterChild(bool clean) {
  if (!ModesKept()) return;
  TerminalRecord& record = Record();
  termios now{};
  bool lost = tcgetattr(STDIN_FILENO, &now) != 0 || (now.c_lflag & (ICANON | ECHO | ISIG));
  if (lost) {
    // A child that ended by a signal put the terminal back as it was found.
    SaveOriginalModes(record);
    termios raw = RawModes();
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  }
  if (!lost && clean) return;
  // What it wrote last (a message, a report) is on the terminal behind the renderer.
  Send("\x1b[?7l");
  Forget(record.shown);
}

void RefreshIfDue() {
  auto now = std::chrono::steady_clock::now();
  if (now - hold.lastRender < kWorkRefreshInterval) return;
  hold.lastRender = now;
  // (The session's holder, the launcher, shows no screen of its own.)
  if (!hold.session && (hold.raw || ModesKept())) Refresh();
}

void KeepTeletype(const std::string& text) {
  (void)kExitWorkRegistered;
  if (!InSession()) hold.teletype += text;
}

void Bell() {
  if (!Live()) return;
  auto now = std::chrono::steady_clock::now();
  if (now - hold.lastBell < kBellInterval) return;
  hold.lastBell = now;
  Send("\a");
}

}  // namespace plat::term
