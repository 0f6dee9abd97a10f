// The user's system files: his directory, the templates copied into it where
// a file is missing, the security file, and the current company.
#include "frame/envfields.h"
#include "kustart/kustart.h"
#include "platform/dos.h"
#include "platform/recman/status.h"
#include "records/records.h"

namespace kustart {
namespace {

constexpr const char* kTemplates[] = {"UTCONFIG", "UTMC", "UTMCFILE", "UTPASS", "UTPRNTR", "UTSEC"};
constexpr const char* kSecurityTemplate = "UTSEC";
constexpr int kCopyFailedStatus = 25;
// The line numbers of the steps that the error screen names.
constexpr int kMakeDirectoryLine = 1100;
constexpr int kCurrentCompanyLine = 1300;
constexpr std::size_t kCompanyTextLength = records::company::kTextLength;
const Text kNul(1, '\0');

Text RootPath(const frame::ProgramFrame& f) {
  return f.StartDrive() + f.common.rootDirectory;
}

Text UserPath(const frame::ProgramFrame& f) {
  return RootPath(f) + f.common.directoryPiece[1];
}

void MakeDirectory(frame::ProgramFrame& f, const Text& path, bool ownerOnly = false) {
  f.fileName = path;
  f.Step(kMakeDirectoryLine, [&] { frame::CheckDos(plat::dos::MakeDirectory(path, ownerOnly)); });
}

void OpenSlot(frame::ProgramFrame& f, int slot, const Text& name, Int state, Real length = 0) {
  f.request.slot = slot;
  f.Slot().fileName = name;
  f.Slot().state = state;
  f.Slot().recordLength = length;
  f.OpenDataFile();
}

void CompanyKeyError(Start& s) {
  frame::ProgramFrame& f = s.frame;
  f.FrameWarningBeep();
  Call(Rt().DrawScreenHeader, f.title);
  f.UseNormalColours();
  const Text text = "Error Writing Company Key";
  Call(Rt().PrintAt, 13, frame::CentreOffset(text, 80) + 1, text);
  f.FrameShowStatusLine(0, "<Esc>=Exit");
  f.WaitForKey({f.common.keyEsc});
  f.UseNormalColours();
  f.FrameClearTextScreen();
  f.ExitProgram();
}

}  // namespace

void CopyTemplate(Start& s, const Text& name) {
  frame::ProgramFrame& f = s.frame;
  f.FrameShowStatusLine(1, "");
  f.UseReverseColours();
  Call(Rt().PrintAt, 25, 1, "INITIALIZING FILE:");
  f.UseNormalColours();
  f.FramePrintText(" " + name);
  f.request.slot = 1;
  if (f.Slot().state != frame::slotstate::kFree) f.CloseDataFile();
  Text source = f.TemplateDirectory() + "\\" + name, destination = UserPath(f) + "\\" + name;
  Text from = source + kNul, to = destination + kNul;
  Int status = 0;
  Rt().CopyFile(from, to, status);
  if (status == 0) return;
  f.request.slot = 1;
  f.Slot().fileName = source;
  f.request.key = destination;
  f.request.op = op::kOpen;
  f.request.keyNumber = 0;
  f.request.status = kCopyFailedStatus;
  f.FatalRecordError();
}

void CopyAllTemplates(Start& s) {
  for (const char* name : kTemplates) CopyTemplate(s, name);
}

void PrepareUserDirectory(Start& s) {
  frame::ProgramFrame& f = s.frame;
  const Text root = RootPath(f), user = UserPath(f);
  {
    frame::ProgramFrame::Unjudged unjudged(f);
    if (f.Request(op::kSetDirectory, f.request.slot, root + kNul) != st::kOk)
      MakeDirectory(f, root);
    if (f.Request(op::kSetDirectory, f.request.slot, user + kNul) != st::kOk)
      MakeDirectory(f, user, true);
    // The directory is closed to others before a password file goes into it.
    frame::KeepUserSecrets(user);
    // Each missing file is copied, also into a directory that a first use left
    // unfinished.
    for (const char* name : kTemplates)
      if (!plat::dos::Exists(user + "\\" + name)) CopyTemplate(s, name);
    frame::KeepUserSecrets(user);
  }
  f.Request(op::kSetDirectory, f.request.slot, root + kNul);
}

void CheckSecurityFile(Start& s) {
  plat::dos::RandomFile file;
  if (file.Open(UserPath(s.frame) + "\\UTSEC.", 1, false) == plat::dos::kOk) return;
  CopyTemplate(s, kSecurityTemplate);
  frame::KeepUserSecrets(UserPath(s.frame));
}

void ApplyCompanyRecord(Start& s) {
  frame::ProgramFrame& f = s.frame;
  f.request.slot = 1;
  const records::CompanyRecord company = records::CompanyRecord::Unpack(f.Slot().buffer);
  Text codeAndName = f.Slot().buffer.substr(0, kCompanyTextLength);
  codeAndName.resize(kCompanyTextLength, ' ');
  env::PokeText(block::kCompanyCode, codeAndName.substr(0, block::kCompanyCode.width));
  env::PokeText(block::kCompanyName, codeAndName.substr(block::kCompanyCode.width));
  f.common.directoryPiece[0] = "\\" + f.FrameTrimRight(company.companyKey);
  const char utDataDrive = static_cast<char>(env::Byte(block::kDriveLetters));
  const Text drives = company.AppliedDrives(utDataDrive);
  for (std::size_t i = 0; i < drives.size(); ++i)
    env::PokeByte(block::kDriveLetters, static_cast<unsigned char>(drives[i]),
                  static_cast<int>(i) + 2);
  env::PokeByte(block::kApplicationNumber, 0);
}

void SetCurrentCompany(Start& s) {
  frame::ProgramFrame& f = s.frame;
  OpenSlot(f, 1, "UTMCFILE.", frame::slotstate::kRequestPlain);
  OpenSlot(f, 2, "UTMC.", frame::slotstate::kPlainFile, 255);
  Text company = CompanySwitch(f.common.keptCommandLine);
  if (company.empty()) {
    f.request.slot = 2;
    // A current-company file that holds no record yet names no company.
    try {
      f.GetSlotRecord(1);
      company = f.Slot().buffer.substr(0, kCompanyTextLength);
    } catch (const frame::BasicError&) {
      company.clear();
    }
  }
  company.resize(kCompanyTextLength, ' ');
  f.Request(op::kGetEqual, 1, records::CompanyRecord::Unpack(company).companyKey, 0);
  if (f.request.status == st::kOk) {
    company = f.Slot().buffer.substr(0, kCompanyTextLength);
  } else {
    const char drive = f.StartDrive()[0];
    f.request.slot = 1;
    f.Slot().buffer = records::CompanyRecord::Default(drive).Pack(
        static_cast<std::size_t>(f.Slot().recordLength));
    company = f.Slot().buffer.substr(0, kCompanyTextLength);
    f.Request(op::kInsert, 1, Text(), 0);
    if (f.request.status != st::kOk && f.request.status != st::kDuplicateKey) CompanyKeyError(s);
    f.request.slot = 2;
    f.fileName = f.Slot().directory + "\\" + f.Slot().fileName;
    f.Step(kCurrentCompanyLine, [&] {
      f.Slot().buffer = records::CurrentCompanyRecord::Unpack(company).Pack(
          static_cast<std::size_t>(f.Slot().bufferLength));
      f.PutSlotRecord(1);
    });
  }
  ApplyCompanyRecord(s);
  f.request.slot = 1;
  f.CloseDataFile();
  f.request.slot = 2;
  f.CloseDataFile();
}

}  // namespace kustart
