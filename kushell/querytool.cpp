// The query tool: whether it is installed and its version, the user's copy of
// its configuration file with the current company's directories and the
// user's query options, its three variables and its command line.
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "basic/mbf.h"
#include "kushell/kushell.h"
#include "kushell/masterenv.h"
#include "platform/dos.h"
#include "records/querytoolfile.h"
#include "records/records.h"

namespace kushell {
namespace {

namespace cnf = records::querytool_file;
using cnf::kSwitchesLength;
using cnf::kVersionLength;
constexpr int kOptionsSlot = 16;
constexpr const char* kDefaultVersion = "cxt2.0";

Text ToolDirectory(Shell& s) {
  return s.frame.StartDrive() + s.frame.common.rootDirectory + "\\XTRIEVE";
}

Text MasterFile(Shell& s) {
  return ToolDirectory(s) + "\\XTRIEVE.CNF";
}

Text UserFile(Shell& s) {
  return s.frame.UserDirectory() + "\\XTRIEVE.CNF";
}

Text CompanyDataDirectory(Shell& s) {
  const Text drive = s.frame.CompanyDirectory("LO").substr(0, 1);
  return drive + ":" + s.frame.common.rootDirectory + "\\" + s.CompanyCode();
}

Text Word(int value) {
  return basic::Mki(static_cast<int16_t>(value));
}

void Put(Text& record, std::size_t at, const Text& bytes) {
  record.replace(at, bytes.size(), bytes);
}

// The start-up settings written with a new or changed copy.
void PutFixedBlock(Text& r) {
  Text memory = "/p:2048/m:64/f:40";
  memory.resize(40, '\0');
  const Text block = Word(1) + Word(2) + Word(1) + Word(0) + Word(1200) + Text(1, '\0') +
                     Word(255) + Word(4) + Word(100) + Word(0) + Text(1, '\x01') + Word(60) +
                     Text(8 + 64, '\0') + Word(0) + Text("btrieve") + Text(2, '\0') + memory +
                     Text("xqlp") + Text(5, '\0');
  Put(r, cnf::kFixedBlock, block);
}

void ReadOptions(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  QueryTool& q = s.query;
  f.request.slot = kOptionsSlot;
  f.Slot().fileName = "UTCONFIG.";
  f.Slot().state = frame::slotstate::kRequestPlain;
  f.OpenDataFile();
  if (f.Request(op::kGetEqual, kOptionsSlot, records::query_options::kKey) != st::kOk) {
    f.request.slot = kOptionsSlot;
    f.Slot().buffer = records::QueryToolOptionsRecord::Default().Pack(
        static_cast<std::size_t>(f.Slot().recordLength));
    if (f.Request(op::kInsert, kOptionsSlot, records::query_options::kKey) != st::kOk)
      f.FatalRecordError();
  }
  const Text record = f.Slot().buffer;
  const records::QueryToolOptionsRecord options = records::QueryToolOptionsRecord::Unpack(record);
  q.options = f.FrameTrimRight(options.switchLine1) + f.FrameTrimRight(options.switchLine2);
  q.commandFile = f.FrameTrimRight(options.commandFileName);
  q.switches = Text(kSwitchesLength, '\0');
  const Text sql = f.FrameTrimRight(options.sqlSwitches);
  if (!sql.empty()) q.switches.replace(0, sql.size(), sql);
  q.intervals = Word(options.selectInterval) + Word(options.rejectInterval);
  q.optionsRead = true;
  f.request.slot = kOptionsSlot;
  f.CloseDataFile();
}

void EnvironmentFailed(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  s.query.environmentFailed = true;
  Rt().DrawScreenHeader(s.headerTitle);
  f.UseNormalColours();
  Call(Rt().PrintAt, 12, 1, "SITUATION: Can not access XTRIEVE.");
  Call(Rt().PrintAt, 14, 1, "CAUSE:     Unable to SET Environment with required variable:");
  f.FrameShowStatusLine(0, kEscHelp);
  f.FrameWarningBeep();
  f.WaitForKey({fk::Key(fk::kEsc)});
  Rt().DrawScreenHeader(s.headerTitle);
  f.FrameShowStatusLine(1, "");
}

bool SetVariables(Shell& s) {
  frame::ProgramFrame& f = s.frame;
  const Text variables[] = {
      "XTRPATH=" + CompanyDataDirectory(s),
      "XTRSGN=" + ToolDirectory(s) + "\\XTRIEVE.SGN",
      "XTRCNF=" + f.StartDrive() + f.common.rootDirectory + "\\" + s.UserName() + "\\XTRIEVE.CNF",
  };
  for (const Text& variable : variables) {
    int status = 0;
    kushell::SetMasterEnv(variable, status);
    if (status != kushell::kEnvDone) {
      EnvironmentFailed(s);
      return false;
    }
  }
  return true;
}

}  // namespace

void QueryToolPresence(Shell& s) {
  QueryTool& q = s.query;
  Text findData(128, '\0');
  Int result = 0;
  Call(Rt().FindFirst, 0, findData, ToolDirectory(s) + "\\XTRIEVE.EXE" + Text(1, '\0'), result);
  q.absent = result != 0;
  if (q.absent) return;
  // Only read: the master copy is never written here.
  Text bytes(kVersionLength, '\0');
  std::string host;
  if (plat::dos::ToHost(MasterFile(s), host) == plat::dos::kOk) {
    std::ifstream in(host, std::ios::binary);
    char first[kVersionLength] = {};
    in.read(first, kVersionLength);
    bytes.assign(first, kVersionLength);
  }
  Text number;
  for (char c : bytes)
    if ((c >= '0' && c <= '9') || c == '.') number += c;
  q.version = std::strtod(number.c_str(), nullptr);
  q.versionText = bytes;
  if (q.version <= 0) {
    q.version = 2;
    q.versionText = Text(kDefaultVersion) + Text(kVersionLength - 6, '\0');
  }
}

bool PrepareQueryTool(Shell& s) {
  QueryTool& q = s.query;
  if (q.absent) return false;
  q.environmentFailed = false;
  const Text user = UserFile(s);
  if (!plat::dos::Exists(user)) {
    Int status = 0;
    Call(Rt().CopyFile, MasterFile(s) + Text(1, '\0'), user + Text(1, '\0'), status);
    if (status != 0) {
      ShowSituation(
          s, 12, "Can not copy XTRIEVE's configuration file to " + user + ".",
          "The copy of " + MasterFile(s) + " failed (status " + std::to_string(status) + ").");
      q.environmentFailed = true;
      return false;
    }
    q.copiedOrChanged = true;
  }
  plat::dos::RandomFile file;
  Text record;
  int error = file.Open(user, cnf::kShellRecordLength, true);
  if (error == plat::dos::kOk && file.Read(1, record) != plat::dos::kOk) record.clear();
  record.resize(cnf::kShellRecordLength, '\0');
  auto field = [](const Text& text) { return text + Text(1, '\0'); };
  for (std::size_t at : cnf::kToolDirectories) Put(record, at, field(ToolDirectory(s)));
  for (std::size_t at : cnf::kCompanyDirectories) Put(record, at, field(CompanyDataDirectory(s)));
  if (record.compare(cnf::kVersion, kVersionLength, q.versionText) != 0) {
    Put(record, cnf::kVersion, q.versionText);
    q.copiedOrChanged = true;
  }
  if (q.version >= 4) ReadOptions(s);
  if (q.copiedOrChanged && q.version >= 4) PutFixedBlock(record);
  if (q.optionsRead) {
    Put(record, cnf::kIntervals, q.intervals);
    Put(record, cnf::kSwitches, q.switches);
  }
  if (error == plat::dos::kOk) error = file.Write(1, record);
  file.Close();
  if (error != plat::dos::kOk) {
    ShowSituation(s, 12, "Can not write XTRIEVE's configuration file " + user + ".",
                  "The file can not be opened or written.");
    q.environmentFailed = true;
    return false;
  }
  return SetVariables(s);
}

Text QueryToolCommand(Shell& s, const Text& itemText) {
  // An item that is not hidden with the tool (a text menu's line, an item of
  // type 0) names a tool that is not there.
  if (s.query.absent) {
    ShowSituation(s, 12, "Can not access XTRIEVE.",
                  "Unable to find program file: " + ToolDirectory(s) + "\\XTRIEVE.EXE");
    return "";
  }
  if (!PrepareQueryTool(s)) return "";
  const Text command = "XTRIEVE " + s.query.options + " " + s.query.commandFile;
  if (!CommandFits(s, itemText, command)) return "";
  plat::dos::ChangeDirectory("XTRIEVE");
  return command;
}

}  // namespace kushell
