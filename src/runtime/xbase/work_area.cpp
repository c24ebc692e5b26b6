#include "runtime/xbase/work_area.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

#include "runtime/xbase/field_codec.h"
#include "runtime/xbase/locked_file.h"
#include "runtime/xbase/text_match.h"

namespace zp {

namespace {

// The update (or read) locks of several indexes, taken in the order of
// their paths so that two stations never wait on each other crosswise, and
// released together. Damaged indexes are left out: they are never written.
class IndexHolds {
 public:
  IndexHolds() = default;
  IndexHolds(const IndexHolds&) = delete;
  IndexHolds& operator=(const IndexHolds&) = delete;
  ~IndexHolds() {
    if (changing_ && !kept_open_)
      for (NtxIndex* ix : held_) ix->finish_changes();
    for (NtxIndex* ix : held_) ix->release();
  }
  // Takes the locks in the order of the paths; keeps the list's memory.
  DbStatus take(std::vector<NtxIndex*> which, bool update) {
    std::sort(which.begin(), which.end(), [](NtxIndex* a, NtxIndex* b) { return a->path() < b->path(); });
    held_ = std::move(which);
    std::size_t taken = 0;
    DbStatus s;
    for (std::size_t i = 0; i < held_.size() && s.ok(); ++i) {
      NtxIndex* ix = held_[i];
      if (!ix->damage().ok()) continue;
      s = ix->hold(update);
      if (s.ok()) held_[taken++] = ix;
    }
    held_.resize(taken);
    return s;
  }

  // Marks every held index in doubt on the disk before the change writes
  // anything to the table or to them. Inside a bulk that holds the indexes
  // (`kept_open`) they are marked already and stay so until its end.
  DbStatus begin_changes(bool kept_open = false) {
    changing_ = true;
    kept_open_ = kept_open;
    for (NtxIndex* ix : held_) ZP_TRY(ix->begin_changes());
    return DbStatus::success();
  }

  // The table's records on the disk first (unless a log row's wait for
  // later), then each index, whose mark is then cleared. A table that
  // cannot be synced leaves the indexes marked: they are rebuilt.
  DbStatus finish_changes(DbfTable& table, bool sync_table) {
    changing_ = false;
    const DbStatus ts = sync_table ? table.sync() : DbStatus::success();
    if (kept_open_) return ts;
    DbStatus s = ts;
    for (NtxIndex* ix : held_) {
      if (!ts.ok()) ix->mark_damaged("the table could not be synced");
      const DbStatus is = ix->finish_changes();
      if (s.ok()) s = is;
    }
    return s;
  }

 private:
  std::vector<NtxIndex*> held_;
  bool changing_ = false;
  bool kept_open_ = false;
};

// New files for the open indexes of a table being written anew (a pack, a
// replacement): a builder for each, fed with every record's key as the new
// table file takes the record, finished before the table is put in place
// and adopted after it.
class IndexRewrite {
 public:
  // `records` is the table the records come from, whose fields the keys
  // name: the held table itself for a pack.
  DbStatus begin(std::vector<std::unique_ptr<NtxIndex>>& indexes, DbfTable& held, DbfTable& records) {
    for (auto& ix : indexes) {
      builders_.push_back(std::make_unique<NtxBuilder>());
      ZP_TRY(ix->begin_rebuild(held, *builders_.back(), &records));
      keys_.push_back(records.fields()[static_cast<std::size_t>(ntx_key_field(records, ix->key_expr()))]);
    }
    return DbStatus::success();
  }

  DbStatus add(std::uint32_t r, std::string_view rec) {
    for (std::size_t i = 0; i < builders_.size(); ++i)
      ZP_TRY(builders_[i]->add(rec.substr(static_cast<std::size_t>(keys_[i].offset), static_cast<std::size_t>(keys_[i].width)), r));
    return DbStatus::success();
  }

  DbStatus finish() {
    for (auto& b : builders_) ZP_TRY(b->finish());
    return DbStatus::success();
  }

  DbStatus adopt(std::vector<std::unique_ptr<NtxIndex>>& indexes) {
    for (std::size_t i = 0; i < builders_.size(); ++i) ZP_TRY(indexes[i]->adopt(*builders_[i]));
    return DbStatus::success();
  }

