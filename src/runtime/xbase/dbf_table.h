// The table driver: one DBF table file, its structure, its records by
// number, and the writes that keep the header right (count and date on every
// append, pack and zap, the end-of-file byte after the last record). It
// knows nothing of indexes or of the "deleted" setting: navigation lives in
// the work area (work_area.h), which drives this class and the indexes.
//
// Record count: in shared mode it is re-read from the file size on every
// request, floor((size - header length) / record length), so appends of other
// stations are seen; a partial record at the end is not counted and is
// overwritten by the next append. A header count below the whole records is
// corrected by the next writer (the next append in shared mode).
//
// After a power cut: the records at the end that hold only zero bytes on
// one of the file's 4 KiB pages are the room the system gave an append
// whose bytes did not all reach the disk (no record holds a run of zeros),
// and are not records; a header count
// above the whole records is records that were being appended when the
// power failed (lost_tail_records). The table opens with the whole records;
// the count is mended by the next write under the append lock (any write in
// exclusive use), and what lies past the last whole record is cut by the
// next write in exclusive use (in shared use by the next append, under the
// append lock). Its indexes are then in doubt until they are built again
// from it. Other breaks of the layout are damage: the open fails, or with
// allow_damaged the table opens for reading only.
//
// Durability: the writes of this class are not synced one by one; sync()
// puts them on the disk (the work area calls it where its order needs), as
// does close(). A pack, a replacement and a new table are synced, and their
// renames too, before they return.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/db_file.h"
#include "platform/db_status.h"
#include "platform/lock_manager.h"
#include "runtime/xbase/dbf_layout.h"

namespace zp {

enum class OpenMode { Shared, Exclusive };

struct TableOptions {
  OpenMode mode = OpenMode::Shared;
  bool read_only = false;
  bool allow_damaged = false;   // open a damaged table for reading
  Clock* clock = nullptr;       // dates and lock waits; the system clock when null
  WriteGate* gate = nullptr;    // fault injection at the file seam (tests)
  int append_wait_ms = 3000;    // how long an append waits for the append lock
  bool window = true;           // the header, and the indexes' pages, through windows of the files (never on NFS)
};

class DbfTable {
 public:
  DbfTable() = default;
  ~DbfTable();
  DbfTable(const DbfTable&) = delete;
  DbfTable& operator=(const DbfTable&) = delete;

  // Creates an empty table (header, fields, terminator, 0x1A). Fails when the
  // file exists unless `replace`: the new table, written under a temporary
  // name, is linked into place only while the name is missing, so two
  // stations creating it at once end with one table.
  static DbStatus create(const std::string& path, const std::vector<FieldDef>& fields,
                         Clock* clock = nullptr, bool replace = false);

  DbStatus open(const std::string& path, const TableOptions& options);
  void close();
  bool is_open() const { return file_.is_open(); }
  bool exclusive() const { return options_.mode == OpenMode::Exclusive; }
  bool read_only() const { return options_.read_only || !damage_.ok(); }
  // Ok, or the damage found at open (only with allow_damaged).
  const DbStatus& damage() const { return damage_; }
  const std::string& path() const { return file_.path(); }
  const TableOptions& options() const { return options_; }

  const std::vector<FieldInfo>& fields() const { return fields_; }
  // Position of the field named (without regard to case); -1 when none.
  int field_index(std::string_view name) const;
  std::uint16_t header_length() const { return header_.header_length; }
  std::uint16_t record_length() const { return header_.record_length; }
  unsigned char version() const { return header_.version; }
  // Date of last update as stored in the header.
  void last_update(int& year, int& month, int& day) const;

  // Number of whole records (from the file size in shared mode).
  DbStatus count(std::uint32_t& n);
  // The count as last seen, without a look at the file.
  std::uint32_t known_count() const { return count_; }
  // Records the header counted that the file did not hold whole at open
  // (lost by a power cut while they were being appended); 0 normally.
  std::size_t lost_tail_records() const { return lost_tail_; }
  // True when the table opened with a tail that a power cut left (records
  // lost, or room of an append that never reached the disk) and the index
  // at this path was not built again from it since: it is not to be used.
  bool index_in_doubt(const std::string& index_path) const;
  // An index of this table at this path was just built from its records.
  void note_index_rebuilt(const std::string& index_path);

  // Record image of record r (1-based): delete mark and fields.
  DbStatus read(std::uint32_t r, std::string& image);
  // Writes record r; in shared mode the record (or the file) must be locked.
  DbStatus write(std::uint32_t r, std::string_view image);
  // Appends by the append protocol; the new record stays locked.
  DbStatus append(std::string_view image, std::uint32_t& r);
  // Appends whole record images laid end to end the same way, under one
  // hold of the append lock: the images and the end-of-file byte in one
  // write, the header counting them once. `first` is the number of the
  // first; the last one stays locked.
  DbStatus append_many(std::string_view images, std::uint32_t& first);
  // All blanks, delete mark included.
  std::string blank_image() const { return std::string(header_.record_length, ' '); }

