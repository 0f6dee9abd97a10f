/*
 * Answers a set of OS/2-style calls for files, signals, sound, time and keyboard on a POSIX host.
 * Calls other than DosExit return 0 or an error code and give their results through reference
 * parameters; errno values go through ErrorOf to become DOS codes. File handles are plain host
 * descriptors, so DosOpen's result goes straight to read, lseek and fstat. Two records live as
 * long as the process: signals, which DosSetSigHandler writes and OnInterrupt reads, and
 * keyboardStatus, which the two Kbd status calls share.
 */
#include "platform/os2/os2.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/video.h"

namespace plat::os2 {
namespace {

// The Ctrl-C signal of the process: what the program asked for, and what the
// host did with an interrupt before the first call (the default action).
struct SignalState {
  SignalHandler handler = nullptr;
  uint16_t action = kSigActionDefault;
  bool saved = false;
  struct sigaction hostDefault {};
};
SignalState signals;

KbdInfo keyboardStatus;

// Runs in signal context, so the program's handler does too and must keep to async-signal-safe
// work.
void OnInterrupt(int) {
  if (signals.handler) signals.handler(0, kSigCtrlC);
}

uint16_t ErrorOf(int error) {
  return static_cast<uint16_t>(dos::FromErrno(error));
}

void FillKey(const kbd::Key& key, KbdKeyInfo& info) {
  info.character = key.character;
  info.scan = key.scan;
  info.status = kKeyReceived;
  info.shiftState = 0;
  info.time = static_cast<uint32_t>(clock::Timer() * 1000.0);
}

}  // namespace

uint16_t DosGetMachineMode(uint8_t& mode) {
  mode = kModeReal;
  return 0;
}

// The previous handler and action are given back so that a caller can restore them with a second
// call. Arguments are checked before anything changes, and a handler action without a handler is
// refused.
uint16_t DosSetSigHandler(SignalHandler handler, SignalHandler& previousHandler,
                          uint16_t& previousAction, uint16_t action, uint16_t signal) {
  if (signal != kSigCtrlC) return dos::kInvalidFunction;
  if (action > kSigActionHandler || (action == kSigActionHandler && !handler))
    return dos::kInvalidFunction;
  // The host's own disposition is read once, before the first change; a later read could find
  // OnInterrupt instead. The default action puts this one back, so a host that ignored SIGINT has
  // it ignored again.
  if (!signals.saved) {
    if (sigaction(SIGINT, nullptr, &signals.hostDefault) != 0) return dos::kInvalidFunction;
    signals.saved = true;
  }
  previousHandler = signals.handler;
  previousAction = signals.action;

  struct sigaction wanted {};
  if (action == kSigActionDefault) {
    wanted = signals.hostDefault;
  } else {
    wanted.sa_handler = action == kSigActionIgnore ? SIG_IGN : OnInterrupt;
    sigemptyset(&wanted.sa_mask);
    wanted.sa_flags = SA_RESTART;
  }
  if (sigaction(SIGINT, &wanted, nullptr) != 0) return dos::kInvalidFunction;
  signals.handler = action == kSigActionHandler ? handler : nullptr;
  signals.action = action;
  return 0;
}

// While held, an interrupt stays pending and arrives at the release; several merge into one. Holds
// are not counted, so one release ends two holds.
uint16_t DosHoldSignal(uint16_t hold) {
  if (hold > 1) return dos::kInvalidFunction;
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  return sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr) == 0 ? 0
                                                                         : dos::kInvalidFunction;
}

// file and action are cleared first, so a failed call leaves -1 and 0. Modes that can write go
// through a path translation of their own.
uint16_t DosOpen(const std::string& name, HFILE& file, uint16_t& action, uint16_t openFlag,
                 uint16_t openMode) {
  file = -1;
  action = 0;
  if (openFlag != kOpenIfExists) return dos::kInvalidFunction;
  std::string host;
  const bool writing = (openMode & 0x0007) != kAccessReadOnly;
  if (int rc = writing ? dos::ToHostForWriting(name, host) : dos::ToHost(name, host);
      rc != dos::kOk)
    return static_cast<uint16_t>(rc);

  int flags = O_CLOEXEC | O_NONBLOCK;  // a pipe must not hold the opener
  switch (openMode & 0x0007) {
    case kAccessReadOnly:
      flags |= O_RDONLY;
      break;
    case kAccessWriteOnly:
      flags |= O_WRONLY;
      break;
    case kAccessReadWrite:
      flags |= O_RDWR;
      break;
    default:
      return dos::kInvalidFunction;
  }
  int fd = open(host.c_str(), flags);
  if (fd < 0) return ErrorOf(errno);
  // The type is asked of the open descriptor, not the name, so it describes the very file that was
  // opened. Directories, devices and pipes are refused.
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return dos::kAccessDenied;
  }
  // O_NONBLOCK was only for the open itself; the other status flags are kept.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file = fd;
  action = kFileExisted;
  return 0;
}

