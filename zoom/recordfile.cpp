// File number 45: the zoom definition file, then the data file, opened read
// only through the frame's file locations, one at a time.
#include "basic/basic.h"
#include "basic/mbf.h"
#include "frame/frame.h"
#include "zoom/lookup_parts.h"

namespace zoom::lookup {
namespace {

using rtm::Rt;
namespace op = plat::recman::op;
namespace status = plat::recman::status;

// Opens one file at a time under a fixed file number, sends it requests and closes it again; each
// operation, the close included, passes through Request and comes back as a status. Open has to
// succeed first, because it fills recordLength, from which the window sizes its read buffers.
constexpr Int kFileNumber = 45;
constexpr Int kReadOnly = -2;
constexpr std::size_t kShortestKey = 30, kStatKeyLength = 64, kStatBufferLength = 400;

}  // namespace

Int ZoomFile::Open(const Text& name) {
  Close();
  frame::FileLocation location = frame::ResolveFileLocation(name);
  path = location.directory.empty() ? name : location.directory + "\\" + name;
  // The zero byte ends the name, so the blanks that Request adds to a short key fall behind it.
  Text key = path + Text(1, '\0');
  Int stat = Request(op::kOpen, key, kReadOnly, location.owner);
  if (stat != status::kOk) return stat;
  // Set before the stat, since Close does nothing while open_ is false and a failed stat must
  // still release the file.
  open_ = true;
  key = Text(kStatKeyLength, ' ');
  Text data(kStatBufferLength, ' ');
  stat = Request(op::kStat, key, 0, data);
  if (stat != status::kOk) {
    Close();
    return stat;
  }
  // Cvi gives a signed 16-bit value: a length of 40000 arrives as -25536, and the cast turns it
  // back.
  recordLength = static_cast<uint16_t>(basic::Cvi(data.substr(0, 2)));
  return status::kOk;
}

void ZoomFile::Close() {
  if (!open_) return;
  open_ = false;
  Text key, data;
  Request(op::kClose, key, 0, data);
}

Int ZoomFile::Request(int operation, Text& key, int keyNumber, Text& data) {
  Int opcode = static_cast<Int>(operation), stat = 0, number = static_cast<Int>(keyNumber),
      file = kFileNumber, state = frame::slotstate::kOpen;
  if (key.size() < kShortestKey) key.resize(kShortestKey, ' ');
  Rt().InvokeRecordManager(opcode, stat, key, number, data, file, state);
  return stat;
}

Text OpenFailure(const Text& path, Int stat) {
  return "Unable to open Btrieve file:~~  " + path + "~~  Btrieve error number" + basic::Str(stat) +
         "~";
}

Text ReadFailure(const Text& path, Int stat) {
  return "Unable to read Btrieve file:~~  " + path + "~~  Btrieve error number" + basic::Str(stat) +
         "~";
}

}  // namespace zoom::lookup
