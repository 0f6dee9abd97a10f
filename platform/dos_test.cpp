// Drives, paths and find first / find next.
#include "platform/dos.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/dos_fixture.h"
#include "platform/session.h"

namespace plat::dos {
namespace {

namespace fs = std::filesystem;

// Checks how DOS paths, drive letters, searches, stamps and error codes map onto a host directory
// tree. Most tests create files under host directories such as c and d, call the functions with
// DOS paths, and compare the answer with a host path, a DOS name or a return code. Found drives a
// whole search: its state travels in the caller's string, so the same buffer must go from
// FindFirst through the FindNext calls. The current drive and directories outlast a call, so the
// order of steps within a test matters.
class DosTest : public DosDrivesTest {
 protected:
  // Every name that a search finds, in order.
  static std::vector<std::string> Found(const std::string& pattern, uint8_t attributes) {
    std::vector<std::string> names;
    std::string data(128, '\0');
    // Any code but kOk ends the loop, so a bad path gives the same empty list as a search without
    // matches. Tests that must tell them apart call FindFirst themselves.
    for (int rc = FindFirst(pattern, attributes, data); rc == kOk; rc = FindNext(data))
      names.emplace_back(data.c_str() + kFindName);
    return names;
  }
};

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm when{};
  // tm counts years from 1900 and months from 0, so June 1995 is stored as 95 and 5.
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  // A negative value lets mktime work out whether summer time applies. With 0, a June time would
  // come out an hour off in zones that have it.
  when.tm_isdst = -1;
  return std::mktime(&when);
}

TEST(DosNames, UpperCaseTouchesOnlyLetters) {
  EXPECT_EQ(Upper("c:\\dir\\readme.txt"), "C:\\DIR\\README.TXT");
  // '{' is the character right after 'z', so it catches a letter range that is one too long. 0x82
  // lies above ASCII and is negative where char is signed.
  EXPECT_EQ(Upper("\x82x{"), "\x82X{");
}

TEST(DosStandalone, StartsWithTheHostFileSystemAsDriveC) {
  // A process without a session: its private area is zeroed at first use.
  std::memset(Area().dos, 0, sizeof Area().dos);
  EXPECT_EQ(DriveRoot('C'), "/");
  EXPECT_EQ(DriveRoot('c'), "/");
  EXPECT_EQ(CurrentDrive(), 'C');
  std::string host;
  // The name has no drive or directory, so it is looked up from the process's working directory.
  // That directory keeps its host spelling, while the last name, which does not exist, comes out
  // in upper case.
  ASSERT_EQ(ToHost("no_such_file.txt", host), kOk);
  EXPECT_EQ(host, fs::current_path().string() + "/NO_SUCH_FILE.TXT");
  // Forward slashes separate too. The lower case result relies on the entry existing on the host,
  // since a missing last name would be given as HOSTNAME.
  ASSERT_EQ(ToHost("/etc/hostname", host), kOk);
  EXPECT_EQ(host, "/etc/hostname");
  EXPECT_EQ(DriveRoot('D'), "");
}

TEST_F(DosTest, FullPathResolvesNamesAsDosDoes) {
  Dir("c/KST");
  ASSERT_EQ(ChangeDirectory("C:\\KST"), kOk);
  // Only KST exists, so the other results come from the text alone. Relative names start at
  // C:\KST, ".." stops at the root, and spaces or a dot at the end of a name part are dropped.
  // "D:FILE" uses the current directory of D, still its root, and a NUL ends the path: the 8
  // characters of "A.B\0junk" give A.B.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"FOO.TXT", "C:\\KST\\FOO.TXT"},
      {"foo.txt", "C:\\KST\\FOO.TXT"},
      {"\\A\\B", "C:\\A\\B"},
      {"C:\\KST\\..\\X", "C:\\X"},
      {".\\A\\.\\B", "C:\\KST\\A\\B"},
      {"..\\..\\..", "C:\\"},
      {"GLCHART.A  ", "C:\\KST\\GLCHART.A"},
      {"GLCHART .A", "C:\\KST\\GLCHART.A"},
      {"UTCONFIG.", "C:\\KST\\UTCONFIG"},
      {"C:/kst/sub/", "C:\\KST\\SUB"},
      {"\\KST\\\\X", "C:\\KST\\X"},
      {"D:FILE", "D:\\FILE"},
      {"d:\\", "D:\\"},
      {"C:", "C:\\KST"},
      {std::string("A.B\0junk", 8), "C:\\KST\\A.B"},
  };
  for (const auto& c : cases) EXPECT_EQ(FullPath(c.in), c.out) << c.in;
}

