#include "runtime/xbase/dbf_table.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/le_bytes.h"
#include "runtime/xbase/locked_file.h"

namespace zp {

void db_today(Clock* clock, int& year, int& month, int& day) {
  if (clock) {
    const DateTime t = clock->now();
    year = t.year;
    month = t.month;
    day = t.day;
    return;
  }
  // Local midnight falls on a whole minute in every time zone, so the date
  // looked up once stands for the rest of its minute (an append writes it
  // into the header every time).
  static std::time_t minute = -1;
  static int y = 0, m = 0, d = 0;
  const std::time_t now = std::time(nullptr);
  if (now / 60 != minute) {
    std::tm tm{};
    localtime_r(&now, &tm);
    y = tm.tm_year + 1900;
    m = tm.tm_mon + 1;
    d = tm.tm_mday;
    minute = now / 60;
  }
  year = y;
  month = m;
  day = d;
}

void db_wait_ms(Clock* clock, int ms) {
  if (clock)
    clock->sleep_us(static_cast<std::int64_t>(ms) * 1000);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::int64_t db_steady_ms(Clock* clock) {
  if (clock) return clock->steady_ms();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

namespace {

DbStatus damaged(const std::string& path, const std::string& why) {
  return DbStatus::fail(DbCode::Damaged, "table damaged (" + why + "): " + path);
}

// The whole header of a new table: header, descriptors, terminator, 0.
std::string header_image(const DbfHeader& h, const std::vector<FieldInfo>& fields) {
  std::string out;
  const auto hb = encode_dbf_header(h);
  out.append(reinterpret_cast<const char*>(hb.data()), hb.size());
  for (const auto& f : fields) {
    const auto fb = encode_dbf_field(f);
    out.append(reinterpret_cast<const char*>(fb.data()), fb.size());
  }
  out.push_back(static_cast<char>(kDbfTerminator));
  out.push_back('\0');
  return out;
}

}  // namespace

DbfTable::~DbfTable() { close(); }

DbfHeader DbfTable::header_for(std::uint32_t count) const {
  DbfHeader h = header_;
  h.record_count = count;
  db_today(options_.clock, h.year, h.month, h.day);
  return h;
}

DbStatus DbfTable::create(const std::string& path_in, const std::vector<FieldDef>& defs, Clock* clock,
                          bool replace) {
  const std::string path = resolve_path(path_in);
  std::vector<FieldInfo> fields;
  ZP_TRY(layout_fields(defs, fields));
  DbfHeader h;
  h.version = kDbfVersion;
  db_today(clock, h.year, h.month, h.day);
  h.header_length = dbf_header_length(fields.size());
  h.record_length = dbf_record_length(fields);
  std::string image = header_image(h, fields);
  image.push_back(static_cast<char>(kDbfEof));
  // Written beside the target and then renamed over it (replace) or linked
  // into place while the name is still missing, so a table is never half
  // there, and of two stations creating one table at once one succeeds.
  TemporaryFile tmp;
  ZP_TRY(tmp.create(path, nullptr));
  DbStatus s = tmp.file().write_at(0, image);
  if (s.ok()) s = tmp.file().sync();
  if (!s.ok()) return tmp.discard(s);
  return replace ? tmp.put_in_place(path) : tmp.link_in_place(path);
}

DbStatus DbfTable::open(const std::string& path_in, const TableOptions& options) {
  close();
  options_ = options;
  damage_ = DbStatus::success();
  const std::string path = resolve_path(path_in);
  auto fail = [&](DbStatus s) {
    close();
    return s;
  };
  DbStatus s = open_with_lock(file_, locks_, path, options.read_only, options.gate,
                              options.mode == OpenMode::Exclusive, "file");
  if (!s.ok()) return fail(s);

  std::uint64_t size = 0;
  if (!(s = file_.size(size)).ok()) return fail(s);
  DbfHeaderBytes hb{};
  if (size < kDbfHeaderSize) return fail(damaged(path, "header cut short"));
  if (!(s = file_.read_at(0, hb.data(), hb.size())).ok()) return fail(s);
  header_ = decode_dbf_header(hb);
  if (header_.version != kDbfVersion && header_.version != kDbfVersionMemo &&
      (header_.version & 0x07) != 0x03)
    return fail(damaged(path, "not a DBF table"));
  if (header_.header_length > size) return fail(damaged(path, "header longer than the file"));
  if (header_.header_length < kDbfHeaderSize + 1) return fail(damaged(path, "header length too small"));
  header_bytes_.assign(header_.header_length, '\0');
  if (!(s = file_.read_at(0, header_bytes_.data(), header_bytes_.size())).ok()) return fail(s);
  s = parse_dbf_fields(std::string_view(header_bytes_).substr(kDbfHeaderSize), header_, fields_);
  if (!s.ok()) return fail(damaged(path, s.message));
  header_count_ = header_.record_count;
  open_window();
  // The size again, after the header: another station appending writes its
  // records before it counts them, so a count read before the size never
  // runs ahead of it but for a tail a power cut left.
  if (!(s = file_.size(size)).ok() || !(s = find_tail(size)).ok()) return fail(s);
  std::uint32_t whole = 0;
  if (!(s = whole_records(whole)).ok()) {
    if (!options.allow_damaged) return fail(s);
    damage_ = s;
  }
  return DbStatus::success();
}

void DbfTable::close() {
  if (!file_.is_open()) return;
  if (!read_only() && exclusive() && (header_count_ < count_ || tail_to_mend_)) mend_tail();
  if (unsynced_) sync();
  locks_.unlock_records();
  locks_.unlock_file();
  locks_.unlock_open();
  locks_.detach();
  file_.close();
  fields_.clear();
  count_ = header_count_ = 0;
  tail_size_ = 0;
  tail_whole_ = 0;
  tail_to_mend_ = indexes_in_doubt_ = unsynced_ = scratch_ = false;
  lost_tail_ = 0;
  sync_started_ = 0;
  rebuilt_indexes_.clear();
}

namespace {

// True when the record image at file offset `at` is the room of an append
// whose bytes did not all reach the disk before a power cut: it has, on
// some 4 KiB page of the file it lies on, nothing but zero bytes, or its
// first byte is no delete mark (the old end-of-file byte, on a page that
// was lost). No record this engine or another xBase writer makes is so:
// its delete mark is a blank or '*', its fields blanks, digits and text.
bool torn_record(std::string_view image, std::uint64_t at) {
  constexpr std::uint64_t kPage = 4096;
  if (image.empty() || (image[0] != kLiveMark && image[0] != kDeletedMark)) return true;
  for (std::size_t from = 0; from < image.size();) {
    const std::size_t to = std::min<std::size_t>(image.size(), static_cast<std::size_t>(kPage - (at + from) % kPage) + from);
    if (image.find_first_not_of('\0', from) >= to) return true;
    from = to;
  }
  return false;
}

}  // namespace

// The end of the file as a power cut may leave it, looked at once at open:
// records at the end that are torn (torn_record: an append's room whose
// bytes did not all reach the disk) are not records, and a header count
// above the records left is records lost.
DbStatus DbfTable::find_tail(std::uint64_t size) {
  tail_size_ = 0;
  tail_to_mend_ = false;
  lost_tail_ = 0;
  indexes_in_doubt_ = false;
  const std::size_t rl = header_.record_length;
  const std::uint64_t data = size > header_.header_length ? size - header_.header_length : 0;
  const std::uint64_t all = data / rl;
  if (rl == 0 || all > 0xFFFFFFFFull) return DbStatus::success();  // whole_records() names it
  std::uint64_t whole = all;
  std::string block;
  while (whole > 0) {
    const std::uint64_t k = std::min<std::uint64_t>(whole, 64);
    block.resize(static_cast<std::size_t>(k) * rl);
    ZP_TRY(file_.read_at(record_offset(static_cast<std::uint32_t>(whole - k + 1)), block.data(), block.size()));
    const std::uint64_t first = whole - k + 1;
    std::uint64_t zero = 0;
    while (zero < k) {
      const std::uint64_t i = k - zero - 1;
      if (!torn_record(std::string_view(block).substr(static_cast<std::size_t>(i) * rl, rl),
                       record_offset(static_cast<std::uint32_t>(first + i))))
        break;
      ++zero;
    }
    whole -= zero;
    if (zero < k) break;
  }
  // A count whose records would reach where the lock protocol's bytes
  // begin was never written by an append: that is damage.
  const bool ahead = header_count_ > whole &&
                     record_offset(header_count_) + rl <= lock_offsets::kOpenNfs;
  if (header_count_ > whole && !ahead) return DbStatus::success();  // whole_records() names it
  if (whole == all && !ahead) {
    // A partial record past the last whole one (with or without the
    // end-of-file byte after it) is cut by the next exclusive write.
    tail_to_mend_ = size > record_offset(static_cast<std::uint32_t>(whole) + 1) + 1;
    return DbStatus::success();
  }
  tail_size_ = size;
  tail_whole_ = static_cast<std::uint32_t>(whole);
  tail_to_mend_ = indexes_in_doubt_ = true;
  lost_tail_ = ahead ? header_count_ - whole : 0;
  return DbStatus::success();
}

// In exclusive use: the header counts the whole records, and the file ends
// with the end-of-file byte after them.
DbStatus DbfTable::mend_tail() {
  const std::uint64_t end = record_offset(count_ + 1);
  std::uint64_t size = 0;
  ZP_TRY(file_.size(size));
  if (size != end + 1) {
    const char eof = static_cast<char>(kDbfEof);
    ZP_TRY(file_.write_at(end, &eof, 1));
    if (size > end + 1) ZP_TRY(file_.truncate(end + 1));
    unsynced_ = true;
  }
  if (header_count_ != count_) ZP_TRY(write_header(count_));
  tail_size_ = 0;
  tail_to_mend_ = false;
  return DbStatus::success();
}

DbStatus DbfTable::mend() {
  ZP_TRY(check_writable());
  if (!exclusive()) return DbStatus::fail(DbCode::NeedsExclusive, "mending a table needs exclusive use");
  if (header_count_ != count_ || tail_to_mend_) ZP_TRY(mend_tail());
  return sync();
}

bool DbfTable::index_in_doubt(const std::string& index_path) const {
  if (!indexes_in_doubt_) return false;
  const std::string p = resolve_path(index_path);
  return std::find(rebuilt_indexes_.begin(), rebuilt_indexes_.end(), p) == rebuilt_indexes_.end();
}

void DbfTable::note_index_rebuilt(const std::string& index_path) {
  if (indexes_in_doubt_) rebuilt_indexes_.push_back(resolve_path(index_path));
}

DbStatus DbfTable::sync() {
  if (!unsynced_ || !file_.is_open() || scratch_) return DbStatus::success();
  ZP_TRY(file_.sync());
  unsynced_ = false;
  return DbStatus::success();
}

// From where it was last started: the records appended since (the header
// and records changed in place wait for the sync itself).
void DbfTable::start_sync() {
  if (!unsynced_ || !file_.is_open() || scratch_) return;
  const std::uint64_t end = std::max<std::uint64_t>(seen_size_, record_offset(count_ + 1) + 1);
  const std::uint64_t from = sync_started_ < end ? sync_started_ : 0;
  file_.start_sync(from, end - from);
  sync_started_ = end;
}

void DbfTable::start_sync_behind() {
  if (!unsynced_ || !file_.is_open() || scratch_) return;
  file_.start_sync_behind(std::max<std::uint64_t>(seen_size_, record_offset(count_ + 1) + 1));
}

int DbfTable::field_index(std::string_view name) const {
  // Blanks around the name and the case of its letters do not count (the
  // stored names are upper case); compared in place, without a copy.
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  auto upper_of = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const std::string& stored = fields_[i].name;
    if (stored.size() != name.size()) continue;
    std::size_t k = 0;
    while (k < name.size() && stored[k] == upper_of(name[k])) ++k;
    if (k == name.size()) return static_cast<int>(i);
  }
  return -1;
}

void DbfTable::last_update(int& year, int& month, int& day) const {
  year = header_.year;
  month = header_.month;
  day = header_.day;
}

// The header through a window of the file in memory: the count is looked
// at on every count in shared use and written on every append. Not on NFS,
// where the window would not follow the other machines' writes. The table
// is only shortened in place by zap, which needs it exclusive.
void DbfTable::open_window() {
  if (options_.window && !locks_.on_nfs()) file_.map_window(header_.header_length);
}

DbStatus DbfTable::whole_records(std::uint32_t& n) {
  // Re-read the header count first and the file size after it: another
  // station may be appending, and it writes each record before it counts it
  // in the header, so a count read before the size never exceeds the records
  // the size shows. Read the other way round, an append in between would
  // look like damage.
  if (!exclusive()) {
    unsigned char c[4];
    ZP_TRY(file_.peek_at(4, c, 4));
    header_count_ = le::get32(c);
  }
  std::uint64_t size = 0;
  ZP_TRY(file_.size(size));
  return count_from_size(size, n);
}

DbStatus DbfTable::count_from_size(std::uint64_t size, std::uint32_t& n) {
  seen_size_ = size;
  const std::uint64_t data = size > header_.header_length ? size - header_.header_length : 0;
  std::uint64_t whole = data / header_.record_length;
  if (whole > 0xFFFFFFFFull) return damaged(path(), "too many records");
  // The tail a power cut left, as long as nobody has appended since.
  const bool tail_stands = tail_size_ != 0 && size == tail_size_;
  if (tail_stands) whole = tail_whole_;
  n = count_ = static_cast<std::uint32_t>(whole);
  if (header_count_ > whole && !tail_stands)
    return damaged(path(), "header counts " + std::to_string(header_count_) + " records, file holds " +
                               std::to_string(whole));
  return DbStatus::success();
}

DbStatus DbfTable::count(std::uint32_t& n) {
  if (!is_open()) return DbStatus::fail(DbCode::NotOpen, "no table open");
  if (exclusive()) {
    n = count_;
    return DbStatus::success();
  }
  DbStatus s = whole_records(n);
  if (s.code == DbCode::Damaged && options_.allow_damaged) {
    if (damage_.ok()) damage_ = s;
    return DbStatus::success();
  }
  if (s.code == DbCode::Damaged) damage_ = s;
  return s;
}

DbStatus DbfTable::read(std::uint32_t r, std::string& image) {
  if (!is_open()) return DbStatus::fail(DbCode::NotOpen, "no table open");
  if (r < 1) return DbStatus::fail(DbCode::NotFound, "no record " + std::to_string(r));
  if (r > count_) {
    std::uint32_t n = 0;
    ZP_TRY(count(n));
    if (r > n) return DbStatus::fail(DbCode::NotFound, "no record " + std::to_string(r));
  }
  image.resize(header_.record_length);
  return file_.read_at(record_offset(r), image.data(), image.size());
}

DbStatus DbfTable::check_writable() const {
  if (!is_open()) return DbStatus::fail(DbCode::NotOpen, "no table open");
  if (!damage_.ok()) return damage_;
  if (options_.read_only) return DbStatus::fail(DbCode::IoError, "table opened read-only: " + path());
  return DbStatus::success();
}

DbStatus DbfTable::write(std::uint32_t r, std::string_view image) {
  ZP_TRY(check_writable());
  if (image.size() != header_.record_length)
    return DbStatus::fail(DbCode::BadArgument, "record image of the wrong length");
  if (r < 1 || r > count_) return DbStatus::fail(DbCode::NotFound, "no record " + std::to_string(r));
  if (!exclusive() && !locks_.holds_record(r) && !locks_.holds_file())
    return DbStatus::fail(DbCode::NotLocked, "record " + std::to_string(r) + " is not locked");
  ZP_TRY(file_.write_at(record_offset(r), image));
  unsynced_ = true;
  // An exclusive writer brings the header count up to date, and cuts what
  // a power cut left past the records.
  if (exclusive() && (header_count_ != count_ || tail_to_mend_)) ZP_TRY(mend_tail());
  return DbStatus::success();
}

DbStatus DbfTable::write_header(std::uint32_t count) {
  ZP_TRY(check_writable());
  const DbfHeader h = header_for(count);
  const auto hb = encode_dbf_header(h);
  // Only the date and the count: the rest of the header is not ours to touch.
  ZP_TRY(file_.write_in_place(1, hb.data() + 1, 7));
  unsynced_ = true;
  header_.year = h.year;
  header_.month = h.month;
  header_.day = h.day;
  header_.record_count = count;
  header_count_ = count;
  return DbStatus::success();
}

DbStatus DbfTable::acquire_append_lock() {
  const std::int64_t start = db_steady_ms(options_.clock);
  while (!locks_.try_append()) {
    if (db_steady_ms(options_.clock) - start >= options_.append_wait_ms)
      return DbStatus::fail(DbCode::LockFailed, "append lock not available: " + path());
    db_wait_ms(options_.clock, 50);
  }
  return DbStatus::success();
}

// The count under the append lock, from the file size. No station appends
// while the lock is held, so the order of the looks does not matter, and
// the header's count needs no new look when the size shows that nothing
// was appended since this station last looked: it is the count this
// station wrote or read then.
DbStatus DbfTable::count_for_append(std::uint32_t& n) {
  if (exclusive()) {
    n = count_;
    return DbStatus::success();
  }
  std::uint64_t size = 0;
  ZP_TRY(file_.size(size));
  if (size != seen_size_) {
    unsigned char c[4];
    ZP_TRY(file_.peek_at(4, c, 4));
    header_count_ = le::get32(c);
  }
  return count_from_size(size, n);
}

DbStatus DbfTable::append(std::string_view image, std::uint32_t& r) {
  if (is_open() && image.size() != header_.record_length)
    return DbStatus::fail(DbCode::BadArgument, "record image of the wrong length");
  return append_many(image, r);
}

DbStatus DbfTable::append_many(std::string_view images, std::uint32_t& first) {
  ZP_TRY(check_writable());
  const std::size_t length = header_.record_length;
  if (images.empty() || images.size() % length != 0)
    return DbStatus::fail(DbCode::BadArgument, "record images of the wrong length");
  const std::uint64_t k = images.size() / length;
  const bool shared = !exclusive();
  if (shared) ZP_TRY(acquire_append_lock());
  std::uint32_t n = 0;
  DbStatus s = count_for_append(n);
  const std::uint64_t size_before = seen_size_;
  if (s.ok() && n + k > 0xFFFFFFFFull) s = DbStatus::fail(DbCode::BadArgument, "table full");
  const auto last = static_cast<std::uint32_t>(n + k);
  // The new records are locked before they exist, so that no other
  // station takes one of them first.
  if (s.ok() && shared && !locks_.lock_new_records(n + 1, static_cast<std::uint32_t>(k)))
    s = DbStatus::fail(DbCode::LockFailed, "new record locked by another station");
  if (s.ok()) {
    const char eof = static_cast<char>(kDbfEof);
    const std::string_view parts[] = {images, std::string_view(&eof, 1)};
    s = file_.write_gathered(record_offset(n + 1), parts, 2);
    if (s.ok()) unsynced_ = true;
  }
  // Past the new end, only what a power cut left: an append's room that
  // never reached the disk, or a partial record.
  const std::uint64_t end = record_offset(last) + length + 1;
  if (s.ok() && size_before > end && (tail_to_mend_ || tail_size_ != 0)) s = file_.truncate(end);
  if (s.ok()) {
    count_ = last;
    seen_size_ = end;
    tail_size_ = 0;
    tail_to_mend_ = false;
    s = write_header(count_);
  }
  // The append lock and the other record locks go in one release; after a
  // failure the new records' locks go too.
  if (shared) locks_.finish_append(s.ok() ? last : 0);
  ZP_TRY(s);
  first = n + 1;
  return DbStatus::success();
}

DbStatus DbfTable::scan_blocks(std::uint32_t from,
                               const std::function<bool(std::uint32_t, std::string_view)>& f) {
  std::uint32_t n = 0;
  ZP_TRY(count(n));
  const std::size_t rl = header_.record_length;
  const std::size_t per_block = std::max<std::size_t>(1, (256 * 1024) / rl);
  std::string block;
  for (std::uint32_t r = std::max<std::uint32_t>(from, 1); r <= n;) {
    const std::size_t k = std::min<std::size_t>(per_block, n - r + 1);
    block.resize(k * rl);
    ZP_TRY(file_.read_at(record_offset(r), block.data(), block.size()));
    if (!f(r, block)) return DbStatus::success();
    r += static_cast<std::uint32_t>(k);
  }
  return DbStatus::success();
}

DbStatus DbfTable::scan_blocks_back(std::uint32_t high, std::uint32_t low,
                                    const std::function<bool(std::uint32_t, std::string_view)>& f) {
  std::uint32_t n = 0;
  ZP_TRY(count(n));
  high = std::min(high, n);
  low = std::max<std::uint32_t>(low, 1);
  const std::size_t rl = header_.record_length;
  const std::size_t per_block = std::max<std::size_t>(1, (256 * 1024) / rl);
  std::string block;
  for (std::uint32_t r = high; r >= low && r > 0;) {
    const auto k = static_cast<std::uint32_t>(std::min<std::size_t>(per_block, r - low + 1));
    const std::uint32_t first = r - k + 1;
    block.resize(std::size_t{k} * rl);
    ZP_TRY(file_.read_at(record_offset(first), block.data(), block.size()));
    if (!f(first, block)) return DbStatus::success();
    r = first - 1;
  }
  return DbStatus::success();
}

DbStatus DbfTable::scan(std::uint32_t from,
                        const std::function<bool(std::uint32_t, std::string_view)>& f) {
  const std::size_t rl = header_.record_length;
  return scan_blocks(from, [&](std::uint32_t first, std::string_view block) {
    for (std::size_t at = 0; at < block.size(); at += rl, ++first)
      if (!f(first, block.substr(at, rl))) return false;
    return true;
  });
}

DbStatus DbfTable::lock_record(std::uint32_t r) {
  if (!is_open()) return DbStatus::fail(DbCode::NotOpen, "no table open");
  if (exclusive()) return DbStatus::success();
  if (!locks_.lock_record(r))
    return DbStatus::fail(DbCode::LockFailed, "record " + std::to_string(r) + " locked by another station");
  return DbStatus::success();
}

DbStatus DbfTable::lock_file() {
  if (!is_open()) return DbStatus::fail(DbCode::NotOpen, "no table open");
  if (exclusive()) return DbStatus::success();
  if (!locks_.lock_file()) return DbStatus::fail(DbCode::LockFailed, "table locked by another station");
  return DbStatus::success();
}

DbStatus DbfTable::zap() {
  ZP_TRY(check_writable());
  if (!exclusive()) return DbStatus::fail(DbCode::NeedsExclusive, "zap needs exclusive use");
  const char eof = static_cast<char>(kDbfEof);
  ZP_TRY(write_header(0));
  ZP_TRY(file_.write_at(header_.header_length, &eof, 1));
  ZP_TRY(file_.truncate(header_.header_length + 1ull));
  count_ = 0;
  tail_size_ = 0;
  tail_to_mend_ = indexes_in_doubt_ = false;
  return DbStatus::success();
}

namespace {

// The records of a new table file going out in large blocks, in order; the
// disk starts on them every few megabytes, so that it writes while the
// caller reads on and the sync at the end has little left to wait for.
class RecordStream {
 public:
  RecordStream(DbFile& out, std::uint64_t start, std::size_t record_length)
      : out_(out), pos_(start), started_(start) {
    pending_.reserve(kBlock + record_length + 1);
  }

  DbStatus add(std::string_view rec) {
    pending_.append(rec);
    if (pending_.size() < kBlock) return DbStatus::success();
    ZP_TRY(out_.write_at(pos_, pending_));
    pos_ += pending_.size();
    pending_.clear();
    if (pos_ - started_ >= kSyncStep) {
      out_.start_sync(started_, pos_ - started_);
      started_ = pos_;
    }
    return DbStatus::success();
  }

  // The rest of the records and the end-of-file byte; gives the file size.
  DbStatus finish(std::uint64_t& size) {
    pending_.push_back(static_cast<char>(kDbfEof));
    ZP_TRY(out_.write_at(pos_, pending_));
    size = pos_ + pending_.size();
    return DbStatus::success();
  }

 private:
  static constexpr std::size_t kBlock = 256 * 1024;
  static constexpr std::uint64_t kSyncStep = 4 * 1024 * 1024;
  DbFile& out_;
  std::string pending_;
  std::uint64_t pos_, started_;
};

}  // namespace

DbStatus DbfTable::pack(const RecordHook& each_kept, const std::function<DbStatus()>& before_install) {
  ZP_TRY(check_writable());
  if (!exclusive()) return DbStatus::fail(DbCode::NeedsExclusive, "pack needs exclusive use");
  return rewrite(*this, true, each_kept, before_install);
}

DbStatus DbfTable::replace_with(DbfTable& source, const RecordHook& each,
                                const std::function<DbStatus()>& before_install) {
  if (!is_open() || !source.is_open()) return DbStatus::fail(DbCode::NotOpen, "no table open");
  if (!exclusive()) return DbStatus::fail(DbCode::NeedsExclusive, "replacing a table needs exclusive use");
  // Damage is no hindrance: nothing of the old file is kept.
  if (options_.read_only) return DbStatus::fail(DbCode::IoError, "table opened read-only: " + path());
  if (&source == this) return DbStatus::fail(DbCode::BadArgument, "a table cannot replace itself");
  return rewrite(source, false, each, before_install);
}

// The new file is written beside the table, held exclusive from its
// creation, synced, and renamed over the table; this table goes on with it
// and with its lock, and the old file's locks go with its descriptor. The
// header is the one of `from` with the count of the records written (and,
// for a pack, today's date).
DbStatus DbfTable::rewrite(DbfTable& from, bool live_only, const RecordHook& each,
                           const std::function<DbStatus()>& before_install) {
  ReplacementFile replacement;
  ZP_TRY(replacement.create(path(), options_.gate));
  DbFile& out = replacement.file();
  auto fail = [&](DbStatus s) { return replacement.discard(s); };

  RecordStream records(out, from.header_.header_length, from.header_.record_length);
  std::uint32_t written = 0;
  DbStatus ws;
  DbStatus s = from.scan(1, [&](std::uint32_t, std::string_view rec) {
    if (live_only && rec[0] == kDeletedMark) return true;
    ++written;
    if (each && !(ws = each(written, rec)).ok()) return false;
    return (ws = records.add(rec)).ok();
  });
  if (!s.ok()) return fail(s);
  if (!ws.ok()) return fail(ws);
  std::uint64_t size = 0;
  if (!(s = records.finish(size)).ok()) return fail(s);

  DbfHeader h = from.header_;
  h.record_count = written;
  if (live_only) db_today(options_.clock, h.year, h.month, h.day);
  std::string head = from.header_bytes_;
  const auto hb = encode_dbf_header(h);
  std::memcpy(head.data(), hb.data(), 12);
  head[kDbfLanguageOffset] = static_cast<char>(hb[kDbfLanguageOffset]);
  if (!(s = out.write_at(0, head)).ok()) return fail(s);
  out.start_sync(0, size);
  // The indexes are finished while the disk takes the table.
  if (before_install && !(s = before_install()).ok()) return fail(s);
  if (!(s = out.sync()).ok()) return fail(s);
  std::vector<FieldInfo> fields = from.fields_;
  ZP_TRY(replacement.install(file_, locks_));
  header_ = h;
  header_bytes_ = std::move(head);
  fields_ = std::move(fields);
  count_ = header_count_ = written;
  damage_ = DbStatus::success();
  tail_size_ = 0;
  tail_to_mend_ = indexes_in_doubt_ = unsynced_ = false;
  open_window();
  return DbStatus::success();
}

}  // namespace zp
