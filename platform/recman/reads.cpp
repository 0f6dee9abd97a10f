// The storage layer's reads: along a key, by position and in physical order.
#include <iterator>

#include "platform/recman/status.h"
#include "platform/recman/storage.h"
#include "platform/recman/storage_sql.h"

namespace plat::recman {
namespace {

// The reads along a key: the entry and its record in one statement, so that
// they come from one state of the file. One statement for each way of a seek,
// in the order of Seek; binds: 0 the key number only, 1 also the value, 2 also
// the sequence.
#define KST_FIND_ON_KEY                                                        \
  "SELECT e.value, e.sequence, r.position, r.data, r.version FROM key_entry e" \
  " JOIN record r ON r.position = e.position WHERE e.key_number = ?1"
#define KST_UP " ORDER BY e.value, e.sequence LIMIT 1"
#define KST_DOWN " ORDER BY e.value DESC, e.sequence DESC LIMIT 1"

struct SeekQuery {
  const char* sql;
  int binds;
};
constexpr SeekQuery kSeekQueries[] = {
    {KST_FIND_ON_KEY " AND e.value = ?2" KST_UP, 1},                        // equal
    {KST_FIND_ON_KEY " AND (e.value, e.sequence) > (?2, ?3)" KST_UP, 2},    // next
    {KST_FIND_ON_KEY " AND (e.value, e.sequence) < (?2, ?3)" KST_DOWN, 2},  // previous
    {KST_FIND_ON_KEY " AND e.value > ?2" KST_UP, 1},                        // greater
    {KST_FIND_ON_KEY " AND e.value >= ?2" KST_UP, 1},                       // greater or equal
    {KST_FIND_ON_KEY " AND e.value < ?2" KST_DOWN, 1},                      // less
    {KST_FIND_ON_KEY " AND e.value <= ?2" KST_DOWN, 1},                     // less or equal
    {KST_FIND_ON_KEY KST_UP, 0},                                            // first
    {KST_FIND_ON_KEY KST_DOWN, 0},                                          // last
};
static_assert(std::size(kSeekQueries) == static_cast<std::size_t>(Seek::kLast) + 1);

}  // namespace

// A record of the record length: a damaged one that is shorter is filled with
// blanks, so that no caller's buffer keeps bytes of the record read before.
std::string Storage::Fitted(std::string data) const {
  data.resize(def_.recordLength, ' ');
  return data;
}

long Storage::RecordCount() {
  Query q(Statement("SELECT count(*) FROM record"));
  return q.Step() == SQLITE_ROW ? static_cast<long>(q.Int(0)) : -1;
}

int16_t Storage::Find(Seek seek, int keyNumber, const std::string& value, int64_t sequence,
                      Entry& found, bool& any) {
  const SeekQuery& query = kSeekQueries[static_cast<std::size_t>(seek)];
  Query q(Statement(query.sql));
  if (!q.Ok()) return LastError();
  q.Bind(1, keyNumber);
  if (query.binds >= 1) q.Bind(2, value);
  if (query.binds >= 2) q.Bind(3, sequence);
  int rc = q.Step();
  any = rc == SQLITE_ROW;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return StatusOf(rc);
  if (any) {
    found.value = q.Blob(0);
    found.sequence = q.Int(1);
    found.position = static_cast<uint32_t>(q.Int(2));
    found.data = Fitted(q.Blob(3));
    found.version = q.Int(4);
  }
  return status::kOk;
}

int16_t Storage::Fetch(uint32_t position, Stored& found, bool& any) {
  Query q(Statement("SELECT data, version FROM record WHERE position = ?1"));
  q.Bind(1, position);
  int rc = q.Step();
  any = rc == SQLITE_ROW;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return StatusOf(rc);
  if (any) {
    found.position = position;
    found.data = Fitted(q.Blob(0));
    found.version = q.Int(1);
  }
  return status::kOk;
}

int16_t Storage::StepFrom(int64_t position, bool forward, Stored& found, bool& any) {
  Query q(Statement(forward ? "SELECT position, data, version FROM record WHERE position > ?1"
                              " ORDER BY position LIMIT 1"
                            : "SELECT position, data, version FROM record WHERE position < ?1"
                              " ORDER BY position DESC LIMIT 1"));
  q.Bind(1, position);
  int rc = q.Step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return StatusOf(rc);
  any = rc == SQLITE_ROW;
  if (any) {
    found.position = static_cast<uint32_t>(q.Int(0));
    found.data = Fitted(q.Blob(1));
    found.version = q.Int(2);
  }
  return status::kOk;
}

int16_t Storage::SequenceOf(int keyNumber, const std::string& value, uint32_t position,
                            int64_t& sequence, bool& any) {
  Query q(Statement(
      "SELECT sequence FROM key_entry WHERE key_number = ?1 AND value = ?2 AND position = ?3"));
  q.Bind(1, keyNumber).Bind(2, value).Bind(3, position);
  int rc = q.Step();
  any = rc == SQLITE_ROW;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return StatusOf(rc);
  if (any) sequence = q.Int(0);
  return status::kOk;
}

}  // namespace plat::recman