TEST_F(DosTest, ToHostLooksUpEveryComponentWithoutCase) {
  Write("c/KST/Resource/Menu.mdf");
  Write("c/KST/DATA/UTCONFIG");
  Write("c/KST/lower.txt");
  // A component that exists takes its host spelling, and a missing last one is put in upper case:
  // new.txt becomes Resource/NEW.TXT. Missing the last name is no error, because callers need the
  // path of a file to be created. A missing directory, or a file used as one, gives kPathNotFound.
  struct Case {
    std::string in;
    int rc;
    std::string host;
  } cases[] = {
      {"C:\\KST\\RESOURCE\\MENU.MDF", kOk, "c/KST/Resource/Menu.mdf"},
      {"\\kst\\resource\\menu.mdf", kOk, "c/KST/Resource/Menu.mdf"},
      {"C:\\KST\\Resource\\new.txt", kOk, "c/KST/Resource/NEW.TXT"},
      {"C:\\KST\\DATA\\UTCONFIG.", kOk, "c/KST/DATA/UTCONFIG"},
      {"c:\\kst\\data\\utconfig", kOk, "c/KST/DATA/UTCONFIG"},
      {"C:\\KST\\LOWER.TXT", kOk, "c/KST/lower.txt"},
      {"C:\\", kOk, "c"},
      {"C:\\KST\\NOPE\\X.TXT", kPathNotFound, ""},
      {"C:\\KST\\LOWER.TXT\\X", kPathNotFound, ""},
      {"Q:\\X", kInvalidDrive, ""},
  };
  for (const auto& c : cases) {
    std::string host;
    EXPECT_EQ(ToHost(c.in, host), c.rc) << c.in;
    if (c.rc == kOk) {
      EXPECT_EQ(host, Host(c.host)) << c.in;
    }
  }
}

TEST_F(DosTest, UpperCaseHostNameWinsOverOthersOfTheSameDosName) {
  Write("c/readme.txt", "lower");
  Write("c/README.TXT", "upper");
  std::string host;
  ASSERT_EQ(ToHost("C:\\ReadMe.Txt", host), kOk);
  EXPECT_EQ(host, Host("c/README.TXT"));
  std::string data;
  ASSERT_EQ(FindFirst("C:\\*.TXT", 0, data), kOk);
  EXPECT_EQ(data[kFindSize], 5);  // "upper"
  // The two host files share one DOS name, so the search reports a single entry for them.
  EXPECT_EQ(FindNext(data), kNoMoreFiles);
}

TEST_F(DosTest, CurrentDirectoriesArePerDrive) {
  Dir("c/KST/SUB");
  Dir("d/WORK");
  EXPECT_EQ(CurrentDirectory(), "\\");
  EXPECT_EQ(ChangeDirectory("kst"), kOk);
  EXPECT_EQ(CurrentDirectory(), "\\KST");
  EXPECT_EQ(ChangeDirectory("SUB"), kOk);
  EXPECT_EQ(CurrentDirectory('C'), "\\KST\\SUB");
  // A path with a drive letter changes that drive's own directory and leaves the current drive
  // alone, as the next checks show.
  EXPECT_EQ(ChangeDirectory("d:work"), kOk);
  EXPECT_EQ(CurrentDrive(), 'C');
  EXPECT_EQ(CurrentDirectory('d'), "\\WORK");
  EXPECT_EQ(CurrentDirectory(), "\\KST\\SUB");
  EXPECT_EQ(ChangeDirectory(".."), kOk);
  EXPECT_EQ(CurrentDirectory(), "\\KST");
  EXPECT_EQ(ChangeDirectory("NOPE"), kPathNotFound);
  Write("c/KST/FILE.TXT");
  EXPECT_EQ(ChangeDirectory("FILE.TXT"), kPathNotFound);
  EXPECT_EQ(ChangeDirectory("Q:\\"), kInvalidDrive);
  // The three refused changes above must leave the current directory as it was.
  EXPECT_EQ(CurrentDirectory(), "\\KST");

  EXPECT_EQ(SetCurrentDrive('q'), kInvalidDrive);
  EXPECT_EQ(SetCurrentDrive('d'), kOk);
  EXPECT_EQ(CurrentDrive(), 'D');
  // Switching to D picks up the directory set earlier through "d:work", though C was current at
  // that time.
  EXPECT_EQ(FullPath("X"), "D:\\WORK\\X");
}

