// Texts in the buffers of a request, and the readable text form of records.
#pragma once

#include <string>

namespace plat::recman {

// A text as the programs end it in a buffer (a path, an owner name): at its
// NUL, or else without trailing blanks.
std::string UpToNul(const std::string& buffer);
// Puts text at the start of buffer, lengthened with blanks where it is shorter.
void PutText(std::string& buffer, const std::string& text);

// The readable text form: one record a line, printable ASCII as it is, a
// backslash as "\\", every other byte as "\xHH". It gives back every byte
// exactly.
std::string EscapeBytes(const std::string& bytes);
// false with error set when text is not of the form.
bool UnescapeBytes(const std::string& text, std::string& bytes, std::string& error);

}  // namespace plat::recman
