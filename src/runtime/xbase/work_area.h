// The work-area API that the program calls: one table per area with its
// index list, the current record and its buffer, navigation in natural or
// index order with the "deleted" setting, locks, and the table-wide
// operations (pack, zap, reindex, locate, copy and append). Drives the table
// driver (dbf_table.h) and the index driver (ntx_index.h).
//
// Navigation state: recno() is the current record; at the end of the table
// eof() is true and recno() is the count + 1 with a blank buffer; bof() is
// true after a move back past the first record (the first record stays
// current). A move first writes a changed buffer back (commit). Records marked
// deleted are skipped by every move while the setting `deleted` of the
// RunSettings is on; go_to() reaches any record.
//
// Writes: put() changes the buffer; commit() (and every move, unlock and
// close) writes the record and, in the same step, moves the changed keys in
// every open index. In shared use the record must be locked by this station
// first (lock_record, or append, which leaves the new record locked).
//
// Index locks: a write that moves keys holds the update lock of those
// indexes from before the record is written until every index holds the
// key, so no station sees the record without its key or under another one.
// A move in index order reads its records under the read lock it steps
// with, and checks that each record holds the key of its entry; one that
// does not makes the index damaged. A walk over many records (BatchedWalk)
// keeps the read lock over a batch of steps: at most kBatchSteps steps or
// kBatchMs, and the walker lets go (pause) before anything that waits or
// shows: a pause, a key poll that waits, a tone, a call, a screen refresh, a device
// write. A step that fails lets go too, since its caller shows the failure.
// Another station's change is seen at the next batch.
//
// Durability: a write, an append, a delete and a key change return once
// what they wrote is on the disk, in an order that a power cut at any
// moment leaves the old state of the change or the new one, or an index
// refused as in doubt (ntx_index.h), never a mix taken as whole. A change
// that moves keys: each index concerned is marked in doubt and synced, the
// record and the keys are written, the table is synced, then each index,
// whose mark is then cleared: three syncs for a key change with one index,
// one for a change that moves no key. A bulk (begin_bulk .. end_bulk) syncs
// the table once at its end where no index needs the order; an append
// marked as a log row starts its sync and returns without waiting for it.
//
// After a power cut: an index of a table that opened with records lost at
// its end (DbfTable::lost_tail_records) is refused as damaged until it is
// built again, and so is an index marked in doubt; set_index refuses both,
// and an index whose entries, as its header counts them, differ from the
// table's records, in constant time (check_indexes the same).
//
// Network-error flag: set by an open refused for sharing and by an append
// whose append lock (or an index's update lock) could not be had; cleared
// by the next open or append.
//
// Floor: the data engine in the run time, above values/ and under the run
// time's own files; it may call values/ and the platform interfaces (the
// database file and lock seams, the file functions).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "runtime/values/run_settings.h"
#include "runtime/values/value.h"
#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/text_match.h"
#include "runtime/xbase/ntx_index.h"

namespace zp {

class WorkArea;

// How an append reaches the disk: Synced returns once it is there; LogRow
// (a journal's row, written just before a dial) starts the table's sync and
// returns without waiting; the next synced write, sync() or close() waits
// for it. An index open on the table keeps its own syncs either way.
enum class Durability { Synced, LogRow };

// New records for WorkArea::append_records: their images laid end to end,
// each one starting blank (delete mark included) and filled by position,
// or given whole.
class RecordBatch {
 public:
  explicit RecordBatch(const WorkArea& area);
  // A new blank record at the end of the batch.
  void add_blank();
  // A new record from its image (delete mark and fields) as it stands.
  DbStatus add_image(std::string_view image);
  // Sets a field (0-based) of the last record added, encoded as put() does.
  DbStatus set(int field, const Value& v);
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::size_t record_length() const { return blank_.size(); }
  std::string_view images() const { return images_; }
  // Empties the batch, keeping its memory for the next one.
  void clear();

 private:
  std::vector<FieldInfo> fields_;
  std::string blank_;
  std::string images_;
  std::size_t count_ = 0;
};

class WorkArea {
 public:
  WorkArea(Clock* clock = nullptr, const RunSettings* settings = nullptr);
  ~WorkArea();
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  // Opens a table in this area (closing what was open) and goes to the top.
  DbStatus use(const std::string& path, OpenMode mode, bool read_only = false);
  DbStatus use(const std::string& path, const TableOptions& options);
  // Writes back, closes the indexes and the table.
  DbStatus close();
  bool used() const { return table_.is_open(); }
  DbfTable& table() { return table_; }
  const DbfTable& table() const { return table_; }

