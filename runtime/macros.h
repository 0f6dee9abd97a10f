// The keyboard macro engine. All its state lives in the macro area of the
// environment block, so that a recording or a playback goes on from program
// to program; the module keeps a copy of the settings for the running program.
#pragma once

#include <cstddef>

#include "runtime/rtm_table.h"

namespace rtm {

// Macro states of the area's state byte.
constexpr Int kMacroIdle = 0, kMacroPlaying = 1, kMacroRecording = 2, kMacroPaused = 3;
// A second playing state, handled as kMacroPlaying (only a launcher could set it).
constexpr Int kMacroPlayingToo = 4;

// The macro area's fields, from its start.
namespace macro {
constexpr int kName = 0x00, kKind = 0x0C, kState = 0x0D, kPlayPosition = 0x0E, kCount = 0x10,
              kCapacity = 0x12, kDelay = 0x14, kStatusWidth = 0x16, kStatusRow = 0x18,
              kStatusColumn = 0x1A, kPauseAllowed = 0x1C, kSpeedKeys = 0x20, kPauseMessage = 0x26,
              kPauseKeys = 0x58, kKeyBuffer = 0x67, kRecordMessage = 0x44F, kRecordStopKey = 0x481,
              kPlayMessage = 0x484, kPlayStopKey = 0x4B6, kStatusAttribute1 = 0x4B9,
              kStatusAttribute2 = 0x4BB;
constexpr int kAreaSize = 0x4BD;
constexpr int kBufferSize = 1000;
constexpr int kMessageLength = 50;
// The macro area lies after the block's fixed fields (the service table ends at 0x231).
constexpr int kFirstAreaOffset = 0x232;
}  // namespace macro

// The macro file: one record of 1050 bytes.
namespace macrofile {
constexpr std::size_t kRecordLength = 1050;
constexpr std::size_t kDescription = 2, kDescriptionLength = 40;  // from 0
constexpr std::size_t kKeyCount = 42, kKeyData = 50;
}  // namespace macrofile

void MacroStop();
void ShowMacroStatus(Text& text);
void MacroPlayKeys(Text& keys);
void MacroSave();
void MacroRecordStart(Text& fileName, Int& kind);
void MacroSetPauseAllowed(Int& flag);
void MacroSetDelay(Int& tenths);
void MacroSetSpeedKeys(Text& slower, Text& faster);
void MacroSetPauseKeys(Text& message, Text& keys);
void MacroSetStatusLayout(Int& row, Int& column, Int& width, Int& attribute1, Int& attribute2);
void MacroSetStatusPos(Int& row, Int& column);
void MacroSetPlayMessage(Text& message, Text& playStopKey);
void MacroSetRecordMessage(Text& message, Text& recordStopKey);
Int GetSetMacroState(Int& state);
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
