// The query tool's per-user configuration file: its copy in the user's
// directory names the tool's directory and the current company's data.
#include "frame/envfields.h"
#include "kustart/kustart.h"
#include "platform/dos.h"
#include "records/querytoolfile.h"

namespace kustart {
namespace {

namespace cnf = records::querytool_file;
constexpr int kQueryToolLine = 1400;
constexpr int kLoDataDrive = 2 * 12;  // LO's pair in the drive table

bool Found(const Text& path) {
  Int attribute = 0, result = 0;
  Text findData, pattern = path + Text(1, '\0');
  Rt().FindFirst(attribute, findData, pattern, result);
  return result == 0;
}

void Put(Text& record, std::size_t offset, const Text& text) {
  record.replace(offset, text.size() + 1, text + Text(1, '\0'));
}

}  // namespace

void PrepareQueryTool(Start& s) {
  frame::ProgramFrame& f = s.frame;
  const Text tool = f.StartDrive() + f.common.rootDirectory + "\\XTRIEVE";
  s.queryToolAbsent = !Found(tool + "\\XTRIEVE.EXE");
  if (s.queryToolAbsent) return;
  const Text master = tool + "\\XTRIEVE.CNF", own = f.UserDirectory() + "\\XTRIEVE.CNF";
  if (!Found(own)) {
    Text from = master + Text(1, '\0'), to = own + Text(1, '\0');
    Int ignored = 0;
    Rt().CopyFile(from, to, ignored);  // a failed copy leaves whatever file there is
  }
  Text code = env::Fixed(block::kCompanyCode);
  Rt().TrimRight(code);
  const char drive = static_cast<char>(env::Byte(block::kDriveLetters, kLoDataDrive));
  const Text data = Text(1, drive) + ":" + f.common.rootDirectory + "\\" + code;
  f.fileName = own;
  f.Step(kQueryToolLine, [&] {
    plat::dos::RandomFile file;
    frame::CheckDos(file.Open(own, cnf::kStartRecordLength, true));
    Text record;
    // A file shorter than the record reads as NULs.
    if (file.Read(1, record) != plat::dos::kOk) record.clear();
    record.resize(cnf::kStartRecordLength, '\0');
    for (std::size_t offset : cnf::kToolDirectories) Put(record, offset, tool);
    for (std::size_t offset : cnf::kCompanyDirectories) Put(record, offset, data);
    frame::CheckDos(file.Write(1, record));
  });
}

}  // namespace kustart
