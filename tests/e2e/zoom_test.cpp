// The zoom look-up window end to end: KTZOOM calls it under the launcher over
// printer and company files made here, with the demo's UTZOOM.ZDF or zoom
// files compiled from sources of the tests, and the tests read the screens,
// the results and the events.
#include "zoom/zoom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "records/records.h"
#include "tests/support/headless_run.h"
#include "tests/support/record_files.h"
#include "tools/mkzoom/zoomsource.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
namespace rm = plat::recman;

// Default colours: zoom 0x07, high 0x0F, flash 0x87, zoom reverse 0x70.
constexpr uint8_t kZoom = 0x07, kHigh = 0x0F, kFlash = 0x87, kZoomReverse = 0x70;

const std::string kBar = " \xB3 ";

std::string Printer(const std::string& key, const std::string& description,
                    const std::string& device, int16_t lines) {
  records::PrinterRecord p;
  p.printerKey = key;
  p.printerDescription = description;
  p.printerDevice = device;
  p.pageLength = lines;
  return p.Pack();
}
std::string Company(const std::string& key, const std::string& name) {
  records::CompanyRecord c = records::CompanyRecord::Default('C');
  c.companyKey = key;
  c.companyName = name;
  return c.Pack();
}

class Zoom : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(kst_.Root() / "USER1");
    fs::create_directories(kst_.Root() / "RESOURCE");
    fs::copy_file(BinDirectory().parent_path() / "resource" / "UTZOOM.ZDF",
                  kst_.Root() / "RESOURCE" / "UTZOOM.ZDF");
  }
  void Printers(const std::vector<std::string>& records) {
    MakeRecordFile(kst_.Root() / "USER1" / "UTPRNTR", 172, {"1:2:string"}, records);
  }
  void Companies(const std::vector<std::string>& records) {
    MakeRecordFile(kst_.Root() / "USER1" / "UTMCFILE", 52, {"1:6:string"}, records);
  }
  void ThreePrinters() {
    Printers({Printer("01", "Laser printer", "LPT1", 66), Printer("02", "Draft", "LPT2", 72),
              Printer("10", "Network", "PRN", 60)});
  }
  // A zoom file of the resource directory compiled from source.
  void ZoomFile(const std::string& name, const std::string& source) {
    std::map<std::string, std::string> records;
    std::string error;
    ASSERT_TRUE(mkzoom::CompileZoom(source, records, error)) << error;
    WriteZoomRecords(name, records);
  }
  void WriteZoomRecords(const std::string& name,
                        const std::map<std::string, std::string>& records) {
    std::string error;
    ASSERT_TRUE(mkzoom::WriteZoomFile((kst_.Root() / "RESOURCE" / name).string(), records, error))
        << error;
  }
  RunResult Run(const std::string& keys, const std::string& actions) {
    RunResult r = kst_.Run(keys, SplitWords("KTZOOM DRIVES C " + actions));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.Count("ktzoom failed"), 0) << r.output;
    return r;
  }
  // What the zoom logged afterwards: "result [R] popup N context M".
  static std::vector<std::string> After(const RunResult& r) {
    std::vector<std::string> found;
    for (const std::string& e : r.events)
      if (e.rfind("ktzoom result ", 0) == 0) found.push_back(e.substr(7));
    return found;
  }
  static std::string Result(const RunResult& r) {
    std::vector<std::string> after = After(r);
    if (after.empty()) return "(no zoom)";
    const std::string& e = after.back();
    return e.substr(8, e.rfind("] popup") - 8);
  }
  static int ErrorBeeps(const RunResult& r) { return r.Count("tone ") / 2; }
  // The message box's text lines, as they are shown.
  static bool Shows(const Screen& s, const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (s.Row(row).find(text) != std::string::npos) return true;
    return false;
  }

  Installation kst_;
};

const char* kPrinterZoom = "ZOOM KUFILES_001000002 % %";

