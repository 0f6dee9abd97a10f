// The status policy of every record-manager request, lock and conflict
// handling, the error trap and the way out of a frame program.
#include "platform/recman/status.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "frame/frame.h"
#include "platform/clock.h"
#include "platform/process.h"

namespace frame {
namespace {

using rtm::Call;
using rtm::Rt;
namespace op = plat::recman::op;
namespace st = plat::recman::status;
namespace fk = rtm::fieldkey;

constexpr std::string_view kConflictLine =
    "UPDATE CONFLICT - Must Re-Inquire & Update                   <Enter>=Continue";
constexpr std::string_view kLockLine =
    "LOCK ACTIVE                                 <Enter>=Retry,   <Esc>=Abort/Exit";
static_assert(kConflictLine.size() == 77 && kLockLine.size() == 77);
constexpr const char* kServerGoneText = "Server no longer active";
constexpr const char* kServerGoneHelp = "<Esc>=Return to Dos";
constexpr const char* kAccessDeniedLine = "Access Denied  -  Press <Enter> to continue";
constexpr const char* kReturningToMenu = "RETURNING TO MENU";
constexpr const char* kTransferring = "TRANSFERRING CONTROL";
constexpr int kServerGoneRow = 13;

// Thrown when ExitProgram is entered while it runs: the running exit takes it
// and goes on with its next stage.
struct ExitReentered {};

bool ReturnedToCaller(Int status) {
  switch (status) {
    case st::kOk:
    case st::kKeyNotFound:
    case st::kDuplicateKey:
    case st::kNoCurrentRecord:
    case st::kEndOfFile:
    case st::kKeyNotModifiable:
      return true;
    default:
      return false;
  }
}

// One stage of the exit: whatever fails in it, the exit goes on.
template <class F>
void ExitStage(F&& stage) {
  try {
    stage();
  } catch (const ExitReentered&) {
  } catch (const BasicError&) {
  }
}

}  // namespace

void ProgramFrame::ClassifyRecordStatus() {
  if (unjudged_) return;
  for (;;) {
    if ((request.op == op::kClose || request.op == op::kUnlock) &&
        request.status == st::kFileNotOpen)
      return;
    if (request.status == 99) FatalRecordError();
    if (request.status >= st::kConflict && request.status <= st::kServerGone) {
      LockConflictHandler();
      continue;  // the status the handler leaves goes through the rule again
    }
    const std::vector<Int>& own = policy_.ownReturnedStatuses;
    if (ReturnedToCaller(request.status) ||
        std::find(own.begin(), own.end(), request.status) != own.end())
      return;
    FatalRecordError();
  }
}

void ProgramFrame::LockConflictHandler() {
  switch (request.status) {
    case st::kConflict:
      FrameWarningBeep();
      FrameShowStatusLine(0, Text(kConflictLine));
      WaitForKey({fk::Key(fk::kEnter)});
      request.status = st::kOk;
      request.updateConflict = true;
      return;
    case st::kRecordLocked:
    case st::kFileLocked:
      LockRetry();
      return;
    case st::kServerGone:
      ServerGone();
      return;
    default:
      FatalRecordError();
  }
}

void ProgramFrame::LockRetry() {
  // Enter at the prompt retries the request itself, also when no automatic
  // retries are configured.
  bool operatorRetry = false;
  for (;;) {
    // The configured wait before each retry: lockDelay milliseconds.
    if (common.lockDelay > 0) plat::clock::Sleep(common.lockDelay);
    lockRetryCounter_ += 1;
    if (lockRetryCounter_ <= common.lockRetryLimit || operatorRetry) {
      IssueRecordCall();
      return;
    }
    FrameWarningBeep();
    FrameShowStatusLine(0, Text(kLockLine));
    if (WaitForKey({fk::Key(fk::kEnter), fk::Key(fk::kEsc)}) == fk::Key(fk::kEsc)) ExitProgram();
    lockRetryCounter_ = 0;
    operatorRetry = true;
    FrameShowStatusLine(1, "");
  }
}

void ProgramFrame::ServerGone() {
  Rt().DrawScreenHeader(title);
  Rt().ColourNormal();
  Text text = kServerGoneText;
  Call(Rt().PrintAt, kServerGoneRow, (80 - static_cast<int>(text.size())) / 2 + 1, text);
  FrameShowStatusLine(0, kServerGoneHelp);
  FrameWarningBeep();
  WaitForKey({fk::Key(fk::kEsc)});
  if (policy_.role != FrameRole::kMaintenance) RequestRunProgram(kStartProgram);
  EndProgram(0);
}

void ProgramFrame::FatalRecordError() {
  Real fileNumber = request.slot;
  Text file = Slot().fileName;
  Text note = request.status >= 0 && request.status <= 100 ? common.statusNote[request.status] : "";
  Text exitKey = fk::Key(fk::kEsc);
  Text key = request.key;
  for (const FramePolicy::KeyMask& mask : policy_.maskedKeys)
    if (mask.op == request.op) key = mask.shown;
  Rt().RecordErrorScreen(fileNumber, request.op, request.keyNumber, key, file, title, note,
                         request.status, exitKey);
  ExitProgram();
}

void ProgramFrame::ShowAccessDenied() {
  FrameShowStatusLine(3, kAccessDeniedLine);
  FrameWarningBeep();
  WaitForKey({fk::Key(fk::kEnter)});
}

Text ProgramFrame::ErrorTrap(int error, int lineNumber) {
  Real number = error, at = lineNumber;
  Text file = fileName, programTitle = title, enter = fk::Key(fk::kEnter), esc = fk::Key(fk::kEsc),
       key;
  Rt().ErrorScreen(number, at, file, programTitle, enter, esc, key);
  if (key != enter || lineNumber == line::kUnhandled) ExitProgram();
  return key;
}

void ProgramFrame::Step(int lineNumber, const std::function<void()>& step) {
  for (;;) {
    try {
      step();
      return;
    } catch (const BasicError& error) {
      ErrorTrap(error.Number(), lineNumber);
      Rt().DrawScreenHeader(title);
      FrameShowStatusLine(1, "");
    }
  }
}

void ProgramFrame::ExitProgram() {
  if (exiting_) throw ExitReentered{};
  exiting_ = true;
  if (policy_.exit.own) {
    ExitStage(policy_.exit.own);
    EndProgram(0);
  }
  if (policy_.role == FrameRole::kShell)
    ExitShell();
  else
    ExitReference();
  ChainInPlace(returnProgram_);
}

void ProgramFrame::ExitReference() {
  ExitStage([&] { FrameShowStatusLine(1, ""); });
  ExitStage([&] {
    FieldEntryParams returning;
    returning.row = 25;
    returning.column = 1;
    returning.prompt = kReturningToMenu;
    returning.reverse = 1;
    FrameFieldEntry(returning);
  });
  if (policy_.exit.beforeClosingSlots) ExitStage(policy_.exit.beforeClosingSlots);
  ExitStage([&] {
    if (policy_.exit.closesOnlySlot > 0) {
      request.slot = policy_.exit.closesOnlySlot;
      CloseDataFile();
    } else {
      CloseAllDataFiles();
    }
  });
  ExitStage([&] {
    request.key = StartDrive() + common.rootDirectory + Text(1, '\0');
    request.op = op::kSetDirectory;
    CallRecordManager();
  });
  ExitStage([&] {
    Call(Rt().SetPosition, 23, 1);
    Rt().CursorOff();
  });
  Rt().PrepareChain();
}

void ProgramFrame::ExitShell() {
  ExitStage([&] {
    if (policy_.exit.transferDisplay) {
      policy_.exit.transferDisplay(kTransferring);
      return;
    }
    Rt().DrawScreenHeader(title);
    FrameShowStatusLine(1, "");
    Rt().ColourReverse();
    Call(Rt().PrintAt, 25, 1, kTransferring);
  });
  ExitStage([&] {
    request.key = StartDrive() + common.rootDirectory + Text(1, '\0');
    request.op = op::kSetDirectory;
    CallRecordManager();
  });
  Rt().PrepareChain();
  RequestLaunch(kStartProgram, "", 100);
  EndProgram(0);
}

void ProgramFrame::ChainInPlace(const Text& program) {
  std::string error;
  const Text bytes = EncodeFrameCommon(common);
  const std::size_t reserve = plat::FrameCommonCapacity();
  if (bytes.size() <= reserve)
    plat::ChainTo(program, bytes, error);
  else
    error = "The settings to hand on need " + std::to_string(bytes.size()) + " bytes, more than " +
            std::to_string(reserve) + ".";
  // The program could not be started here: the launcher is asked for it and
  // reports what keeps it from running.
  Rt().ColourNormal();
  Call(Rt().PrintAt, 25, 1, Call(Rt().PadRight, error, 79));
  RequestLaunch("", program, 100);
  EndProgram(1);
}

void ProgramFrame::EndWithRequest() {
  Rt().PrepareChain();
  EndProgram(0);
}

void ProgramFrame::EndProgram(int code) {
  std::exit(code);
}

}  // namespace frame
