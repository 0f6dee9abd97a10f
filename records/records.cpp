/*
 * Converts the system records between their stored bytes and structs with one member per field.
 * For each record type, one Bind lists the members against their places in the layout tables, and
 * both directions run through it: Read passes a Reader that fills the members, Write a Writer that
 * copies them into a blank image. The public Unpack and Pack methods only choose the type and the
 * layout length. The remaining methods interpret unpacked values, such as drive letters, flags and
 * password slots, and apply the fallbacks for blank or unusable ones.
 */
#include "records/records.h"

#include <algorithm>
#include <concepts>
#include <type_traits>

#include "basic/basic.h"
#include "basic/mbf.h"

namespace records {

namespace {

// Takes each field's value out of a record.
class Reader {
 public:
  // Keeps a reference, so the record must outlive the Reader; Read uses it up within one call.
  explicit Reader(const std::string& record) : record_(record) {}
  void operator()(const Field& field, std::string& text) const { text = Bytes(field); }
  void operator()(const Field& field, int16_t& value) const { value = basic::Cvi(Bytes(field)); }
  // A run of integers into values[first], values[first + 1], ...
  template <std::size_t N>
  void operator()(const Field& field, std::array<int16_t, N>& values, std::size_t first) const {
    std::string bytes = Bytes(field);
    // The field's width sets the count: 12 bytes give 6 integers, stored from `first` on. at()
    // throws if the run would leave the array.
    for (int i = 0; i < field.Count(); ++i)
      values.at(first + static_cast<std::size_t>(i)) = basic::Cvi(bytes.substr(2 * i, 2));
  }

 private:
  std::string Bytes(const Field& field) const {
    // substr throws for an offset past the end, so a field wholly outside a short record is made
    // of blanks here. One that is only partly inside is filled up by LSet.
    if (field.Offset() >= record_.size()) return std::string(field.width, ' ');
    return basic::LSet(record_.substr(field.Offset(), field.width), field.width);
  }
  const std::string& record_;
};

// Puts each field's value into a blank record.
class Writer {
 public:
  // The image has its full layout length from the start because replace in Put needs each offset
  // to exist. Bytes that no Bind names stay blank.
  explicit Writer(std::size_t fieldsLength) : image_(fieldsLength, ' ') {}
  void operator()(const Field& field, const std::string& text) {
    Put(field, basic::LSet(text, field.width));
  }
  void operator()(const Field& field, const int16_t& value) { Put(field, basic::Mki(value)); }
  template <std::size_t N>
  void operator()(const Field& field, const std::array<int16_t, N>& values, std::size_t first) {
    std::string bytes;
    for (int i = 0; i < field.Count(); ++i)
      bytes += basic::Mki(values.at(first + static_cast<std::size_t>(i)));
    Put(field, bytes);
  }
  // Fits the image to the caller's record length: longer adds blanks, shorter cuts fields off the
  // end.
  std::string Image(std::size_t length) {
    image_.resize(length, ' ');
    return image_;
  }

