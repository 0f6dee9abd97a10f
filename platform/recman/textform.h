// The readable text form of records: one record a line, printable ASCII as it
// is, a backslash as "\\", every other byte as "\xHH". It gives back every
// byte exactly.
#pragma once

#include <string>

namespace plat::recman {

std::string EscapeBytes(const std::string& bytes);
// false with error set when text is not of the form.
bool UnescapeBytes(const std::string& text, std::string& bytes, std::string& error);

}  // namespace plat::recman