uint16_t DosClose(HFILE file) {
  return close(file) == 0 ? 0 : ErrorOf(errno);
}

uint16_t DosRead(HFILE file, void* buffer, uint16_t count, uint16_t& bytesRead) {
  bytesRead = 0;
  auto* into = static_cast<char*>(buffer);
  // read may return fewer bytes than asked, so it repeats until count is reached or the file ends.
  // The end of the file is no error: 100 bytes asked with 30 left returns 0 and bytesRead = 30.
  while (bytesRead < count) {
    ssize_t n = read(file, into + bytesRead, count - bytesRead);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrorOf(errno);
    if (n == 0) break;
    bytesRead = static_cast<uint16_t>(bytesRead + n);
  }
  return 0;
}

uint16_t DosChgFilePtr(HFILE file, int64_t distance, uint16_t method, uint64_t& newPointer) {
  if (method > kFileEnd) return dos::kInvalidFunction;
  int whence = method == kFileBegin ? SEEK_SET : method == kFileCurrent ? SEEK_CUR : SEEK_END;
  off_t at = lseek(file, distance, whence);
  if (at < 0) return ErrorOf(errno);
  newPointer = static_cast<uint64_t>(at);
  return 0;
}

uint16_t DosQFileInfo(HFILE file, uint16_t level, FileStatus& status) {
  if (level != kFileInfoStandard) return dos::kInvalidFunction;
  struct stat st {};
  if (fstat(file, &st) != 0) return ErrorOf(errno);
  status = FileStatus{};
  dos::DosDateTime(st.st_mtime, status.dateLastWrite, status.timeLastWrite);
  dos::DosDateTime(st.st_atime, status.dateLastAccess, status.timeLastAccess);
  dos::DosDateTime(st.st_ctime, status.dateCreation, status.timeCreation);
  status.fileSize = static_cast<uint64_t>(st.st_size);
  // Rounds up to whole blocks of 4096: size 1 gives 4096, 4096 stays and 4097 gives 8192; an empty
  // file gives 0.
  status.allocated = (status.fileSize + 4095) / 4096 * 4096;
  status.attributes = (st.st_mode & S_IWUSR) ? 0x20 : 0x21;
  return 0;
}

uint16_t DosBeep(uint16_t frequency, uint16_t milliseconds) {
  if (frequency < 0x25 || frequency > 0x7FFF) return dos::kInvalidFunction;
  term::Tone(frequency, milliseconds);
  term::WaitForTone(milliseconds);
  return 0;
}

uint16_t DosSleep(uint32_t milliseconds) {
  term::Refresh();
  clock::Sleep(milliseconds);
  return 0;
}

uint16_t DosGetDateTime(DateTime& moment) {
  clock::DateTime now = clock::Now();
  moment.hours = static_cast<uint8_t>(now.hour);
  moment.minutes = static_cast<uint8_t>(now.minute);
  moment.seconds = static_cast<uint8_t>(now.second);
  moment.hundredths = static_cast<uint8_t>(now.hundredths);
  moment.day = static_cast<uint8_t>(now.day);
  moment.month = static_cast<uint8_t>(now.month);
  moment.year = static_cast<uint16_t>(now.year);
  moment.timezone = -1;
  moment.weekday = static_cast<uint8_t>(clock::Weekday(now.year, now.month, now.day));
  return 0;
}

void DosExit(uint16_t, uint16_t code) {
  term::Refresh();
  std::fflush(stdout);
  std::exit(code);
}

uint16_t KbdGetStatus(KbdInfo& info, uint16_t) {
  info = keyboardStatus;
  return 0;
}

uint16_t KbdSetStatus(const KbdInfo& info, uint16_t) {
  // Echo on and off together mean nothing.
  if ((info.mask & kKbdEchoOn) && (info.mask & kKbdEchoOff)) return dos::kInvalidFunction;
  // Only these two fields are taken over; whatever else info holds has no effect on what
  // KbdGetStatus returns later.
  keyboardStatus.mask = info.mask;
  keyboardStatus.turnAround = info.turnAround;
  return 0;
}

uint16_t KbdCharIn(KbdKeyInfo& key, uint16_t wait, uint16_t) {
  key = KbdKeyInfo{};
  if (wait == kIoWait) {
    FillKey(kbd::Wait(), key);
    return 0;
  }
  term::Refresh();
  kbd::Key waiting;
  // With no key waiting the call still returns 0 and key stays as initialised, so the caller must
  // look at status, which FillKey sets to kKeyReceived.
  if (kbd::ReadNoWait(waiting)) FillKey(waiting, key);
  return 0;
}

uint16_t KbdPeek(KbdKeyInfo& key, uint16_t) {
  key = KbdKeyInfo{};
  kbd::Key waiting;
  if (kbd::Peek(waiting)) FillKey(waiting, key);
  return 0;
}

uint16_t KbdFlushBuffer(uint16_t) {
  kbd::Flush();
  return 0;
}

}  // namespace plat::os2
