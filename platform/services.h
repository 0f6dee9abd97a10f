// The launcher's services. The launcher writes the service words of the
// environment block (its service table); each word is the offset, in
// the block's segment, of one routine below. The run-time module's stubs read
// the word from the block and hand it to the dispatch function of the service:
// a word that names no routine of that service does nothing (a status output
// gets a failure value), so a damaged table never runs anything.
//
// The services run inside the calling program.
//
// CopyFile fails on demand for tests: the environment variable KST_COPY_FAIL
// holds a comma-separated list; an item of digits n makes the n-th copy of the
// session fail, any other item is a DOS wildcard pattern (* and ?) that makes
// every copy to a destination whose file name matches it fail. A failed copy
// gives status 5 (access denied) and leaves the destination untouched.
#pragma once

#include <cstdint>
#include <string>

#include "platform/block_layout.h"
#include "platform/session.h"

namespace plat::services {

// The service words, as offsets from the block start.
namespace slot {
constexpr uint16_t kGetHelpContext = block::kServiceGetHelpContext.offset;
constexpr uint16_t kCopyFile = block::kServiceCopyFile.offset;
constexpr uint16_t kInvokeRecordManager = block::kServiceRecordManager.offset;
constexpr uint16_t kService218 = block::kService218.offset;
constexpr uint16_t kService21A = block::kService21A.offset;
constexpr uint16_t kSetHelpContext = block::kServiceSetHelpContext.offset;
constexpr uint16_t kRunLauncherCommand = block::kServiceRunCommand.offset;
// The offset in the block's segment of the hook's far pointer.
constexpr uint16_t kHookPointer = block::kHookPointer.offset;
constexpr uint16_t kNotifyLauncher = block::kServiceNotify.offset;
}  // namespace slot

// The launcher's routines: their offsets in the block's segment.
namespace routine {
constexpr uint16_t kGetHelpContext = layout::kServiceBase + 0x00;
constexpr uint16_t kCopyFile = layout::kServiceBase + 0x10;
constexpr uint16_t kInvokeRecordManager = layout::kServiceBase + 0x20;
constexpr uint16_t kService218 = layout::kServiceBase + 0x30;
constexpr uint16_t kService21A = layout::kServiceBase + 0x40;
constexpr uint16_t kSetHelpContext = layout::kServiceBase + 0x50;
constexpr uint16_t kRunLauncherCommand = layout::kServiceBase + 0x60;
constexpr uint16_t kRunPostCommandHook = layout::kServiceBase + 0x70;
constexpr uint16_t kNotifyLauncher = layout::kServiceBase + 0x80;
}  // namespace routine

constexpr const char* kCopyFailVariable = "KST_COPY_FAIL";
constexpr int16_t kCopyRefused = 5;

// The launcher, once the BIOS words 0040:00F2/F4 name the block: writes every
// service word, the hook's far pointer (at layout::kHookPointerOffset, named by
// the hook-pointer word of the block) and clears the services' own state.
void WriteServiceTable();

// Dispatch by routine offset; false when the offset names no routine of the
// service (nothing was done).
bool InvokeRecordManager(uint16_t offset, int16_t& operation, int16_t& status, std::string& key,
                         int16_t& keyNumber, std::string& data, int16_t& fileNumber,
                         int16_t& fileState);
bool CopyFile(uint16_t offset, const std::string& source, const std::string& destination,
              int16_t& status);
bool SetHelpContext(uint16_t offset, int16_t context);
bool GetHelpContext(uint16_t offset, int16_t& context);
// The command line may end with a NUL; what follows it is not read.
bool RunLauncherCommand(uint16_t offset, const std::string& commandLine);
bool RunPostCommandHook(uint16_t segment, uint16_t offset);
bool NotifyLauncher(uint16_t offset, int16_t code);
bool Service218(uint16_t offset);
bool Service21A(uint16_t offset);

}  // namespace plat::services
