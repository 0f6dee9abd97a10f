#include "runtime/statustext.h"

#include "platform/dos.h"
#include "runtime/envblock.h"
#include "runtime/texthelp.h"

namespace rtm {
namespace {

constexpr const char* kMessageFile = "\\Resource\\UtBtrErr";

bool Found(const Text& path) {
  Int result = 0;
  FileExists(path, result);
  return result == 0;
}

}  // namespace

Text ReadStatusMessage(Int status) {
  // Every failure ends in one of the fixed texts: the file errors are only
  // noted, never passed on to the program.
  Text drive, systemDirectory;
  GetDataDrive("LOW", drive);
  GetSystemDirectory(systemDirectory);
  Text path =
      drive + (systemDirectory.size() > 2 ? systemDirectory.substr(2) : Text()) + kMessageFile;
  if (!Found(path)) {
    path = systemDirectory + kMessageFile;
    if (!Found(path)) return "Cannot find Error Message File";
  }
  plat::dos::RandomFile file;
  if (file.Open(path, kStatusRecordLength, false) != plat::dos::kOk)
    return "Unable to retrieve error message";
  Text record;
  if (status < 1 || file.Read(status, record) != plat::dos::kOk)
    return "Unable to retrieve error message";
  Text text = record.substr(0, kStatusTextLength);
  // A short last record comes back NUL-filled; its NULs are padding as the blanks are.
  std::size_t last = text.find_last_not_of(std::string(" \0", 2));
  text.erase(last == Text::npos ? 0 : last + 1);
  return text.empty() ? "Unknown Error" : text;
}

}  // namespace rtm
