// The readable source of a zoom definition file and its compiler; main.cpp
// describes the source.
#pragma once

#include <map>
#include <string>

namespace mkzoom {

// Compiles the whole source into the file's records by key. False with
// "line N: what is wrong" in error; records is then left as it was.
bool CompileZoom(const std::string& source, std::map<std::string, std::string>& records,
                 std::string& error);

// Writes the records into a new zoom definition file at hostPath (replacing
// one that is there), whole or not at all. False with error.
bool WriteZoomFile(const std::string& hostPath, const std::map<std::string, std::string>& records,
                   std::string& error);

}  // namespace mkzoom
