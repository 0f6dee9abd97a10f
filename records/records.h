// The system records of a user's system files, and the records of the current
// company and of the security levels. Each is unpacked from the record's bytes
// and packed back at the places that layout.h gives.
//
// Texts are kept as the record holds them, at their full width with their
// blanks; Pack pads a shorter text with blanks and cuts a longer one, so a
// field never runs into the next. Pack builds exactly `length` bytes: the
// record's own length by default; a file whose records are longer gets blanks
// after the last field, a shorter one the record cut. Unpack reads a record
// shorter than its fields as if it were filled with blanks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/layout.h"

namespace records {

// A drive letter of a company record is one of A-Z or a-z; any other byte
// means that none was given.
bool IsDriveLetter(char c);

struct PrinterRecord {
  std::string printerKey;
  std::string printerDescription;
  std::string printerDevice;
  int16_t pageLength = 0;
  std::string codeFile;
  std::string networkComputerName;
  std::string networkPrinterName;
  std::array<int16_t, 6> setUpCodes{};
  std::array<int16_t, 12> normalCodes{};  // 1-6 Initiate, 7-12 Terminate
  std::array<int16_t, 12> compressCodes{};
  std::array<int16_t, 12> specialCodes{};
  std::array<int16_t, 6> endPrintCodes{};

  static PrinterRecord Unpack(const std::string& record);
  std::string Pack(std::size_t length = printer::kLength) const;
  bool operator==(const PrinterRecord&) const = default;
};

struct CompanyRecord {
  std::string companyKey;
  std::string companyName;
  // 26 letters: data and work drive of AR, OE, IV, MF, AP, PO, PR, JC, GL, BB,
  // FA, LO, SS.
  std::string drives;

  // The drive byte of an application (kAR to kSS), as the record holds it;
  // a blank for any other number.
  char Drive(int application, bool work) const;
  char NetworkLockingDrive() const;
  char ResourceDrive() const;
  // The 26 drive letters as the environment block takes them: a byte that is
  // no drive letter becomes the network locking drive when that is one, else
  // utDataDrive. Letters keep their case.
  std::string AppliedDrives(char utDataDrive) const;
  // The company that a user's files start with: every drive the start drive.
  static CompanyRecord Default(char startDrive);

  static CompanyRecord Unpack(const std::string& record);
  std::string Pack(std::size_t length = company::kLength) const;
  bool operator==(const CompanyRecord&) const = default;
};

struct ConfigurationRecord {
  std::string recordKey = configuration::kKey;
  int16_t normalForeground = 0;
  int16_t normalBackground = 0;
  int16_t borderColour = 0;
  int16_t highColour = 0;
  int16_t flashColour = 0;
  int16_t flashInverseColour = 0;
  int16_t underlineColour = 0;
  int16_t cursorTopLine = 0;
  int16_t cursorBottomLine = 0;
  int16_t screenDelay = 0;
  std::string printAddress;
  int16_t screenPageLength = 0;
  int16_t diskPageLength = 0;
  std::string reservedFlag;
  int16_t networkRetries = 0;
  int16_t delayLoop = 0;
  std::string fastColour;
  int16_t helpForeground = 0;
  int16_t helpBackground = 0;
  int16_t notesForeground = 0;
  int16_t notesBackground = 0;
  std::string securityMode;

  // The values as they are applied: a cursor line outside 0..10 is 5; the
  // flags are "Y"/"y" for the address and the reserved flag, "N"/"n" for a
  // display that is not fast (so the console waits for the retrace), "S" for
  // protection by security levels.
  static int AppliedCursorLine(int16_t line);
  bool PrintsAddress() const;
  bool ReservedOn() const;
  bool WaitsForRetrace() const;
  bool UsesSecurityLevels() const;

  static ConfigurationRecord Unpack(const std::string& record);
  // The record uses its first 46 bytes; UTCONFIG.'s records are longer, and
  // the rest is blank.
  std::string Pack(std::size_t length = kConfigFileLength) const;
  bool operator==(const ConfigurationRecord&) const = default;
};

struct QueryToolOptionsRecord {
  std::string recordKey = query_options::kKey;
  std::string switchLine1;
  std::string switchLine2;
  std::string commandFileName;
  std::string sqlSwitches;
  int16_t selectInterval = 0;
  int16_t rejectInterval = 0;

  // The record that is put in when a user's file has none.
  static QueryToolOptionsRecord Default();

  static QueryToolOptionsRecord Unpack(const std::string& record);
  std::string Pack(std::size_t length = kConfigFileLength) const;
  bool operator==(const QueryToolOptionsRecord&) const = default;
};

struct PasswordRecord {
  std::string recordKey = password::kKey;
  // Slot 0 the master password, then kAR to kFA, the query tool (kLO's
  // number) and kSS; each 8 characters as typed.
  std::array<std::string, password::kSlots> slots;

  // A slot that holds the marker asks no password.
  bool IsUnlocked(int slot) const;

  static PasswordRecord Unpack(const std::string& record);
  std::string Pack(std::size_t length = password::kLength) const;
  bool operator==(const PasswordRecord&) const = default;
};

// Record 1 of UTMC.: the company the suite starts with next time.
struct CurrentCompanyRecord {
  std::string code;
  std::string name;

  static CurrentCompanyRecord Unpack(const std::string& record);
  // Bytes after the name are blank.
  std::string Pack(std::size_t length = current_company::kLength) const;
  bool operator==(const CurrentCompanyRecord&) const = default;
};

struct SecurityRecord {
  std::string programName;
  int16_t itemNumber = 0;
  std::string programAccess;
  std::string maintenanceAccess;

  // Key 0 of the program that a menu item names: its command cut or padded to
  // 8, then the item number (for a sub-menu item, the menu's number).
  static std::string Key(const std::string& command, int16_t itemNumber);

  static SecurityRecord Unpack(const std::string& record);
  std::string Pack(std::size_t length = security::kLength) const;
  bool operator==(const SecurityRecord&) const = default;
};

}  // namespace records
