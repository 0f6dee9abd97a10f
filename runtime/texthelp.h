// Small text routines of the run-time module and the readers of the current
// company, the drive letters per application code and the user name.
#pragma once

#include "runtime/rtm_table.h"

namespace rtm {

Text PadRight(Text& text, Int& n);
Text PadWith255(Text& text, Int& n);
void StripNul(Text& text);
void TrimRight(Text& text);
void CentreText(Text& text, Text& result, Int& width);
void FileExists(Text& pattern, Int& result);
void GetCompany(Text& code, Text& name);
void GetDataDrive(Text& code, Text& drive);
void GetUserName(Text& name);
void GetUserNameAlias(Text& name);

}  // namespace rtm