TEST_F(DosTest, PathsStayInsideTheirDrive) {
  Write("d/SECRET.TXT", "d");
  Write("c/KST/PROGS/PROG.EXE", "p");
  Write("d/TOOL.EXE", "t");
  // Without this directory the first case would end in kPathNotFound and would not show that the
  // path lands in c/D instead of the real d.
  Dir("c/D");
  fs::create_directory_symlink(Host("d"), Host("c/OUT"));
  fs::create_directory_symlink(Host("c/KST"), Host("c/IN"));
  fs::create_symlink(Host("d/TOOL.EXE"), Host("c/TOOL.EXE"));
  ASSERT_EQ(ChangeDirectory("C:\\KST"), kOk);
  struct Case {
    std::string in;
    int rc;
    std::string host;
  } cases[] = {
      {"..\\..\\..\\d\\SECRET.TXT", kOk, "c/D/SECRET.TXT"},  // ".." stops at the root
      {"C:\\..\\KST\\PROGS\\PROG.EXE", kOk, "c/KST/PROGS/PROG.EXE"},
      {"C:\\OUT\\SECRET.TXT", kPathNotFound, ""},  // a link to a directory outside
      {"C:\\OUT", kPathNotFound, ""},
      {"C:\\IN\\PROGS\\PROG.EXE", kOk, "c/IN/PROGS/PROG.EXE"},  // a link inside the drive
      {"C:\\TOOL.EXE", kOk, "c/TOOL.EXE"},  // a link to a file: an installed program
  };
  for (const auto& c : cases) {
    std::string host;
    EXPECT_EQ(ToHost(c.in, host), c.rc) << c.in;
    if (c.rc == kOk) {
      EXPECT_EQ(host, Host(c.host)) << c.in;
    }
  }
  EXPECT_EQ(ChangeDirectory("C:\\OUT"), kPathNotFound);
  EXPECT_EQ(MakeDirectory("C:\\OUT\\NEW"), kPathNotFound);
  // Checked on the host, because a return code alone would not show that nothing was created
  // through the link.
  EXPECT_FALSE(There("d/NEW"));
  // The search agrees with the lookups: OUT, which leads off the drive, is hidden, while IN and
  // the linked file TOOL.EXE are listed.
  EXPECT_EQ(Found("C:\\*.*", kAttrDirectory),
            (std::vector<std::string>{"D", "IN", "KST", "TOOL.EXE"}));
}

TEST_F(DosTest, CurrentDirectoryIsAtMost64Characters) {
  std::string dos, host = "c";
  // Five parts of 8 characters and one of 12, each with its backslash, make 5 * 9 + 13 = 58.
  // "\ABCDE" brings that to the limit of 64 and "\ABCDEF" to 65. The leading backslash counts, the
  // drive letter does not.
  for (const char* part :
       {"ABCDEFGH", "ABCDEFGH", "ABCDEFGH", "ABCDEFGH", "ABCDEFGH", "ABCDEFGH.XYZ"}) {
    dos += std::string("\\") + part;
    host += std::string("/") + part;
  }
  Dir(host + "/ABCDE");
  Dir(host + "/ABCDEF");
  EXPECT_EQ(ChangeDirectory(dos + "\\ABCDE"), kOk);
  EXPECT_EQ(CurrentDirectory().size(), 64u);
  EXPECT_EQ(ChangeDirectory(dos + "\\ABCDEF"), kPathNotFound);
  EXPECT_EQ(CurrentDirectory().size(), 64u);
}

TEST_F(DosTest, ValidFileNames) {
  for (const char* name :
       {"A", "ABCDEFGH.TXT", "UTCONFIG", "A.B", "X$~!.{}", "file.txt", "12345678.123"})
    EXPECT_TRUE(IsValidFileName(name)) << name;
  // Device names are refused in either case and with any extension shown here, as in con.txt and
  // COM4.X. "A." is refused as well, although FullPath drops such a final dot.
  for (const char* name :
       {"",    ".TXT", "ABCDEFGHI", "A.TXTX",  "A.B.C", "A.",     "A*.TXT", "A?",  "DIR\\A",
        "A/B", "A B",  "CON",       "con.txt", "LPT1",  "COM4.X", "NUL",    "AUX", "PRN",
        "A+B", "A,B",  "A;B",       "A\"B",    "A=B",   "A[B]",   "..",     "."})
    EXPECT_FALSE(IsValidFileName(name)) << name;
}