TEST_F(Zoom, EscGivesAnEmptyResultAndLeavesEverythingAsFound) {
  ThreePrinters();
  RunResult r = Run("<Dump:before>x<Dump:zoom><Esc>",
                    std::string("FILL 2E 1E CONTEXT 12 POPUP 1 WAIT ") + kPrinterZoom + " PROBE45");
  ASSERT_EQ(After(r).size(), 1u) << r.output;
  EXPECT_EQ(After(r)[0], "result [] popup 1 context 12");
  EXPECT_EQ(r.Count("ktzoom file45 3"), 1);  // closed
  // The help context is 995 while the window is up, then the kept one again.
  auto at = std::find(r.events.begin(), r.events.end(), "help 995");
  ASSERT_NE(at, r.events.end());
  EXPECT_NE(std::find(at, r.events.end(), "help 12"), r.events.end());
  ASSERT_FALSE(r["before"].Empty());
  EXPECT_EQ(r.last.Cells(), r["before"].Cells()) << r.last.Show();

  // The window: the printers definition at row 5, column 15, 52 wide, drawn
  // for the 3 records there are.
  const Screen& s = r["zoom"];
  EXPECT_EQ(s.Text(5, 15, 11), Chars({201}) + " Printers ") << s.Show();
  // The title covers the first column boundary; the others get their junctions.
  EXPECT_EQ(s.Text(5, 26, 41), Repeat(205, 17) + Chars({209}) + Repeat(205, 12) + Chars({209}) +
                                   Repeat(205, 9) + Chars({187}));
  EXPECT_EQ(s.Text(6, 15, 52), Chars({186, 32}) + "No" + kBar + "Description" +
                                   std::string(9, ' ') + kBar + "Device    " + kBar + "Lines" +
                                   std::string(3, ' ') + Chars({186}));
  EXPECT_EQ(s.Text(7, 16, 50), Repeat(196, 4) + Chars({197}) + Repeat(196, 22) + Chars({197}) +
                                   Repeat(196, 12) + Chars({197}) + Repeat(196, 9));
  EXPECT_EQ(s.Text(8, 16, 50), Chars({16}) + "01" + kBar + "Laser printer       " + kBar +
                                   "LPT1      " + kBar + "   66" + std::string(2, ' ') +
                                   Chars({17}));
  EXPECT_EQ(s.Attr(8, 16), kFlash);
  EXPECT_EQ(s.Attr(8, 17), kHigh);
  EXPECT_EQ(s.Attr(8, 65), kFlash);
  EXPECT_EQ(s.Text(9, 16, 50), " 02" + kBar + "Draft               " + kBar + "LPT2      " + kBar +
                                   "   72" + std::string(3, ' '));
  EXPECT_EQ(s.Attr(9, 17), kZoom);
  EXPECT_EQ(s.Text(10, 17, 2), "10");
  EXPECT_EQ(s.Text(11, 15, 52), Chars({204}) + Repeat(205, 4) + Chars({207}) + Repeat(205, 22) +
                                    Chars({207}) + Repeat(205, 12) + Chars({207}) + Repeat(205, 9) +
                                    Chars({185}));
  EXPECT_NE(s.Row(12).find("Enter=Select" + kBar + "Esc=Cancel" + kBar + Chars({24, 25}) + kBar +
                           "Search"),
            std::string::npos)
      << s.Show();
  EXPECT_EQ(s.Text(13, 15, 1), Chars({200}));
}

TEST_F(Zoom, EnterGivesTheReturnListOfTheRecordUnderTheBar) {
  ThreePrinters();
  Companies({Company("ACME", "Acme Widgets"), Company("BOLT", "Bolt and Nut")});
  RunResult r = Run("<Down><Enter><Down><Enter>",
                    std::string(kPrinterZoom) + " ZOOM KUFILES_002000002 % % PROBE45");
  ASSERT_EQ(After(r).size(), 2u);
  EXPECT_EQ(After(r)[0].substr(0, 12), "result [02] ");
  // The code and the name, 26 characters, for the two fields of the screen.
  EXPECT_EQ(Result(r), "BOLT  Bolt and Nut        ");
  EXPECT_EQ(r.Count("ktzoom file45 3"), 1);
}

