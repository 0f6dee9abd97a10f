// The keyboard macro engine. All its state lives in the macro area of the
// environment block, so that a recording or a playback goes on from program
// to program; the module keeps a copy of the settings for the running program.
#pragma once

#include <cstddef>

#include "platform/block_layout.h"
#include "runtime/rtm.h"

namespace rtm {

// Macro states of the area's state byte.
constexpr Int kMacroIdle = plat::macro_area::kIdle, kMacroPlaying = plat::macro_area::kPlaying,
              kMacroRecording = plat::macro_area::kRecording,
              kMacroPaused = plat::macro_area::kPaused;
// A second playing state, handled as kMacroPlaying (only a launcher could set it).
constexpr Int kMacroPlayingToo = plat::macro_area::kPlayingToo;

namespace macro {
using namespace plat::macro_area;
// The macro area lies after the block's fixed fields.
constexpr int kFirstAreaOffset = plat::block::kFixedFieldsEnd;
}  // namespace macro

void MacroStop();
void ShowMacroStatus(const Text& text);
void MacroPlayKeys(const Text& keys);
void MacroSave();
void MacroRecordStart(const Text& fileName, Int kind);
void MacroSetPauseAllowed(Int flag);
void MacroSetDelay(Int tenths);
void MacroSetSpeedKeys(const Text& slower, const Text& faster);
void MacroSetPauseKeys(const Text& message, const Text& keys);
void MacroSetStatusLayout(Int row, Int column, Int width, Int attribute1, Int attribute2);
void MacroSetStatusPos(Int row, Int column);
void MacroSetPlayMessage(const Text& message, const Text& playStopKey);
void MacroSetRecordMessage(const Text& message, const Text& recordStopKey);
Int GetSetMacroState(Int state);
void MacroPause();

// Called by InitEnvironment and by the setters: copies the settings of the
// macro area into the module.
void LoadMacroSettings();

// For the key reader.
Int MacroState();
Text MacroNextKey();
void MacroRecordKey(Text& key);
void ShowRecordStatus();
void MacroSpeedKey(const Text& key);

}  // namespace rtm
