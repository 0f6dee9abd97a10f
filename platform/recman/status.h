// Operation and status numbers of the record manager.
#pragma once

#include <cstdint>

namespace plat::recman {

namespace op {
constexpr int kOpen = 0, kClose = 1, kInsert = 2, kUpdate = 3, kDelete = 4, kGetEqual = 5,
              kGetNext = 6, kGetPrevious = 7, kGetGreater = 8, kGetGreaterOrEqual = 9,
              kGetLess = 10, kGetLessOrEqual = 11, kGetFirst = 12, kGetLast = 13, kStat = 15,
              kSetDirectory = 17, kGetDirectory = 18, kBeginTransaction = 19, kEndTransaction = 20,
              kAbortTransaction = 21, kGetPosition = 22, kGetDirect = 23, kStepNext = 24,
              kUnlock = 27, kSetOwner = 29, kClearOwner = 30, kStepFirst = 33, kStepLast = 34,
              kStepPrevious = 35;
// Added to a get or step operation: lock the record read, without waiting.
constexpr int kNoWaitLock = 200;
}  // namespace op

namespace status {
constexpr int16_t kOk = 0;
constexpr int16_t kInvalidOperation = 1;  // unknown operation, open mode or lock bias
constexpr int16_t kIoError = 2;           // the host or the database failed
constexpr int16_t kFileNotOpen = 3;
constexpr int16_t kKeyNotFound = 4;
constexpr int16_t kDuplicateKey = 5;
constexpr int16_t kInvalidKeyNumber = 6;
constexpr int16_t kNoCurrentRecord = 8;  // update, delete or next with nothing read
constexpr int16_t kEndOfFile = 9;
constexpr int16_t kKeyNotModifiable = 10;
constexpr int16_t kInvalidFileName = 11;
constexpr int16_t kFileNotFound = 12;
constexpr int16_t kDiskFull = 18;
constexpr int16_t kInactive = 20;  // the fault setting is wrong: no call is served
constexpr int16_t kDataBufferTooShort = 22;
constexpr int16_t kNotRecordManagerFile = 30;
constexpr int16_t kDirectoryError = 35;
constexpr int16_t kTransactionActive = 37;  // begin transaction inside one
constexpr int16_t kNoTransaction = 39;      // end or abort transaction outside one  // a missing
                                            // directory or drive (set, get directory)
constexpr int16_t kInvalidRecordAddress = 43;
constexpr int16_t kAccessDenied = 46;  // a write without the owner name, or a wrong owner
constexpr int16_t kOwnerError = 51;    // owner already set, empty, or key and data differ
constexpr int16_t kFileExists = 59;    // create of a file that exists
constexpr int16_t kConflict = 80;      // the record changed since it was read
constexpr int16_t kRecordLocked = 84;
constexpr int16_t kFileLocked = 85;     // another station holds the file (busy)
constexpr int16_t kBadFileNumber = 86;  // a file number outside 1-40 and 45
constexpr int16_t kServerGone = 91;     // the drive of the file is gone
}  // namespace status

}  // namespace plat::recman