 private:
  // `bytes` must be exactly field.width long; any other length would shift all the fields behind
  // it.
  void Put(const Field& field, const std::string& bytes) {
    image_.replace(field.Offset(), field.width, bytes);
  }
  std::string image_;
};

// Each record's fields against their places, for reading (a record) and for
// writing (a const record) alike.
template <class R, class V>
requires std::same_as<std::remove_const_t<R>, PrinterRecord>
void Bind(R& r, V& v) {
  using namespace printer;
  v(kPrinterKey, r.printerKey);
  v(kDescription, r.printerDescription);
  v(kDevice, r.printerDevice);
  v(kPageLength, r.pageLength);
  v(kCodeFile, r.codeFile);
  v(kNetworkComputerName, r.networkComputerName);
  v(kNetworkPrinterName, r.networkPrinterName);
  v(kSetUpCodes, r.setUpCodes, 0);
  v(kNormalInitiate, r.normalCodes, 0);
  // The last argument is the first array index: codes 7-12 go to elements 6 to 11, behind the six
  // of the "Initiate" field, so both fields share one array.
  v(kNormalTerminate, r.normalCodes, 6);
  v(kCompressInitiate, r.compressCodes, 0);
  v(kCompressTerminate, r.compressCodes, 6);
  v(kSpecialInitiate, r.specialCodes, 0);
  v(kSpecialTerminate, r.specialCodes, 6);
  v(kEndPrintCodes, r.endPrintCodes, 0);
}

// The drive letters stay one text of 26 characters; CompanyRecord::Drive picks single letters out
// of it.
template <class R, class V>
requires std::same_as<std::remove_const_t<R>, CompanyRecord>
void Bind(R& r, V& v) {
  v(company::kCompanyKey, r.companyKey);
  v(company::kCompanyName, r.companyName);
  v(company::kDrives, r.drives);
}

template <class R, class V>
requires std::same_as<std::remove_const_t<R>, ConfigurationRecord>
void Bind(R& r, V& v) {
  using namespace configuration;
  v(kRecordKey, r.recordKey);
  v(kNormalForeground, r.normalForeground);
  v(kNormalBackground, r.normalBackground);
  v(kBorderColour, r.borderColour);
  v(kHighColour, r.highColour);
  v(kFlashColour, r.flashColour);
  v(kFlashInverseColour, r.flashInverseColour);
  v(kUnderlineColour, r.underlineColour);
  v(kCursorTopLine, r.cursorTopLine);
  v(kCursorBottomLine, r.cursorBottomLine);
  v(kScreenDelay, r.screenDelay);
  v(kPrintAddress, r.printAddress);
  v(kScreenPageLength, r.screenPageLength);
  v(kDiskPageLength, r.diskPageLength);
  v(kReservedFlag, r.reservedFlag);
  v(kNetworkRetries, r.networkRetries);
  v(kDelayLoop, r.delayLoop);
  v(kFastColour, r.fastColour);
  v(kHelpForeground, r.helpForeground);
  v(kHelpBackground, r.helpBackground);
  v(kNotesForeground, r.notesForeground);
  v(kNotesBackground, r.notesBackground);
  v(kSecurityMode, r.securityMode);
}

template <class R, class V>
requires std::same_as<std::remove_const_t<R>, QueryToolOptionsRecord>
void Bind(R& r, V& v) {
  using namespace query_options;
  v(kRecordKey, r.recordKey);
  v(kSwitchLine1, r.switchLine1);
  v(kSwitchLine2, r.switchLine2);
  v(kCommandFileName, r.commandFileName);
  v(kSqlSwitches, r.sqlSwitches);
  v(kSelectInterval, r.selectInterval);
  v(kRejectInterval, r.rejectInterval);
}

template <class R, class V>
requires std::same_as<std::remove_const_t<R>, PasswordRecord>
void Bind(R& r, V& v) {
  v(kRecordKey, r.recordKey);
  // Slot 0 lies at position 7 and slot 13, the last, at 7 + 8 * 13 = 111, ending at 118, the
  // record's length.
  for (int slot = 0; slot < password::kSlots; ++slot)
    v(password::Slot(slot), r.slots[static_cast<std::size_t>(slot)]);
}

// The layout's kUnused field is not bound: Unpack passes over it, and Pack writes blanks there.
template <class R, class V>
requires std::same_as<std::remove_const_t<R>, CurrentCompanyRecord>
void Bind(R& r, V& v) {
  v(current_company::kCode, r.code);
  v(current_company::kName, r.name);
}

template <class R, class V>
requires std::same_as<std::remove_const_t<R>, SecurityRecord>
void Bind(R& r, V& v) {
  using namespace security;
  v(kProgramName, r.programName);
  v(kItemNumber, r.itemNumber);
  v(kProgramAccess, r.programAccess);
  v(kMaintenanceAccess, r.maintenanceAccess);
}

// A short or empty record is no error: its absent texts come out blank and its absent integers as
// 0x2020 = 8224, two blanks read as a number.
template <class R>
R Read(const std::string& record) {
  R r;
  Reader reader(record);
  Bind(r, reader);
  return r;
}

// Taking r as const makes Bind deduce a const record, so the Writer sees the members read-only.
template <class R>
std::string Write(const R& r, std::size_t fieldsLength, std::size_t length) {
  Writer writer(fieldsLength);
  Bind(r, writer);
  return writer.Image(length);
}

// `flag` must be a capital letter, as the sum gives its small form: 'Y' - 'A' + 'a' is 'y'. Only
// the first character counts, and an empty text is never a match.
bool IsFlag(const std::string& text, char flag) {
  return !text.empty() && (text[0] == flag || text[0] == flag - 'A' + 'a');
}

}  // namespace

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

PrinterRecord PrinterRecord::Unpack(const std::string& record) {
  return Read<PrinterRecord>(record);
}

std::string PrinterRecord::Pack(std::size_t length) const {
  return Write(*this, printer::kLength, length);
}

char CompanyRecord::Drive(int application, bool work) const {
  if (application < 1 || application > company::kApplications) return ' ';
  // The index within `drives`, from 0: application kLO (12) has its data drive at position 49, so
  // 48 - 26 = 22, and its work drive at 23.
  std::size_t at = company::Drive(application, work).Offset() - company::kDrives.Offset();
  // `drives` may be shorter than its field in a record filled by hand; a letter beyond its end
  // counts as blank.
  return at < drives.size() ? drives[at] : ' ';
}

char CompanyRecord::NetworkLockingDrive() const {
  return Drive(kLO, false);
}

char CompanyRecord::ResourceDrive() const {
  return Drive(kLO, true);
}

std::string CompanyRecord::AppliedDrives(char utDataDrive) const {
  // The network locking drive comes first, and utDataDrive is used only if that is no letter. With
  // `drives` "C" and utDataDrive 'D' the result is one C and 25 Ds.
  char fallback = IsDriveLetter(NetworkLockingDrive()) ? NetworkLockingDrive() : utDataDrive;
  // Widened before the loop, so that places absent from a short text get the fallback too.
  std::string applied = basic::LSet(drives, company::kDrives.width);
  for (char& c : applied)
    if (!IsDriveLetter(c)) c = fallback;
  return applied;
}

CompanyRecord CompanyRecord::Default(char startDrive) {
  CompanyRecord r{"DEMO", "Demonstration Inc.", std::string(company::kDrives.width, startDrive)};
  // The way through Pack and Unpack brings the texts to their field widths, "DEMO" to six
  // characters, just as in a record read from a file.
  return Unpack(r.Pack());
}

CompanyRecord CompanyRecord::Unpack(const std::string& record) {
  return Read<CompanyRecord>(record);
}

std::string CompanyRecord::Pack(std::size_t length) const {
  return Write(*this, company::kLength, length);
}

int ConfigurationRecord::AppliedCursorLine(int16_t line) {
  return line >= 0 && line <= 10 ? line : 5;
}

bool ConfigurationRecord::PrintsAddress() const {
  return IsFlag(printAddress, 'Y');
}

bool ConfigurationRecord::ReservedOn() const {
  return IsFlag(reservedFlag, 'Y');
}

bool ConfigurationRecord::WaitsForRetrace() const {
  // Only an N in either case turns the wait on; a blank or any other character leaves it off.
  return IsFlag(fastColour, 'N');
}

bool ConfigurationRecord::UsesSecurityLevels() const {
  // Unlike the Y and N flags, this one matches the capital letter only.
  return !securityMode.empty() && securityMode[0] == 'S';
}

ConfigurationRecord ConfigurationRecord::Unpack(const std::string& record) {
  return Read<ConfigurationRecord>(record);
}

// Packed to kConfigFileLength (177), the 46 bytes of fields are followed by 131 blanks.
std::string ConfigurationRecord::Pack(std::size_t length) const {
  return Write(*this, configuration::kLength, length);
}

QueryToolOptionsRecord QueryToolOptionsRecord::Default() {
  QueryToolOptionsRecord r;
  r.switchLine1 = "/V:4 /W:1200 /E /O /I:50 /F:100";
  r.sqlSwitches = "/V:4 /W:1200 /E /B:25";
  r.selectInterval = 1;
  r.rejectInterval = 10;
  // Padded by the same round trip as CompanyRecord::Default.
  return Unpack(r.Pack());
}

QueryToolOptionsRecord QueryToolOptionsRecord::Unpack(const std::string& record) {
  return Read<QueryToolOptionsRecord>(record);
}

std::string QueryToolOptionsRecord::Pack(std::size_t length) const {
  return Write(*this, query_options::kLength, length);
}

bool PasswordRecord::IsUnlocked(int slot) const {
  // A slot number out of range counts as locked.
  if (slot < 0 || slot >= password::kSlots) return false;
  // Both sides are brought to eight characters, so the marker matches with or without its trailing
  // blanks. Case matters.
  return basic::LSet(slots[static_cast<std::size_t>(slot)], password::kSlotWidth) ==
         basic::LSet(password::kNoLock, password::kSlotWidth);
}

PasswordRecord PasswordRecord::Unpack(const std::string& record) {
  return Read<PasswordRecord>(record);
}

std::string PasswordRecord::Pack(std::size_t length) const {
  return Write(*this, password::kLength, length);
}

CurrentCompanyRecord CurrentCompanyRecord::Unpack(const std::string& record) {
  return Read<CurrentCompanyRecord>(record);
}

std::string CurrentCompanyRecord::Pack(std::size_t length) const {
  return Write(*this, current_company::kLength, length);
}

// Gives the same ten bytes that Pack puts at the front of the record: "AB" and 3 become AB, six
// blanks, then the bytes 3 and 0. The name must be padded, or the number would not lie at position
// 9.
std::string SecurityRecord::Key(const std::string& command, int16_t itemNumber) {
  return basic::LSet(command, security::kProgramName.width) + basic::Mki(itemNumber);
}

SecurityRecord SecurityRecord::Unpack(const std::string& record) {
  return Read<SecurityRecord>(record);
}

// `length` may exceed the 12 bytes of fields, and the rest is then blank.
std::string SecurityRecord::Pack(std::size_t length) const {
  return Write(*this, security::kLength, length);
}

}  // namespace records
