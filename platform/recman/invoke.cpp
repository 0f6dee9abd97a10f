// The record-manager service of the launcher: the table of open files of this
// process, one position block per file number, and the DOS side of a request
// (paths, directories, open marks).
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/dos.h"
#include "platform/killpoint.h"
#include "platform/recman/engine.h"
#include "platform/recman/faults.h"
#include "platform/recman/recman.h"
#include "platform/recman/status.h"
#include "platform/recman/textform.h"

namespace plat::recman {
namespace {

constexpr int kHighestFileNumber = 45;

struct OpenFile {
  dos::OpenMark mark;  // declared first: it goes after the database is closed
  std::unique_ptr<File> file;
  std::string dosName;
  bool inTransaction = false;  // written in the station's transaction
};

struct Service {
  std::array<OpenFile, kHighestFileNumber + 1> files;
  std::string faultSetting;
  std::string faultError;
  FaultPlan faults;
  bool faultsRead = false;
  bool transaction = false;  // begun and not yet ended or aborted
};

Service& State() {
  static Service service;
  return service;
}

void Close(OpenFile& slot) {
  slot.file.reset();
  slot.mark = dos::OpenMark();
  slot.dosName.clear();
  slot.inTransaction = false;
}

bool ValidFileNumber(int n) {
  return (n >= 1 && n <= 40) || n == kHighestFileNumber;
}

std::string LastComponent(const std::string& dosPath) {
  std::size_t at = dosPath.find_last_of("\\:");
  return at == std::string::npos ? dosPath : dosPath.substr(at + 1);
}

// -1, or the status that the fault setting gives this call.
int InjectedStatus(int operation, const std::string& dosName) {
  Service& s = State();
  const char* value = std::getenv(kFaultVariable);
  if (!s.faultsRead || s.faultSetting != (value ? value : "")) {
    std::string setting = value ? value : "";
    s.faultsRead = true;
    s.faultSetting = setting;
    s.faultError = CheckFaultSetting(setting);
    if (s.faultError.empty())
      s.faults.Parse(setting);
    else
      std::fprintf(stderr, "%s\n", s.faultError.c_str());
  }
  if (!s.faultError.empty()) return status::kInactive;
  return s.faults.Empty() ? -1 : s.faults.Check(operation, dosName);
}

int16_t SetDirectory(const std::string& key) {
  std::string path = UpToNul(key);
  if (path.empty()) return status::kDirectoryError;
  bool hasDrive = path.size() >= 2 && path[1] == ':';
  if (!hasDrive || path.size() > 2)
    if (dos::ChangeDirectory(path) != dos::kOk) return status::kDirectoryError;
  if (hasDrive && dos::SetCurrentDrive(static_cast<char>(
                      std::toupper(static_cast<unsigned char>(path[0])))) != dos::kOk)
    return status::kDirectoryError;
  return status::kOk;
}

// The current directory of a drive (key number 0 the current one, 1 A, 2 B,
// ...), without the drive letter: the frame takes it as its root directory.
int16_t GetDirectory(std::string& key, int keyNumber) {
  if (keyNumber < 0 || keyNumber > 26) return status::kDirectoryError;
  char drive = keyNumber == 0 ? dos::CurrentDrive() : static_cast<char>('A' + keyNumber - 1);
  if (dos::DriveRoot(drive).empty()) return status::kDirectoryError;
  PutText(key, dos::CurrentDirectory(drive) + '\0');
  return status::kOk;
}

// Begin, end or abort the station's transaction. It covers every file used
// while it runs: each takes its part at its first request.
int16_t Transaction(int operation) {
  Service& s = State();
  if (operation == op::kBeginTransaction) {
    if (s.transaction) return status::kTransactionActive;
    s.transaction = true;
    return status::kOk;
  }
  if (!s.transaction) return status::kNoTransaction;
  s.transaction = false;
  int16_t result = status::kOk;
  for (OpenFile& file : s.files) {
    if (!file.inTransaction) continue;
    file.inTransaction = false;
    int16_t ended = file.file->EndTransaction(operation == op::kEndTransaction);
    if (result == status::kOk) result = ended;
  }
  return result;
}

bool IsTransaction(int operation) {
  return operation == op::kBeginTransaction || operation == op::kEndTransaction ||
         operation == op::kAbortTransaction;
}

int16_t OpenOn(OpenFile& slot, const std::string& key, int openMode, const std::string& data) {
  Close(slot);  // a file number opened again gives up what it held
  std::string path = UpToNul(key);
  if (path.empty()) return status::kInvalidFileName;
  std::string host;
  int error = dos::ToHost(path, host);
  if (error >= 256) return status::kServerGone;
  if (error == dos::kPathNotFound || error == dos::kFileNotFound) return status::kFileNotFound;
  if (error != dos::kOk) return status::kInvalidFileName;
  // A link out of the drive is read, never written through.
  if (dos::ToHostForWriting(path, host) == dos::kAccessDenied) openMode = -2;
  std::unique_ptr<File> file;
  int16_t result = File::Open(host, openMode, UpToNul(data), file);
  if (result != status::kOk) return result;
  slot.mark = dos::OpenMark(host);
  slot.file = std::move(file);
  slot.dosName = LastComponent(dos::FullPath(path));
  return status::kOk;
}

int16_t Serve(int operation, std::string& key, int keyNumber, std::string& data, int fileNumber) {
  if (operation == op::kSetDirectory || operation == op::kGetDirectory ||
      IsTransaction(operation)) {
    if (int injected = InjectedStatus(operation, ""); injected >= 0)
      return static_cast<int16_t>(injected);
    if (IsTransaction(operation)) return Transaction(operation);
    return operation == op::kSetDirectory ? SetDirectory(key) : GetDirectory(key, keyNumber);
  }
  if (!ValidFileNumber(fileNumber)) return status::kBadFileNumber;
  OpenFile& slot = State().files[static_cast<std::size_t>(fileNumber)];
  std::string opened = operation == op::kOpen ? LastComponent(UpToNul(key)) : "";
  if (int injected = InjectedStatus(operation, operation == op::kOpen ? opened : slot.dosName);
      injected >= 0)
    return static_cast<int16_t>(injected);
  if (operation == op::kOpen) return OpenOn(slot, key, keyNumber, data);
  if (!slot.file) return status::kFileNotOpen;
  if (operation == op::kClose) {
    int16_t result = slot.file->Close();
    Close(slot);
    return result;
  }
  if (State().transaction && !slot.inTransaction) {
    if (int16_t begun = slot.file->BeginTransaction(); begun != status::kOk) return begun;
    slot.inTransaction = true;
  }
  return slot.file->Request(operation, key, keyNumber, data);
}

}  // namespace

void Invoke(int16_t& operation, int16_t& status, std::string& key, int16_t& keyNumber,
            std::string& data, int16_t& fileNumber, int16_t& fileState) {
  (void)fileState;  // the slot state of the caller; the record manager has no use for it
  KillPoint();
  status = Serve(operation, key, keyNumber, data, fileNumber);
}

}  // namespace plat::recman
