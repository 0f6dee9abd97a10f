// The bounds of writes: each write's transaction and turn, the bulk load, a station's transaction.
#include "platform/recman/locks.h"
#include "platform/recman/status.h"
#include "platform/recman/storage.h"
#include "platform/recman/storage_sql.h"

namespace plat::recman {

// A write begins IMMEDIATE, so that two stations never both hold a read lock
// and wait for each other's write. Inside a bulk load it is part of the load's
// transaction, and a failed one fails the load: the load is all or none.
// Inside a station's transaction it is a savepoint of it: a failed one goes
// alone.

int16_t Storage::BeginWrite() {
  if (bulk_) return status::kOk;
  if (transaction_) return Run("SAVEPOINT write");
  // Writers queue for their turn, so that they need not poll for the file.
  if (turn_.Take(kBusyLimit) == WriterTurn::Result::kTimedOut) return status::kFileLocked;
  int16_t s = Run("BEGIN IMMEDIATE");
  if (s != status::kOk) {
    turn_.Give();
    return s;
  }
  // The next position is known from the last write while no other station
  // has written since.
  int64_t version = 0;
  {
    Query q(Statement("PRAGMA data_version"));
    if (q.Step() == SQLITE_ROW)
      version = q.Int(0);
    else
      s = LastError();
  }
  if (s != status::kOk) {
    // Nothing is left open: a bulk load or a station's transaction that fails
    // to begin holds neither the file nor the writers' turn.
    Run("ROLLBACK");
    turn_.Give();
    return s;
  }
  if (version != dataVersion_) nextPosition_ = 0;
  dataVersion_ = version;
  return status::kOk;
}

int16_t Storage::EndWrite(int16_t result) {
  if (bulk_) {
    if (result != status::kOk && bulkFailure_ == status::kOk) bulkFailure_ = result;
    return result;
  }
  if (transaction_) {
    if (result != status::kOk) {
      Run("ROLLBACK TO write");
      nextPosition_ = 0;
    }
    Run("RELEASE write");
    return result;
  }
  if (result == status::kOk) {
    committing = true;
    result = Run("COMMIT");
    committing = false;
  }
  if (result != status::kOk) {
    if (sqlite3_get_autocommit(db_) == 0) Run("ROLLBACK");
    nextPosition_ = 0;
  }
  turn_.Give();
  return result;
}

int16_t Storage::BeginBulk() {
  if (bulk_ || sqlite3_get_autocommit(db_) == 0) return status::kInvalidOperation;
  if (int16_t s = BeginWrite(); s != status::kOk) return s;
  bulk_ = true;
  bulkFailure_ = status::kOk;
  return status::kOk;
}

int16_t Storage::EndBulk(bool commit) {
  if (!bulk_) return status::kInvalidOperation;
  bulk_ = false;
  int16_t failure = bulkFailure_;
  if (!commit) {
    nextPosition_ = 0;
    int16_t s = Run("ROLLBACK");
    turn_.Give();
    return s;
  }
  return EndWrite(failure);
}

int16_t Storage::BeginTransaction() {
  if (bulk_ || transaction_ || sqlite3_get_autocommit(db_) == 0) return status::kInvalidOperation;
  // A file open for reading only gives its reads one state of the file.
  if (int16_t s = readOnly_ ? Run("BEGIN") : BeginWrite(); s != status::kOk) return s;
  transaction_ = true;
  return status::kOk;
}

int16_t Storage::EndTransaction(bool commit) {
  if (!transaction_) return status::kInvalidOperation;
  transaction_ = false;
  if (!commit) {
    nextPosition_ = 0;
    int16_t s = Run("ROLLBACK");
    turn_.Give();
    return s;
  }
  return EndWrite(status::kOk);
}

}  // namespace plat::recman
