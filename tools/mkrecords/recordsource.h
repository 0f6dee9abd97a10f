// The readable source of a record file (a template of the system files, a
// plain random file) and its compiler; main.cpp describes the source.
#pragma once

#include <string>
#include <vector>

#include "platform/recman/keys.h"

namespace mkrecords {

struct RecordFile {
  bool keyed = false;                // a record-manager file; else a plain random file
  plat::recman::FileDef definition;  // the record length; the keys of a keyed file
  std::vector<std::string> records;  // each of the record length, in the order given
  std::string owner;                 // of a keyed file, none when empty
  int accessMode = 3;                // of the owner name
};

// Compiles the whole source. False with "line N: what is wrong" in error.
bool CompileRecords(const std::string& source, RecordFile& file, std::string& error);

// Writes the file at a host path, a keyed file through the record manager;
// an existing file is replaced. False with error when it cannot.
bool WriteRecordFile(const RecordFile& file, const std::string& hostPath, std::string& error);

}  // namespace mkrecords
