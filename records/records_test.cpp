/*
 * Checks that each record type packs its fields at fixed byte positions, unpacks them again, and
 * applies its values by its own rules. Cases() is a table with one entry for each record type,
 * holding a packed sample, the bytes expected at chosen places and an unpack-and-pack function;
 * the first two tests walk it, so a new record type is covered there by adding an entry. The later
 * tests take single types and look at what the table can't show: values after unpacking, odd
 * lengths, short records, drive letters, flags, password slots and security keys.
 */
#include "records/records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/bytes.h"

namespace records {
namespace {

using kst::test::Word;

// Gives the text as a field of this width holds it. resize also cuts, so a text longer than width
// would lose its end here, just as Pack cuts it.
std::string Padded(const std::string& text, std::size_t width) {
  std::string padded = text;
  padded.resize(width, ' ');
  return padded;
}

// Bytes that differ from place to place, blanks and NULs among them.
std::string Pattern(std::size_t length) {
  // 37 has no factor in common with 256, so no value repeats within 256 bytes, and the longest
  // record here has 255. A field read or written one byte off therefore can't match by chance. The
  // bytes start 11, 48, 85.
  std::string bytes;
  for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>((i * 37 + 11) % 256);
  return bytes;
}

// The code arrays use separate number ranges (1-6, 11-22, 31-42, -51 to -62, 71-76), so a swapped
// array or a shifted element shows up as a wrong number. The negative ones also check that the
// sign survives the two bytes.
PrinterRecord SamplePrinter() {
  PrinterRecord p;
  p.printerKey = "07";
  p.printerDescription = "Laser in room 2";
  p.printerDevice = "LPT1";
  p.pageLength = 66;
  p.codeFile = "HPLASER";
  p.networkComputerName = "SERVER";
  p.networkPrinterName = "LASER1";
  for (int i = 0; i < 6; ++i) {
    p.setUpCodes[i] = static_cast<int16_t>(1 + i);
    p.endPrintCodes[i] = static_cast<int16_t>(71 + i);
  }
  for (int i = 0; i < 12; ++i) {
    p.normalCodes[i] = static_cast<int16_t>(11 + i);
    p.compressCodes[i] = static_cast<int16_t>(31 + i);
    p.specialCodes[i] = static_cast<int16_t>(-51 - i);
  }
  return p;
}

// Each text fills its one-byte field, so this record equals its unpacked copy without padding; a
// shorter or longer text would break that comparison. 300 and 9000 need both bytes of their word,
// and the two cursor lines lie one outside and one inside the range 0 to 10.
ConfigurationRecord SampleConfiguration() {
  ConfigurationRecord c;
  c.normalForeground = 7;
  c.normalBackground = 1;
  c.borderColour = 2;
  c.highColour = 15;
  c.flashColour = 12;
  c.flashInverseColour = 14;
  c.underlineColour = 3;
  c.cursorTopLine = 12;
  c.cursorBottomLine = 3;
  c.screenDelay = 9000;
  c.printAddress = "y";
  c.screenPageLength = 300;
  c.diskPageLength = 66;
  c.reservedFlag = "N";
  c.networkRetries = 5;
  c.delayLoop = -2;
  c.fastColour = "n";
  c.helpForeground = 4;
  c.helpBackground = 6;
  c.notesForeground = 9;
  c.notesBackground = 10;
  c.securityMode = "S";
  return c;
}

// Slot s starts at byte 7 + 8 * s, so slot 5 with the marker is at 47 and slot 13 at 111. Each
// other slot holds its own number, which tells a misplaced slot from its neighbour.
PasswordRecord SamplePasswords() {
  PasswordRecord p;
  for (int s = 0; s < password::kSlots; ++s) p.slots[s] = "Pw" + std::to_string(s);
  p.slots[5] = "NOLOCK";
  return p;
}

struct Expected {
  int position;  // from 1
  std::string bytes;
};

// One record type's row in the table. Where fieldsEnd is less than length, the bytes between them
// belong to no field and must come out blank whatever was read.
struct RecordCase {
  const char* kind;
  std::size_t length;
  std::function<std::string()> pack;  // a sample record packed
  std::vector<Expected> expected;
  std::function<std::string(const std::string&)> repack;  // Pack(Unpack(bytes))
  std::size_t fieldsEnd;                                  // bytes after this are not fields
};

std::vector<RecordCase> Cases() {
  // The printer's twelve-code arrays are sampled at the edges of their two halves: element i (from
  // 0) lies at start + 2 * i, so the sixth normal code, 16, is at 89 + 10 = 99 and the seventh,
  // 17, at 101.
  return {
      {"printer",
       172,
       [] { return SamplePrinter().Pack(); },
       {{1, "07"},
        {3, Padded("Laser in room 2", 20)},
        {23, Padded("LPT1", 10)},
        {33, Word(66)},
        {35, Padded("HPLASER", 10)},
        {45, Padded("SERVER", 16)},
        {61, Padded("LASER1", 16)},
        {77, Word(1) + Word(2) + Word(3) + Word(4) + Word(5) + Word(6)},
        {89, Word(11)},
        {99, Word(16)},
        {101, Word(17)},
        {111, Word(22)},
        {113, Word(31)},
        {125, Word(37)},
        {137, Word(-51)},
        {149, Word(-57)},
        {159, Word(-62)},
        {161, Word(71)},
        {171, Word(76)}},
       [](const std::string& b) { return PrinterRecord::Unpack(b).Pack(); },
       172},
      {"company",
       52,
       [] {
         CompanyRecord c{"ACME", "Acme Widgets", "DdEe"};
         // The text must be widened before the single letters are set, as index 22 lies beyond its
         // first four characters. The drives start at byte 27, so index 22 is byte 49; byte 51 is
         // left blank between the letters.
         c.drives.resize(26, ' ');
         c.drives[22] = 'L';  // byte 49
         c.drives[23] = 'R';  // byte 50
         c.drives[25] = 'S';  // byte 52
         return c.Pack();
       },
       {{1, "ACME  "}, {7, Padded("Acme Widgets", 20)}, {27, "DdEe"}, {31, "  "}, {49, "LR S"}},
       [](const std::string& b) { return CompanyRecord::Unpack(b).Pack(); },
       52},
      {"configuration",
       177,
       [] { return SampleConfiguration().Pack(); },
       {{1, "ONEREC"},
        {7, Word(7) + Word(1) + Word(2) + Word(15) + Word(12) + Word(14) + Word(3)},
        {21, Word(12) + Word(3)},
        {25, Word(9000)},
        {27, "y"},
        {28, Word(300) + Word(66)},
        {32, "N"},
        {33, Word(5) + Word(-2)},
        {37, "n"},
        {38, Word(4) + Word(6) + Word(9) + Word(10)},
        {46, "S"},
        {47, std::string(131, ' ')}},
       [](const std::string& b) { return ConfigurationRecord::Unpack(b).Pack(); },
       46},
      {"query tool options",
       177,
       [] { return QueryToolOptionsRecord::Default().Pack(); },
       {{1, "XTRCNF"},
        {7, Padded("/V:4 /W:1200 /E /O /I:50 /F:100", 60)},
        {67, std::string(60, ' ')},
        {127, std::string(8, ' ')},
        {135, Padded("/V:4 /W:1200 /E /B:25", 39)},
        {174, Word(1) + Word(10)}},
       [](const std::string& b) { return QueryToolOptionsRecord::Unpack(b).Pack(); },
       177},
      {"password",
       118,
       [] { return SamplePasswords().Pack(); },
       {{1, "ONEREC"},
        {7, Padded("Pw0", 8)},
        {15, Padded("Pw1", 8)},
        {47, Padded("NOLOCK", 8)},
        {103, Padded("Pw12", 8)},
        {111, Padded("Pw13", 8)}},
       [](const std::string& b) { return PasswordRecord::Unpack(b).Pack(); },
       118},
      {"current company",
       255,
       [] {
         return CurrentCompanyRecord{"ACME", "Acme Widgets"}.Pack();
       },
       {{1, "ACME  "}, {7, Padded("Acme Widgets", 20)}, {27, std::string(229, ' ')}},
       [](const std::string& b) { return CurrentCompanyRecord::Unpack(b).Pack(); },
       26},
      {"security",
       12,
       [] {
         return SecurityRecord{"*2", 300, "N", "R"}.Pack();
       },
       {{1, "*2      "}, {9, Word(300)}, {11, "NR"}},
       [](const std::string& b) { return SecurityRecord::Unpack(b).Pack(); },
       12},
  };
}

TEST(Records, PackPutsEveryFieldAtItsPlace) {
  for (const RecordCase& c : Cases()) {
    SCOPED_TRACE(c.kind);
    std::string packed = c.pack();
    // A wrong size ends the test here, because substr below throws when its start lies past the
    // end of the record.
    ASSERT_EQ(packed.size(), c.length);
    for (const Expected& e : c.expected) {
      SCOPED_TRACE(e.position);
      EXPECT_EQ(packed.substr(e.position - 1, e.bytes.size()), e.bytes);
    }
  }
}

// Feeds in bytes that no program would store, such as a record key that isn't the usual one, to
// show that Unpack takes every field as it is and neither trims nor corrects it.
TEST(Records, UnpackAndPackKeepEveryByteOfTheFields) {
  for (const RecordCase& c : Cases()) {
    SCOPED_TRACE(c.kind);
    std::string bytes = Pattern(c.length);
    std::string again = c.repack(bytes);
    ASSERT_EQ(again.size(), c.length);
    EXPECT_EQ(again.substr(0, c.fieldsEnd), bytes.substr(0, c.fieldsEnd));
    // For a record filled by its fields to the end, both sides are empty strings, as substr
    // accepts a start equal to the size.
    EXPECT_EQ(again.substr(c.fieldsEnd), std::string(c.length - c.fieldsEnd, ' '));
    EXPECT_EQ(c.repack(c.pack()), c.pack());
  }
}

TEST(Records, UnpackGivesTheValuesThatWerePacked) {
  PrinterRecord printer = PrinterRecord::Unpack(SamplePrinter().Pack());
  // Texts come back at full width, so the short sample text must be padded before it is compared.
  // For the same reason the printer is checked field by field and not as a whole.
  EXPECT_EQ(printer.printerDescription, Padded("Laser in room 2", 20));
  EXPECT_EQ(printer.pageLength, 66);
  EXPECT_EQ(printer.normalCodes, SamplePrinter().normalCodes);
  EXPECT_EQ(printer.specialCodes[11], -62);
  EXPECT_EQ(printer.endPrintCodes, SamplePrinter().endPrintCodes);

  EXPECT_EQ(ConfigurationRecord::Unpack(SampleConfiguration().Pack()), SampleConfiguration());
  // The blank after KUFILES fills the name to 8 characters; without it the unpacked record would
  // not be equal to this one.
  SecurityRecord level{"KUFILES ", -5, "A", "W"};
  EXPECT_EQ(SecurityRecord::Unpack(level.Pack()), level);
  PasswordRecord passwords = PasswordRecord::Unpack(SamplePasswords().Pack());
  EXPECT_EQ(passwords.slots[password::kQueryToolSlot], Padded("Pw12", 8));
}

TEST(Records, PackFillsOrCutsToTheFileRecordLength) {
  ConfigurationRecord c = SampleConfiguration();
  EXPECT_EQ(c.Pack(configuration::kLength).size(), 46u);
  std::string longer = c.Pack(200);
  EXPECT_EQ(longer.substr(0, 46), c.Pack(46));
  EXPECT_EQ(longer.substr(46), std::string(154, ' '));
  // Ten bytes hold the 8-character name and the item number, so both access letters are cut off.
  EXPECT_EQ((SecurityRecord{"KUFILES", 1, "A", "W"}.Pack(10)), "KUFILES " + Word(1));
  // A text longer than its field stays in its field.
  EXPECT_EQ((CompanyRecord{"TOOLONGCODE", "", ""}.Pack().substr(0, 7)), "TOOLON ");
}

TEST(Records, AShortRecordReadsAsFilledWithBlanks) {
  CompanyRecord c = CompanyRecord::Unpack("AB");
  EXPECT_EQ(c.companyKey, "AB    ");
  EXPECT_EQ(c.companyName, std::string(20, ' '));
  EXPECT_EQ(c.drives, std::string(26, ' '));
  // Even the key comes back blank from an empty record: Unpack overwrites all the fields with what
  // it reads.
  EXPECT_EQ(CompanyRecord::Unpack("").Pack(), std::string(52, ' '));
}

TEST(Records, BlankDrivesStayBlankInTheRecordAndAreFilledWhenApplied) {
  struct Case {
    const char* drives;  // the record's 26 bytes, blank-padded
    char utDrive;
    const char* applied;
  } cases[] = {
      // Byte 49 (the network locking drive) fills the blanks and the digit.
      {"D1                    L", 'C', "DLLLLLLLLLLLLLLLLLLLLLLLLL"},
      // No locking drive: the UT data drive of the block.
      {"dE", 'C', "dECCCCCCCCCCCCCCCCCCCCCCCC"},
      {"", 'F', "FFFFFFFFFFFFFFFFFFFFFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drives);
    // The code padded to 26 covers the key (6) and the name (20), so the case's drives begin at
    // byte 27. Drives given short of 26 are read as blanks.
    CompanyRecord company = CompanyRecord::Unpack(Padded("CODE", 26) + c.drives);
    EXPECT_EQ(company.AppliedDrives(c.utDrive), c.applied);
    // AppliedDrives works on a copy: the digit and the blanks are still in the record when it is
    // packed again.
    EXPECT_EQ(company.Pack().substr(26), Padded(c.drives, 26));
  }
  // With the alphabet as drives, each letter shows the index that was read: 2 * (application - 1),
  // plus 1 for the work drive. kGL is the ninth application, so its data drive is index 16, Q. The
  // locking and resource drives are the pair at LO's place, W and X.
  CompanyRecord company{"X", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
  EXPECT_EQ(company.Drive(kAR, false), 'A');
  EXPECT_EQ(company.Drive(kAR, true), 'B');
  EXPECT_EQ(company.Drive(kGL, false), 'Q');
  EXPECT_EQ(company.Drive(kSS, true), 'Z');
  EXPECT_EQ(company.NetworkLockingDrive(), 'W');
  EXPECT_EQ(company.ResourceDrive(), 'X');
  // 0 and 14 lie just outside the thirteen applications.
  EXPECT_EQ(company.Drive(0, false), ' ');
  EXPECT_EQ(company.Drive(14, false), ' ');
}

TEST(Records, DefaultCompanyUsesTheStartDriveEverywhere) {
  EXPECT_EQ(CompanyRecord::Default('C').Pack(),
            "DEMO  Demonstration Inc.  " + std::string(26, 'C'));
}

// The record keeps 12 although the cursor uses 5, so packing it again doesn't change what the user
// typed.
TEST(Records, ConfigurationValuesAreStoredAsTypedAndAppliedByTheirRules) {
  ConfigurationRecord c = ConfigurationRecord::Unpack(SampleConfiguration().Pack());
  EXPECT_EQ(c.cursorTopLine, 12);
  EXPECT_EQ(ConfigurationRecord::AppliedCursorLine(c.cursorTopLine), 5);
  EXPECT_EQ(ConfigurationRecord::AppliedCursorLine(c.cursorBottomLine), 3);
  EXPECT_EQ(ConfigurationRecord::AppliedCursorLine(0), 0);
  EXPECT_EQ(ConfigurationRecord::AppliedCursorLine(10), 10);
  EXPECT_EQ(ConfigurationRecord::AppliedCursorLine(-1), 5);

  struct Flags {
    const char* text;
    bool yes, notFast, levels;
  } flags[] = {
      {"Y", true, false, false},  {"y", true, false, false}, {"N", false, true, false},
      {"n", false, true, false},  {"S", false, false, true}, {"s", false, false, false},
      {" ", false, false, false}, {"", false, false, false},
  };
  for (const Flags& f : flags) {
    SCOPED_TRACE(f.text);
    ConfigurationRecord r;
    // One text goes into all four fields, so each row also shows that a method ignores the letters
    // meant for the others. Lower case counts for Y and N but not for S.
    r.printAddress = r.reservedFlag = r.fastColour = r.securityMode = f.text;
    EXPECT_EQ(r.PrintsAddress(), f.yes);
    EXPECT_EQ(r.ReservedOn(), f.yes);
    EXPECT_EQ(r.WaitsForRetrace(), f.notFast);
    EXPECT_EQ(r.UsesSecurityLevels(), f.levels);
  }
}

TEST(Records, APasswordSlotHoldingTheMarkerAsksNothing) {
  // Unpacking leaves the marker with two blanks after it, so this also checks that the padded form
  // is recognised.
  PasswordRecord p = PasswordRecord::Unpack(SamplePasswords().Pack());
  EXPECT_TRUE(p.IsUnlocked(5));
  EXPECT_FALSE(p.IsUnlocked(4));
  p.slots[4] = "nolock";
  EXPECT_FALSE(p.IsUnlocked(4));  // compared exactly
  EXPECT_FALSE(p.IsUnlocked(-1));
  EXPECT_FALSE(p.IsUnlocked(password::kSlots));
}

TEST(Records, SecurityKeyIsTheCommandInEightAndTheItemNumber) {
  EXPECT_EQ(SecurityRecord::Key("KUFILES", 1), "KUFILES " + Word(1));
  EXPECT_EQ(SecurityRecord::Key("*2", 7), "*2      " + Word(7));
  EXPECT_EQ(SecurityRecord::Key("PROGRAMNAME", -1), "PROGRAMN" + Word(-1));
  EXPECT_EQ(SecurityRecord::Key("", 0).size(), security::kKeyLength);
  SecurityRecord level{"KUFILES", 1, "A", "W"};
  // The key must equal the first ten bytes of the packed record, so a change to the layout of one
  // has to be made in the other.
  EXPECT_EQ(level.Pack().substr(0, 10), SecurityRecord::Key("KUFILES", 1));
}

}  // namespace
}  // namespace records