TEST_F(DosTest, WildcardsMatchAsDosDoes) {
  // long-name.utm has nine characters before the dot, TWO.DOTS.UTM has two dots and CON is a
  // device. None of them is a DOS name, so no pattern below may find them.
  for (const char* name : {"A", "AB.TXT", "ABC.TX", "B.UTM", "macro1.utm", "long-name.utm",
                           "TWO.DOTS.UTM", "README", "X.UT", "CON.UTM"})
    Write(std::string("c/M/") + name);
  using Names = std::vector<std::string>;
  // Name and extension are matched apart, so "*" without a dot finds only names without an
  // extension. A '?' at the end may match nothing, which is why "A?" finds A. What follows a '*'
  // within its part is ignored, so "*A.TXT" finds AB.TXT. The lists are compared in order, here
  // alphabetical.
  struct Case {
    const char* pattern;
    Names names;
  } cases[] = {
      {"*.UTM", {"B.UTM", "MACRO1.UTM"}},
      {"*.*", {"A", "AB.TXT", "ABC.TX", "B.UTM", "MACRO1.UTM", "README", "X.UT"}},
      {"*", {"A", "README"}},
      {"*.", {"A", "README"}},
      {"A?", {"A"}},
      {"A?.*", {"A", "AB.TXT"}},
      {"*.UT?", {"B.UTM", "MACRO1.UTM", "X.UT"}},
      {"AB*.TXT", {"AB.TXT"}},
      {"*A.TXT", {"AB.TXT"}},
      {"ab.txt", {"AB.TXT"}},
      {"???.T*", {"AB.TXT", "ABC.TX"}},
      {"NOPE.*", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Found(std::string("C:\\M\\") + c.pattern, 0), c.names) << c.pattern;
  std::string data;
  EXPECT_EQ(FindFirst("C:\\M\\NOPE.*", 0, data), kFileNotFound);
}

TEST_F(DosTest, FindDataHoldsTheEntryAtTheDosOffsets) {
  // 70000 does not fit in 16 bits: the low word is 4464 and the high word 1, so both halves of the
  // size field are tested.
  Write("c/data.bin", std::string(70000, 'z'));
  const std::time_t when = LocalTime(1995, 6, 15, 13, 45, 30);
  timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Host("c/data.bin").c_str(), times, 0), 0);

  std::string data(10, '\xFF');  // too short: enlarged
  ASSERT_EQ(FindFirst(std::string("C:\\DATA.BIN\0", 12), 0, data), kOk);
  ASSERT_EQ(data.size(), kFindDataSize);
  // Reads a 16-bit value with its low byte first. The casts keep bytes of 0x80 and above from
  // being sign-extended into the upper bits.
  auto word = [&](std::size_t at) {
    return static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1]) << 8;
  };
  EXPECT_EQ(static_cast<uint8_t>(data[kFindAttribute]), kAttrArchive);
  // Hours, minutes and two-second units share one word: 13:45:30 is 26624 + 1440 + 15 = 28079.
  EXPECT_EQ(word(kFindTime), 13 << 11 | 45 << 5 | 15);
  // The year counts from 1980, so 15 June 1995 is 7680 + 192 + 15 = 7887.
  EXPECT_EQ(word(kFindDate), 15 << 9 | 6 << 5 | 15);
  EXPECT_EQ(word(kFindSize) | word(kFindSize + 2) << 16, 70000);
  EXPECT_EQ(std::string(data.data() + kFindName, 9), std::string("DATA.BIN\0", 9));

  std::string large(128, '\0');
  ASSERT_EQ(FindFirst("C:\\*.BIN", 0, large), kOk);
  // A buffer longer than the find data keeps its length; only a short one is resized.
  EXPECT_EQ(large.size(), 128u);
}