TEST_F(Zoom, TheNoticesLeaveTheResultAlone) {
  Printers({});
  struct Case {
    const char* actions;
    const char* shown;
  } cases[] = {
      {kPrinterZoom, "Zoom Window: No matching records on file."},
      {"ZOOM KUFILES_001000003 % %", "Zoom not defined for \"KUFILES 001000003\"."},
      {"ZOOM NOSUCH % D", "Zoom not defined for \"NOSUCH\"."},
      {"ZOOM KUFILES_002000002 % %", "Btrieve error number 12"},  // no company file
      {"ZOOM KUFILES_002000002 % F^08NONE.ZDF", "Unable to open Btrieve file:"},
  };
  for (const Case& c : cases) {
    RunResult r = Run("<Dump:notice><Esc>", std::string(c.actions) + " PROBE45");
    EXPECT_TRUE(Shows(r["notice"], c.shown)) << c.actions << "\n" << r["notice"].Show();
    EXPECT_EQ(Result(r), "unchanged") << c.actions;
    EXPECT_EQ(r.Count("ktzoom file45 3"), 1) << c.actions;
  }
  RunResult r = Run("<Dump:notice><Esc>", "ZOOM KUFILES_002000002 % F^08NONE.ZDF");
  EXPECT_TRUE(Shows(r["notice"], "C:\\KST\\RESOURCE\\NONE.ZDF")) << r["notice"].Show();
}

TEST_F(Zoom, TypedKeysSearchAndMovesSearchNoMore) {
  Printers({Printer("01", "A", "", 0), Printer("02", "B", "", 0), Printer("10", "C", "", 0),
            Printer("11", "D", "", 0), Printer("20", "E", "", 0)});
  // "1" finds 10; "11" moves on to 11; "1" again (taken back) stays; after
  // Down, "3" finds nothing: a beep and the search is emptied.
  RunResult r = Run("1<Dump:one>1<Dump:two><Bksp><Dump:back><Down>3<Dump:none><Esc>",
                    std::string(kPrinterZoom));
  auto barOn = [](const Screen& s) {
    for (int row = 8; row <= 12; ++row)
      if (static_cast<unsigned char>(s.Text(row, 16, 1)[0]) == 16) return s.Text(row, 17, 2);
    return std::string("none");
  };
  EXPECT_EQ(barOn(r["one"]), "10") << r["one"].Show();
  // The search text on the footer line, laid out like a line.
  EXPECT_EQ(r["one"].Text(14, 18, 3), "1  ") << r["one"].Show();
  EXPECT_EQ(r["one"].Attr(14, 18), kZoomReverse);
  EXPECT_EQ(barOn(r["two"]), "11");
  EXPECT_EQ(r["two"].Text(14, 18, 3), "11 ");
  EXPECT_EQ(barOn(r["back"]), "11");
  EXPECT_EQ(barOn(r["none"]), "20");
  EXPECT_NE(r["none"].Row(14).find("Enter=Select"), std::string::npos) << r["none"].Show();
  EXPECT_EQ(ErrorBeeps(r), 1);
  // A start value searches at once; Down empties the search.
  r = Run("<Dump:start><Down><Dump:down><Enter>", "ZOOM KUFILES_001000002 2___ %");
  EXPECT_EQ(barOn(r["start"]), "20");
  EXPECT_EQ(r["start"].Text(14, 18, 2), "2 ");
  EXPECT_EQ(Result(r), "20");
  EXPECT_NE(r["down"].Row(14).find("Enter=Select"), std::string::npos);
}

const char* kRegionSource = R"(
definition REGION file=UTMCFILE. window=3,10,40,10 title="Companies of @restrict"
header "Code   \179 Name"
display text at=1 length=6
display text at=7 length=20 sep=none
return text at=1 length=6 sep=none
restrict text at=1 length=2 sep=none
definition BYNAME file=UTMCFILE. window=3,10,40,10 nosearch
display text at=1 length=6
display text at=7 length=20 sep=none
return text at=1 length=6 sep=none
restrict text at=7 length=1 sep=none
definition UPPER file=UTMCFILE. window=3,10,40,2 upper title="Up"
display text at=1 length=6 mask="##-####"
display text at=7 length=20 sep=none
return text at=1 length=6 sep=none
link REGION definition=REGION
link BYNAME definition=BYNAME
link UPPER definition=UPPER
)";