 private:
  std::vector<std::unique_ptr<NtxBuilder>> builders_;
  std::vector<FieldInfo> keys_;
};

}  // namespace

WorkArea::WorkArea(Clock* clock, const RunSettings* settings) : clock_(clock), settings_(settings) {}

WorkArea::~WorkArea() { close(); }

DbStatus WorkArea::need_open() const {
  if (!table_.is_open()) return DbStatus::fail(DbCode::NotOpen, "no table in use in this area");
  return DbStatus::success();
}

DbStatus WorkArea::use(const std::string& path, OpenMode mode, bool read_only) {
  TableOptions o;
  o.mode = mode;
  o.read_only = read_only;
  return use(path, o);
}

DbStatus WorkArea::use(const std::string& path, const TableOptions& options) {
  close();
  net_error_ = false;
  options_ = options;
  if (!options_.clock) options_.clock = clock_;
  DbStatus s = table_.open(path, options_);
  if (!s.ok()) {
    net_error_ = s.code == DbCode::SharingConflict;
    return s;
  }
  return go_top();
}

DbStatus WorkArea::close() {
  if (!table_.is_open()) return DbStatus::success();
  DbStatus s = commit();
  if (bulk_ > 0) {
    bulk_ = 1;
    const DbStatus b = end_bulk();
    if (s.ok()) s = b;
  }
  pause_batch();
  for (auto& ix : indexes_) {
    const DbStatus given = ix->give_back_free_pages();
    if (s.ok() && !given.ok()) s = given;
  }
  clear_index();
  table_.close();
  buffer_.clear();
  original_.clear();
  recno_ = 0;
  eof_ = bof_ = true;
  found_ = false;
  locate_condition_ = nullptr;
  return s;
}

// ---- records and fields -------------------------------------------------

std::uint32_t WorkArea::reccount() {
  std::uint32_t n = 0;
  if (!table_.is_open()) return 0;
  if (!table_.count(n).ok()) return table_.known_count();
  return n;
}

const FieldInfo& WorkArea::key_field(std::size_t index) const {
  return table_.fields()[static_cast<std::size_t>(key_fields_[index])];
}

std::string WorkArea::key_of(const std::string& image, const NtxIndex& ix) const {
  for (std::size_t i = 0; i < indexes_.size(); ++i) {
    if (indexes_[i].get() != &ix) continue;
    const FieldInfo& f = key_field(i);
    return image.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
  }
  return {};
}

DbStatus WorkArea::load(std::uint32_t r) {
  std::string image;
  ZP_TRY(table_.read(r, image));
  buffer_ = image;
  original_ = std::move(image);
  recno_ = r;
  eof_ = false;
  dirty_ = false;
  return DbStatus::success();
}

void WorkArea::set_eof() {
  recno_ = reccount() + 1;
  buffer_ = table_.blank_image();
  original_ = buffer_;
  dirty_ = false;
  eof_ = true;
  cursor_.valid = false;
  cursor_.path.clear();
}

Value WorkArea::get(std::string_view name) const { return get(field_index(name)); }

Value WorkArea::get(int i) const {
  if (i < 0 || i >= static_cast<int>(fields().size()) || buffer_.empty()) return Value();
  const FieldInfo& f = fields()[static_cast<std::size_t>(i)];
  return decode_field(f, std::string_view(buffer_).substr(static_cast<std::size_t>(f.offset),
                                                           static_cast<std::size_t>(f.width)));
}

std::string_view WorkArea::raw(int i) const {
  if (i < 0 || i >= static_cast<int>(fields().size()) || buffer_.empty()) return {};
  const FieldInfo& f = fields()[static_cast<std::size_t>(i)];
  return std::string_view(buffer_).substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

DbStatus WorkArea::put(std::string_view name, const Value& v) {
  const int i = field_index(name);
  if (i < 0 && table_.is_open())
    return DbStatus::fail(DbCode::NotFound, "no field " + std::string(name));
  return put(i, v);
}

DbStatus WorkArea::put(int i, const Value& v) {
  ZP_TRY(need_open());
  if (i < 0 || i >= static_cast<int>(fields().size()))
    return DbStatus::fail(DbCode::NotFound, "no field number " + std::to_string(i));
  if (eof_) return DbStatus::fail(DbCode::NotFound, "no current record");
  if (table_.read_only())
    return table_.damage().ok() ? DbStatus::fail(DbCode::IoError, "table opened read-only") : table_.damage();
  if (!table_.exclusive() && !is_locked(recno_))
    return DbStatus::fail(DbCode::NotLocked, "record " + std::to_string(recno_) + " is not locked");
  const FieldInfo& f = fields()[static_cast<std::size_t>(i)];
  ZP_TRY(encode_field(f, v, buffer_.data() + f.offset));
  dirty_ = true;
  return DbStatus::success();
}

// A record whose keys move: the indexes concerned are held for update over
// the whole write; each gives up the old key before the record is written
// and takes the new one after it. A crash at any point in between leaves an
// index with one entry fewer than the table has records, which the open
// check refuses, never one that names the record under its old key.
DbStatus WorkArea::commit() {
  if (!dirty_ || !table_.is_open() || eof_) {
    dirty_ = false;
    return DbStatus::success();
  }
  std::vector<std::size_t> moved;
  std::vector<NtxIndex*> to_hold;
  for (std::size_t i = 0; i < indexes_.size(); ++i) {
    if (key_of(original_, *indexes_[i]) == key_of(buffer_, *indexes_[i])) continue;
    moved.push_back(i);
    to_hold.push_back(indexes_[i].get());
  }
  auto give_up = [&](DbStatus s) {
    // The file keeps what it had; the change is given up.
    buffer_ = original_;
    dirty_ = false;
    return s;
  };
  IndexHolds holds;
  DbStatus first_error;
  if (!moved.empty()) {
    pause_batch();
    DbStatus hs = holds.take(to_hold, true);
    if (hs.ok()) hs = holds.begin_changes(!bulk_held_.empty());
    if (!hs.ok()) return give_up(hs);
    for (std::size_t i : moved) {
      const DbStatus is = indexes_[i]->remove(key_of(original_, *indexes_[i]), recno_);
      if (!is.ok() && is.code != DbCode::NotFound && first_error.ok()) first_error = is;
    }
  }
  const DbStatus s = table_.write(recno_, buffer_);
  if (!s.ok()) {
    // Put the old keys back: the record still holds them.
    for (std::size_t i : moved) indexes_[i]->insert(key_of(original_, *indexes_[i]), recno_);
    return give_up(s);
  }
  for (std::size_t i : moved) {
    const std::string new_key = key_of(buffer_, *indexes_[i]);
    const DbStatus is = indexes_[i]->insert(new_key, recno_);
    if (!is.ok() && first_error.ok()) first_error = is;
    if (i == 0) {
      cursor_.key = new_key;
      cursor_.recno = recno_;
      cursor_.valid = true;
      cursor_.generation = 0;
    }
  }
  original_ = buffer_;
  dirty_ = false;
  const DbStatus synced = moved.empty() ? (bulk_ > 0 ? DbStatus::success() : table_.sync())
                                        : holds.finish_changes(table_, bulk_held_.empty());
  return first_error.ok() ? synced : first_error;
}

DbStatus WorkArea::refresh() {
  ZP_TRY(need_open());
  if (eof_) return DbStatus::success();
  dirty_ = false;
  return load(recno_);
}

DbStatus WorkArea::append_blank() {
  ZP_TRY(need_open());
  return append_image(table_.blank_image());
}

DbStatus WorkArea::append_record(const std::vector<std::pair<std::string, Value>>& initial,
                                 Durability durability) {
  ZP_TRY(need_open());
  std::string image = table_.blank_image();
  for (const auto& [name, v] : initial) {
    const int i = field_index(name);
    if (i < 0) return DbStatus::fail(DbCode::NotFound, "no field " + name);
    const FieldInfo& f = fields()[static_cast<std::size_t>(i)];
    ZP_TRY(encode_field(f, v, image.data() + f.offset));
  }
  return append_image(image, durability);
}

DbStatus WorkArea::append_image(std::string_view image, Durability durability) {
  ZP_TRY(need_open());
  if (image.size() != table_.record_length())
    return DbStatus::fail(DbCode::BadArgument, "record image of the wrong length");
  return append_block(image, durability);
}

DbStatus WorkArea::append_records(const RecordBatch& batch) {
  ZP_TRY(need_open());
  if (batch.empty()) return DbStatus::success();
  if (batch.record_length() != table_.record_length())
    return DbStatus::fail(DbCode::BadArgument, "records of another table");
  return append_block(batch.images(), Durability::Synced);
}

// Every append: whole record images laid end to end. Every index is held
// for update from before the records are written until it holds their keys
// (a table that cannot be written refuses the append itself); each index
// takes all the keys in one change. The last record becomes current: it is
// this station's (locked, or the table is exclusive), so it holds what was
// just written and is not read back.
DbStatus WorkArea::append_block(std::string_view images, Durability durability) {
  ZP_TRY(commit());
  net_error_ = false;
  pause_batch();
  std::vector<NtxIndex*> all;
  all.reserve(indexes_.size());
  for (auto& ix : indexes_) all.push_back(ix.get());
  IndexHolds holds;
  std::uint32_t first = 0;
  DbStatus s = table_.read_only() ? DbStatus::success() : holds.take(std::move(all), true);
  if (s.ok() && !indexes_.empty() && !table_.read_only()) s = holds.begin_changes(!bulk_held_.empty());
  if (s.ok()) s = table_.append_many(images, first);
  if (!s.ok()) {
    net_error_ = s.code == DbCode::LockFailed;
    return s;
  }
  const std::size_t length = table_.record_length();
  const std::size_t count = images.size() / length;
  const auto last = static_cast<std::uint32_t>(first + count - 1);
  buffer_.assign(images.substr((count - 1) * length));
  original_ = buffer_;
  recno_ = last;
  eof_ = bof_ = found_ = false;
  dirty_ = false;
  DbStatus first_error;
  for (std::size_t i = 0; i < indexes_.size(); ++i) {
    const FieldInfo& f = key_field(i);
    auto& entries = new_keys_;
    entries.clear();
    for (std::size_t j = 0; j < count; ++j)
      entries.emplace_back(images.substr(j * length + static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width)),
                           static_cast<std::uint32_t>(first + j));
    const DbStatus is = indexes_[i]->insert_many(entries);
    if (!is.ok() && first_error.ok()) first_error = is;
  }
  // A log row's record goes to the disk after the call: started now, waited
  // for by the next synced write, sync() or close(). The indexes, when
  // there are any, wait for theirs all the same.
  const bool wait_for_table = durability == Durability::Synced && bulk_ == 0;
  // With an index, the table goes to the disk before the index's mark is
  // cleared (a bulk's marks stay until its end, which syncs both).
  const DbStatus synced = indexes_.empty()
                              ? (wait_for_table ? table_.sync() : DbStatus::success())
                              : holds.finish_changes(table_, durability == Durability::Synced && bulk_held_.empty());
  // A log row's record starts for the disk now, and a bulk's records start
  // from a thread of their own as they go, so that the sync that waits for
  // them later finds little left.
  if (bulk_ > 0) {
    table_.start_sync_behind();
    for (auto& ix : indexes_) ix->start_sync();
  } else if (durability == Durability::LogRow) {
    table_.start_sync();
  }
  point_cursor_at(last);
  return first_error.ok() ? synced : first_error;
}

RecordBatch::RecordBatch(const WorkArea& area)
    : fields_(area.fields()), blank_(area.table().blank_image()) {}

void RecordBatch::add_blank() {
  images_.append(blank_);
  ++count_;
}

DbStatus RecordBatch::add_image(std::string_view image) {
  if (image.size() != blank_.size()) return DbStatus::fail(DbCode::BadArgument, "record image of the wrong length");
  images_.append(image);
  ++count_;
  return DbStatus::success();
}

DbStatus RecordBatch::set(int field, const Value& v) {
  if (count_ == 0) return DbStatus::fail(DbCode::NotFound, "no record in the batch");
  if (field < 0 || field >= static_cast<int>(fields_.size()))
    return DbStatus::fail(DbCode::NotFound, "no field number " + std::to_string(field));
  const FieldInfo& f = fields_[static_cast<std::size_t>(field)];
  return encode_field(f, v, images_.data() + (count_ - 1) * blank_.size() + f.offset);
}

void RecordBatch::clear() {
  images_.clear();
  count_ = 0;
}

DbStatus WorkArea::delete_record() { return set_delete_mark(kDeletedMark); }
DbStatus WorkArea::recall() { return set_delete_mark(kLiveMark); }

// Marks the current record deleted or live; in shared use it must be locked.
DbStatus WorkArea::set_delete_mark(char mark) {
  ZP_TRY(need_open());
  if (eof_) return DbStatus::fail(DbCode::NotFound, "no current record");
  if (!table_.exclusive() && !is_locked(recno_))
    return DbStatus::fail(DbCode::NotLocked, "record " + std::to_string(recno_) + " is not locked");
  buffer_[0] = mark;
  dirty_ = true;
  return commit();
}

// ---- locks --------------------------------------------------------------

bool WorkArea::is_locked(std::uint32_t r) const {
  if (!table_.is_open()) return false;
  if (table_.exclusive()) return true;
  auto& locks = const_cast<DbfTable&>(table_).locks();
  return locks.holds_file() || locks.holds_record(r);
}

DbStatus WorkArea::lock_record() {
  ZP_TRY(need_open());
  if (eof_) return DbStatus::fail(DbCode::NotFound, "no current record");
  ZP_TRY(commit());
  ZP_TRY(table_.lock_record(recno_));
  // Locked: read it again, another station may have changed it meanwhile.
  const std::uint32_t r = recno_;
  ZP_TRY(load(r));
  point_cursor_at(r);
  return DbStatus::success();
}

DbStatus WorkArea::lock_record(std::uint32_t r) {
  ZP_TRY(need_open());
  if (r == recno_ && !eof_) return lock_record();
  ZP_TRY(commit());
  return table_.lock_record(r);
}

DbStatus WorkArea::lock_file() {
  ZP_TRY(need_open());
  ZP_TRY(commit());
  ZP_TRY(table_.lock_file());
  return eof_ ? DbStatus::success() : refresh();
}

DbStatus WorkArea::unlock() {
  ZP_TRY(need_open());
  DbStatus s = commit();
  table_.locks().unlock_records();
  table_.locks().unlock_file();
  return s;
}

DbStatus WorkArea::unlock_record(std::uint32_t r) {
  ZP_TRY(need_open());
  DbStatus s = commit();
  table_.locks().unlock_record(r);
  return s;
}

// ---- navigation ---------------------------------------------------------

DbStatus WorkArea::natural_seek(std::uint32_t from, bool forward, bool& got) {
  got = false;
  const std::uint32_t n = reccount();
  std::string image;
  for (std::int64_t r = from; r >= 1 && r <= n; r += forward ? 1 : -1) {
    ZP_TRY(table_.read(static_cast<std::uint32_t>(r), image));
    if (hide_deleted() && image[0] == kDeletedMark) continue;
    buffer_ = image;
    original_ = std::move(image);
    recno_ = static_cast<std::uint32_t>(r);
    eof_ = false;
    dirty_ = false;
    got = true;
    return DbStatus::success();
  }
  return DbStatus::success();
}

// Reads the record of the cursor's entry, stepping over hidden ones. Runs
// under the controlling index's read lock (enter_step), so no station
// changes the record and its key in between: a record that does not hold
// its entry's key, or an entry past the end of the table, is damage.
DbStatus WorkArea::index_settle(bool forward, bool& got) {
  got = false;
  NtxIndex& ix = *indexes_[0];
  const FieldInfo& f = key_field(0);
  std::string& image = scratch_;  // kept between steps: no allocation a step
  while (cursor_.valid) {
    const DbStatus s = table_.read(cursor_.recno, image);
    if (s.code == DbCode::NotFound) {
      ix.mark_damaged("an entry names record " + std::to_string(cursor_.recno) + ", past the end of the table");
      return ix.damage();
    }
    ZP_TRY(s);
    if (image.compare(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width), cursor_.key) != 0) {
      ix.mark_damaged("record " + std::to_string(cursor_.recno) + " does not hold the key of its entry");
      return ix.damage();
    }
    if (!(hide_deleted() && image[0] == kDeletedMark)) {
      buffer_.swap(image);  // the old buffer becomes the next step's scratch
      original_ = buffer_;
      recno_ = cursor_.recno;
      eof_ = false;
      dirty_ = false;
      got = true;
      return DbStatus::success();
    }
    // Hidden: step over it.
    ZP_TRY(forward ? ix.next(cursor_) : ix.prev(cursor_));
  }
  return DbStatus::success();
}

