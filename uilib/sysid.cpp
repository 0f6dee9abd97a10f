// The two-letter system id of the environment block.
#include <cctype>

#include "uilib/uilib.h"

namespace uilib {

namespace block = plat::block;

void GetSystemId(Text& id) {
  id = rtm::Call(rtm::Rt().EnvPeekText, block::kSystemId.offset, block::kSystemId.width);
  if (id.empty()) id = "UT";
}

void SetSystemId(const Text& id) {
  Text upper = id.substr(0, block::kSystemId.width);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  rtm::Call(rtm::Rt().EnvPokeText, block::kSystemId.offset, block::kSystemId.width, upper);
}

}  // namespace uilib
