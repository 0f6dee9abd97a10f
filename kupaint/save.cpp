// The colour bytes of the environment block: read once at start, written
// once, at F1.
#include "kupaint/kupaint.h"

namespace kupaint {

namespace {

namespace block = plat::block;
using rtm::Call;
using rtm::Rt;

constexpr std::array<block::Field, kValueCount> kColourBytes = {
    block::kNormalForeground,    block::kNormalBackground, block::kBorder,
    block::kHighForeground,      block::kFlashForeground,  block::kFlashInverseForeground,
    block::kUnderlineForeground, block::kHelpForeground,   block::kHelpBackground,
    block::kZoomForeground,      block::kZoomBackground,
};

}  // namespace

void LoadColourBytes(Paint& p) {
  for (int i = 0; i < kValueCount; ++i)
    p.colours[i] = static_cast<Int>(Call(Rt().EnvPeekByte, kColourBytes[i].offset) & 0xFF);
}

void SaveColourBytes(const Paint& p) {
  for (int i = 0; i < kValueCount; ++i)
    Call(Rt().EnvPokeByte, kColourBytes[i].offset, static_cast<Int>(p.colours[i] & 0xFF));
}

}  // namespace kupaint