TEST_F(Zoom, RestrictionListsOnlyItsRecords) {
  Companies({Company("AB0001", "Alpha"), Company("AB0002", "Zulu"), Company("CD0001", "Bravo"),
             Company("CD0002", "Zeta"), Company("EF0001", "Echo")});
  ZoomFile("TESTZOOM.ZDF", kRegionSource);
  // The key begins with the restriction: from its first to its last record.
  RunResult r =
      Run("<Dump:cd><End><Dump:end><PgDn><Enter>", "ZOOM REGION % F^0CTESTZOOM.ZDFR^02CD");
  const Screen& s = r["cd"];
  EXPECT_EQ(s.Text(3, 10, 24), Chars({201}) + " Companies of CD " + Repeat(205, 6)) << s.Show();
  EXPECT_EQ(s.Text(6, 12, 6), "CD0001");
  EXPECT_EQ(s.Text(7, 12, 6), "CD0002");
  EXPECT_EQ(s.Text(8, 10, 1), Chars({204}));  // two lines: the footer follows
  EXPECT_EQ(Result(r), "CD0002");
  EXPECT_EQ(ErrorBeeps(r), 1);  // PgDn with the window not full
  // A search inside the restriction: the restriction and the text make the key.
  r = Run("<Dump:found><Enter>", "ZOOM REGION 0002 F^0CTESTZOOM.ZDFR^02AB");
  EXPECT_EQ(r["found"].Text(7, 11, 7), Chars({16}) + "AB0002") << r["found"].Show();
  EXPECT_EQ(r["found"].Text(9, 13, 9), "AB0002   ");
  EXPECT_EQ(ErrorBeeps(r), 0);
  EXPECT_EQ(Result(r), "AB0002");
  // What it finds past the restriction is not found: a beep, the first record.
  r = Run("<Dump:found><Enter>", "ZOOM REGION 9 F^0CTESTZOOM.ZDFR^02AB");
  EXPECT_EQ(r["found"].Text(6, 11, 7), Chars({16}) + "AB0001") << r["found"].Show();
  EXPECT_EQ(ErrorBeeps(r), 1);
  EXPECT_EQ(Result(r), "AB0001");
  // Not keyed: every record is read and those of other names skipped; typing beeps.
  r = Run("<Dump:z>a<Enter>", "ZOOM BYNAME % F^0CTESTZOOM.ZDFR^01Z");
  EXPECT_EQ(r["z"].Text(6, 12, 6), "AB0002") << r["z"].Show();
  EXPECT_EQ(r["z"].Text(7, 12, 6), "CD0002");
  EXPECT_EQ(r["z"].Text(8, 10, 1), Chars({204}));
  EXPECT_EQ(ErrorBeeps(r), 1);
  EXPECT_EQ(Result(r), "AB0002");
  // A restriction that no record matches.
  for (const char* actions :
       {"ZOOM REGION % F^0CTESTZOOM.ZDFR^02XY", "ZOOM BYNAME % F^0CTESTZOOM.ZDFR^01Q"}) {
    r = Run("<Dump:none><Esc>", actions);
    EXPECT_TRUE(Shows(r["none"], "Zoom Window: No matching records on file.")) << actions;
    EXPECT_EQ(Result(r), "unchanged");
  }
}

