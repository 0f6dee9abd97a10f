/*
 * Loads the colour numbers from the environment block into one module-wide scheme and sets the
 * console's attribute from pairs of them. The pair functions read that copy, so a change in the
 * block reaches them at the next LoadColourScheme; they draw nothing themselves, but set the
 * attribute that later output uses.
 */
#include "runtime/colours.h"

#include "platform/block_layout.h"
#include "runtime/console.h"
#include "runtime/envblock.h"

namespace rtm {
namespace {

ColourScheme scheme;

namespace block = plat::block;

Int BlockByte(const block::Field& field) {
  return EnvPeekByte(static_cast<Int>(field.offset));
}

}  // namespace

void LoadColourScheme() {
  ColourScheme loaded;
  loaded.normalForeground = BlockByte(block::kNormalForeground);
  loaded.normalBackground = BlockByte(block::kNormalBackground);
  // Both must be 0 for the defaults: 0 on 1 is taken as given. The other colours in the block are
  // then ignored too.
  if (loaded.normalForeground == 0 && loaded.normalBackground == 0) {
    scheme = ColourScheme{};
    return;
  }
  loaded.border = BlockByte(block::kBorder);
  loaded.highForeground = BlockByte(block::kHighForeground);
  loaded.flashForeground = BlockByte(block::kFlashForeground);
  loaded.flashInverseForeground = BlockByte(block::kFlashInverseForeground);
  loaded.underlineForeground = BlockByte(block::kUnderlineForeground);
  loaded.helpForeground = BlockByte(block::kHelpForeground);
  loaded.helpBackground = BlockByte(block::kHelpBackground);
  loaded.zoomForeground = BlockByte(block::kZoomForeground);
  loaded.zoomBackground = BlockByte(block::kZoomBackground);
  scheme = loaded;
}

const ColourScheme& CurrentColourScheme() {
  return scheme;
}

void ColourNormal() {
  SetColour(scheme.normalForeground, scheme.normalBackground);
}
// SetColour keeps three bits of a background, so bright colours lose their brightness here: 14 on
// 1 reversed gives 1 on 6, attribute 0x61.
void ColourReverse() {
  SetColour(scheme.normalBackground, scheme.normalForeground);
}
void ColourHigh() {
  SetColour(scheme.highForeground, scheme.normalBackground);
}
void ColourHighReverse() {
  SetColour(scheme.highForeground, scheme.normalForeground);
}
void ColourFlash() {
  SetColour(scheme.flashForeground, scheme.normalBackground);
}
void ColourFlashInverse() {
  SetColour(scheme.flashInverseForeground, scheme.normalForeground);
}
void ColourUnderline() {
  SetColour(scheme.underlineForeground, scheme.normalBackground);
}
void ColourHelp() {
  SetColour(scheme.helpForeground, scheme.helpBackground);
}
void ColourHelpReverse() {
  SetColour(scheme.helpBackground, scheme.helpForeground);
}
void ColourZoom() {
  SetColour(scheme.zoomForeground, scheme.zoomBackground);
}
void ColourZoomReverse() {
  SetColour(scheme.zoomBackground, scheme.zoomForeground);
}

// Reads the block at each call and stores a finished attribute, not a colour pair, so it needs no
// reload.
void SetShadowAttribute() {
  SetAttribute(BlockByte(block::kShadowAttribute));
}

}  // namespace rtm
