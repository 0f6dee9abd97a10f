// The system records field by field: every byte position of every record,
// declared once. Positions are 1-based, as the record layouts count them; a
// record is its fields one after the other with no gaps, which Contiguous
// checks at compile time.
//
// Code names a field here and takes its place from it; the records of
// records.h are packed and unpacked through these tables.
#pragma once

#include <cstddef>
#include <cstdint>

namespace records {

// The type codes of a field, as the screen definitions give them.
enum class Type : uint8_t {
  kInteger = 1,  // 16-bit signed, little-endian; a run of them is 2 bytes each
  kSingle = 2,   // 4-byte Microsoft Binary Format real
  kText = 3,     // blank-padded text, no terminator
  kDouble = 4,   // 8-byte Microsoft Binary Format real
};

struct Field {
  uint16_t position;  // of the first byte, from 1
  uint16_t width;     // in bytes
  Type type;
  const char* name;
  constexpr std::size_t Offset() const { return position - 1u; }
  constexpr uint16_t Next() const { return static_cast<uint16_t>(position + width); }
  // How many integers a run of integers holds.
  constexpr int Count() const { return width / 2; }
};

template <std::size_t N>
constexpr bool Contiguous(const Field (&fields)[N], uint16_t length) {
  uint16_t next = 1;
  for (const Field& field : fields) {
    if (field.position != next || field.width == 0) return false;
    if (field.type == Type::kInteger && field.width % 2 != 0) return false;
    next = field.Next();
  }
  return next == length + 1;
}

// The applications of the company record's drive pairs and of the password
// slots, in the order of the application codes after UT. The password slots
// put the query tool in LO's place.
enum Application : int { kAR = 1, kOE, kIV, kMF, kAP, kPO, kPR, kJC, kGL, kBB, kFA, kLO, kSS };

// The fixed key in front of a one-record kind.
constexpr Field kRecordKey{1, 6, Type::kText, "recordKey"};

// --- printers, UTPRNTR. ----------------------------------------------------------
namespace printer {
constexpr Field kPrinterKey{1, 2, Type::kText, "printerKey"};  // two digits, zero-filled
constexpr Field kDescription{3, 20, Type::kText, "printerDescription"};
constexpr Field kDevice{23, 10, Type::kText, "printerDevice"};
constexpr Field kPageLength{33, 2, Type::kInteger, "pageLength"};
constexpr Field kCodeFile{35, 10, Type::kText, "codeFile"};
constexpr Field kNetworkComputerName{45, 16, Type::kText, "networkComputerName"};
constexpr Field kNetworkPrinterName{61, 16, Type::kText, "networkPrinterName"};
// Control codes, six to a group: "Initiate" groups, and "Terminate" groups
// that hold codes 7-12 of their kind.
constexpr Field kSetUpCodes{77, 12, Type::kInteger, "setUpCodes 1-6"};
constexpr Field kNormalInitiate{89, 12, Type::kInteger, "normalCodes 1-6"};
constexpr Field kNormalTerminate{101, 12, Type::kInteger, "normalCodes 7-12"};
constexpr Field kCompressInitiate{113, 12, Type::kInteger, "compressCodes 1-6"};
constexpr Field kCompressTerminate{125, 12, Type::kInteger, "compressCodes 7-12"};
constexpr Field kSpecialInitiate{137, 12, Type::kInteger, "specialCodes 1-6"};
constexpr Field kSpecialTerminate{149, 12, Type::kInteger, "specialCodes 7-12"};
constexpr Field kEndPrintCodes{161, 12, Type::kInteger, "endPrintCodes 1-6"};
constexpr Field kFields[] = {
    kPrinterKey,         kDescription,      kDevice,
    kPageLength,         kCodeFile,         kNetworkComputerName,
    kNetworkPrinterName, kSetUpCodes,       kNormalInitiate,
    kNormalTerminate,    kCompressInitiate, kCompressTerminate,
    kSpecialInitiate,    kSpecialTerminate, kEndPrintCodes,
};
constexpr uint16_t kLength = 172;
static_assert(Contiguous(kFields, kLength));
}  // namespace printer

// --- companies, UTMCFILE. --------------------------------------------------------
namespace company {
constexpr Field kCompanyKey{1, 6, Type::kText, "companyKey"};  // also the data directory
constexpr Field kCompanyName{7, 20, Type::kText, "companyName"};
// Two letters per application code AR OE IV MF AP PO PR JC GL BB FA LO SS:
// the data drive, then the work drive. They map in this order onto the block's
// drive table after its UT pair.
constexpr Field kDrives{27, 26, Type::kText, "drive letters"};
constexpr Field kFields[] = {kCompanyKey, kCompanyName, kDrives};
constexpr uint16_t kLength = 52;
// The company text: code and name, as the block and UTMC. hold them.
constexpr std::size_t kTextLength = kCompanyName.Next() - kCompanyKey.position;
static_assert(Contiguous(kFields, kLength));

constexpr int kApplications = kSS;
// The data drive (work = false) or the work drive of application kAR..kSS.
constexpr Field Drive(int application, bool work) {
  return {static_cast<uint16_t>(kDrives.position + 2 * (application - 1) + (work ? 1 : 0)), 1,
          Type::kText, work ? "work drive" : "data drive"};
}
// LO's pair: the network locking drive, the default of every drive left blank,
// and the drive of the shared resource directory.
constexpr Field kNetworkLockingDrive = Drive(kLO, false);
constexpr Field kResourceDrive = Drive(kLO, true);
static_assert(kNetworkLockingDrive.position == 49 && kResourceDrive.position == 50);
static_assert(Drive(kApplications, true).Next() == kLength + 1);
}  // namespace company

// --- configuration, UTCONFIG. under "ONEREC" --------------------------------------
namespace configuration {
constexpr const char* kKey = "ONEREC";
constexpr Field kNormalForeground{7, 2, Type::kInteger, "normalForeground"};
constexpr Field kNormalBackground{9, 2, Type::kInteger, "normalBackground"};
constexpr Field kBorderColour{11, 2, Type::kInteger, "borderColour"};
constexpr Field kHighColour{13, 2, Type::kInteger, "highColour"};
constexpr Field kFlashColour{15, 2, Type::kInteger, "flashColour"};
constexpr Field kFlashInverseColour{17, 2, Type::kInteger, "flashInverseColour"};
constexpr Field kUnderlineColour{19, 2, Type::kInteger, "underlineColour"};
constexpr Field kCursorTopLine{21, 2, Type::kInteger, "cursorTopLine"};
constexpr Field kCursorBottomLine{23, 2, Type::kInteger, "cursorBottomLine"};
constexpr Field kScreenDelay{25, 2, Type::kInteger, "screenDelay"};
constexpr Field kPrintAddress{27, 1, Type::kText, "printAddress"};
constexpr Field kScreenPageLength{28, 2, Type::kInteger, "screenPageLength"};
constexpr Field kDiskPageLength{30, 2, Type::kInteger, "diskPageLength"};
constexpr Field kReservedFlag{32, 1, Type::kText, "reservedFlag"};
constexpr Field kNetworkRetries{33, 2, Type::kInteger, "networkRetries"};
constexpr Field kDelayLoop{35, 2, Type::kInteger, "delayLoop"};
constexpr Field kFastColour{37, 1, Type::kText, "fastColour"};
constexpr Field kHelpForeground{38, 2, Type::kInteger, "helpForeground"};
constexpr Field kHelpBackground{40, 2, Type::kInteger, "helpBackground"};
constexpr Field kNotesForeground{42, 2, Type::kInteger, "notesForeground"};
constexpr Field kNotesBackground{44, 2, Type::kInteger, "notesBackground"};
constexpr Field kSecurityMode{46, 1, Type::kText, "securityMode"};
constexpr Field kFields[] = {
    kRecordKey,       kNormalForeground,   kNormalBackground, kBorderColour,   kHighColour,
    kFlashColour,     kFlashInverseColour, kUnderlineColour,  kCursorTopLine,  kCursorBottomLine,
    kScreenDelay,     kPrintAddress,       kScreenPageLength, kDiskPageLength, kReservedFlag,
    kNetworkRetries,  kDelayLoop,          kFastColour,       kHelpForeground, kHelpBackground,
    kNotesForeground, kNotesBackground,    kSecurityMode,
};
constexpr uint16_t kLength = 46;
static_assert(Contiguous(kFields, kLength));
}  // namespace configuration

// --- query tool options, UTCONFIG. under "XTRCNF" ---------------------------------
namespace query_options {
constexpr const char* kKey = "XTRCNF";
constexpr Field kSwitchLine1{7, 60, Type::kText, "switchLine1"};
constexpr Field kSwitchLine2{67, 60, Type::kText, "switchLine2"};
constexpr Field kCommandFileName{127, 8, Type::kText, "commandFileName"};
constexpr Field kSqlSwitches{135, 39, Type::kText, "sqlSwitches"};
constexpr Field kSelectInterval{174, 2, Type::kInteger, "selectInterval"};
constexpr Field kRejectInterval{176, 2, Type::kInteger, "rejectInterval"};
constexpr Field kFields[] = {
    kRecordKey,   kSwitchLine1,    kSwitchLine2,    kCommandFileName,
    kSqlSwitches, kSelectInterval, kRejectInterval,
};
constexpr uint16_t kLength = 177;
static_assert(Contiguous(kFields, kLength));
}  // namespace query_options

// The record length of UTCONFIG.: both of its records share it.
constexpr uint16_t kConfigFileLength = query_options::kLength;

// --- selection passwords, UTPASS. under "ONEREC" ----------------------------------
namespace password {
constexpr const char* kKey = "ONEREC";
constexpr int kSlots = 14;  // 0 the master password, then AR..FA, the query tool, SS
constexpr int kSlotWidth = 8;
constexpr int kMasterSlot = 0;
constexpr int kQueryToolSlot = kLO;  // application slots are numbered as Application
constexpr Field kSlotsField{7, kSlots* kSlotWidth, Type::kText, "password slots"};
constexpr Field Slot(int slot) {
  return {static_cast<uint16_t>(kSlotsField.position + kSlotWidth * slot), kSlotWidth, Type::kText,
          slot == 0 ? "masterPassword" : "password slot"};
}
constexpr Field kMasterPassword = Slot(kMasterSlot);
constexpr Field kFields[] = {kRecordKey, kSlotsField};
constexpr uint16_t kLength = 118;
static_assert(Contiguous(kFields, kLength));
static_assert(Slot(kQueryToolSlot).position == 103);
// The marker of a slot that asks no password.
constexpr const char* kNoLock = "NOLOCK";
}  // namespace password

// --- current company, UTMC. (a plain random file) ----------------------------------
namespace current_company {
constexpr Field kCode{1, 6, Type::kText, "company code"};
constexpr Field kName{7, 20, Type::kText, "company name"};
constexpr Field kUnused{27, 229, Type::kText, "not used"};
constexpr Field kFields[] = {kCode, kName, kUnused};
constexpr uint16_t kLength = 255;
static_assert(Contiguous(kFields, kLength));
}  // namespace current_company

// --- security levels, UTSEC. -------------------------------------------------------
namespace security {
constexpr Field kProgramName{1, 8, Type::kText, "programName"};
constexpr Field kItemNumber{9, 2, Type::kInteger, "itemNumber"};
constexpr Field kProgramAccess{11, 1, Type::kText, "programAccess"};          // "A" or "N"
constexpr Field kMaintenanceAccess{12, 1, Type::kText, "maintenanceAccess"};  // "W" or "R"
constexpr Field kFields[] = {kProgramName, kItemNumber, kProgramAccess, kMaintenanceAccess};
// The least record length the programs need; the template may give more.
constexpr uint16_t kLength = 12;
static_assert(Contiguous(kFields, kLength));
// Key 0: the program name and the item number.
constexpr uint16_t kKeyLength = kItemNumber.Next() - 1;
}  // namespace security

}  // namespace records