TEST_F(Zoom, UpperCaseSearchThroughAMaskAndPaging) {
  Companies({Company("AB0001", "Alpha"), Company("AB0002", "Zulu"), Company("CD0001", "Bravo"),
             Company("CD0002", "Zeta"), Company("EF0001", "Echo")});
  ZoomFile("TESTZOOM.ZDF", kRegionSource);
  // "c" searches "C"; the layout goes through the mask: "CD" then "CD-0".
  RunResult r =
      Run("c<Dump:c>d0<Dump:cd0><PgDn><Dump:pgdn><PgDn><PgUp><PgUp><PgUp><Dump:pgup><Enter>",
          "ZOOM UPPER % F^0CTESTZOOM.ZDF");
  EXPECT_EQ(r["c"].Text(6, 11, 8), Chars({16}) + "CD-0001") << r["c"].Show();
  EXPECT_EQ(r["c"].Text(9, 13, 2), "C ") << r["c"].Show();
  EXPECT_EQ(r["cd0"].Text(9, 13, 5), "CD-0 ");
  EXPECT_EQ(r["pgdn"].Text(6, 12, 7), "CD-0002") << r["pgdn"].Show();
  EXPECT_EQ(r["pgdn"].Text(7, 12, 7), "EF-0001");
  EXPECT_EQ(r["pgup"].Text(6, 12, 7), "AB-0001") << r["pgup"].Show();
  EXPECT_EQ(r["pgup"].Text(7, 12, 7), "AB-0002");
  EXPECT_EQ(ErrorBeeps(r), 2);  // PgDn at the end and PgUp at the start
  EXPECT_EQ(Result(r), "AB0001");
}

TEST_F(Zoom, DoubleLineBoundariesGetTheirJunctions) {
  Companies({Company("AB0001", "Alpha"), Company("CD0001", "Bravo")});
  // Boundaries at column 8 of the header and the lines, at 20 of the header
  // only, at 21 of the lines only (screen columns 19, 31 and 32).
  ZoomFile("TESTZOOM.ZDF", R"(
definition DOUBLE file=UTMCFILE. window=3,10,40,5 title="D"
header "Code   \186 Name      \186 X"
display text at=1 length=6 sep=double
display text at=7 length=10 sep=double
display text at=17 length=5 sep=none
return text at=1 length=6 sep=none
link DOUBLE definition=DOUBLE
)");
  RunResult r = Run("<Dump:zoom><Esc>", "ZOOM DOUBLE % F^0CTESTZOOM.ZDF");
  const Screen& s = r["zoom"];
  EXPECT_EQ(s.Text(3, 10, 40), Chars({201}) + " D " + Repeat(205, 5) + Chars({203}) +
                                   Repeat(205, 11) + Chars({203}) + Repeat(205, 17) + Chars({187}))
      << s.Show();
  EXPECT_EQ(s.Text(5, 11, 38),
            Repeat(196, 8) + Chars({215}) + Repeat(196, 11) + Chars({207, 210}) + Repeat(196, 16));
  EXPECT_EQ(s.Text(7, 11, 22), " CD0001 " + Chars({186}) + " Bravo      " + Chars({186}));
  // Two lines: the footer separator is on row 3 + 2 + 3.
  EXPECT_EQ(s.Text(8, 10, 40), Chars({204}) + Repeat(205, 8) + Chars({202}) + Repeat(205, 12) +
                                   Chars({202}) + Repeat(205, 16) + Chars({185}));
}

TEST_F(Zoom, KeysAtTheEdgesBeep) {
  ThreePrinters();
  // Ten lines over three records: PgDn and PgUp beep; Left at 0 beeps; Right
  // stops past 500; Alt-Z and other keys beep.
  std::string keys = "<PgDn><PgUp><Left><Alt-Z><F1>";
  for (int i = 0; i < 101; ++i) keys += "<Ctrl-Right>";
  keys += "<Dump:far><Right><Ctrl-Left><Dump:back><Home><End><Up><Dump:moved><Enter>";
  RunResult r = Run(keys, kPrinterZoom);
  EXPECT_EQ(ErrorBeeps(r), 6);
  EXPECT_EQ(r["far"].Text(8, 17, 10), std::string(10, ' ')) << r["far"].Show();
  EXPECT_EQ(Result(r), "02");
}

