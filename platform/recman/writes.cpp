// The storage layer's writes: records with their key entries (insert, update, delete), the owner.
#include "platform/recman/owner.h"
#include "platform/recman/status.h"
#include "platform/recman/storage.h"
#include "platform/recman/storage_sql.h"

namespace plat::recman {

int16_t Storage::NextPosition(int64_t& position) {
  if (nextPosition_ == 0) {
    // Past every record there is and every position given before (the file
    // keeps the mark of a deleted last record).
    Query q(
        Statement("SELECT max(next_sequence, coalesce((SELECT max(position) FROM record), 0) + 1)"
                  " FROM file WHERE id = 1"));
    if (q.Step() != SQLITE_ROW) return LastError();
    nextPosition_ = q.Int(0);
  }
  position = nextPosition_;
  return position > kLastPosition ? status::kDiskFull : status::kOk;
}

int16_t Storage::PutEntry(std::size_t key, const std::string& value, int64_t sequence,
                          uint32_t position) {
  Query q(Statement(
      "INSERT INTO key_entry(key_number, value, sequence, position) VALUES (?1, ?2, ?3, ?4)"));
  return q.Bind(1, static_cast<int64_t>(key))
      .Bind(2, value)
      .Bind(3, sequence)
      .Bind(4, position)
      .Write();
}

int16_t Storage::DropEntry(std::size_t key, const std::string& value, uint32_t position) {
  Query q(
      Statement("DELETE FROM key_entry WHERE key_number = ?1 AND value = ?2 AND position = ?3"));
  return q.Bind(1, static_cast<int64_t>(key)).Bind(2, value).Bind(3, position).Write();
}

int16_t Storage::Insert(const std::string& record, uint32_t& position,
                        std::vector<std::string>& values, std::vector<int64_t>& sequences) {
  int16_t s = BeginWrite();
  if (s == status::kOk) s = InsertIn(record, position, values, sequences);
  s = EndWrite(s);
  // A failure inside a bulk load may leave the record written: look again.
  nextPosition_ = s == status::kOk ? position + 1 : 0;
  return s;
}

// Duplicates of a key order by their sequence, the position of their record
// (or the next position, for an entry that moves); an entry of a unique key
// has sequence 0, so that a second one with its value breaks the primary key.
int16_t Storage::InsertIn(const std::string& record, uint32_t& position,
                          std::vector<std::string>& values, std::vector<int64_t>& sequences) {
  int64_t next = 0;
  if (int16_t s = NextPosition(next); s != status::kOk) return s;
  position = static_cast<uint32_t>(next);
  {
    Query q(Statement("INSERT INTO record(position, data, version) VALUES (?1, ?2, 1)"));
    if (int rc = q.Bind(1, position).Bind(2, record).Step(); rc != SQLITE_DONE) return StatusOf(rc);
  }
  // Every key's entry in one statement. A failure leaves the transaction to
  // be rolled back whole (or the bulk load to fail), so no statement journal
  // is needed to undo part of it.
  Query q(Statement(insertEntries_.c_str()));
  values.resize(def_.keys.size());
  sequences.resize(def_.keys.size());
  q.Bind(1, position);
  for (std::size_t k = 0; k < def_.keys.size(); ++k) {
    const KeyDef& key = def_.keys[k];
    values[k] = EncodeKey(key, ExtractKey(key, record));
    sequences[k] = key.duplicates ? next : 0;
    q.Bind(static_cast<int>(2 * k + 2), values[k]).Bind(static_cast<int>(2 * k + 3), sequences[k]);
  }
  return q.Write();
}

int16_t Storage::Update(uint32_t position, int64_t version, const std::string& record,
                        std::vector<int64_t>& sequences) {
  int64_t moved = 0;
  int16_t s = BeginWrite();
  if (s == status::kOk) s = UpdateIn(position, version, record, sequences, moved);
  s = EndWrite(s);
  if (moved) nextPosition_ = s == status::kOk ? moved + 1 : 0;
  return s;
}

int16_t Storage::UpdateIn(uint32_t position, int64_t version, const std::string& record,
                          std::vector<int64_t>& sequences, int64_t& moved) {
  Stored old;
  bool any = false;
  if (int16_t s = Fetch(position, old, any); s != status::kOk) return s;
  if (!any || old.version != version) return status::kConflict;

  std::vector<std::string> oldValues, newValues;
  for (const KeyDef& key : def_.keys) {
    oldValues.push_back(EncodeKey(key, ExtractKey(key, old.data)));
    newValues.push_back(EncodeKey(key, ExtractKey(key, record)));
    if (oldValues.back() != newValues.back() && !key.modifiable) return status::kKeyNotModifiable;
  }
  sequences.assign(def_.keys.size(), 0);
  for (std::size_t k = 0; k < def_.keys.size(); ++k) {
    if (oldValues[k] == newValues[k]) continue;
    // A changed key goes behind its new duplicates.
    if (def_.keys[k].duplicates && !moved) {
      if (int16_t s = NextPosition(moved); s != status::kOk) return s;
    }
    sequences[k] = def_.keys[k].duplicates ? moved : 0;
    if (int16_t s = DropEntry(k, oldValues[k], position); s != status::kOk) return s;
    if (int16_t s = PutEntry(k, newValues[k], sequences[k], position); s != status::kOk) return s;
  }
  {
    Query q(Statement("UPDATE record SET data = ?1, version = ?2 WHERE position = ?3"));
    if (int16_t s = q.Bind(1, record).Bind(2, version + 1).Bind(3, position).Write();
        s != status::kOk)
      return s;
  }
  if (moved) {
    // The sequence taken is a position no record may take after it.
    Query q(Statement("UPDATE file SET next_sequence = ?1 WHERE id = 1"));
    if (int16_t s = q.Bind(1, moved + 1).Write(); s != status::kOk) return s;
  }
  return status::kOk;
}

int16_t Storage::Delete(uint32_t position, int64_t version) {
  int16_t s = BeginWrite();
  if (s == status::kOk) s = DeleteIn(position, version);
  return EndWrite(s);
}

int16_t Storage::DeleteIn(uint32_t position, int64_t version) {
  Stored old;
  bool any = false;
  if (int16_t s = Fetch(position, old, any); s != status::kOk) return s;
  if (!any || old.version != version) return status::kConflict;
  for (std::size_t k = 0; k < def_.keys.size(); ++k) {
    const KeyDef& key = def_.keys[k];
    int16_t s = DropEntry(k, EncodeKey(key, ExtractKey(key, old.data)), position);
    if (s != status::kOk) return s;
  }
  {
    Query q(Statement("DELETE FROM record WHERE position = ?1"));
    if (int16_t s = q.Bind(1, position).Write(); s != status::kOk) return s;
  }
  // Positions are never given twice: the file keeps the mark of its last one
  // when that record goes.
  Query q(Statement("UPDATE file SET next_sequence = ?1 WHERE id = 1 AND next_sequence < ?1"));
  return q.Bind(1, static_cast<int64_t>(position) + 1).Write();
}

int16_t Storage::WriteOwner(const std::string& owner, int accessMode) {
  std::string hash;
  if (!owner.empty() && !HashOwner(owner, hash)) return status::kIoError;
  Query q(Statement("UPDATE file SET owner_hash = ?1, access_mode = ?2"));
  if (!q.Ok()) return LastError();
  if (owner.empty())
    q.Bind(2, 0);
  else
    q.Bind(1, hash).Bind(2, accessMode);
  int rc = q.Step();
  if (rc != SQLITE_DONE) return StatusOf(rc);
  hasOwner_ = !owner.empty();
  accessMode_ = owner.empty() ? 0 : accessMode;
  return status::kOk;
}

}  // namespace plat::recman