// The read lock of one step in index order: the batch's, taken again when
// the batch is full or old, or a lock of the step's own.
DbStatus WorkArea::enter_step(bool& local_hold) {
  local_hold = false;
  if (indexes_.empty()) return DbStatus::success();
  NtxIndex& ix = *indexes_[0];
  if (batch_depth_ == 0) {
    ZP_TRY(ix.hold(false));
    local_hold = true;
    return DbStatus::success();
  }
  if (batch_held_ && (batch_steps_ >= kBatchSteps || db_steady_ms(options_.clock) - batch_start_ms_ >= kBatchMs))
    pause_batch();
  if (!batch_held_) {
    ZP_TRY(ix.hold(false));
    batch_held_ = true;
    batch_steps_ = 0;
    batch_start_ms_ = db_steady_ms(options_.clock);
  }
  ++batch_steps_;
  return DbStatus::success();
}

// A failed step lets go of the batch's lock too: its caller shows the
// failure, which waits.
void WorkArea::leave_step(bool local_hold, const DbStatus& s) {
  if (local_hold && !indexes_.empty()) indexes_[0]->release();
  if (!s.ok()) pause_batch();
}

void WorkArea::begin_batch() { ++batch_depth_; }

void WorkArea::pause_batch() {
  if (batch_held_ && !indexes_.empty()) indexes_[0]->release();
  batch_held_ = false;
}