  // Indexes. The first index of the list controls the order.
  DbStatus create_index(const std::string& path, const std::string& key_expr);
  DbStatus set_index(const std::vector<std::string>& paths);
  void clear_index();
  DbStatus reindex();
  std::size_t index_count() const { return indexes_.size(); }
  NtxIndex* controlling() { return indexes_.empty() ? nullptr : indexes_[0].get(); }
  // Positions at the first record whose key begins with `key` (found());
  // not found: at the end, or with `soft` at the next greater key.
  DbStatus seek(std::string_view key, bool soft = false);

  // Navigation.
  DbStatus go_top();
  DbStatus go_bottom();
  DbStatus skip(long n = 1);
  DbStatus go_to(std::uint32_t r);
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool found() const { return found_; }
  std::uint32_t recno() const { return recno_; }
  // Number of records (re-read from the file in shared use).
  std::uint32_t reccount();
  bool deleted() const { return !eof_ && !buffer_.empty() && buffer_[0] == kDeletedMark; }

  // Fields, by name (any case) or position (0-based).
  const std::vector<FieldInfo>& fields() const { return table_.fields(); }
  int field_index(std::string_view name) const { return table_.field_index(name); }
  Value get(std::string_view name) const;
  Value get(int i) const;
  // The stored bytes of a field of the current record.
  std::string_view raw(int i) const;
  DbStatus put(std::string_view name, const Value& v);
  DbStatus put(int i, const Value& v);
  DbStatus commit();
  // Reads the current record again from the file (another station's change).
  DbStatus refresh();

  // Records.
  DbStatus append_blank();
  // Appends a record whose fields start with these values (the rest blank),
  // written in one piece.
  DbStatus append_record(const std::vector<std::pair<std::string, Value>>& initial,
                         Durability durability = Durability::Synced);
  // Appends a record image (delete mark and fields) as it stands.
  DbStatus append_image(std::string_view image, Durability durability = Durability::Synced);
  // Appends a batch of records as one append: under one hold of the append
  // lock and of every open index's update lock, the images in one write,
  // the header count once, and the keys of each index in one change (one
  // switch of its root). The last record becomes current and stays locked.
  // A failed write appends none; a failed index update leaves the records
  // in and the index marked damaged, as for one record. Batches of a few
  // hundred to a few thousand records suit the delimited import.
  DbStatus append_records(const RecordBatch& batch);
  DbStatus delete_record();
  DbStatus recall();

  // Locks: a record lock releases this area's other record locks.
  DbStatus lock_record();
  DbStatus lock_record(std::uint32_t r);
  DbStatus lock_file();
  // Writes back and releases every record and file lock of this area.
  DbStatus unlock();
  DbStatus unlock_record(std::uint32_t r);
  bool is_locked(std::uint32_t r) const;

  // Told how far a long operation has come, after each record: the records
  // a pack or a replacement has written, the source records an append has
  // read.
  using Progress = std::function<void(std::uint32_t records)>;
  DbStatus pack(const Progress& progress = {});
  // Replaces the table held exclusive in this area by a copy of the table
  // file at `path` (structure, header and every record), written beside it
  // and put in place with a new file for every open index, as the pack
  // does; this area goes on holding the new table exclusive, at the top.
  // Stale temporary files are cleared. The copy must hold the fields the
  // index keys name.
  DbStatus replace_from(const std::string& path, const Progress& progress = {});
  DbStatus zap();
  // Walks every open index and checks that each record of the table is in
  // it exactly once, under the key the record holds: Damaged otherwise.
  DbStatus verify_indexes();
  // The check made when an index is opened for use (set_index makes it
  // too): no index is in doubt, and the entries each one's header counts,
  // read under its read lock, match the table's records; in constant time,
  // but for an index whose file keeps no count (written by another
  // program), whose tree is then walked and counted.
  DbStatus check_indexes();
  // Records the table's header counted that its file did not hold whole
  // at open (a power cut while they were appended); 0 normally.
  std::size_t lost_tail_records() const { return table_.lost_tail_records(); }