  // Reads records from..count in large blocks and calls f for each; f
  // returns false to stop. For scans that need no locks.
  DbStatus scan(std::uint32_t from, const std::function<bool(std::uint32_t, std::string_view)>& f);
  // The same blocks whole: f gets the number of the block's first record
  // and the images of its records one after the other.
  DbStatus scan_blocks(std::uint32_t from, const std::function<bool(std::uint32_t, std::string_view)>& f);
  // Blocks of records from `high` down to `low` (both held to 1..count),
  // the block nearest `high` first; each block's images are in file order
  // and f gets the number of its first record.
  DbStatus scan_blocks_back(std::uint32_t high, std::uint32_t low,
                            const std::function<bool(std::uint32_t, std::string_view)>& f);

  // Locks. Every lock on this table goes through its manager.
  LockManager& locks() { return locks_; }
  DbStatus lock_record(std::uint32_t r);
  DbStatus lock_file();

  // Sees each record that goes into a new file, with its new number.
  using RecordHook = std::function<DbStatus(std::uint32_t, std::string_view)>;

  // Removes the records marked deleted: writes the live ones into a new file
  // beside the table, takes the exclusive open lock on it and renames it over
  // the table. Needs exclusive use. `each_kept` sees every live record with
  // its new number as it is written; `before_install` runs when the new
  // file is whole, before it is synced and renamed (a failure of either
  // stops the pack and leaves the table as it was).
  DbStatus pack(const RecordHook& each_kept = {}, const std::function<DbStatus()>& before_install = {});
  // Replaces the table by a copy of another, open one (its structure, its
  // header and every whole record, deleted ones too), by way of a new file
  // written and renamed like the pack's; the exclusive hold goes on with
  // the new file. Needs exclusive use; a damaged table may be replaced.
  DbStatus replace_with(DbfTable& source, const RecordHook& each = {},
                        const std::function<DbStatus()>& before_install = {});
  // Removes every record. Needs exclusive use.
  DbStatus zap();
  // Writes count and date into the header.
  DbStatus write_header(std::uint32_t count);
  // In exclusive use: makes the header count the whole records and cuts
  // what lies past them and their end-of-file byte, then syncs (the tail a
  // power cut left, mended now rather than by the next write).
  DbStatus mend();
  // Waits until what this station wrote to the table is on the disk
  // (nothing to do when it all is).
  DbStatus sync();
  // Starts the disk on what this station wrote, without waiting: a log
  // row's append, synced later by sync() or close().
  void start_sync();
  // The same for a bulk's appends as they go (WorkArea::begin_bulk): the
  // disk is started on them from a thread of the file's own, every few
  // megabytes, and the sync at the bulk's end waits for the rest.
  void start_sync_behind();
  bool unsynced() const { return unsynced_; }
  // For a working copy that its next use makes anew (the import's staging
  // table): what is written to it is never waited for on the disk, so a
  // power cut may take it, as it would the copy in memory of a program.
  void mark_scratch() { scratch_ = true; }

 private:
  void open_window();
  DbStatus whole_records(std::uint32_t& n);
  DbStatus find_tail(std::uint64_t size);
  DbStatus mend_tail();
  DbStatus count_from_size(std::uint64_t size, std::uint32_t& n);
  DbStatus check_writable() const;
  DbStatus acquire_append_lock();
  DbStatus count_for_append(std::uint32_t& n);
  std::uint64_t record_offset(std::uint32_t r) const {
    return header_.header_length + static_cast<std::uint64_t>(r - 1) * header_.record_length;
  }
  DbfHeader header_for(std::uint32_t count) const;
  DbStatus rewrite(DbfTable& from, bool live_only, const RecordHook& each,
                   const std::function<DbStatus()>& before_install);

  DbFile file_;
  LockManager locks_;
  TableOptions options_;
  DbfHeader header_;
  std::string header_bytes_;  // the whole header as read (kept for pack)
  std::vector<FieldInfo> fields_;
  std::uint32_t count_ = 0;
  std::uint32_t header_count_ = 0;  // the count the header holds on disk
  std::uint64_t seen_size_ = 0;      // the file size when this station last looked or appended
  DbStatus damage_;
  // The tail a power cut left, as found at open: while the file keeps the
  // size it had then, it holds tail_whole_ records (and the header may
  // count more). Cleared once a write of this station mends it.
  std::uint64_t tail_size_ = 0;
  std::uint32_t tail_whole_ = 0;
  bool tail_to_mend_ = false;   // a count to write or bytes past the records to cut
  std::size_t lost_tail_ = 0;
  bool indexes_in_doubt_ = false;
  std::vector<std::string> rebuilt_indexes_;
  bool unsynced_ = false;
  bool scratch_ = false;
  std::uint64_t sync_started_ = 0;  // the disk was started on the appended bytes before this offset
};

// Today's date from the clock (the system clock when null).
void db_today(Clock* clock, int& year, int& month, int& day);
// Waits this many milliseconds on the clock (real time when null).
void db_wait_ms(Clock* clock, int ms);
std::int64_t db_steady_ms(Clock* clock);

}  // namespace zp
