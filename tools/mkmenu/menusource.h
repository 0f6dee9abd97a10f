// The readable source of a menu definition file and its compiler; main.cpp
// describes the source.
#pragma once

#include <string>

namespace mkmenu {

// Compiles the whole source into the file's bytes (64-byte records). False
// with "line N: what is wrong" in error; mdf is then left as it was.
bool CompileMenu(const std::string& source, std::string& mdf, std::string& error);

}  // namespace mkmenu
