// Start-up and the common settings: what a frame program carries along a chain
// and how it builds and reads it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "basic/basic.h"
#include "frame/envfields.h"
#include "frame/frame.h"
#include "platform/process.h"
#include "platform/recman/status.h"

namespace frame {
namespace {

using rtm::Call;
using rtm::Rt;
namespace block = plat::block;
namespace fk = rtm::fieldkey;
namespace ek = rtm::exitkey;

// Every field of the common settings, in the order of the encoding. Encoder
// and decoder both walk it, so a field is carried as soon as it is named here.
template <class Common, class Visitor>
void VisitFields(Common& c, Visitor&& v) {
  // The order of these calls is the byte layout. Swapping two fields of the same type keeps the
  // total length, so only a different kVersion lets the decoder tell the two layouts apart.
  v(c.envSegment), v(c.envBase);
  v(c.normalForeground), v(c.normalBackground), v(c.borderColour), v(c.highColour);
  v(c.flashColour), v(c.flashInverseColour), v(c.underlineColour);
  v(c.workRecord);
  v(c.cursorStartLine), v(c.cursorEndLine), v(c.screenDelay), v(c.printAddressFlag);
  v(c.keyCtrlHome), v(c.keyCtrlLeft), v(c.keyCtrlRight), v(c.keyDel), v(c.keyEnter), v(c.keyEsc);
  v(c.keyEnd), v(c.keyHome), v(c.keyIns), v(c.keyPgDn), v(c.keyPgUp);
  for (auto& key : c.keyAlt) v(key);
  v(c.processingDate), v(c.driveTableOffset), v(c.applicationCodeList), v(c.reservedFlag);
  v(c.lockDelay), v(c.lockRetryLimit);
  for (auto& note : c.statusNote) v(note);
  v(c.rootDirectory), v(c.templatePiece);
  for (auto& piece : c.directoryPiece) v(piece);
  // No counts are written for the arrays; both sides rely on the array sizes of the type, so
  // changing one changes the layout too.
  for (auto& slot : c.slots) {
    v(slot.directory), v(slot.state), v(slot.fileName), v(slot.buffer);
    v(slot.bufferLength), v(slot.recordLength);
  }
  for (auto& length : c.pageLength) v(length);
  for (auto& key : c.fieldExitKeys) v(key);
  v(c.programPrefix), v(c.contextNumber), v(c.keptCommandLine);
}

constexpr char kMagic[8] = {'K', 'S', 'T', 'F', 'R', 'A', 'M', 'E'};
constexpr uint16_t kVersion = 1;
// 14 bytes: the magic, a 2-byte version and a 4-byte length of what follows.
constexpr std::size_t kHeaderSize = sizeof kMagic + 2 + 4;

// Lowest byte first, whatever the byte order of the machine.
void PutUnsigned(Text& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The type of a field picks the overload and so its size: 2 bytes for an Int, 8 for a Real, a
// 4-byte length and then the bytes for a Text.
struct Writer {
  Text out;
  void operator()(const Int& n) { PutUnsigned(out, static_cast<uint16_t>(n), 2); }
  void operator()(const Real& r) {
    uint64_t bits;
    // The bit pattern is copied, so a Real comes back exactly, with no rounding through text.
    std::memcpy(&bits, &r, sizeof bits);
    PutUnsigned(out, bits, 8);
  }
  void operator()(const Text& t) {
    PutUnsigned(out, t.size(), 4);
    out += t;
  }
};

// Mirrors Writer. After the first short read ok stays false and every later field is left as it
// was, so the caller must test ok once the walk is over. pos must never pass the end of in, as the
// remaining size is an unsigned difference.
struct Reader {
  const Text& in;
  std::size_t pos;
  bool ok = true;
  bool Take(std::size_t n, uint64_t& value) {
    if (!ok || in.size() - pos < n) return ok = false;
    value = 0;
    for (std::size_t i = 0; i < n; ++i)
      value |= static_cast<uint64_t>(static_cast<uint8_t>(in[pos + i])) << (8 * i);
    pos += n;
    return true;
  }
  void operator()(Int& n) {
    uint64_t v;
    if (Take(2, v)) n = static_cast<Int>(static_cast<uint16_t>(v));
  }
  void operator()(Real& r) {
    uint64_t v;
    if (Take(8, v)) std::memcpy(&r, &v, sizeof r);
  }
  void operator()(Text& t) {
    uint64_t n;
    if (!Take(4, n)) return;
    // assign would quietly take fewer bytes than asked for, and pos would then run past the end.
    if (in.size() - pos < n) {
      ok = false;
      return;
    }
    t.assign(in, pos, n);
    pos += n;
  }
};

// The start drive, as step 2 of the set-up takes it.
Text CurrentDriveLetter() {
  // "C" stands unless the call writes another letter.
  Text drive = "C";
  Rt().GetCurrentDrive(drive);
  return drive;
}

}  // namespace

BasicError::BasicError(int number)
    : std::runtime_error("BASIC error " + std::to_string(number)), number_(number) {}

// Turns a DOS result code into an exception carrying the matching BASIC error number, which
// ProgramStart catches when it leaves main.
void CheckDos(int dosError) {
  if (dosError != plat::dos::kOk) throw BasicError(plat::dos::BasicErrorFor(dosError));
}

Text EncodeFrameCommon(const FrameCommon& common) {
  // The fields are written first because the header needs their total length.
  Writer writer;
  VisitFields(common, writer);
  Text out(kMagic, sizeof kMagic);
  PutUnsigned(out, kVersion, 2);
  PutUnsigned(out, writer.out.size(), 4);
  return out + writer.out;
}

std::optional<FrameCommon> DecodeFrameCommon(const Text& bytes) {
  // The size test guarantees a whole header, which is why the two Take calls below go unchecked.
  if (bytes.size() < kHeaderSize || bytes.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0)
    return std::nullopt;
  Reader header{bytes, sizeof kMagic};
  uint64_t version = 0, length = 0;
  header.Take(2, version);
  header.Take(4, length);
  // The length must match exactly, so a cut block and one with extra bytes are both refused.
  if (version != kVersion || length != bytes.size() - kHeaderSize) return std::nullopt;
  // Filled as a local, so a failed read hands no half-read settings to the caller.
  FrameCommon common;
  Reader reader{bytes, kHeaderSize};
  VisitFields(common, reader);
  // The outer length can be right while a text length inside is not; the walk must also end
  // exactly at the last byte.
  if (!reader.ok || reader.pos != bytes.size()) return std::nullopt;
  return common;
}

// Entries lie three characters apart: positions 0 and 1 give 0, 2 to 4 give 1, 5 to 7 give 2. A
// code that is not in the list gives 0 as well, so it shares the first entry's drives.
int applicationIndex(const Text& codeList, const Text& code) {
  std::size_t position = codeList.find(code);
  return position == Text::npos ? 0 : static_cast<int>((position + 1) / 3);
}

Text FixedWidthDigits(const Text& number, int n) {
  // Adding 10^10 supplies the leading zeros: "7" becomes 10000000007, whose last two digits are
  // 07. Longer numbers lose their front, so "2024" gives 24, and a text without a number gives 00.
  Text digits = std::to_string(basic::Val(number) + 10'000'000'000L);
  if (n <= 0) return "";
  return static_cast<std::size_t>(n) >= digits.size() ? digits : digits.substr(digits.size() - n);
}

int CentreOffset(const Text& text, int width) {
  // Width 80 and 21 characters give 59 / 2 = 29. The absolute value keeps the offset from going
  // negative for a text wider than the field.
  return std::abs(width - static_cast<int>(text.size())) / 2;
}

Text ProcessingDateOf(const Text& dateField) {
  auto piece = [&](const block::Field& field) {
    // substr throws when its start lies past the end, so a date field that is too short yields an
    // empty piece, shown as 00.
    Text text = field.offset < dateField.size() ? dateField.substr(field.offset, field.width) : "";
    return FixedWidthDigits(text, 2);
  };
  return piece(block::kProcessingMonth) + "/" + piece(block::kProcessingDay) + "/" +
         piece(block::kProcessingYear);
}

ProgramFrame::ProgramFrame(Text programTitle, FramePolicy policy)
    : title(std::move(programTitle)), policy_(std::move(policy)) {}

ProgramFrame::~ProgramFrame() = default;

// Runs the whole life of a program: attach to the environment, take over the carried settings as
// the role demands, run main, then leave. The role sets the default return program, and a name in
// the policy overrides it.
void ProgramFrame::ProgramStart(const std::function<void()>& main) {
  AttachEnvironment();  // ends a program the launcher did not start
  switch (policy_.role) {
    case FrameRole::kMaintenance:
      returnProgram_ = kMenuProgram;
      // Only this role insists on carried settings; the other two go on with the present ones when
      // none can be read.
      LoadCarriedCommon(true);
      break;
    case FrameRole::kShell:
      returnProgram_ = kStartProgram;
      LoadCarriedCommon(false);
      // Slot 0 is left out of this pass. States up to kOpen stay as they came, and every higher
      // one is set to kOpenFieldBuffer.
      for (int n = 1; n <= kSlotLimit; ++n)
        if (common.slots[n].state > slotstate::kOpen)
          common.slots[n].state = slotstate::kOpenFieldBuffer;
      break;
    case FrameRole::kStartUp:
      returnProgram_ = kMenuProgram;
      LoadCarriedCommon(false);
      break;
  }
  if (!policy_.exit.returnProgram.empty()) returnProgram_ = policy_.exit.returnProgram;
  // Loading replaced common as a whole, with the address pair of the program that sent it; this
  // puts the current pair back.
  AttachEnvironment();
  printMode_ = 1;
  try {
    // Only BasicError is caught here; other exceptions pass on to the caller.
    main();
  } catch (const BasicError& error) {
    // No step is there to be run again: either key leaves.
    ErrorTrap(error.Number(), line::kUnhandled);
  }
  ExitProgram();
}

// Replaces common only when the block decodes completely. Otherwise common is untouched, and the
// call either returns or, when the settings are required, shows why and asks for the menu program.
void ProgramFrame::LoadCarriedCommon(bool required) {
  Text bytes = plat::LoadFrameCommon();
  if (std::optional<FrameCommon> carried = DecodeFrameCommon(bytes)) {
    common = std::move(*carried);
    return;
  }
  if (!required) return;
  // Never run on settings that did not come whole: back to the menu.
  Text line = bytes.empty() ? "No settings came from the menu: returning to the menu."
                            : "The settings from the menu cannot be read: returning to the menu.";
  Rt().ColourNormal();
  Rt().ClearTextScreen();
  Call(Rt().PrintAt, 1, 1, line);
  Call(Rt().DelayTenths, 20);
  RequestLaunch("", kMenuProgram, 100);
  EndProgram(0);
}

void ProgramFrame::AttachEnvironment() {
  // A second check keeps its outputs: the pair of the first one is handed back.
  Real offset = envOffset_, segment = envSegment_;
  Rt().StartupCheck(offset, segment);
  // The pair is kept in members as well as in common, so it survives common being replaced.
  envOffset_ = offset;
  envSegment_ = segment;
  common.envBase = offset;
  common.envSegment = segment;
}

// Builds the common settings from scratch, out of the environment block, the run-time module and
// the record manager, for later programs of the chain to receive.
void ProgramFrame::InitProgramFrame() {
  FrameCommon& c = common;
  c.workRecord = Text(255, ' ');
  c.driveTableOffset = static_cast<Int>(block::kDriveLetters.offset);
  c.applicationCodeList = kApplicationCodeList;
  c.slots[0].directory = CurrentDriveLetter() + ":";
  c.processingDate = ProcessingDateOf(env::Fixed(block::kProcessingDate));
  auto key = [](unsigned char code) { return fk::Key(code); };
  c.keyCtrlHome = key(fk::kCtrlHome);
  c.keyEsc = key(fk::kEsc);
  c.keyEnter = key(fk::kEnter);
  c.keyIns = key(fk::kIns);
  c.keyDel = key(fk::kDel);
  c.keyCtrlLeft = key(fk::kCtrlLeft);
  c.keyCtrlRight = key(fk::kCtrlRight);
  // The four Alt keys have consecutive codes from kAltBase.
  for (int i = 0; i < 4; ++i) c.keyAlt[i] = key(static_cast<unsigned char>(fk::kAltBase + i));
  c.keyHome = key(fk::kHome);
  c.keyEnd = key(fk::kEnd);
  c.keyPgUp = key(fk::kPgUp);
  c.keyPgDn = key(fk::kPgDn);
  // The index is the function key's number, so counting starts at 1 and this loop leaves element 0
  // alone.
  for (int i = 1; i <= ek::kLastEnding; ++i) c.fieldExitKeys[i] = key(fk::FunctionKey(i));
  c.fieldExitKeys[ek::kUp] = key(fk::kUp);
  c.fieldExitKeys[ek::kDown] = key(fk::kDown);
  c.fieldExitKeys[ek::kRight] = key(fk::kRight);
  c.fieldExitKeys[ek::kLeft] = key(fk::kLeft);
  c.fieldExitKeys[ek::kBackspace] = key(fk::kBackspace);
  c.fieldExitKeys[ek::kCtrlQ] = key(fk::kCtrlQ);
  c.fieldExitKeys[ek::kCtrlBracket] = key(fk::kCtrlBracket);
  c.fieldExitKeys[ek::kCtrlBackslash] = key(fk::kCtrlBackslash);
  c.normalForeground = env::Byte(block::kNormalForeground);
  c.normalBackground = env::Byte(block::kNormalBackground);
  c.borderColour = env::Byte(block::kBorder);
  c.highColour = env::Byte(block::kHighForeground);
  c.flashColour = env::Byte(block::kFlashForeground);
  c.flashInverseColour = env::Byte(block::kFlashInverseForeground);
  c.underlineColour = env::Byte(block::kUnderlineForeground);
  Text code, name;
  Rt().GetCompany(code, name);
  // Piece 0 is the company, 1 the alias and 2 the user name. CompanyDirectory reads piece 0 and
  // UserDirectory piece 1, so the numbering must stay in step with them.
  c.directoryPiece[0] = "\\" + code;
  c.cursorStartLine = env::Byte(block::kCursorStart);
  c.cursorEndLine = env::Byte(block::kCursorEnd);
  c.screenDelay = env::Word(block::kScreenDelay);
  c.printAddressFlag = env::Byte(block::kPrintAddress);
  c.pageLength[1] = env::Byte(block::kScreenPageLength);
  c.pageLength[2] = env::Byte(block::kDiskPageLength);
  c.reservedFlag = env::Byte(block::kConfigured) == 1 ? "Y" : "N";
  c.lockRetryLimit = env::Byte(block::kLockRetries);
  c.lockDelay = env::Word(block::kLockDelay);
  AttachEnvironment();
  Call(Rt().NotifyLauncher, 5);
  Text user, alias;
  Rt().GetUserName(user);
  Rt().GetUserNameAlias(alias);
  c.directoryPiece[2] = "\\" + user;
  c.directoryPiece[1] = "\\" + alias;
  c.templatePiece = "\\DATA";

  // The key is both the buffer passed in and the place the answer is read from, so it gets its
  // full length before the call.
  request.key = Text(65, ' ');
  request.keyNumber = 0;
  request.op = plat::recman::op::kGetDirectory;
  CallRecordManager();
  // The directory comes back ended by a NUL, then the blanks of the buffer.
  Text directory = request.key;
  // With a NUL the directory ends just before it. Without one the trailing blanks go and then one
  // more character; the empty test keeps pop_back off an empty string.
  if (std::size_t nul = directory.find('\0'); nul != Text::npos) {
    directory.resize(nul);
  } else {
    Rt().TrimRight(directory);
    if (!directory.empty()) directory.pop_back();
  }
  c.rootDirectory = directory;
}

Text ProgramFrame::UserDirectory(const Text& code) {
  // Only the first two characters of the code are looked up.
  int index = applicationIndex(common.applicationCodeList, code.substr(0, 2));
  // The drive table holds two letters for each application, the company's and then the user's.
  // Index 2 reads offset 5 here and offset 4 in CompanyDirectory.
  char drive = static_cast<char>(Call(Rt().EnvPeekByte, common.driveTableOffset + 2 * index + 1));
  return Text(1, drive) + ":" + common.rootDirectory + common.directoryPiece[1];
}

Text ProgramFrame::CompanyDirectory(const Text& code) {
  int index = applicationIndex(common.applicationCodeList, code.substr(0, 2));
  char drive = static_cast<char>(Call(Rt().EnvPeekByte, common.driveTableOffset + 2 * index));
  return Text(1, drive) + ":" + common.rootDirectory + common.directoryPiece[0];
}

Text ProgramFrame::TemplateDirectory() const {
  // Templates lie on the start drive, so no application code or drive table is involved.
  return StartDrive() + common.rootDirectory + common.templatePiece;
}

}  // namespace frame
