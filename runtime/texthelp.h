// Small text routines of the run-time module and the readers of the current
// company, the drive letters per application code and the user name.
#pragma once

#include "runtime/rtm_table.h"

namespace rtm {

Text PadRight(const Text& text, Int n);
Text PadWith255(const Text& text, Int n);
void StripNul(Text& text);
void TrimRight(Text& text);
void CentreText(const Text& text, Text& result, Int width);
void FileExists(const Text& pattern, Int& result);
void GetCompany(Text& code, Text& name);
void GetDataDrive(const Text& code, Text& drive);
void GetUserName(Text& name);
void GetUserNameAlias(Text& name);

}  // namespace rtm
