// The pop-up's saved state: the screen under the window, the pop-up state of
// the block and the help context, put back when the look-up ends.
#include "platform/block_layout.h"
#include "platform/services.h"
#include "zoom/lookup_parts.h"

namespace zoom {
namespace {

namespace block = plat::block;
using rtm::Call;
using rtm::Rt;

constexpr int kHelpContext = 995;
constexpr std::size_t kScreenImage = 4000;

}  // namespace

void GetHelpContext(Int& context) {
  const auto routine =
      static_cast<uint16_t>(Call(Rt().EnvPeekWord, block::kServiceGetHelpContext.offset));
  int16_t value = 0;
  if (plat::services::GetHelpContext(routine, value)) context = value;
}

namespace lookup {

PopUp::PopUp() : screen_(kScreenImage, ' ') {
  kept_ = Call(Rt().EnvPeekByte, block::kPopUpState.offset);
  Call(Rt().EnvPokeByte, block::kPopUpState.offset, block::kPopUpShown);
  GetHelpContext(context_);
  Call(Rt().SetHelpContext, kHelpContext);
  Rt().SaveScreen(screen_);
}

PopUp::~PopUp() {
  RestoreScreen();
  Call(Rt().EnvPokeByte, block::kPopUpState.offset, kept_);
  Rt().SetHelpContext(context_);
}

void PopUp::RestoreScreen() {
  Text image = screen_;
  Rt().RestoreScreen(image);
}

}  // namespace lookup
}  // namespace zoom
