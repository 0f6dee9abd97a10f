/*
 * Passes calls on to the platform layer, each with a service word read from the block at that
 * moment, so a changed word counts from the next call. Only the record manager and the copy report
 * a missing service, as a status; the other stubs return nothing.
 */
#include "runtime/services.h"

#include "platform/block.h"
#include "platform/services.h"
#include "platform/session.h"
#include "runtime/envblock.h"

namespace rtm {
namespace {

namespace bios = plat::bios;

uint16_t ServiceWord(uint16_t slot) {
  return plat::PeekWord(plat::block::Address(slot));
}

}  // namespace

void InvokeRecordManager(Int& opcode, Int& status, Text& key, Int& keyNumber, Text& data,
                         Int& fileNumber, Int& fileState) {
  if (!plat::services::InvokeRecordManager(ServiceWord(plat::services::slot::kInvokeRecordManager),
                                           opcode, status, key, keyNumber, data, fileNumber,
                                           fileState))
    status = kServiceMissing;
}

void CopyFile(const Text& source, const Text& destination, Int& status) {
  if (!plat::services::CopyFile(ServiceWord(plat::services::slot::kCopyFile), source, destination,
                                status))
    status = kServiceMissing;
}

void SetHelpContext(Int context) {
  plat::services::SetHelpContext(ServiceWord(plat::services::slot::kSetHelpContext), context);
}

void RunLauncherCommand(const Text& commandLine) {
  plat::services::RunLauncherCommand(ServiceWord(plat::services::slot::kRunLauncherCommand),
                                     commandLine);
}

// The flag is tested first, so the pointer is not read unless a hook is offered. The pointer leads
// to two words in the block's segment: the offset, then the segment 2 bytes on.
void RunPostCommandHook() {
  if (plat::Byte(bios::kHookFlag) != bios::kHookFlagValue) return;
  uint16_t pointer = ServiceWord(plat::services::slot::kHookPointer);
  uint16_t segment = plat::PeekWord(plat::block::InSegment(static_cast<uint16_t>(pointer + 2)));
  plat::services::RunPostCommandHook(segment, plat::PeekWord(plat::block::InSegment(pointer)));
}

void NotifyLauncher(Int code) {
  plat::services::NotifyLauncher(ServiceWord(plat::services::slot::kNotifyLauncher), code);
}

void LauncherService218() {
  plat::services::Service218(ServiceWord(plat::services::slot::kService218));
}

void LauncherService21A() {
  plat::services::Service21A(ServiceWord(plat::services::slot::kService21A));
}

// The assertion lets one width serve both command fields. The NUL is added because a full field
// holds none. The hook follows even when the command failed, since no result comes back.
void RunHotKeyCommand(Int offset) {
  static_assert(plat::block::kHotKey1Command.width == plat::block::kHotKey2Command.width);
  RunLauncherCommand(EnvPeekText(offset, plat::block::kHotKey1Command.width) + '\0');
  RunPostCommandHook();
}

}  // namespace rtm
