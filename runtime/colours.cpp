#include "runtime/colours.h"

#include "platform/block_layout.h"
#include "runtime/console.h"
#include "runtime/envblock.h"

namespace rtm {
namespace {

ColourScheme scheme;

namespace block = plat::block;

Int BlockByte(const block::Field& field) {
  Int offset = static_cast<Int>(field.offset);
  return EnvPeekByte(offset);
}

void Pair(Int foreground, Int background) {
  SetColour(foreground, background);
}

}  // namespace

void LoadColourScheme() {
  ColourScheme loaded;
  loaded.normalForeground = BlockByte(block::kNormalForeground);
  loaded.normalBackground = BlockByte(block::kNormalBackground);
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
  Pair(scheme.normalForeground, scheme.normalBackground);
}
void ColourReverse() {
  Pair(scheme.normalBackground, scheme.normalForeground);
}
void ColourHigh() {
  Pair(scheme.highForeground, scheme.normalBackground);
}
void ColourHighReverse() {
  Pair(scheme.highForeground, scheme.normalForeground);
}
void ColourFlash() {
  Pair(scheme.flashForeground, scheme.normalBackground);
}
void ColourFlashInverse() {
  Pair(scheme.flashInverseForeground, scheme.normalForeground);
}
void ColourUnderline() {
  Pair(scheme.underlineForeground, scheme.normalBackground);
}
void ColourHelp() {
  Pair(scheme.helpForeground, scheme.helpBackground);
}
void ColourHelpReverse() {
  Pair(scheme.helpBackground, scheme.helpForeground);
}
void ColourZoom() {
  Pair(scheme.zoomForeground, scheme.zoomBackground);
}
void ColourZoomReverse() {
  Pair(scheme.zoomBackground, scheme.zoomForeground);
}

void SetShadowAttribute() {
  Int attribute = BlockByte(block::kShadowAttribute);
  SetAttribute(attribute);
}

}  // namespace rtm
