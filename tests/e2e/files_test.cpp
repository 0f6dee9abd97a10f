// KUFILES through the launcher: started in a frame program's place with the
// function to serve, on copies of the demo's system-file templates. The menu
// it returns to is KSTDUMP here, which prints the environment block as the
// program left it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "records/records.h"
#include "tests/support/bytes.h"
#include "tests/support/headless_run.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
namespace rm = plat::recman;

// Templates are looked for beside the program directory, not inside it: with programs in build/bin
// this gives build/demo-files/DATA.
fs::path DemoData() {
  return BinDirectory().parent_path() / "demo-files" / "DATA";
}

// A record-manager file of the user's directory, opened by the test.
class RecordFile {
 public:
  // A failed open is reported without ending the test, so file_ may stay null; Get and Count both
  // check for that and answer "" and -1.
  explicit RecordFile(const fs::path& path) {
    EXPECT_EQ(rm::File::Open(path.string(), 0, "", file_), 0) << path;
  }
  // The record of key 0, or "" when there is none.
  std::string Get(const std::string& key) {
    // The blanks fill a short key out to the key's full width, so that "01" or "DEMO" matches its
    // blank-filled value in the file. The data buffer must be at least as long as the longest
    // record read here.
    std::string k = key + std::string(30, ' '), data(400, ' ');
    // A missing record and a failed request both come back as "", so a test that needs the record
    // checks its content or size as well.
    if (!file_ || file_->Request(rm::op::kGetEqual, k, 0, data) != 0) return "";
    // Cuts the 400-byte buffer to the file's own record length, which lets a test check the length
    // too, such as the 172 bytes of a printer record.
    data.resize(file_->Definition().recordLength);
    return data;
  }
  long Count() { return file_ ? file_->RecordCount() : -1; }

 private:
  std::unique_ptr<rm::File> file_;
};

// Each test gets a fresh fixture object and so its own installation: what one test writes is not
// seen by another. Several runs inside one test do share the files.
class Files : public ::testing::Test {
 protected:
  void SetUp() override { Prepare(kst); }

  // The user's system files from the demo's templates, and KSTDUMP as the menu.
  static void Prepare(Installation& installation) {
    fs::create_directories(installation.Root() / "USER1");
    for (const char* name : {"UTPRNTR", "UTMCFILE", "UTCONFIG", "UTPASS", "UTMC"})
      fs::copy_file(DemoData() / name, installation.Root() / "USER1" / name);
    fs::create_directories(installation.Root() / "RESOURCE");
    fs::copy_file(BinDirectory().parent_path() / "resource" / "UtBtrErr",
                  installation.Root() / "RESOURCE" / "UTBTRERR");
    // Creating a symbolic link fails when the name is already taken, so any KUSHELL.EXE present
    // goes first. KUFILES then chains to KSTDUMP under the menu's name.
    fs::remove(installation.Root() / "KUSHELL.EXE");
    fs::create_symlink(BinDirectory() / "KSTDUMP.EXE", installation.Root() / "KUSHELL.EXE");
  }

  // KUFILES with the function, after a program that built the common settings
  // for the company DEMO; words: more settings and actions of that program.
  RunResult Run(int function, const std::string& keys, const std::string& words = "") {
    // The extra words must stand before CHAINTO to take effect before KUFILES starts. Run(1, keys,
    // "NOTE 0 R") becomes "KTFRAME BUILD FUNCTION=1 COMPANY=DEMO NOTE 0 R CHAINTO KUFILES".
    return kst.Run(keys, SplitWords("KTFRAME BUILD FUNCTION=" + std::to_string(function) +
                                    " COMPANY=DEMO " + words + " CHAINTO KUFILES"));
  }
  fs::path File(const std::string& name) const { return kst.Root() / "USER1" / name; }
  // A field of the environment block as KSTDUMP printed it (a byte in hex, a
  // word in decimal), -1 when it did not.
  static int Block(const RunResult& r, const std::string& holds, int index = 0, int base = 16) {
    // The label is matched with two blanks before it and one after it, so a longer word that
    // merely contains it does not count. The values start 28 characters after the start of the
    // match.
    std::size_t at = r.output.find("  " + holds + " ");
    if (at == std::string::npos) return -1;
    std::size_t end = r.output.find('\n', at);
    std::vector<std::string> words = SplitWords(r.output.substr(at + 28, end - at - 28));
    const auto i = static_cast<std::size_t>(index);
    // The base must suit the field as printed: a byte shown as 17 gives 23 in base 16. An index
    // past the last value gives -1, like a label that is not found.
    return i < words.size() ? std::stoi(words[i], nullptr, base) : -1;
  }

  Installation kst;
};

TEST_F(Files, AFunctionOutsideTheTableAbortsBackToTheMenu) {
  // The two numbers next to the valid range 1 to 5, one on each side.
  for (int function : {0, 6}) {
    SCOPED_TRACE(function);
    RunResult r = Run(function, "");
    EXPECT_EQ(r.last.Text(1, 1, 28), "INVALID SPEC FILE ASSIGNMENT") << r.last.Show();
    EXPECT_EQ(r.last.Text(2, 1, 10), std::string(10, ' '));
    EXPECT_EQ(r.last.Text(3, 1, 8), "ABORTING");
    EXPECT_EQ(r.last.Text(25, 1, 17), "RETURNING TO MENU");
    // The block in the output proves that the abort really chained on to the menu program instead
    // of just ending.
    EXPECT_NE(r.output.find("Environment block"), std::string::npos) << r.output;
  }
}

