// The record manager of the workstation: keyed files on SQLite, reached by
// one call with the seven arguments of a record-manager request.
#pragma once

#include <cstdint>
#include <string>

namespace plat::recman {

// One request: operation, status out, key buffer, key number, data buffer,
// file number, file state. The data length is the length of the data buffer.
// File numbers 1-40 and 45 are this process's own, each with its position;
// others give status 86. Statuses: status.h; injected faults: faults.h.
void Invoke(int16_t& operation, int16_t& status, std::string& key, int16_t& keyNumber,
            std::string& data, int16_t& fileNumber, int16_t& fileState);

}  // namespace plat::recman