TEST_F(Zoom, OptionsNameTheFilesTheTitleAndTheDefinition) {
  ThreePrinters();
  fs::copy_file(kst_.Root() / "USER1" / "UTPRNTR", kst_.Root() / "USER1" / "UTOTHER");
  RunResult r = Run("<Dump:title><Esc><Dump:illegal><Esc><Dump:after><Esc>",
                    "ZOOM PRINTERS % DT^05Pick! ZOOM KUFILES_001000002 % f^08UTOTHER.X^01");
  EXPECT_EQ(r["title"].Text(5, 15, 8), Chars({201}) + " Pick! ") << r["title"].Show();
  EXPECT_TRUE(Shows(r["illegal"], "Illegal option passed to Zoom.")) << r["illegal"].Show();
  EXPECT_EQ(r["after"].Text(8, 17, 2), "01") << r["after"].Show();
  EXPECT_EQ(After(r).size(), 2u);
}

TEST_F(Zoom, ADamagedZoomFileGivesANoticeAndNoCrash) {
  ThreePrinters();
  const std::string good =
      "definition D file=UTPRNTR. window=5,5,40,10\n"
      "display text at=1 length=2\n"
      "link L definition=D\n";
  std::map<std::string, std::string> records;
  std::string error;
  ASSERT_TRUE(mkzoom::CompileZoom(good, records, error)) << error;
  const std::string definitionKey = zoom::RecordKey('1', "D"), linkKey = zoom::RecordKey('0', "L");
  struct Case {
    const char* name;
    std::function<void(std::map<std::string, std::string>&)> damage;
    const char* shown;
  } cases[] = {
      {"LengthsPastTheRecord", [&](auto& m) { m[definitionKey][102] = '\x04'; },
       "its texts run past the end of the record"},
      {"EntryCutShort", [&](auto& m) { m[definitionKey][117] = '\x60'; },
       "its display list is damaged: the text of an entry is cut short"},
      {"FieldOutsideTheRecord", [&](auto& m) { m[definitionKey][115] = '\x02'; },
       "a field of its display list lies outside the 172-byte records"},
      {"WindowOffTheScreen", [&](auto& m) { m[linkKey][81] = '\x14'; },
       "its window at row 20, column 5 does not fit the screen"},
      {"NoLines", [&](auto& m) { m[linkKey][84] = '\0'; },
       "its window has 0 record lines (1 to 20 fit)"},
      {"TooWide", [&](auto& m) { m[linkKey][83] = '\xFF'; }, "does not fit the screen"},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> damaged = records;
    c.damage(damaged);
    WriteZoomRecords("BAD.ZDF", damaged);
    RunResult r = Run("<Dump:notice><Esc>", "ZOOM L % F^07BAD.ZDF PROBE45");
    EXPECT_TRUE(Shows(r["notice"], c.shown)) << c.name << "\n" << r["notice"].Show();
    EXPECT_TRUE(Shows(r["notice"], "Zoom definition \"D\" is damaged:")) << c.name;
    EXPECT_EQ(Result(r), "unchanged") << c.name;
    EXPECT_EQ(r.Count("ktzoom file45 3"), 1) << c.name;
  }
  // More lines than the screen has room for below the top row: as many as fit.
  std::map<std::string, std::string> many = records;
  many[linkKey][81] = '\x01';
  many[linkKey][84] = '\x32';
  WriteZoomRecords("BAD.ZDF", many);
  RunResult r = Run("<Dump:win><Esc>", "ZOOM L % F^07BAD.ZDF");
  EXPECT_EQ(r["win"].Text(1, 5, 1), Chars({201})) << r["win"].Show();
  EXPECT_EQ(Result(r), "");

  // A zoom file cut short on the disk.
  WriteZoomRecords("BAD.ZDF", records);
  const fs::path path = kst_.Root() / "RESOURCE" / "BAD.ZDF";
  fs::resize_file(path, fs::file_size(path) / 3);
  r = Run("<Dump:notice><Esc>", "ZOOM L % F^07BAD.ZDF PROBE45");
  EXPECT_TRUE(Shows(r["notice"], "Btrieve file:")) << r["notice"].Show();
  EXPECT_EQ(Result(r), "unchanged");
  EXPECT_EQ(r.Count("ktzoom file45 3"), 1);
}

}  // namespace
}  // namespace kst::test