// Each function's title band, prompt and some of its painting.
struct ScreenCase {
  // Rows and columns count from 1, and a title is looked for on row 2. A text is compared over
  // exactly its own length, so trailing blanks in it are part of the check.
  int function;
  int titleColumn;
  const char* title;
  int row, column;
  const char* text;
};

TEST_F(Files, EachFunctionPaintsItsScreen) {
  const char* multi =
      "<F1>=Process, <F2>=Clear Screen, <F9> <F10>=Select Action, <Esc>=Return to Menu";
  const char* one = "<F1>=Process,  <F2>=Clear Screen,  <Esc>=Return to Menu";
  // Some literals are split after "\x10" because a hex escape takes in every hex digit that
  // follows: the C of COMPANY would otherwise become part of the character's number.
  ScreenCase cases[] = {
      {1, 28, "PRINTER FILE MAINTENANCE", 7, 22, "\x10PRINTER KEY  \x11"},
      {1, 28, "PRINTER FILE MAINTENANCE", 17, 14,
       "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4Initiate\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF"},
      {1, 28, "PRINTER FILE MAINTENANCE", 3, 11,
       "  Add  Change  Delete  Inquire  First  Last  Next  Prior  "},
      {2, 25, "MULTI-COMPANY FILE MAINTENANCE", 8, 27,
       "\x10"
       "COMPANY KEY \x11"},
      {2, 25, "MULTI-COMPANY FILE MAINTENANCE", 13, 28, "\xDA\xC4Specs\xC4\xBF"},
      {2, 25, "MULTI-COMPANY FILE MAINTENANCE", 19, 74, "\xC4\xC4"},
      {3, 30, "SYSTEM CONFIGURATION", 6, 36, "7 "},
      {3, 30, "SYSTEM CONFIGURATION", 8, 44, " NETWORK: No. of retries    "},
      {4, 28, "PASSWORD FILE MAINTENANCE", 8, 48, "NOLOCK  "},
      {5, 28, "XTRIEVE START-UP OPTIONS", 5, 1, "\xC4 Xtrieve Options \xC4"},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.text);
    RunResult r = Run(c.function, "<Dump:screen><Esc>");
    const Screen& s = r["screen"];
    EXPECT_EQ(s.Text(2, c.titleColumn, static_cast<int>(std::string(c.title).size())), c.title)
        << s.Show();
    EXPECT_EQ(s.Text(c.row, c.column, static_cast<int>(std::string(c.text).size())), c.text)
        << s.Show();
    // Functions 1 and 2 handle many records and have an action bar, so their prompt names F9 and
    // F10. Functions 3 to 5 edit a single record and have no actions to select.
    const std::string prompt = c.function <= 2 ? multi : one;
    // The prompt is centred on 80 columns, with an odd blank going to the right. The long prompt
    // has 79 characters, so its margin is 0 and it starts in column 1; the short one has 55,
    // margin 12, column 13.
    const int margin = (80 - static_cast<int>(prompt.size())) / 2;
    EXPECT_EQ(s.Text(25, 1 + margin, static_cast<int>(prompt.size())), prompt);
    EXPECT_EQ(s.Text(24, 1, 3), "\xC4\xC4\xC4");
  }
}

// --- printers ------------------------------------------------------------------

TEST_F(Files, PrintersInquireByAZeroFilledKeyAndStepThroughTheKey) {
  // The file holds 01 and 02. The key typed as 1 finds 01, Next gives 02 and a further F1 meets
  // the end. Prior then gives 02, the next F1 gives 01 and the one after it meets the start. The
  // action stays chosen between F1 keys, and Enter clears each message.
  RunResult r = Run(1,
                    "1<F1><Dump:first><Alt-N><F1><Dump:second><F1><Dump:end><Enter>"
                    "<Alt-P><F1><Dump:prior><F1><F1><Dump:start><Enter><Esc>");
  const Screen& first = r["first"];
  EXPECT_EQ(first.Text(7, 39, 2), "01") << first.Show();
  EXPECT_EQ(first.Text(8, 39, 20), "Dot matrix, local   ");
  EXPECT_EQ(first.Text(13, 22, 3), "66 ");
  EXPECT_EQ(first.Text(18, 15, 8), "27  64  ");
  EXPECT_EQ(r["second"].Text(8, 39, 17), "Laser, accounting") << r["second"].Show();
  EXPECT_EQ(r["second"].Text(12, 65, 10), "ACCOUNTING");
  EXPECT_EQ(r["end"].Text(25, 1, 29), "   End of Key - #PRINTER KEY ") << r["end"].Show();
  EXPECT_EQ(r["end"].Text(25, 61, 17), "<Enter>=Continue ");
  // Prior after the end of the key is the last record.
  EXPECT_EQ(r["prior"].Text(7, 39, 2), "02") << r["prior"].Show();
  EXPECT_EQ(r["start"].Text(25, 1, 31), "   Start of Key - #PRINTER KEY ") << r["start"].Show();
  EXPECT_NE(r.output.find("Environment block"), std::string::npos);
}

