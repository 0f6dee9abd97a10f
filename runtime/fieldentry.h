// Field keys and the one-field line editor: GetFieldKey turns every key into
// one character (the field key codes for extended keys); FieldEntry takes one
// field of input on it.
#pragma once

#include "runtime/rtm.h"

namespace rtm {

void GetFieldKey(Real& numeric, Real extraScan, Real context, Real& altFlag, Text& key);
void FieldEntry(Real row, Real column, const Text& prompt, Real& length, Real& blink, Real& centre,
                Real& reverse, Real& header, Text& defaultText, const Text& title, Real context,
                const ExitKeyTable& exitKeys, const Text& acceptKey, const Text& restoreKey,
                Text& result, Text& key);

// The character that a hidden entry shows for each typed character.
constexpr char kHiddenCharacter = '\xFE';

}  // namespace rtm
