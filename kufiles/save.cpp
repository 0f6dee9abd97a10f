// A saved configuration and a changed current company take effect at once: in
// the environment block and the common settings.
#include "frame/envfields.h"
#include "records/configapply.h"
#include "kufiles/kufiles.h"
#include "records/records.h"

namespace kufiles {
namespace {

namespace block = plat::block;
namespace env = frame::env;

constexpr int kCompanySlot = 2;
constexpr int kCompanyWriteLine = 2100;  // the error screen's line of the write

// The colours the text screen takes: foregrounds 0-31 (16-31 blinking),
// backgrounds 0-7, borders 0-15.
bool Foreground(int n) {
  return n >= 0 && n <= 31;
}
bool Background(int n) {
  return n >= 0 && n <= 7;
}
bool Border(int n) {
  return n >= 0 && n <= 15;
}
// A colour used as a foreground that must also serve as a background, and
// the other way round.
bool BothWays(int n) {
  return Foreground(n) && Background(n);
}

}  // namespace

Text Maintenance::ValidateColours(const Text& record) const {
  const records::ConfigurationRecord c = records::ConfigurationRecord::Unpack(record);
  const std::pair<bool, const char*> trials[] = {
      {BothWays(c.normalForeground), "Foreground"},
      {BothWays(c.normalBackground), "Background"},
      {Border(c.borderColour), "Boarder"},
      {Foreground(c.highColour) && Background(c.normalBackground), "High Intensity"},
      {Foreground(c.flashColour) && Background(c.normalBackground), "Flash - Normal"},
      {Foreground(c.flashInverseColour) && Background(c.normalForeground), "Flash - Inverse"},
      {Foreground(c.underlineColour) && Background(c.normalBackground), "Underline"},
      {BothWays(c.helpForeground), "HELP Foreground"},
      {BothWays(c.helpBackground), "HELP Background"},
      {BothWays(c.notesForeground), "NOTES Foreground"},
      {BothWays(c.notesBackground), "NOTES Background"},
  };
  for (const auto& [valid, name] : trials)
    if (!valid) return Text("Can not Process: Invalid ") + name + " value";
  return "";
}

void Maintenance::ApplyConfiguration(const Text& record) {
  records::ApplyConfiguration(records::ConfigurationRecord::Unpack(record), frame_.common,
                              records::kSavedRecord);
  frame_.UseNormalColours();
}

bool Maintenance::IsCurrentCompany(const Text& record) const {
  // Whole codes: DEMO2 is not DEMO.
  Text current = frame_.common.directoryPiece[0];
  if (!current.empty() && current[0] == '\\') current.erase(0, 1);
  const Text code = records::CompanyRecord::Unpack(record).companyKey;
  return !current.empty() && frame_.FrameTrimRight(code) == frame_.FrameTrimRight(current);
}

void Maintenance::ApplyCompany(const Text& record) {
  const records::CompanyRecord company = records::CompanyRecord::Unpack(record);
  env::PokeText(block::kCompanyCode, company.companyKey);
  env::PokeText(block::kCompanyName, company.companyName);
  const char utData = static_cast<char>(env::Byte(block::kDriveLetters));
  const Text drives = company.AppliedDrives(utData);
  for (std::size_t i = 0; i < drives.size(); ++i)
    env::PokeByte(block::kDriveLetters, static_cast<unsigned char>(drives[i]),
                  2 + static_cast<int>(i));
  // The suite starts with this company next time as well.
  const frame::Real before = frame_.request.slot;
  frame_.request.slot = kCompanySlot;
  frame::FileSlot& slot = frame_.Slot();
  slot.fileName = "UTMC.";
  slot.state = frame::slotstate::kPlainFile;
  slot.recordLength = records::current_company::kLength;
  frame_.OpenDataFile();
  frame_.Slot().buffer =
      records::CurrentCompanyRecord{company.companyKey, company.companyName}.Pack();
  frame_.Step(kCompanyWriteLine, [&] { frame_.PutSlotRecord(1); });
  frame_.CloseDataFile();
  frame_.request.slot = before;
}

}  // namespace kufiles
