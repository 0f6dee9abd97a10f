// The colour scheme: eleven colour numbers of the environment block, copied
// into the module at start, and the named colour pairs drawn with them.
#pragma once

#include <cstdint>

#include "runtime/rtm_table.h"

namespace rtm {

struct ColourScheme {
  Int normalForeground = 7;
  Int normalBackground = 0;
  Int border = 0;
  Int highForeground = 15;
  Int flashForeground = 23;
  Int flashInverseForeground = 23;
  Int underlineForeground = 1;
  Int helpForeground = 0;
  Int helpBackground = 7;
  Int zoomForeground = 7;
  Int zoomBackground = 0;
};

// Copies the scheme from the block (the defaults when its normal colours are
// both 0); InitEnvironment calls it.
void LoadColourScheme();
// The module's copy for the running program.
const ColourScheme& CurrentColourScheme();

void ColourNormal();
void ColourReverse();
void ColourHigh();
void ColourHighReverse();
void ColourFlash();
void ColourFlashInverse();
void ColourUnderline();
void ColourHelp();
void ColourHelpReverse();
void ColourZoom();
void ColourZoomReverse();
void SetShadowAttribute();

}  // namespace rtm
