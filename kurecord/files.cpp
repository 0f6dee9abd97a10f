// The recorder's macro files: made, rewritten under a new name or type, and
// deleted.
#include "basic/basic.h"
#include "kurecord/kurecord.h"
#include "platform/dos.h"

namespace kurecord {

namespace {

using rtm::Call;
using rtm::Rt;

void CannotWrite(const Text& path) {
  uilib::MessageBox("Macro file could not be written:~~  " + path + "~");
}

}  // namespace

Text MacroDirectory(const Recorder& r, const Text& type) {
  return basic::UCase(type) == "GLOBAL" ? r.globalDirectory : r.userDirectory;
}

bool CreateMacroFile(Recorder& r, const Text& fileName, const Text& description, const Text& type) {
  MacroRecord record;
  record.description = description;
  record.keyCount = 0;
  const Text path = MacroDirectory(r, type) + fileName;
  if (WriteMacroRecord(path, record)) return true;
  CannotWrite(path);
  return false;
}

void DeleteMacroFile(const Text& path, Int& result) {
  Call(Rt().FileExists, path, result);
  if (result == 0) {
    plat::dos::DeleteFiles(path);
    return;
  }
  uilib::MessageBox("Macro file could not be found. It was not deleted.~");
}

bool MoveMacroFile(Recorder& r, const Text& oldType, const Text& oldName, const Text& description,
                   const Text& type, const Text& fileName) {
  const Text oldPath = MacroDirectory(r, oldType) + oldName + r.extension;
  const Text newPath = MacroDirectory(r, type) + fileName + r.extension;
  MacroRecord record;
  if (!ReadMacroRecord(oldPath, record)) {
    uilib::MessageBox("Macro file could not be read:~~  " + oldPath + "~");
    return false;
  }
  record.description = description;
  // One rename carries the file to its new name, so that the macro is under
  // one name at every moment (a move to another file system copies it there
  // whole first); then the new description goes into it in place, whole.
  if (plat::dos::FullPath(oldPath) != plat::dos::FullPath(newPath) &&
      plat::dos::MoveReplacing(oldPath, newPath) != plat::dos::kOk) {
    CannotWrite(newPath);
    return false;
  }
  if (!WriteMacroRecord(newPath, record)) {
    CannotWrite(newPath);
    return false;
  }
  return true;
}

}  // namespace kurecord