void WorkArea::end_batch() {
  if (batch_depth_ > 0 && --batch_depth_ == 0) pause_batch();
}

DbStatus WorkArea::step(bool forward, bool& got) {
  if (indexes_.empty()) return natural_seek(forward ? recno_ + 1 : recno_ - 1, forward, got);
  NtxIndex& ix = *indexes_[0];
  if (!cursor_.valid) {
    cursor_.key = key_of(buffer_, ix);
    cursor_.recno = recno_;
    cursor_.valid = true;
    cursor_.generation = 0;
  }
  bool local = false;
  ZP_TRY(enter_step(local));
  // A step that finds nothing keeps the current place (the buffer and
  // record number are only replaced when a record is found).
  saved_cursor_ = cursor_;
  DbStatus s = forward ? ix.next(cursor_) : ix.prev(cursor_);
  if (s.ok()) s = index_settle(forward, got);
  leave_step(local, s);
  ZP_TRY(s);
  if (!got) cursor_ = saved_cursor_;
  return DbStatus::success();
}

// Places the controlling index's cursor on record r, the current one: it
// finds its way in the tree again at the next step (generation 0).
void WorkArea::point_cursor_at(std::uint32_t r) {
  if (indexes_.empty()) return;
  const FieldInfo& f = key_field(0);
  cursor_.key.assign(std::string_view(buffer_).substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width)));
  cursor_.recno = r;
  cursor_.valid = true;
  cursor_.generation = 0;
  cursor_.path.clear();
}

