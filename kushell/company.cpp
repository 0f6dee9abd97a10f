// The current company: checked against the multi-company file at start,
// changed through the menu, kept in the block and in the user's UTMC. file.
#include <vector>

#include "basic/basic.h"
#include "platform/dos.h"
#include "kushell/kushell.h"
#include "records/records.h"

namespace kushell {
namespace {

constexpr std::size_t kCompanyText = records::company::kTextLength;
constexpr int kCompanyFileSlot = 1, kCurrentFileSlot = 2, kCurrentWriteSlot = 5;

void OpenCompanyFile(frame::ProgramFrame& f) {
  f.request.slot = kCompanyFileSlot;
  f.Slot().fileName = "UTMCFILE.";
  f.Slot().state = frame::slotstate::kRequestPlain;
  f.OpenDataFile();
}

void WriteCurrentCompany(frame::ProgramFrame& f, int slot, const Text& record) {
  f.request.slot = slot;
  f.Slot().fileName = "UTMC.";
  f.Slot().state = frame::slotstate::kPlainFile;
  f.Slot().recordLength = records::current_company::kLength;
  f.OpenDataFile();
  f.request.slot = slot;
  f.Slot().buffer = basic::LSet(record.substr(0, kCompanyText), records::current_company::kLength);
  f.Step(1100, [&] { f.PutSlotRecord(1); });
}

void CenteredUnderHeader(Shell& s, int row, const Text& text) {
  frame::FieldEntryParams header;
  header.header = 1;
  header.title = s.headerTitle;
  s.frame.FrameFieldEntry(header);
  s.frame.UseNormalColours();
  Call(Rt().PrintAt, row, frame::CentreOffset(text, 80) + 1, text);
}

[[noreturn]] void CompanyKeyFailed(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  f.FrameWarningBeep();
  CenteredUnderHeader(s, 13, "Error Writing Company Key");
  f.FrameShowStatusLine(0, "<Esc>=Exit");
  f.WaitForKey({fk::Key(fk::kEsc)});
  ReturnToOperatingSystem(s);
}

void NoOtherCompanies(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  f.UseNormalColours();
  Call(Rt().PrintAt, 13, 1, "");
  f.PrintCentred("CAN NOT CHANGE COMPANIES:", 80);
  Call(Rt().PrintAt, 15, 1, "");
  f.PrintCentred("There are no other Companies defined in the MULTI-COMPANY File.", 80);
  f.FrameShowStatusLine(0, kEscHelp);
  for (;;) {
    Text key = f.FrameAbortMacro();
    if (key == fk::Key(fk::kEsc)) return;
    f.FrameWarningBeep();
  }
}

bool ValidCode(const Text& code) {
  return !code.empty() && plat::dos::IsValidFileName(code) &&
         code.find_first_of(".\\/:*?") == Text::npos;
}

}  // namespace

bool CheckCompanyCode(Shell& s) {
  const Text code = s.CompanyCode();
  if (ValidCode(code)) return true;
  ShowSituation(s, 12, "The company code \"" + code + "\" can not name a directory.",
                "Choose another company (Change Company) or correct the MULTI-COMPANY File.");
  return false;
}

void ApplyCompanyRecord(Shell& s, const Text& record) {
  frame::ProgramFrame& f = s.frame;
  const Text text = basic::LSet(record.substr(0, kCompanyText), kCompanyText);
  Call(Rt().EnvPokeText, block::kCompanyCode.offset, static_cast<Int>(kCompanyText), text);
  const records::CompanyRecord company = records::CompanyRecord::Unpack(record);
  f.common.directoryPiece[0] = "\\" + f.FrameTrimRight(company.companyKey);
  s.companyName = f.FrameTrimRight(company.companyName);
  const Text drives = company.AppliedDrives(static_cast<char>(env::Byte(block::kDriveLetters)));
  // After the suite's own pair, which stays.
  Call(Rt().EnvPokeText, block::kDriveLetters.offset + 2, static_cast<Int>(drives.size()), drives);
  env::PokeByte(block::kApplicationNumber, 0);
}

void LoadCurrentCompany(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  OpenCompanyFile(f);
  f.request.slot = kCurrentFileSlot;
  f.Slot().fileName = "UTMC.";
  f.Slot().state = frame::slotstate::kPlainFile;
  f.Slot().recordLength = records::current_company::kLength;
  f.OpenDataFile();
  const Text current = basic::LSet(s.CompanyCode(), 6);
  if (f.Request(op::kGetEqual, kCompanyFileSlot, current) == st::kOk) {
    ApplyCompanyRecord(s, f.Slot().buffer);
  } else {
    Text drive = f.StartDrive().substr(0, 1);
    const Text record = records::CompanyRecord::Default(drive[0]).Pack();
    f.request.slot = kCompanyFileSlot;
    f.Slot().buffer = basic::LSet(record, static_cast<std::size_t>(f.Slot().recordLength));
    Int status =
        f.Request(op::kInsert, kCompanyFileSlot, records::CompanyRecord::Unpack(record).companyKey);
    if (status != st::kOk && status != st::kDuplicateKey) CompanyKeyFailed(s);
    f.request.slot = kCurrentFileSlot;
    f.Slot().buffer =
        basic::LSet(record.substr(0, kCompanyText), records::current_company::kLength);
    f.Step(1100, [&] { f.PutSlotRecord(1); });
    ApplyCompanyRecord(s, record);
  }
  for (int slot : {kCompanyFileSlot, kCurrentFileSlot}) {
    f.request.slot = slot;
    f.CloseDataFile();
  }
}

void CompanyHeaderLine(Shell& s) {
  Text code, name;
  Rt().GetCompany(code, name);
  const Text rule(5, '\xC4');
  s.companyLine = " " + rule + " PROCESSING COMPANY: " + code + " - " + name + " " + rule + " ";
}

void ChangeCompany(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  const Text kept = s.headerTitle;
  s.headerTitle = "CHANGE COMPANY";
  frame::SetScreenTitle(s.headerTitle);
  OpenCompanyFile(f);
  const Text code = s.CompanyCode();
  CenteredUnderHeader(s, 22, "Current company: " + code + " - " + s.companyName);
  std::vector<Text> lines, companies;
  bool cut = false;
  for (Int status = f.Request(op::kGetFirst, kCompanyFileSlot, Text(6, ' ')); status == st::kOk;
       status = f.Request(op::kGetNext, kCompanyFileSlot, f.request.key)) {
    const Text record = f.Slot().buffer;
    const records::CompanyRecord company = records::CompanyRecord::Unpack(record);
    const Text other = f.FrameTrimRight(company.companyKey);
    if (other == code) continue;
    if (static_cast<int>(companies.size()) == kMaxCompanies) {
      cut = true;
      break;
    }
    lines.push_back(other + " - " + f.FrameTrimRight(company.companyName));
    companies.push_back(record);
  }
  if (companies.empty()) {
    NoOtherCompanies(s);
  } else {
    if (cut) {
      f.UseNormalColours();
      Call(Rt().PrintAt, 23, 1, "");
      f.PrintCentred("Only the first 300 other companies are listed.", 80);
    }
    frame::ListWindowOptions options;
    options.keyHelp = frame::ShellListHelp();
    frame::ListPosition position;
    if (f.ScrollingListWindow(lines, 30, "SELECT COMPANY TO PROCESS:", position, options)) {
      const Text& chosen = companies[static_cast<std::size_t>(position.Chosen() - 1)];
      const Text chosenCode = f.FrameTrimRight(records::CompanyRecord::Unpack(chosen).companyKey);
      if (!ValidCode(chosenCode)) {
        ShowSituation(s, 12, "The company code \"" + chosenCode + "\" can not name a directory.",
                      "The company is not changed; correct the MULTI-COMPANY File.");
      } else {
        f.request.slot = kCompanyFileSlot;
        f.Slot().buffer = chosen;
        ApplyCompanyRecord(s, chosen);
        WriteCurrentCompany(f, kCurrentWriteSlot, chosen);
        f.request.slot = kCurrentWriteSlot;
        f.CloseDataFile();
        CompanyHeaderLine(s);
      }
    }
  }
  f.request.slot = kCompanyFileSlot;
  f.CloseDataFile();
  if (!s.query.absent) PrepareQueryTool(s);
  SetDirectoryToRoot(s);
  s.headerTitle = kept;
  frame::SetScreenTitle(kept);
}

}  // namespace kushell
