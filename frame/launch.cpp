// Launch requests: what the launcher is to run when this program has ended.
#include "frame/envfields.h"
#include "frame/frame.h"

namespace frame {
namespace {

namespace block = plat::block;

Text Ended(const Text& text) {
  return text + "\r";
}

}  // namespace

Int RequestLaunch(const Text& command, const Text& returnProgram, Int memory) {
  env::PokeByte(block::kLaunchKind, block::kLaunchRun);
  env::PokeByte(block::kLaunchMarker, 1);
  env::PokeByte(block::kLaunchMemoryFlag, memory > 99 ? 1 : 0);
  env::PokeText(block::kCommandLine, Ended(command));
  env::PokeText(block::kReturnProgram, Ended(returnProgram));
  return 0;
}

void RequestRunProgram(const Text& program) {
  env::PokeByte(block::kLaunchKind, block::kLaunchHandOver);
  env::PokeText(block::kCommandLine, Ended(program));
  env::PokeText(block::kReturnProgram, Ended(program));
}

void RequestUnload() {
  env::PokeByte(block::kLaunchKind, block::kLaunchUnload);
}

}  // namespace frame