DbStatus WorkArea::go_top() { return go_end(true); }
DbStatus WorkArea::go_bottom() { return go_end(false); }

// The first (top) or last visible record in the current order; the end of
// the table with both flags set when there is none.
DbStatus WorkArea::go_end(bool top) {
  ZP_TRY(need_open());
  ZP_TRY(commit());
  found_ = false;
  bool got = false;
  if (!indexes_.empty()) {
    bool local = false;
    ZP_TRY(enter_step(local));
    DbStatus s = top ? indexes_[0]->first(cursor_) : indexes_[0]->last(cursor_);
    if (s.ok()) s = index_settle(top, got);
    leave_step(local, s);
    ZP_TRY(s);
  } else {
    ZP_TRY(natural_seek(top ? 1 : reccount(), top, got));
  }
  if (!got) set_eof();
  bof_ = !got;
  return DbStatus::success();
}

DbStatus WorkArea::skip(long n) {
  ZP_TRY(need_open());
  ZP_TRY(commit());
  found_ = false;
  if (n == 0) return eof_ ? DbStatus::success() : refresh();
  // Many steps in one call go in batches.
  std::optional<BatchedWalk> batch;
  if (n > 1 || n < -1) batch.emplace(*this);
  bool got = false;
  for (long i = 0; i < (n > 0 ? n : -n); ++i) {
    if (n > 0) {
      if (eof_) break;
      bof_ = false;
      ZP_TRY(step(true, got));
      if (!got) {
        set_eof();
        break;
      }
    } else {
      if (eof_) {
        ZP_TRY(go_bottom());
        if (eof_) break;  // nothing to go back to
        continue;
      }
      ZP_TRY(step(false, got));
      if (!got) {
        bof_ = true;
        break;
      }
      bof_ = false;
    }
  }
  return DbStatus::success();
}

