// Two texts of the block that outlive their program, the zoom definition
// file's base name and the screen title, and the stop of macro playback.
#include "frame/envfields.h"
#include "frame/frame.h"

namespace frame {

namespace block = plat::block;

Text GetZoomFile() {
  return env::Text(block::kZoomFile);
}

void SetZoomFile(const Text& name) {
  env::PokeText(block::kZoomFile, name);
}

Text GetScreenTitle() {
  return env::Text(block::kScreenTitle);
}

void SetScreenTitle(const Text& title) {
  env::PokeText(block::kScreenTitle, title);
}

void AbortMacro() {
  rtm::Rt().FlushKeys();
  rtm::Rt().MacroStop();
}

}  // namespace frame
