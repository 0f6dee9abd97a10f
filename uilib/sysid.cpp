// The two-letter system id of the environment block.
#include "basic/basic.h"
#include "uilib/uilib.h"

namespace uilib {

namespace block = plat::block;

void GetSystemId(Text& id) {
  id = rtm::Call(rtm::Rt().EnvPeekText, block::kSystemId.offset, block::kSystemId.width);
  if (id.empty()) id = "UT";
}

void SetSystemId(const Text& id) {
  const Text upper = basic::UCase(id.substr(0, block::kSystemId.width));
  rtm::Call(rtm::Rt().EnvPokeText, block::kSystemId.offset, block::kSystemId.width, upper);
}

}  // namespace uilib
