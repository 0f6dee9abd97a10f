/*
 * Builds the file in-process: the key texts become a definition, the file is created and opened,
 * and the records go in one at a time. A failed ASSERT returns from this function only, so the
 * calling test runs on unless it checks for the failure.
 */
#include "tests/support/record_files.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/recman/engine.h"
#include "platform/recman/status.h"
#include "platform/recman/storage.h"

namespace kst::test {

namespace rm = plat::recman;

void MakeRecordFile(const std::filesystem::path& path, uint16_t recordLength,
                    const std::vector<std::string>& keys, const std::vector<std::string>& records,
                    const std::string& owner) {
  rm::FileDef def;
  def.recordLength = recordLength;
  for (const std::string& text : keys) {
    rm::KeyDef key;
    ASSERT_EQ(rm::ParseKey(text, key), "") << text;
    def.keys.push_back(key);
  }
  std::filesystem::create_directories(path.parent_path());
  std::string error;
  ASSERT_EQ(rm::CreateFile(path.string(), def, true, error), 0) << error;
  std::unique_ptr<rm::File> file;
  ASSERT_EQ(rm::File::Open(path.string(), 0, "", file, true), 0);
  for (std::string record : records) {
    // resize also cuts, so a longer record loses its tail silently.
    record.resize(recordLength, ' ');
    std::string key(255, ' ');
    ASSERT_EQ(file->Request(rm::op::kInsert, key, 0, record), 0) << record;
  }
  // The open handle goes first, as ResetOwner works on the file by its path.
  file.reset();
  if (!owner.empty()) {
    ASSERT_EQ(rm::ResetOwner(path.string(), owner, 3, error), 0) << error;
  }
}

}  // namespace kst::test