DbStatus WorkArea::go_to(std::uint32_t r) {
  ZP_TRY(need_open());
  ZP_TRY(commit());
  found_ = false;
  bof_ = false;
  if (r < 1 || r > reccount()) {
    set_eof();
    return DbStatus::success();
  }
  ZP_TRY(load(r));
  point_cursor_at(r);
  return DbStatus::success();
}

// ---- indexes ------------------------------------------------------------

DbStatus WorkArea::create_index(const std::string& path, const std::string& key_expr) {
  ZP_TRY(need_open());
  ZP_TRY(commit());
  ZP_TRY(NtxIndex::build(path, key_expr, table_, options_.gate));
  return set_index({path});
}

DbStatus WorkArea::set_index(const std::vector<std::string>& paths) {
  ZP_TRY(need_open());
  ZP_TRY(commit());
  clear_index();
  for (const auto& p : paths) {
    auto ix = std::make_unique<NtxIndex>();
    NtxOptions o;
    o.mode = options_.mode;
    o.read_only = options_.read_only || table_.read_only();
    o.clock = options_.clock;
    o.gate = options_.gate;
    o.window = options_.window;
    DbStatus s = ix->open(p, o);
    int field = -1;
    if (s.ok()) {
      field = ntx_key_field(table_, ix->key_expr());
      if (field < 0)
        s = DbStatus::fail(DbCode::BadArgument, "index key is not a field of the table: " + ix->key_expr());
      else if (fields()[static_cast<std::size_t>(field)].width != ix->key_size())
        s = DbStatus::fail(DbCode::Damaged, "index key size does not match the field: " + p);
    }
    // Records the index may hold were lost from the table's end.
    if (s.ok() && table_.index_in_doubt(p))
      s = DbStatus::fail(DbCode::Damaged, "index damaged: records of its table were lost in a power failure: " + ix->path());
    if (s.ok()) s = ix->check_entries(table_);
    if (!s.ok()) {
      clear_index();
      return s;
    }
    indexes_.push_back(std::move(ix));
    key_fields_.push_back(field);
  }
  return go_top();
}

void WorkArea::clear_index() {
  if (!bulk_held_.empty()) end_bulk_holds(true);
  pause_batch();
  indexes_.clear();
  key_fields_.clear();
  cursor_ = NtxCursor{};
}

DbStatus WorkArea::rebuild_indexes() {
  for (auto& ix : indexes_) ZP_TRY(ix->rebuild(table_));
  return DbStatus::success();
}

// The directories of the table and its indexes, where stale temporary
// files are cleared by the holder of the table.
void WorkArea::clear_stale_files() {
  std::set<std::string> dirs{directory_of(table_.path())};
  for (auto& ix : indexes_) dirs.insert(directory_of(ix->path()));
  for (const std::string& d : dirs) clear_stale_temporaries(d);
}

DbStatus WorkArea::reindex() {
  ZP_TRY(need_open());
  ZP_TRY(commit());
  pause_batch();
  if (table_.exclusive()) clear_stale_files();
  ZP_TRY(rebuild_indexes());
  return go_top();
}

