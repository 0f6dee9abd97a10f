// The installation of KUBUILD's and KUDICT's end-to-end tests: the AR
// application's file list and templates and the company ACME, KTFRAME in the
// menu's place, and the readings of the files the programs leave.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "basic/basic.h"
#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "tests/support/headless_run.h"
#include "tests/support/record_files.h"

namespace kst::test {

namespace fs = std::filesystem;
namespace rm = plat::recman;

// The records of a file in physical order.
inline std::vector<std::string> Records(const fs::path& path) {
  std::vector<std::string> out;
  std::unique_ptr<rm::File> file;
  if (rm::File::Open(path.string(), 0, "", file, true) != 0) return out;
  std::string key(30, ' '), data(4096, ' ');
  for (int16_t s = file->Request(rm::op::kStepFirst, key, 0, data); s == 0;
       s = file->Request(rm::op::kStepNext, key, 0, data))
    out.push_back(data.substr(0, file->Definition().recordLength));
  return out;
}

inline std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using basic::RTrim;

// The menu the programs return to: KTFRAME in its place, which ends the run.
inline void StandInMenu(const Installation& kst) {
  fs::remove(kst.Root() / "KUSHELL.EXE");
  fs::create_symlink(BinDirectory() / "KTFRAME.EXE", kst.Root() / "KUSHELL.EXE");
}

// An installation with the AR application's file list and templates, and the
// company ACME.
class DataInit : public testing::Test {
 protected:
  void SetUp() override {
    kst_.WriteFile("ARFILES",
                   "ARCUST,CUSTOMER MASTER,1\r\n"
                   "ARINV,INVOICES,2\r\n"
                   "ARONE,ONE FILE,3\r\n"
                   "ARPARAMS,PARAMETERS,4\r\n");
    kst_.WriteFile("GLFILES",
                   "GLYRXX,LEDGER YEAR,1\r\n"
                   "GLCHART.001,CHART OF ACCOUNTS,2\r\n");
    MakeRecordFile(Template("ARCUST"), 20, {"1:6:string"}, {});
    MakeRecordFile(Template("ARINV"), 16, {"1:4:string"}, {});
    MakeRecordFile(Template("XXPARAMS"), 10, {"1:2:string"}, {});
    MakeRecordFile(Template("ARPARAMS"), 10, {"1:2:string"}, {});
    MakeRecordFile(Template("GLYRXX"), 12, {"1:4:string"}, {});
    MakeRecordFile(Template("GLCHART.NUL"), 12, {"1:4:string"}, {});
    fs::create_directories(kst_.Root() / "USER1");
    fs::create_directories(kst_.Root() / "ACME");
    StandInMenu(kst_);
  }

  fs::path Template(const std::string& name) const { return kst_.Root() / "DATA" / name; }
  fs::path Data(const std::string& name) const { return kst_.Root() / "ACME" / name; }

  // KUBUILD in a frame program's place: launch parameter 1 initializes.
  RunResult Build(const std::string& keys, int launch = 1) {
    return kst_.Run(keys, SplitWords("KTFRAME BUILD LAUNCH=" + std::to_string(launch) +
                                     " COMPANY=ACME CHAINTO KUBUILD"));
  }

  Installation kst_;
};

// Up to the confirmation of the first file of AR, then Enter.
inline constexpr const char* kFirstFile = "<Enter><Enter><Enter><Enter>";

}  // namespace kst::test