// Both ends of the DOS calendar hold the nearest moment a stamp can keep.
TEST(DosStamps, DatesClampTo1980And2107) {
  // Odd seconds round down: 31 is stored as 15 units. Anything before 1980 becomes midnight on 1
  // January 1980. The year has seven bits, so 2107 is the last at 127; 2108 would give 128 << 9 =
  // 65536, which wraps to 0 in 16 bits, and is held at 23:59:58 on 31 December 2107 instead.
  // Taking 86400 from the start of 1970 makes the time negative in any time zone.
  struct Case {
    std::time_t when;
    uint16_t date, time;
  } cases[] = {
      {LocalTime(1995, 6, 15, 13, 45, 31), 15 << 9 | 6 << 5 | 15, 13 << 11 | 45 << 5 | 15},
      {LocalTime(1980, 1, 1, 0, 0, 0), 0 << 9 | 1 << 5 | 1, 0},
      {LocalTime(1975, 6, 15, 12, 34, 56), 0 << 9 | 1 << 5 | 1, 0},
      {LocalTime(1970, 1, 1, 0, 0, 0) - 86400, 0 << 9 | 1 << 5 | 1, 0},
      {LocalTime(2107, 12, 31, 23, 59, 59), 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},
      {LocalTime(2108, 1, 1, 0, 0, 0), 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},
      {LocalTime(2200, 3, 4, 5, 6, 7), 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},
  };
  for (const Case& c : cases) {
    uint16_t date = 0, time = 0;
    DosDateTime(c.when, date, time);
    EXPECT_EQ(date, c.date) << c.when;
    EXPECT_EQ(time, c.time) << c.when;
  }
}

TEST(DosErrors, HostErrorsAsDos) {
  // The mapping loses detail: ENOTEMPTY, EACCES and EPERM all become kAccessDenied, so a caller
  // cannot tell a directory that is not empty from a lack of rights.
  struct Case {
    int error, dos;
  } cases[] = {
      {ENOENT, kFileNotFound},      {ENOTDIR, kPathNotFound},      {ELOOP, kPathNotFound},
      {EEXIST, kFileExists},        {ENOSPC, kDiskFull},           {EDQUOT, kDiskFull},
      {ENOTEMPTY, kAccessDenied},   {EACCES, kAccessDenied},       {EPERM, kAccessDenied},
      {EBADF, kInvalidHandle},      {EMFILE, kTooManyOpenFiles},   {EXDEV, kNotSameDevice},
      {ETXTBSY, kSharingViolation}, {EIO, kCriticalDriveNotReady},
  };
  for (const Case& c : cases) EXPECT_EQ(FromErrno(c.error), c.dos) << c.error;
}

TEST_F(DosTest, AttributesSelectEntries) {
  Write("c/K/FILE.TXT");
  Write("c/K/HID.TXT");
  Write("c/K/SYS.TXT");
  Write("c/K/RO.TXT");
  Dir("c/K/SUBDIR");
  Dir("c/TOP");
  Write("c/ROOT.TXT");
  // The first call also probes the file system. Where attributes cannot be stored, the test is
  // skipped rather than failed; after that, a failure is a real one.
  if (SetAttributes("C:\\K\\HID.TXT", kAttrHidden) != kOk)
    GTEST_SKIP() << "the file system keeps no extended attributes";
  ASSERT_EQ(SetAttributes("C:\\K\\SYS.TXT", kAttrSystem), kOk);
  ASSERT_EQ(SetAttributes("C:\\K\\RO.TXT", kAttrReadOnly | kAttrArchive), kOk);
  using Names = std::vector<std::string>;
  // Hidden, system and directory entries appear only when their bits are asked for. Read-only and
  // archive do not hide a file, so RO.TXT is found with 0. The bits add to the ordinary files and
  // do not replace them.
  EXPECT_EQ(Found("C:\\K\\*.*", 0), (Names{"FILE.TXT", "RO.TXT"}));
  EXPECT_EQ(Found("C:\\K\\*.*", kAttrHidden), (Names{"FILE.TXT", "HID.TXT", "RO.TXT"}));
  EXPECT_EQ(Found("C:\\K\\*.*", kAttrSystem | kAttrHidden),
            (Names{"FILE.TXT", "HID.TXT", "RO.TXT", "SYS.TXT"}));
  EXPECT_EQ(Found("C:\\K\\*.*", kAttrDirectory),
            (Names{".", "..", "FILE.TXT", "RO.TXT", "SUBDIR"}));
  // The root has no "." and ".." entries, unlike K above.
  EXPECT_EQ(Found("C:\\*.*", kAttrDirectory), (Names{"K", "ROOT.TXT", "TOP"}));
  // The volume bit alone turns the ordinary files off as well.
  EXPECT_EQ(Found("C:\\K\\*.*", kAttrVolume), Names{});

  uint8_t attributes = 0;
  ASSERT_EQ(GetAttributes("C:\\K\\RO.TXT", attributes), kOk);
  EXPECT_EQ(attributes, kAttrReadOnly | kAttrArchive);
  std::string data;
  ASSERT_EQ(FindFirst("C:\\K\\SUBDIR", kAttrDirectory, data), kOk);
  EXPECT_EQ(static_cast<uint8_t>(data[kFindAttribute]), kAttrDirectory);
}