DbStatus WorkArea::seek(std::string_view key, bool soft) {
  ZP_TRY(need_open());
  if (indexes_.empty()) return DbStatus::fail(DbCode::NotFound, "no index in use");
  ZP_TRY(commit());
  NtxIndex& ix = *indexes_[0];
  const std::string_view want = key.substr(0, std::min<std::size_t>(key.size(), ix.key_size()));
  bool local = false;
  ZP_TRY(enter_step(local));
  bool got = false;
  DbStatus s = ix.seek(cursor_, want);
  if (s.ok()) s = index_settle(true, got);
  leave_step(local, s);
  ZP_TRY(s);
  bof_ = false;
  found_ = got && cursor_.key.compare(0, want.size(), want) == 0;
  if (!found_ && !(soft && got)) set_eof();
  return DbStatus::success();
}

// ---- table-wide ---------------------------------------------------------

// The new table and a new index of it for every open index are written
// beside the old files in one pass; then the table is renamed into place,
// then each index. A crash between leaves a pair whose counts differ (the
// new table has fewer records than the old index has entries, as soon as
// pack removed any), which the open check refuses, and the clean-up
// rebuilds the index.
DbStatus WorkArea::pack(const Progress& progress) {
  ZP_TRY(need_open());
  ZP_TRY(commit());
  pause_batch();
  if (!table_.exclusive()) return DbStatus::fail(DbCode::NeedsExclusive, "pack needs exclusive use");
  clear_stale_files();
  IndexRewrite rewrite;
  ZP_TRY(rewrite.begin(indexes_, table_, table_));
  ZP_TRY(table_.pack(
      [&](std::uint32_t r, std::string_view rec) {
        if (progress) progress(r);
        return rewrite.add(r, rec);
      },
      [&] { return rewrite.finish(); }));
  ZP_TRY(rewrite.adopt(indexes_));
  return go_top();
}

// As the pack: the copy and a new index of it for every open index are
// written beside the old files in one pass. The two tables may hold as many
// records, so an old index could pass the open check beside the new table:
// the old index files are removed first, once the new ones are whole, and
// only then is the table renamed into place, then each index. A crash
// leaves the old table or the new one with its own index or with none,
// which the opening sequence reports missing and the clean-up builds.
DbStatus WorkArea::replace_from(const std::string& path, const Progress& progress) {
  ZP_TRY(need_open());
  ZP_TRY(commit());
  pause_batch();
  if (!table_.exclusive()) return DbStatus::fail(DbCode::NeedsExclusive, "replacing a table needs exclusive use");
  DbfTable source;
  TableOptions o;
  o.read_only = true;
  o.clock = options_.clock;
  ZP_TRY(source.open(path, o));
  clear_stale_files();
  IndexRewrite rewrite;
  ZP_TRY(rewrite.begin(indexes_, table_, source));
  bool old_indexes_gone = false;
  auto finish_indexes = [&]() -> DbStatus {
    ZP_TRY(rewrite.finish());
    old_indexes_gone = true;
    for (auto& ix : indexes_) ZP_TRY(remove_file(ix->path()));
    return DbStatus::success();
  };
  const DbStatus s = table_.replace_with(
      source,
      [&](std::uint32_t r, std::string_view rec) {
        if (progress) progress(r);
        return rewrite.add(r, rec);
      },
      finish_indexes);
  if (!s.ok()) {
    // Removed, the indexes no longer stand beside the table they were of.
    if (old_indexes_gone) clear_index();
    return s;
  }
  for (std::size_t i = 0; i < indexes_.size(); ++i) key_fields_[i] = ntx_key_field(table_, indexes_[i]->key_expr());
  ZP_TRY(rewrite.adopt(indexes_));
  return go_top();
}

DbStatus WorkArea::zap() {
  ZP_TRY(need_open());
  dirty_ = false;
  pause_batch();
  ZP_TRY(table_.zap());
  clear_stale_files();
  ZP_TRY(rebuild_indexes());
  return go_top();
}

DbStatus WorkArea::check_indexes() {
  ZP_TRY(need_open());
  ZP_TRY(commit());
  pause_batch();
  for (auto& ix : indexes_) {
    if (table_.index_in_doubt(ix->path()))
      return DbStatus::fail(DbCode::Damaged, "index damaged: records of its table were lost in a power failure: " + ix->path());
    ZP_TRY(ix->check_entries(table_));
  }
  return DbStatus::success();
}

DbStatus WorkArea::sync() {
  ZP_TRY(need_open());
  ZP_TRY(commit());
  return table_.sync();
}

