#include "kushell/masterenv.h"

#include <vector>

#include "basic/basic.h"
#include "platform/block.h"

namespace kushell {

namespace {

// The used part of a block: its variables in order, and where the NUL that
// closes the list stands.
struct Variables {
  std::vector<std::string> whole;  // each without its NUL
  std::string unended;             // a last variable that the block ends inside
  bool closed = false;             // the list's closing NUL is there
};

Variables Scan(const std::string& block) {
  Variables v;
  std::size_t i = 0;
  while (i < block.size() && block[i] != '\0') {
    std::size_t end = block.find('\0', i);
    if (end == std::string::npos) {
      v.unended = block.substr(i);
      return v;
    }
    v.whole.push_back(block.substr(i, end - i));
    i = end + 1;
  }
  v.closed = i < block.size();
  return v;
}

bool Names(const std::string& variable, const std::string& key) {
  return variable.compare(0, key.size(), key) == 0;
}

// The master environment as the block names it: false when it names none or
// one that runs past the megabyte.
bool Where(uint16_t& segment, std::size_t& size) {
  if (!plat::block::Present()) return false;
  segment = plat::PeekWord(plat::block::Address(plat::block::kMasterEnvSegment));
  size = static_cast<std::size_t>(
             plat::PeekWord(plat::block::Address(plat::block::kMasterEnvParagraphs))) *
         16;
  return segment != 0 && size != 0 && plat::Linear(segment, 0) + size <= plat::kConventionalSize;
}

}  // namespace

void FarReadBytes(uint16_t segment, uint16_t offset, std::string& text) {
  uint32_t at = plat::Linear(segment, offset);
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char>(plat::Byte(at + static_cast<uint32_t>(i)));
}

void FarWriteBytes(uint16_t segment, uint16_t offset, const std::string& text) {
  uint32_t at = plat::Linear(segment, offset);
  for (std::size_t i = 0; i < text.size(); ++i)
    plat::Byte(at + static_cast<uint32_t>(i)) = static_cast<uint8_t>(text[i]);
}

std::string EnvValue(const std::string& block, const std::string& name) {
  std::string key = basic::UCase(name) + "=";
  for (const std::string& variable : Scan(block).whole)
    if (Names(variable, key)) return variable.substr(key.size());
  return "";
}

int EnvAssign(std::string& block, const std::string& assignment) {
  std::size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0 || assignment.find('\0') != std::string::npos)
    return kEnvNoEquals;
  std::string key = basic::UCase(assignment.substr(0, eq + 1));
  Variables v = Scan(block);
  if (!v.closed) return kEnvDamaged;
  std::string used;
  for (const std::string& variable : v.whole)
    if (!Names(variable, key)) used += variable + '\0';
  used += key + assignment.substr(eq + 1) + '\0';
  if (used.size() + 1 > block.size()) return kEnvFull;  // the closing NUL must fit too
  used.resize(block.size(), '\0');
  block = used;
  return kEnvDone;
}

void GetMasterEnv(const std::string& name, std::string& value) {
  uint16_t segment = 0;
  std::size_t size = 0;
  value.clear();
  if (!Where(segment, size)) return;
  std::string block(size, ' ');
  FarReadBytes(segment, 0, block);
  value = EnvValue(block, name);
}

void SetMasterEnv(const std::string& assignment, int& status) {
  uint16_t segment = 0;
  std::size_t size = 0;
  if (assignment.find('=') == std::string::npos) {
    status = kEnvNoEquals;
    return;
  }
  if (!Where(segment, size)) {
    status = kEnvMissing;
    return;
  }
  std::string block(size, ' ');
  FarReadBytes(segment, 0, block);
  status = EnvAssign(block, assignment);
  if (status == kEnvDone) FarWriteBytes(segment, 0, block);
}

}  // namespace kushell