TEST_F(DosTest, FindNextGoesOnFromTheCallersCopy) {
  for (const char* name : {"A.TMP", "B.TMP", "C.TMP", "D.TMP"}) Write(std::string("c/") + name);
  std::string data;
  ASSERT_EQ(FindFirst("C:\\*.TMP", 0, data), kOk);
  // The copy is taken after A.TMP, so both buffers must go on to B.TMP on their own. Advancing one
  // must not move the other.
  std::string copy = data;
  ASSERT_EQ(FindNext(data), kOk);
  EXPECT_STREQ(data.c_str() + kFindName, "B.TMP");
  ASSERT_EQ(FindNext(copy), kOk);
  EXPECT_STREQ(copy.c_str() + kFindName, "B.TMP");
  // A file deleted during the search is not missed and nothing is skipped.
  fs::remove(Host("c/C.TMP"));
  ASSERT_EQ(FindNext(data), kOk);
  EXPECT_STREQ(data.c_str() + kFindName, "D.TMP");
  EXPECT_EQ(FindNext(data), kNoMoreFiles);
  // A finished search stays finished when asked again.
  EXPECT_EQ(FindNext(data), kNoMoreFiles);
  // A second search in the same directory runs on its own.
  std::string other;
  ASSERT_EQ(FindFirst("C:\\D.*", 0, other), kOk);
  EXPECT_EQ(FindNext(other), kNoMoreFiles);
  // This buffer was not filled by FindFirst. It must end like a finished search.
  std::string garbage(43, 'x');
  EXPECT_EQ(FindNext(garbage), kNoMoreFiles);
}

TEST_F(DosTest, FindReportsBadPaths) {
  Write("c/K/X.TXT");
  std::string data;
  EXPECT_EQ(FindFirst("C:\\NOPE\\*.*", 0, data), kPathNotFound);
  EXPECT_EQ(FindFirst("C:\\K\\X.TXT\\*.*", 0, data), kPathNotFound);
  // Wildcards count only in the last part; in a directory part they make the path bad.
  EXPECT_EQ(FindFirst("C:\\?\\*.*", 0, data), kPathNotFound);
  // A search reports an unknown drive as a missing path, whereas ToHost gives kInvalidDrive for
  // the same letter.
  EXPECT_EQ(FindFirst("Q:\\*.*", 0, data), kPathNotFound);
  EXPECT_EQ(FindFirst("C:\\K\\*.DAT", 0, data), kFileNotFound);
}

TEST_F(DosTest, MapDriveKeepsTheAbsoluteNormalFormOfTheDirectory) {
  // The directories x and y are not created here, so the form is worked out from the text: in
  // d/x/../y/.. each ".." removes the name before it and leaves d.
  struct Case {
    std::string given, root;
  } cases[] = {
      {Host("d/./x//y/"), Host("d/x/y")},
      {Host("d/x/../y/.."), Host("d")},
      {"/../..", "/"},
      {"/", "/"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(MapDrive('E', c.given)) << c.given;
    EXPECT_EQ(DriveRoot('E'), c.root) << c.given;
  }
  std::string cwd = fs::current_path().string();
  ASSERT_TRUE(MapDrive('E', "a/./b/../c"));
  // A working directory of "/" is left out, since joining it would give "//a/c".
  EXPECT_EQ(DriveRoot('E'), (cwd == "/" ? "" : cwd) + "/a/c");
  MapDrive('E', "");
}

TEST_F(DosTest, DriveWhoseDirectoryIsGoneIsNotReady) {
  // Mapping succeeds though the directory does not exist; the error comes only when the drive is
  // used.
  ASSERT_TRUE(MapDrive('E', Host("gone")));
  std::string data, host;
  EXPECT_EQ(FindFirst("E:\\*.*", 0, data), kCriticalDriveNotReady);
  EXPECT_EQ(ToHost("E:\\X.TXT", host), kCriticalDriveNotReady);
  EXPECT_EQ(kCriticalDriveNotReady, 512);

  // The disk taken out during a search.
  Write("e/A.TXT");
  Write("e/B.TXT");
  ASSERT_TRUE(MapDrive('E', Host("e")));
  ASSERT_EQ(FindFirst("E:\\*.TXT", 0, data), kOk);
  fs::remove_all(Host("e"));
  // A file that vanishes during a search is passed over, but a vanished drive directory must be an
  // error, or the caller would take the list for complete.
  EXPECT_EQ(FindNext(data), kCriticalDriveNotReady);
}

}  // namespace
}  // namespace plat::dos
