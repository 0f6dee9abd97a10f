#include "runtime/colours.h"

#include "runtime/console.h"
#include "runtime/envblock.h"

namespace rtm {
namespace {

ColourScheme scheme;

Int BlockByte(Int offset) {
  return EnvPeekByte(offset);
}

void Pair(Int foreground, Int background) {
  SetColour(foreground, background);
}

}  // namespace

void LoadColourScheme() {
  ColourScheme loaded;
  loaded.normalForeground = BlockByte(0x0D);
  loaded.normalBackground = BlockByte(0x0E);
  if (loaded.normalForeground == 0 && loaded.normalBackground == 0) {
    scheme = ColourScheme{};
    return;
  }
  loaded.border = BlockByte(0x0F);
  loaded.highForeground = BlockByte(0x10);
  loaded.flashForeground = BlockByte(0x11);
  loaded.flashInverseForeground = BlockByte(0x12);
  loaded.underlineForeground = BlockByte(0x13);
  loaded.helpForeground = BlockByte(0x56);
  loaded.helpBackground = BlockByte(0x57);
  loaded.zoomForeground = BlockByte(0x58);
  loaded.zoomBackground = BlockByte(0x59);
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
  Int attribute = BlockByte(0x1F7);
  SetAttribute(attribute);
}

}  // namespace rtm
