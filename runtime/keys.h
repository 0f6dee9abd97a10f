// The central key reader: every key of a program comes through GetKey, which
// gives the keys the program queued first, then a playing macro's keys, then
// the keyboard, runs the hot keys and records into a macro. With it: the hot
// keys, the clock drawn while a key is awaited, the cursor and a delay.
#pragma once

#include "runtime/rtm_table.h"

namespace rtm {

void GetKey(Text& key);
void PushKeys(const Text& keys, Int& value);
void FlushKeys();
void ReadKeyNoWait(Text& key);
// A keyboard key, the clock running while it waits; no queued keys, macro or hot keys.
void WaitKey(Text& key);
void SetHotKey(Int number, const Text& key, const Text& command);
void ClockOn(Int row, Int column);
void ClockOff();
void ShowClock(Int row, Int column);
void CursorOn(Int row, Int column);
void CursorOff();
void DelayTenths(Int n);

// Set at start by InitEnvironment: the module's hot keys (the key only, one or
// two bytes) and the cursor's scan lines.
void LoadHotKey(int number, const Text& key);
void SetCursorLines(int start, int end);

// How long an empty keyboard poll rests, so that waiting never takes a whole CPU.
constexpr int kPollMilliseconds = 5;

}  // namespace rtm
