// Record-manager files made for a test, straight through the record manager.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kst::test {

// A new record-manager file at a host path (its directory made), with keys in
// the record manager's notation ("1:6:string", "1:2:int:dup", ...) and the
// records, each blank-padded to recordLength; with an owner name, that owner's
// (read-only access 3: every access needs it).
void MakeRecordFile(const std::filesystem::path& path, uint16_t recordLength,
                    const std::vector<std::string>& keys, const std::vector<std::string>& records,
                    const std::string& owner = "");

}  // namespace kst::test