// A bulk holds every open index for update and marked in doubt from its
// start to its end, so that its changes need no sync until the end: other
// stations wait for the update lock meanwhile, as for one long change. When
// the holds cannot be had, each change of the bulk syncs as it goes.
void WorkArea::begin_bulk() {
  if (bulk_++ > 0 || indexes_.empty() || table_.read_only()) return;
  pause_batch();
  std::vector<NtxIndex*> all;
  for (auto& ix : indexes_)
    if (ix->damage().ok()) all.push_back(ix.get());
  std::sort(all.begin(), all.end(), [](NtxIndex* a, NtxIndex* b) { return a->path() < b->path(); });
  for (NtxIndex* ix : all) {
    if (!ix->hold(true).ok()) break;
    bulk_held_.push_back(ix);
    if (!ix->begin_changes().ok()) break;
  }
  if (bulk_held_.size() != all.size()) end_bulk_holds(false);
}

// The table on the disk, then each index, whose mark is then cleared.
DbStatus WorkArea::end_bulk_holds(bool sync_table) {
  DbStatus s = sync_table ? table_.sync() : DbStatus::success();
  const bool table_synced = s.ok();
  for (NtxIndex* ix : bulk_held_) {
    if (!table_synced) ix->mark_damaged("the table could not be synced");
    const DbStatus is = ix->finish_changes();
    if (s.ok()) s = is;
    ix->release();
  }
  bulk_held_.clear();
  return s;
}

DbStatus WorkArea::end_bulk() {
  if (bulk_ > 0) --bulk_;
  if (bulk_ > 0 || !table_.is_open()) return DbStatus::success();
  const DbStatus c = commit();
  const DbStatus s = end_bulk_holds(true);
  ZP_TRY(c);
  ZP_TRY(s);
  return table_.sync();
}

DbStatus WorkArea::verify_indexes() {
  ZP_TRY(need_open());
  ZP_TRY(commit());
  const std::uint32_t n = reccount();
  for (std::size_t i = 0; i < indexes_.size(); ++i) {
    const FieldInfo& f = fields()[static_cast<std::size_t>(key_fields_[i])];
    std::vector<bool> seen(static_cast<std::size_t>(n) + 1, false);
    std::string problem, image;
    DbStatus read_status;
    ZP_TRY(indexes_[i]->walk([&](std::string_view key, std::uint32_t r) {
      if (!problem.empty()) return;
      if (r < 1 || r > n || seen[r]) {
        problem = "record " + std::to_string(r) + " missing or twice";
        return;
      }
      seen[r] = true;
      read_status = table_.read(r, image);
      if (read_status.ok() && image.compare(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width), key) != 0)
        problem = "record " + std::to_string(r) + " under a wrong key";
    }));
    ZP_TRY(read_status);
    for (std::uint32_t r = 1; problem.empty() && r <= n; ++r)
      if (!seen[r]) problem = "record " + std::to_string(r) + " not in the index";
    if (!problem.empty())
      return DbStatus::fail(DbCode::Damaged, "index does not match the table (" + problem + "): " + indexes_[i]->path());
  }
  return DbStatus::success();
}

DbStatus WorkArea::scan_from_here(const std::function<bool(WorkArea&)>& condition) {
  BatchedWalk batch(*this);
  while (!eof_) {
    if (condition(*this)) {
      found_ = true;
      return DbStatus::success();
    }
    ZP_TRY(skip(1));
  }
  found_ = false;
  return DbStatus::success();
}

DbStatus WorkArea::locate(std::function<bool(WorkArea&)> condition) {
  ZP_TRY(need_open());
  locate_condition_ = std::move(condition);
  ZP_TRY(go_top());
  return scan_from_here(locate_condition_);
}

DbStatus WorkArea::continue_locate() {
  ZP_TRY(need_open());
  if (!locate_condition_) return DbStatus::fail(DbCode::BadArgument, "no locate to continue");
  ZP_TRY(skip(1));
  return scan_from_here(locate_condition_);
}

DbStatus WorkArea::locate_text(std::string_view needle, const TextScan& scan) {
  ZP_TRY(need_open());
  ZP_TRY(commit());
  const TextMatcher m(fields(), needle, scan);
  if (!indexes_.empty())
    return locate([m](WorkArea& a) { return m.match(a.buffer_); });
  // Natural order: read in large blocks.
  std::uint32_t hit = 0;
  const bool hide = hide_deleted();
  const std::size_t rl = table_.record_length();
  ZP_TRY(table_.scan_blocks(1, [&](std::uint32_t first, std::string_view block) {
    const std::size_t i = m.first_in(block, rl, hide);
    if (i == std::string_view::npos) return true;
    hit = first + static_cast<std::uint32_t>(i);
    return false;
  }));
  locate_condition_ = nullptr;
  if (hit == 0) {
    set_eof();
    bof_ = false;
    found_ = false;
    return DbStatus::success();
  }
  ZP_TRY(go_to(hit));
  found_ = true;
  return DbStatus::success();
}

}  // namespace zp