// The editing keys on the printer screen, printer 01 read first.
TEST_F(Files, TheEditingKeysChangeTheFieldsText) {
  // The expected text is padded to the field's width, so leftovers of the old value fail the case.
  // A first character typed at the start of a field replaces the whole value, while after Ins or a
  // cursor move it changes only its own place.
  struct Case {
    const char* keys;
    int row, column;
    const char* shown;
  } cases[] = {
      {"<Enter>X", 8, 39, "X                   "},
      {"<Enter><Ins>XY", 8, 39, "XYDot matrix, local "},
      {"<Enter><Del>", 8, 39, "ot matrix, local    "},
      {"<Enter><Bksp>", 8, 39, "Dot matrix, local   "},
      {"<Enter><Ctrl-Right><Ctrl-Right><Bksp>", 8, 39, "Dt matrix, local    "},
      {"<Enter><Ctrl-Right><Ctrl-Left><Ctrl-Left>X", 8, 39, "X                   "},
      {"<Enter><Ctrl-Right>X", 8, 39, "DXt matrix, local   "},
      {"<Left>7", 7, 39, "7 "},
      {"<Enter><Up><Up>7", 7, 39, "7 "},
      {"<End><Enter>5", 22, 35, "5  "},
      {"<End><Home>7", 7, 39, "7 "},
      {"<PgDn>X", 12, 22, "X         "},
      {"<PgUp>5", 18, 15, "5  "},
      {"<PgDn><PgDn><PgDn><PgDn>7", 7, 39, "7 "},
      // A character on the field's last place goes on to the next field.
      {"<Enter><Enter><Enter>123X", 14, 22, "X         "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // F1 is pressed only for the inquiry and Esc leaves without saving, so printer 01 reads the
    // same in each of these runs although they share one file.
    RunResult r = Run(1, std::string("1<F1>") + c.keys + "<Dump:s><Esc>");
    const int length = static_cast<int>(std::string(c.shown).size());
    EXPECT_EQ(r["s"].Text(c.row, c.column, length), c.shown) << r["s"].Show();
  }
}

// The action bar: F9 and F10 step round it, an Alt letter chooses its item, an
// Alt key of no item the one chosen by an Alt letter last.
TEST_F(Files, TheActionBarFollowsItsKeys) {
  // Attribute bytes hold the background in the high half and the foreground in the low half: high
  // 15 on 1 is 1 * 16 + 15 = 0x1F, from the COLOURS setting passed below.
  constexpr int kHigh = 0x1F;
  struct Case {
    const char* keys;
    int column;  // of the current item's letter
  } cases[] = {
      {"", 34},
      {"<F9>", 26},
      {"<F10>", 43},
      {"<F10><F10><F10><F10><F10>", 13},
      {"<F9><F9><F9><F9>", 62},
      {"<Alt-U>", 34},
      {"<Alt-C><F10><Alt-S>", 18},
      {"<Alt-P>", 62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    RunResult r = Run(1, std::string(c.keys) + "<Dump:s><Esc>", "COLOURS=7,1,0,15,23,23,1");
    const Screen& s = r["s"];
    // Comparing the two conditions checks both sides at once: the expected item is highlighted and
    // the other seven are not.
    for (int column : {13, 18, 26, 34, 43, 50, 56, 62})
      EXPECT_EQ(s.Attr(3, column) == kHigh, column == c.column) << column << "\n" << s.Show();
  }
}

// PgDn on the company screen: from the name to the first drive letter, then
// to the job-cost letter, then back to the key.
TEST_F(Files, PgDnGoesRoundTheCompanyBoxes) {
  // Each letter typed marks the field that PgDn reached. The drive fields are one place wide, so X
  // and Y also move on to a next field, and the following PgDn must still find the next box.
  RunResult r = Run(2, "<Enter><PgDn>X<PgDn>Y<PgDn>Z<Dump:s><Esc>");
  const Screen& s = r["s"];
  EXPECT_EQ(s.Text(15, 29, 1), "X") << s.Show();
  EXPECT_EQ(s.Text(15, 69, 1), "Y");
  EXPECT_EQ(s.Text(8, 43, 6), "Z     ");
}

TEST_F(Files, AltLettersOnAOneRecordScreenBeepAndAreIgnored) {
  // A run without the Alt keys gives the number of tones that KUFILES makes anyway, so the
  // difference of 2 is one beep for each Alt letter.
  RunResult quiet = Run(3, "<Dump:s><Esc>");
  RunResult r = Run(3, "<Alt-A><Alt-C>1<F1><Dump:s><Esc>");
  EXPECT_EQ(r.Count("tone"), quiet.Count("tone") + 2);
  EXPECT_EQ(r["s"].Text(6, 36, 2), "1 ") << r["s"].Show();
  // The 1 typed after the beeps is saved as the foreground colour, which shows that neither Alt
  // letter entered the field or stopped the save.
  EXPECT_EQ(RecordFile(File("UTCONFIG")).Get("ONEREC").substr(6, 2), Word(1));
}

TEST_F(Files, NoKeyIsGivenByANonKeyFieldOrAfterClearScreen) {
  // Three ways to have no key: the key field left empty while the description is filled, Next
  // after Clear Screen has dropped the position on 01, and the same F1 once more after the message
  // is cleared.
  RunResult r = Run(1,
                    "<Enter>Laser<F1><Dump:field><Enter><F2>1<F1><F2><Alt-N><F1><Dump:next>"
                    "<Enter><F1><Dump:again><Enter><Esc>");
  EXPECT_EQ(r["field"].Text(25, 1, 13), "No Key given ") << r["field"].Show();
  EXPECT_EQ(r["next"].Text(25, 1, 13), "No Key given ") << r["next"].Show();
  EXPECT_EQ(r["again"].Text(25, 1, 13), "No Key given ") << r["again"].Show();
}

TEST_F(Files, PrintersAddChangeAndDeleteReachTheFile) {
  // Add 7 (stored as 07), change 02's description, delete 01.
  RunResult r = Run(1,
                    "<F2>7<Enter>New printer<Enter>LPT3<Enter>55<PgDn><PgDn>1<Enter>2<Alt-A><F1>"
                    "<F2>2<Alt-I><F1><Enter>Changed<Alt-C><F1>"
                    "<F2>1<Alt-I><F1><Alt-D><F1><Esc>");
  RecordFile file(File("UTPRNTR"));
  std::string added = file.Get("07");
  // This one has to stop the test: with an empty record the substr calls below would throw instead
  // of reporting a failed comparison.
  ASSERT_EQ(added.size(), 172u) << r.output;
  EXPECT_EQ(added.substr(0, 2), "07");
  EXPECT_EQ(added.substr(2, 20), "New printer         ");
  EXPECT_EQ(added.substr(22, 10), "LPT3      ");
  // Numbers are stored as 16-bit words, not as typed text. The name takes bytes 2 to 21, the
  // device 22 to 31 and the line count starts at 32.
  EXPECT_EQ(added.substr(32, 2), Word(55));
  EXPECT_EQ(added.substr(76, 4), Word(1) + Word(2));  // the set-up codes
  EXPECT_EQ(file.Get("02").substr(2, 20), "Changed             ");
  // The device was not touched on the screen, so a change must write back the value that was read.
  EXPECT_EQ(file.Get("02").substr(22, 4), "LPT2");
  EXPECT_EQ(file.Get("01"), "");
  // Two records at first, one added and one deleted leaves two, so the count alone would not show
  // that anything happened.
  EXPECT_EQ(file.Count(), 2);
}

TEST_F(Files, AnAddWithoutKeyOrADuplicateKeyIsRefused) {
  // The first Add leaves the key empty and is stopped with a message of its own. The second types
  // 1, which becomes 01 and meets the printer already in the file.
  RunResult r =
      Run(1, "<F2><Enter>x<Alt-A><F1><Dump:bad><Enter><F2>1<Alt-A><F1><Dump:dup><Enter><Esc>");
  EXPECT_EQ(r["bad"].Text(25, 1, 18), "BAD PRINTER KEY   ") << r["bad"].Show();
  EXPECT_EQ(r["dup"].Text(25, 1, 20), "Duplicate key value ") << r["dup"].Show();
  EXPECT_EQ(RecordFile(File("UTPRNTR")).Count(), 2);
}

TEST_F(Files, AChangeToAKeyThatExistsIsRefusedWithItsStatus) {
  // Printer 02 is read and its key typed over with 1 before the Change. Either refusal is
  // accepted, since the rule under test is only that both records stay as they were.
  RunResult r = Run(1, "2<F1>1<Alt-C><F1><Dump:dup><Enter><Esc>");
  const std::string shown = r["dup"].Text(25, 1, 40);
  EXPECT_TRUE(shown.rfind("Duplicate key value ", 0) == 0 ||
              shown.rfind("Key field may not be modified ", 0) == 0)
      << r["dup"].Show();
  EXPECT_EQ(RecordFile(File("UTPRNTR")).Get("02").substr(2, 5), "Laser");
  EXPECT_EQ(RecordFile(File("UTPRNTR")).Get("01").substr(2, 3), "Dot");
}

TEST_F(Files, AValueThatDoesNotFitItsFieldIsRefusedAndNothingIsWritten) {
  // 99999 fits the five places of the field on the screen but not the 16-bit word it is stored in.
  // The text stays as typed for correction and the record keeps its 10.
  RunResult r = Run(5, "<End>99999<F1><Dump:refused><Enter><Esc>");
  EXPECT_EQ(r["refused"].Text(25, 1, 60),
            "Invalid NO. OF RECORDS TO REJECT BEFORE SCREEN COUNT UPDATE ")
      << r["refused"].Show();
  EXPECT_EQ(r["refused"].Text(22, 57, 5), "99999");
  EXPECT_EQ(RecordFile(File("UTCONFIG")).Get("XTRCNF").substr(175, 2), Word(10));
}

// 32768 in a 16-bit field is refused with a message that ends before the
// "<Enter>=Continue" at column 61, and nothing is written.
TEST_F(Files, AnOverflowMessageEndsBeforeTheContinueText) {
  const std::string before = RecordFile(File("UTCONFIG")).Get("XTRCNF");
  RunResult r = Run(5, "<End><Up>32768<F1><Dump:refused><Enter><Esc>");
  // The message with its trailing blank takes columns 1 to 60 and "<Enter>=Continue" the 16 after
  // it, 76 in all. A longer message would run into the continue text.
  EXPECT_EQ(r["refused"].Text(25, 1, 76),
            "Invalid NO. OF RECORDS TO SELECT BEFORE SCREEN COUNT UPDATE <Enter>=Continue")
      << r["refused"].Show();
  EXPECT_EQ(RecordFile(File("UTCONFIG")).Get("XTRCNF"), before);
}

TEST_F(Files, TypedCharactersArePlainTextOnly) {
  // Alt-R (208) and Alt-1 (190) are no characters of a field.
  RunResult r = Run(1, "<F2>3<Alt-R><Alt-1>4<Alt-A><F1><Esc>");
  RecordFile file(File("UTPRNTR"));
  // The key has two places. Had either Alt key counted as a character, it would have filled the
  // second place and sent the 4 on to the description, so no key 34 would exist.
  EXPECT_NE(file.Get("34"), "") << r.output;
  EXPECT_EQ(file.Count(), 3);
}

TEST_F(Files, ReadOnlyAccessRefusesEveryWrite) {
  // The inquiry between the writes gives Change and Delete a record to act on, so that they are
  // refused for the access and not for want of a record.
  RunResult r = Run(1,
                    "<F2>7<Alt-A><F1><Dump:denied><Enter><Alt-I>1<F1><Enter>Changed<Alt-C><F1>"
                    "<Dump:change><Enter><Alt-D><F1><Dump:delete><Enter><Esc>",
                    "NOTE 0 R");
  EXPECT_NE(r["denied"].Row(25).find("Access Denied  -  Press <Enter> to continue"),
            std::string::npos)
      << r["denied"].Show();
  for (const char* dump : {"change", "delete"})
    EXPECT_NE(r[dump].Row(25).find("Access Denied"), std::string::npos) << r[dump].Show();
  EXPECT_EQ(RecordFile(File("UTPRNTR")).Count(), 2);
  EXPECT_EQ(RecordFile(File("UTPRNTR")).Get("07"), "");
  EXPECT_EQ(RecordFile(File("UTPRNTR")).Get("01").substr(2, 10), "Dot matrix");
}

// --- companies -------------------------------------------------------------------

TEST_F(Files, AChangeOfTheCurrentCompanyReachesTheBlockAndTheCurrentCompanyFile) {
  // The company edited is the one the settings name as current, so the change must reach three
  // places: the company record, the environment block printed by KSTDUMP and the UTMC file.
  RunResult r = Run(2, "DEMO<F1><Dump:shown><Enter>Demo Renamed<Enter>D<Alt-C><F1><Esc>");
  EXPECT_EQ(r["shown"].Text(9, 43, 18), "Demonstration Inc.") << r["shown"].Show();
  EXPECT_EQ(RecordFile(File("UTMCFILE")).Get("DEMO").substr(6, 20), "Demo Renamed        ");
  EXPECT_NE(r.output.find("\"Demo Renamed        \""), std::string::npos) << r.output;
  // UTMC starts with the code in 6 places and the name in 20, hence the 26 characters compared.
  EXPECT_EQ(kst.ReadFile("USER1/UTMC").substr(0, 26), "DEMO  Demo Renamed        ");
  // The AR data drive D; the blank ones of the record stay blank in the file.
  EXPECT_NE(r.output.find("\"CCDCCCCCCCCCCCCCCCCCCCCCCCCC\""), std::string::npos) << r.output;
}

TEST_F(Files, AnotherCompanyWhoseCodeBeginsWithTheCurrentOneLeavesTheBlock) {
  // Codes have to be compared over all six places: "DEMO2 " is not "DEMO  ". A comparison over the
  // length of the current code alone would take the new company for the current one and rename it
  // in the block and in UTMC.
  RunResult r = Run(2,
                    "<F2>DEMO2<Enter>Second<Alt-A><F1><Alt-I><F2>DEMO2<F1><Enter>Other name<Alt-C>"
                    "<F1><Esc>");
  EXPECT_EQ(RecordFile(File("UTMCFILE")).Get("DEMO2").substr(6, 10), "Other name") << r.output;
  EXPECT_EQ(r.output.find("Other name"), std::string::npos) << r.output;
  EXPECT_EQ(kst.ReadFile("USER1/UTMC").substr(0, 26), "DEMO  Demonstration Inc.  ");
}

TEST_F(Files, CompaniesStepThroughTheKeyAndADeleteReachesTheFile) {
  // Next from ACME gives DEMO and then the end of the key. First goes back to ACME, so the delete
  // falls on the record shown and DEMO is the one left.
  RunResult r = Run(2,
                    "ACME<F1><Alt-N><F1><Dump:next><F1><Dump:end><Enter><Alt-F><F1><Dump:first>"
                    "<Alt-D><F1><Esc>");
  EXPECT_EQ(r["next"].Text(8, 43, 6), "DEMO  ") << r["next"].Show();
  EXPECT_EQ(r["next"].Text(9, 43, 18), "Demonstration Inc.");
  EXPECT_EQ(r["end"].Text(25, 1, 29), "   End of Key - #COMPANY KEY ") << r["end"].Show();
  EXPECT_EQ(r["first"].Text(8, 43, 6), "ACME  ") << r["first"].Show();
  RecordFile file(File("UTMCFILE"));
  EXPECT_EQ(file.Get("ACME"), "");
  EXPECT_EQ(file.Count(), 1);
}

TEST_F(Files, DeleteTakesOnlyTheRecordOnTheScreen) {
  // ACME is read, then the screen is cleared and DEMO2 typed: no such record.
  RunResult r = Run(2, "ACME<F1><F2>DEMO2<Alt-D><F1><Dump:refused><Enter><Esc>");
  EXPECT_EQ(r["refused"].Text(25, 1, 17), "Record not found ") << r["refused"].Show();
  // Both companies are still there: the delete went by the key on the screen and not by the
  // position left from reading ACME.
  EXPECT_EQ(RecordFile(File("UTMCFILE")).Count(), 2);
}

// Two workstations change the same company record: the second meets the
// update conflict, reads it again, and both changes are kept.
TEST_F(Files, TheSecondOfTwoWorkstationsReadsAgainAndLosesNothing) {
  Installation second;
  // Both installations use the first one's drive C and so the same system files, which is why the
  // second needs no templates of its own.
  second.Set("drive.C", kst.DriveC().string());
  // Declared ahead of the thread because it fills one through a reference. Nothing may read one
  // before the join below.
  RunResult one, two;
  std::thread first([&] {
    // The conflict needs a fixed order: both programs read ACME, the first writes, and only then
    // does the second try its change. The hot keys Alt-X and Alt-Y hold the programs at these
    // points; without them the outcome would depend on timing.
    one = kst.Run("ACME<F1><Alt-X><Enter>First name<Alt-C><F1><Alt-Y><Esc>",
                  SplitWords("KTFRAME BUILD FUNCTION=2 COMPANY=DEMO HOTKEY 1 002D "
                             "KTFRAME_WAITFOR_READ1_READ2 HOTKEY 2 0015 "
                             "KTFRAME_WAITFOR_WROTE1_WROTE1 CHAINTO KUFILES"));
  });
  // After the conflict the second clears the screen, inquires again and must see the new name
  // before it types its drive letter a second time. Writing the old screen back would lose the
  // first program's name.
  two = second.Run(
      "ACME<F1><Alt-X><PgDn>E<Alt-C><F1><Dump:conflict><Enter>"
      "<F2><Alt-I>ACME<F1><Dump:again><PgDn>E<Alt-C><F1><Esc>",
      SplitWords("KTFRAME BUILD FUNCTION=2 COMPANY=DEMO HOTKEY 1 002D "
                 "KTFRAME_WAITFOR_READ2_WROTE1 CHAINTO KUFILES"));
  first.join();
  EXPECT_EQ(two["conflict"].Text(25, 1, 42), "UPDATE CONFLICT - Must Re-Inquire & Update")
      << two["conflict"].Show();
  EXPECT_EQ(two["again"].Text(9, 43, 10), "First name") << two["again"].Show();
  std::string acme = RecordFile(File("UTMCFILE")).Get("ACME");
  EXPECT_EQ(acme.substr(6, 10), "First name") << one.output << two.output;
  // The drive letters follow the 6 places of the code and the 20 of the name, so the first of them
  // is byte 26.
  EXPECT_EQ(acme[26], 'E') << two.last.Show();
}

// --- one-record files ---------------------------------------------------------------

TEST_F(Files, AnInvalidColourIsRefusedAndNothingIsWritten) {
  RunResult r = Run(3, "9<F1><Dump:refused><Enter><Esc>");
  EXPECT_EQ(r["refused"].Text(25, 1, 41), "Can not Process: Invalid Foreground value")
      << r["refused"].Show();
  EXPECT_EQ(r["refused"].Text(6, 36, 2), "9 ");
  std::string config = RecordFile(File("UTCONFIG")).Get("ONEREC");
  EXPECT_EQ(config.substr(6, 2), Word(7));
  // This run passes no COLOURS setting, so the block held 0; a refused save must not put the
  // record's 7 there either.
  EXPECT_EQ(Block(r, "colours (part 1)"), 0) << r.output;  // as the block had it
}

TEST_F(Files, ASavedConfigurationReachesTheBlockAtOnce) {
  // Cursor lines 12 and 3, 9 retries, a delay of 250, the reserved flag Y.
  RunResult r = Run(3, "<PgDn>123<PgDn>Y9<Enter>250<F1><Dump:saved><Esc>");
  std::string config = RecordFile(File("UTCONFIG")).Get("ONEREC");
  EXPECT_EQ(config.substr(20, 4), Word(12) + Word(3)) << r["saved"].Show();
  EXPECT_EQ(config.substr(32, 4), Word(9) + Word(250));
  EXPECT_EQ(config[31], 'Y');
  EXPECT_EQ(config.substr(46, 10), std::string(10, ' '));
  // The record keeps the 12 as typed while the block receives 5 for it; the end line arrives there
  // unchanged.
  EXPECT_EQ(Block(r, "cursor start line"), 5) << r.output;
  EXPECT_EQ(Block(r, "cursor end line"), 3);
  EXPECT_EQ(Block(r, "lock retries"), 9);
  // This value is a word, which the dump prints in decimal. Read in base 16, 250 would come out as
  // 592.
  EXPECT_EQ(Block(r, "lock retry delay", 0, 10), 250);
  EXPECT_EQ(Block(r, "configuration flag"), 1);
  // Not typed in this run: a save carries the whole configuration into the block, including the
  // fields left alone. The two 23s are printed as 17 in hex.
  const int colours[] = {7, 0, 0, 15, 23, 23, 1};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Block(r, "colours (part 1)", i), colours[i]) << i;
  // The screen is painted again from the record read back.
  EXPECT_EQ(r["saved"].Text(16, 36, 2), "12") << r["saved"].Show();
}

TEST_F(Files, AConfigurationThatMeetsAnUpdateConflictLeavesTheBlock) {
  // Makes one update of UTCONFIG fail with status 80, which the program reports as an update
  // conflict. With count=1 the fault does not come back.
  kst.Set("env.KST_RECMAN_FAULTS", "op=3,file=UTCONFIG.,status=80,count=1");
  RunResult r = Run(3, "<PgDn>3<F1><Dump:conflict><Enter><Dump:again><Esc>");
  EXPECT_EQ(r["conflict"].Text(25, 1, 15), "UPDATE CONFLICT") << r["conflict"].Show();
  // The typed 3 is gone: once the message is cleared, the screen shows the record read again.
  EXPECT_EQ(r["again"].Text(16, 36, 2), "6 ") << r["again"].Show();  // as the file has it
  EXPECT_EQ(RecordFile(File("UTCONFIG")).Get("ONEREC").substr(20, 2), Word(6));
  EXPECT_EQ(Block(r, "cursor start line"), 0) << r.output;
}

TEST_F(Files, TheCurrentFieldAndActionStandOutInTheirColours) {
  // Normal 7 on 1, reverse 1 on 7, high 15 on 1.
  constexpr int kNormal = 0x17, kReverse = 0x71, kHigh = 0x1F;
  // The first dump is taken with Inquire and the description current, the second after Alt-L has
  // moved the bar to Last. A current field has a high label and a reversed value, the others a
  // reversed label and a normal value.
  RunResult r = Run(1, "<Enter><Dump:screen><Alt-L><Dump:bar><Esc>", "COLOURS=7,1,0,15,23,23,1");
  const Screen& s = r["screen"];
  EXPECT_EQ(s.Attr(3, 34), kHigh) << s.Show();                // Inquire
  EXPECT_EQ(s.Attr(3, 13), kReverse);                         // Add
  EXPECT_EQ(s.Attr(8, 24), kHigh);                            // the description's label
  EXPECT_EQ(s.Attr(8, 39), kReverse);                         // its value
  EXPECT_EQ(s.Attr(7, 24), kReverse);                         // the key's label, left
  EXPECT_EQ(s.Attr(7, 39), kNormal);                          // its value
  EXPECT_EQ(r["bar"].Attr(3, 50), kHigh) << r["bar"].Show();  // Last
  EXPECT_EQ(r["bar"].Attr(3, 34), kReverse);
}

TEST_F(Files, PasswordsAndQueryToolOptionsAreSavedUnderTheirKeys) {
  RunResult p = Run(4, "SECRET<F1><Esc>");
  EXPECT_EQ(RecordFile(File("UTPASS")).Get("ONEREC").substr(6, 8), "SECRET  ") << p.output;
  RunResult q = Run(5, "<End>77<F1><Esc>");
  // UTCONFIG holds two records: ONEREC for the system configuration and XTRCNF for the options of
  // function 5. A save has to go to its own key.
  std::string options = RecordFile(File("UTCONFIG")).Get("XTRCNF");
  EXPECT_EQ(options.substr(175, 2), Word(77)) << q.output;
  EXPECT_EQ(options.substr(0, 6), "XTRCNF");
}

TEST_F(Files, ReadOnlyAccessRefusesASave) {
  RunResult r = Run(4, "SECRET<F1><Dump:denied><Enter><Esc>", "NOTE 0 R");
  EXPECT_NE(r["denied"].Row(25).find("Access Denied"), std::string::npos) << r["denied"].Show();
  // The password from the template must survive the refused save.
  EXPECT_EQ(RecordFile(File("UTPASS")).Get("ONEREC").substr(6, 8), "NOLOCK  ");
}

// The zoom key on the key fields, with the demo's zoom definitions.
class FilesWithZoom : public Files {
 protected:
  // The base set-up has to run first, since it creates the RESOURCE directory that this copy goes
  // into.
  void SetUp() override {
    Files::SetUp();
    fs::copy_file(BinDirectory().parent_path() / "resource" / "UTZOOM.ZDF",
                  kst.Root() / "RESOURCE" / "UTZOOM.ZDF");
  }
  // Normal 7 on 1, reverse 1 on 7, high 15 on 1.
  static constexpr int kNormal = 0x17, kReverse = 0x71, kHigh = 0x1F;
  // Hides the base version so that each run in this fixture has the colours on which the three
  // attribute values depend.
  RunResult Run(int function, const std::string& keys) {
    return Files::Run(function, keys, "COLOURS=7,1,0,15,23,23,1");
  }
};

TEST_F(FilesWithZoom, ThePrinterKeyPicksAPrinterAndTheEntryGoesOn) {
  // The first look-up is left with Esc and must give back the typed 7 with the key still current.
  // The second moves down one line and takes 02.
  RunResult r = Run(1,
                    "7<Alt-Z><Esc><Dump:cancel><Alt-Z><Dump:zoom><Down><Enter><Dump:picked>"
                    "<F1><Dump:read><Esc>");
  const Screen& cancel = r["cancel"];
  EXPECT_EQ(cancel.Text(7, 39, 2), "7 ") << cancel.Show();
  EXPECT_EQ(cancel.Attr(7, 39), kReverse);
  EXPECT_EQ(cancel.Attr(7, 24), kHigh);
  const Screen& zoom = r["zoom"];
  EXPECT_EQ(zoom.Text(5, 15, 11), "\xC9 Printers ") << zoom.Show();
  EXPECT_EQ(zoom.Text(8, 16, 23),
            "\x10"
            "01 \xB3 Dot matrix, local")
      << zoom.Show();
  EXPECT_EQ(zoom.Text(9, 17, 22), "02 \xB3 Laser, accounting");
  const Screen& picked = r["picked"];
  EXPECT_EQ(picked.Text(7, 39, 2), "02") << picked.Show();
  EXPECT_EQ(picked.Attr(7, 39), kNormal);
  EXPECT_EQ(picked.Attr(7, 24), kReverse);
  // As after Enter: the description is the current field.
  EXPECT_EQ(picked.Attr(8, 24), kHigh);
  EXPECT_EQ(picked.Attr(8, 39), kReverse);
  // The corner of the look-up window is blank again, so the screen under it was put back.
  EXPECT_EQ(picked.Text(5, 15, 11), Repeat(' ', 11));
  // F1 reads the printer although the description is now current, because the key field holds the
  // 02 just picked.
  EXPECT_EQ(r["read"].Text(8, 39, 17), "Laser, accounting") << r["read"].Show();
}

TEST_F(FilesWithZoom, TheCompanyKeyFillsTheCodeAndTheName) {
  // The typed D starts the look-up at DEMO.
  RunResult r = Run(2, "D<Alt-Z><Dump:zoom><Enter><Dump:picked><Esc>");
  const Screen& zoom = r["zoom"];
  EXPECT_EQ(zoom.Text(6, 20, 12), "\xC9 Companies ") << zoom.Show();
  EXPECT_EQ(zoom.Text(10, 21, 28),
            "\x10"
            "DEMO   \xB3 Demonstration Inc.")
      << zoom.Show();
  const Screen& picked = r["picked"];
  // One pick fills two fields here, the code and the name, and both are then shown as fields that
  // are not current.
  EXPECT_EQ(picked.Text(8, 43, 6), "DEMO  ") << picked.Show();
  EXPECT_EQ(picked.Text(9, 43, 20), "Demonstration Inc.  ");
  EXPECT_EQ(picked.Attr(8, 43), kNormal);
  EXPECT_EQ(picked.Attr(9, 43), kNormal);
  EXPECT_EQ(picked.Attr(9, 29), kReverse);
  // The field after the last one filled: the receivables' data drive.
  EXPECT_EQ(picked.Attr(15, 6), kHigh);
  EXPECT_EQ(picked.Attr(15, 29), kReverse);
}

TEST_F(FilesWithZoom, AFieldWithoutALookUpGivesTheNoticeAndStaysAsTyped) {
  RunResult r = Run(2, "DEMO<Enter>Name<Alt-Z><Dump:notice><Enter><Dump:after><Esc>");
  bool shown = false;
  // The notice is looked for on every row, so the test does not depend on where its window is
  // placed.
  for (int row = 1; row <= 25; ++row)
    shown = shown || r["notice"].Row(row).find("Zoom not defined for \"KUFILES 002000003\".") !=
                         std::string::npos;
  EXPECT_TRUE(shown) << r["notice"].Show();
  const Screen& after = r["after"];
  EXPECT_EQ(after.Text(8, 43, 6), "DEMO  ") << after.Show();
  EXPECT_EQ(after.Text(9, 43, 20), "Name" + std::string(16, ' '));
  // Clearing the notice leaves the name the current field with its typed text, ready for more
  // typing.
  EXPECT_EQ(after.Attr(9, 43), kReverse);
  EXPECT_EQ(after.Attr(9, 29), kHigh);
}

TEST_F(Files, TheZoomKeyOnAFieldWithoutALookUpLeavesItAsItWas) {
  // This fixture does not copy UTZOOM.ZDF, so there are no zoom definitions for the key field to
  // use; the typed code must stay as it is.
  RunResult r = Run(2, "DEMO<Alt-Z><Dump:zoom><F1><Esc>");
  EXPECT_EQ(r["zoom"].Text(8, 43, 6), "DEMO  ") << r["zoom"].Show();
}

}  // namespace
}  // namespace kst::test