  // Writes back and waits until everything this area wrote is on the disk.
  DbStatus sync();
  // Between these (a batch: an import, a copy) the writes wait for no sync;
  // end_bulk() syncs the table, then each index, once. Every open index is
  // held for update and marked in doubt for the whole bulk, so other
  // stations wait for it as for one change. Nest.
  void begin_bulk();
  DbStatus end_bulk();
  // The table in this area is a working copy its next use makes anew: its
  // writes are never waited for (DbfTable::mark_scratch).
  void mark_scratch() { table_.mark_scratch(); }

  // Batches of index steps under one read lock (see BatchedWalk).
  static constexpr int kBatchSteps = 256;
  static constexpr int kBatchMs = 5;
  void begin_batch();
  // Lets go of the read lock of the batch; the next step takes it again.
  void pause_batch();
  void end_batch();

  // Searches from the top in the current order for the first visible record
  // that satisfies the condition; found() tells. continue_locate() goes on
  // after the current record.
  DbStatus locate(std::function<bool(WorkArea&)> condition);
  DbStatus continue_locate();
  // The same for "the text is contained in one of these fields".
  DbStatus locate_text(std::string_view needle, const TextScan& scan = {});

  // Copies the visible records, in the current order, into a new table of
  // these fields (all when empty).
  DbStatus copy_to(const std::string& path, const std::vector<std::string>& field_names = {});
  // Appends the records of another table, field by field by name; records
  // marked deleted there are skipped while the setting is on.
  DbStatus append_from(const std::string& path, const Progress& progress = {});
  // Delimited text: one line per record, fields in table order, separated by
  // commas, character fields enclosed in `quote` (0: none), CR LF.
  DbStatus copy_to_delimited(const std::string& path, char quote = '"');
  DbStatus append_from_delimited(const std::string& path, char quote = '"');

  bool net_error() const { return net_error_; }
  void clear_net_error() { net_error_ = false; }

 private:
  bool hide_deleted() const { return settings_ && settings_->deleted; }
  DbStatus need_open() const;
  DbStatus load(std::uint32_t r);
  void set_eof();
  DbStatus natural_seek(std::uint32_t from, bool forward, bool& got);
  DbStatus index_settle(bool forward, bool& got);
  DbStatus step(bool forward, bool& got);
  DbStatus go_end(bool top);
  void point_cursor_at(std::uint32_t r);
  DbStatus set_delete_mark(char mark);
  DbStatus append_block(std::string_view images, Durability durability);
  DbStatus end_bulk_holds(bool sync_table);
  DbStatus rebuild_indexes();
  void clear_stale_files();
  DbStatus scan_from_here(const std::function<bool(WorkArea&)>& condition);
  std::string key_of(const std::string& image, const NtxIndex& ix) const;
  const FieldInfo& key_field(std::size_t index) const;
  DbStatus enter_step(bool& local_hold);
  void leave_step(bool local_hold, const DbStatus& s);
  DbStatus write_with_keys(std::uint32_t r, const std::string& image, const std::string& before);

  Clock* clock_;
  const RunSettings* settings_;
  TableOptions options_;
  DbfTable table_;
  std::vector<std::unique_ptr<NtxIndex>> indexes_;
  std::vector<int> key_fields_;  // field of each index
  NtxCursor cursor_;             // place in the controlling index
  NtxCursor saved_cursor_;       // the place before a step, kept for its capacity
  std::string scratch_;          // the record a step reads, kept for its capacity
  std::vector<std::pair<std::string_view, std::uint32_t>> new_keys_;  // an append's keys, kept likewise
  std::uint32_t recno_ = 0;
  bool eof_ = true, bof_ = true, found_ = false;
  std::string buffer_, original_;
  bool dirty_ = false;
  bool net_error_ = false;
  std::function<bool(WorkArea&)> locate_condition_;
  int bulk_ = 0;
  std::vector<NtxIndex*> bulk_held_;  // the indexes a bulk holds for update, marked in doubt
  int batch_depth_ = 0;
  bool batch_held_ = false;
  int batch_steps_ = 0;
  std::int64_t batch_start_ms_ = 0;
};

// A walk over many records in index order: the steps in its scope go in
// batches under one read lock. pause() before anything that waits or shows.
class BatchedWalk {
 public:
  explicit BatchedWalk(WorkArea& area) : area_(area) { area_.begin_batch(); }
  ~BatchedWalk() { area_.end_batch(); }
  BatchedWalk(const BatchedWalk&) = delete;
  BatchedWalk& operator=(const BatchedWalk&) = delete;
  void pause() { area_.pause_batch(); }

 private:
  WorkArea& area_;
};

}  // namespace zp
