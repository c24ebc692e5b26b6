// The sort level of the index driver: builds an NTX file from a table.
// Keys are read in large blocks, sorted in runs of bounded size (spilled to a
// temporary file beside the index when there is more than one run), merged,
// and laid into pages bottom-up, every page full except along the right
// edge, so memory stays bounded whatever the table's size.
#include <algorithm>
#include <cstring>
#include <queue>

#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/le_bytes.h"
#include "runtime/xbase/locked_file.h"
#include "runtime/xbase/ntx_index.h"

namespace zp {

namespace {

// A run of this many bytes of keys is sorted in memory; with its order and
// the sort's words (32 bytes a key, some 6 MB for keys of the name's 40
// bytes) it keeps the build, and a pack around it, in some 15 MB at any
// size, and a whole process under 30 MB.
constexpr std::size_t kRunBytes = 8 * 1024 * 1024;
constexpr std::size_t kSpillChunk = 256 * 1024;

// Sort records: key bytes then the record number big-endian, so that one
// memcmp orders by key and then record number.
class KeySorter {
 public:
  KeySorter(std::size_t key_size, std::string beside)
      : key_size_(key_size), rec_size_(key_size + 4), beside_(std::move(beside)) {}

  DbStatus add(std::string_view key, std::uint32_t recno) {
    // Room for a whole run at once: growing would hold two copies.
    if (buf_.capacity() < kRunBytes + rec_size_) buf_.reserve(kRunBytes + rec_size_);
    const std::size_t at = buf_.size();
    buf_.resize(at + rec_size_);
    std::memcpy(&buf_[at], key.data(), std::min(key.size(), key_size_));
    unsigned char* r = reinterpret_cast<unsigned char*>(&buf_[at + key_size_]);
    r[0] = static_cast<unsigned char>(recno >> 24);
    r[1] = static_cast<unsigned char>(recno >> 16);
    r[2] = static_cast<unsigned char>(recno >> 8);
    r[3] = static_cast<unsigned char>(recno);
    if (buf_.size() >= kRunBytes) return spill();
    return DbStatus::success();
  }

  // Calls f for every record in order.
  DbStatus each(const std::function<DbStatus(std::string_view key, std::uint32_t recno)>& f) {
    if (runs_.empty()) {
      sort_buffer();
      for (std::size_t i = 0; i < words_.size(); ++i) {
        const char* rec = &buf_[words_[i].second * rec_size_];
        ZP_TRY(f(std::string_view(rec, key_size_), recno_of(rec)));
      }
      return DbStatus::success();
    }
    if (!buf_.empty()) ZP_TRY(spill());
    return merge(f);
  }

 private:
  std::uint32_t recno_of(const char* rec) const {
    const auto* r = reinterpret_cast<const unsigned char*>(rec + key_size_);
    return (static_cast<std::uint32_t>(r[0]) << 24) | (static_cast<std::uint32_t>(r[1]) << 16) |
           (static_cast<std::uint32_t>(r[2]) << 8) | r[3];
  }

  // Orders the buffer's records: by eight bytes at a time, read as one
  // big-endian number and sorted by radix, so that no key bytes are compared
  // one by one; the records that tie go on with the next eight bytes.
  void sort_buffer() {
    const std::size_t n = buf_.size() / rec_size_;
    words_.resize(n);
    for (std::size_t i = 0; i < n; ++i) words_[i] = {word_at(static_cast<std::uint32_t>(i), 0), static_cast<std::uint32_t>(i)};
    sort_from(0, n, 0);
    spare_.clear();
    spare_.shrink_to_fit();
  }

  std::uint64_t word_at(std::uint32_t i, std::size_t depth) const {
    const auto* p = reinterpret_cast<const unsigned char*>(buf_.data()) + static_cast<std::size_t>(i) * rec_size_ + depth;
    std::uint64_t w = 0;
    if (depth + 8 <= rec_size_) {
      std::memcpy(&w, p, 8);
      return __builtin_bswap64(w);
    }
    for (std::size_t k = 0; k < 8; ++k) w = (w << 8) | (depth + k < rec_size_ ? p[k] : 0);
    return w;
  }

  // words_[lo, hi) hold their words at `depth`.
  void sort_from(std::size_t lo, std::size_t hi, std::size_t depth) {
    if (hi - lo < 2 || depth >= rec_size_) return;
    sort_words(lo, hi);
    for (std::size_t k = lo; k < hi;) {
      std::size_t j = k + 1;
      while (j < hi && words_[j].first == words_[k].first) ++j;
      if (j - k > 1 && depth + 8 < rec_size_) {
        for (std::size_t m = k; m < j; ++m) words_[m].first = word_at(words_[m].second, depth + 8);
        sort_from(k, j, depth + 8);
      }
      k = j;
    }
  }

  // Least significant byte first, skipping the bytes all words share.
  void sort_words(std::size_t lo, std::size_t hi) {
    const std::size_t n = hi - lo;
    Word* a = words_.data() + lo;
    if (n < 512) {
      std::sort(a, a + n, [](const Word& x, const Word& y) { return x.first < y.first; });
      return;
    }
    if (spare_.size() < n) spare_.resize(n);
    Word* b = spare_.data();
    std::size_t count[256];
    for (int shift = 0; shift < 64; shift += 8) {
      std::fill(std::begin(count), std::end(count), 0);
      for (std::size_t i = 0; i < n; ++i) ++count[(a[i].first >> shift) & 0xFF];
      if (count[(a[0].first >> shift) & 0xFF] == n) continue;
      std::size_t at = 0;
      for (std::size_t& c : count) {
        const std::size_t here = c;
        c = at;
        at += here;
      }
      for (std::size_t i = 0; i < n; ++i) b[count[(a[i].first >> shift) & 0xFF]++] = a[i];
      std::swap(a, b);
    }
    if (a != words_.data() + lo) std::copy(a, a + n, words_.data() + lo);
  }

  // Writes the buffer, sorted, as one run of the spill file.
  DbStatus spill() {
    if (!spill_.file().is_open()) ZP_TRY(spill_.create(beside_, nullptr));
    sort_buffer();
    std::string chunk;
    chunk.reserve(kSpillChunk + rec_size_);
    const std::uint64_t start = spill_end_;
    for (std::size_t k = 0; k < words_.size(); ++k) {
      chunk.append(&buf_[words_[k].second * rec_size_], rec_size_);
      if (chunk.size() >= kSpillChunk || k + 1 == words_.size()) {
        ZP_TRY(spill_.file().write_at(spill_end_, chunk));
        spill_end_ += chunk.size();
        chunk.clear();
      }
    }
    runs_.push_back({start, words_.size()});
    buf_.clear();
    words_.clear();
    return DbStatus::success();
  }

  struct Run {
    std::uint64_t offset;
    std::uint64_t count;
  };
  struct Reader {
    std::uint64_t next = 0, end = 0;  // file offsets
    std::string block;
    std::size_t pos = 0;
  };

  DbStatus merge(const std::function<DbStatus(std::string_view, std::uint32_t)>& f) {
    const std::size_t per_block = std::max<std::size_t>(1, 64 * 1024 / rec_size_);
    std::vector<Reader> readers(runs_.size());
    auto refill = [&](Reader& r) -> DbStatus {
      r.block.clear();
      r.pos = 0;
      const std::uint64_t want = std::min<std::uint64_t>(per_block * rec_size_, r.end - r.next);
      if (want == 0) return DbStatus::success();
      r.block.resize(want);
      ZP_TRY(spill_.file().read_at(r.next, r.block.data(), want));
      r.next += want;
      return DbStatus::success();
    };
    auto greater = [&](std::size_t a, std::size_t b) {
      return std::memcmp(&readers[a].block[readers[a].pos], &readers[b].block[readers[b].pos], rec_size_) > 0;
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(greater)> heap(greater);
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      readers[i].next = runs_[i].offset;
      readers[i].end = runs_[i].offset + runs_[i].count * rec_size_;
      ZP_TRY(refill(readers[i]));
      if (!readers[i].block.empty()) heap.push(i);
    }
    while (!heap.empty()) {
      const std::size_t i = heap.top();
      heap.pop();
      Reader& r = readers[i];
      const char* rec = &r.block[r.pos];
      ZP_TRY(f(std::string_view(rec, key_size_), recno_of(rec)));
      r.pos += rec_size_;
      if (r.pos >= r.block.size()) ZP_TRY(refill(r));
      if (!r.block.empty()) heap.push(i);
    }
    return DbStatus::success();
  }

  std::size_t key_size_, rec_size_;
  std::string beside_;
  std::string buf_;
  // (eight bytes of a record, its place in the buffer), in order once sorted
  using Word = std::pair<std::uint64_t, std::uint32_t>;
  std::vector<Word> words_, spare_;
  TemporaryFile spill_;
  std::uint64_t spill_end_ = 0;
  std::vector<Run> runs_;
};

// Pages on their way to the file, sent in batches: sorted by offset, each
// run of neighbouring pages goes out in one write. The layer writes a page
// when the next one of its level closes, so the pages of a batch nearly
// fill their stretch of the file and a batch takes a handful of writes.
class PageBatch {
 public:
  explicit PageBatch(DbFile& out) : out_(out) {}

  DbStatus put(std::uint32_t off, const NtxPageBytes& b) {
    pages_.push_back({off, b});
    if (pages_.size() * kNtxPageSize >= kSpillChunk) return flush();
    return DbStatus::success();
  }

  DbStatus flush() {
    std::sort(pages_.begin(), pages_.end(), [](const Pending& a, const Pending& b) { return a.off < b.off; });
    for (std::size_t i = 0; i < pages_.size();) {
      run_.clear();
      std::size_t j = i;
      do {
        run_.append(reinterpret_cast<const char*>(pages_[j].bytes.data()), kNtxPageSize);
        ++j;
      } while (j < pages_.size() && pages_[j].off == pages_[j - 1].off + kNtxPageSize);
      ZP_TRY(out_.write_at(pages_[i].off, run_));
      i = j;
    }
    pages_.clear();
    return DbStatus::success();
  }

 private:
  struct Pending {
    std::uint32_t off;
    NtxPageBytes bytes;
  };
  DbFile& out_;
  std::vector<Pending> pages_;
  std::string run_;
};

// Lays items that arrive in key order into pages, bottom-up. Each level has
// an open page being filled and the page closed last, which stays in
// memory so that the right edge can be mended at the end. Leaves are laid
// three quarters full, as a tree that takes keys in no order settles to:
// a key added later then goes into its leaf in place, without a split that
// rewrites the leaf, a new page and their ancestors. Branch pages are laid
// full; they seldom change, and so are leaves of long keys, which hold
// a few keys only.
class PageLayer {
 public:
  PageLayer(DbFile& out, const NtxGeometry& g)
      : batch_(out), g_(g), leaf_keys_(g.max_keys >= 8 ? g.max_keys * 3 / 4 : g.max_keys) {
    levels_.push_back(fresh());
  }

  DbStatus add(std::string_view key, std::uint32_t recno) { return add_at(0, NtxItem{0, recno, NtxKey(key)}); }

  // Writes the remaining pages; gives the root.
  DbStatus finish(std::uint32_t& root) {
    for (std::size_t k = levels_.size() - 1; k >= 1; --k) {
      Level& up = levels_[k];
      Level& down = levels_[k - 1];
      if (down.open.items.empty()) {
        // The last key went up: bring the separator back down and take the
        // closed neighbour's last key as the new separator.
        NtxPage& l = down.closed;
        NtxItem& sep = up.open.items.back();
        down.open.items = {NtxItem{l.right, sep.recno, sep.key}};
        sep.key = l.items.back().key;
        sep.recno = l.items.back().recno;
        l.right = l.items.back().child;
        l.items.pop_back();
      }
      up.open.right = down.open_off;
    }
    for (auto& lv : levels_) {
      if (lv.has_closed) ZP_TRY(write(lv.closed_off, lv.closed));
      ZP_TRY(write(lv.open_off, lv.open));
    }
    root = levels_.back().open_off;
    return batch_.flush();
  }

  std::uint64_t end() const { return next_; }

 private:
  struct Level {
    NtxPage open;
    std::uint32_t open_off = 0;
    NtxPage closed;
    std::uint32_t closed_off = 0;
    bool has_closed = false;
  };

  Level fresh() {
    Level l;
    l.open_off = static_cast<std::uint32_t>(next_);
    next_ += kNtxPageSize;
    return l;
  }

  DbStatus write(std::uint32_t off, const NtxPage& p) { return batch_.put(off, encode_ntx_page(p, g_)); }

  DbStatus add_at(std::size_t k, NtxItem item) {
    if (k == levels_.size()) levels_.push_back(fresh());
    if (static_cast<int>(levels_[k].open.items.size()) < (k == 0 ? leaf_keys_ : g_.max_keys)) {
      levels_[k].open.items.push_back(std::move(item));
      return DbStatus::success();
    }
    // The open page is full: it closes, and the item goes up as the
    // separator between it and the next page of this level.
    Level& lv = levels_[k];
    lv.open.right = item.child;
    if (lv.has_closed) ZP_TRY(write(lv.closed_off, lv.closed));
    lv.closed = std::move(lv.open);
    lv.closed_off = lv.open_off;
    lv.has_closed = true;
    lv.open = NtxPage{};
    lv.open_off = static_cast<std::uint32_t>(next_);
    next_ += kNtxPageSize;
    if (next_ > 0xFFFFFFFFull) return DbStatus::fail(DbCode::IoError, "index file too large");
    item.child = lv.closed_off;
    return add_at(k + 1, std::move(item));
  }

  PageBatch batch_;
  NtxGeometry g_;
  int leaf_keys_;  // the keys a leaf is laid with
  std::vector<Level> levels_;
  std::uint64_t next_ = kNtxPageSize;
};

DbStatus key_field_for(DbfTable& table, const std::string& key_expr, int& field) {
  if (!table.is_open()) return DbStatus::fail(DbCode::NotOpen, "no table open");
  field = ntx_key_field(table, key_expr);
  if (field < 0)
    return DbStatus::fail(DbCode::BadArgument, "key expression is not a character field: " + key_expr);
  if (table.fields()[static_cast<std::size_t>(field)].width > kNtxMaxKeySize)
    return DbStatus::fail(DbCode::BadArgument, "key too long: " + key_expr);
  if (key_expr.size() >= kNtxExprSize) return DbStatus::fail(DbCode::BadArgument, "key expression too long");
  return DbStatus::success();
}

}  // namespace

struct NtxBuilder::State {
  NtxGeometry geo;
  std::string key_expr;
  std::uint16_t counter = 0;
  std::uint64_t entries = 0;
  ReplacementFile file;
  std::unique_ptr<KeySorter> sorter;
};

NtxBuilder::NtxBuilder() = default;
NtxBuilder::~NtxBuilder() = default;

DbStatus NtxBuilder::begin(const std::string& index_path, const std::string& key_expr, int key_size,
                           std::uint16_t counter, WriteGate* gate) {
  state_ = std::make_unique<State>();
  state_->geo = NtxGeometry::for_key_size(key_size);
  state_->key_expr = key_expr;
  state_->counter = counter;
  const std::string target = resolve_path(index_path);
  ZP_TRY(state_->file.create(target, gate));
  state_->sorter = std::make_unique<KeySorter>(static_cast<std::size_t>(key_size), target);
  return DbStatus::success();
}

DbStatus NtxBuilder::add(std::string_view key, std::uint32_t recno) {
  ++state_->entries;
  return state_->sorter->add(key, recno);
}

// Lays the sorted keys into pages and writes the header last, then syncs:
// the file is whole before anyone renames it into place.
DbStatus NtxBuilder::finish() {
  State& st = *state_;
  DbFile& out = st.file.file();
  PageLayer layer(out, st.geo);
  ZP_TRY(st.sorter->each([&](std::string_view key, std::uint32_t r) { return layer.add(key, r); }));
  st.sorter.reset();
  std::uint32_t root = 0;
  ZP_TRY(layer.finish(root));
  NtxHeader h;
  h.counter = st.counter;
  h.root = root;
  h.item_size = static_cast<std::uint16_t>(st.geo.item_size);
  h.key_size = static_cast<std::uint16_t>(st.geo.key_size);
  h.max_keys = static_cast<std::uint16_t>(st.geo.max_keys);
  h.half = static_cast<std::uint16_t>(st.geo.half);
  h.key_expr = st.key_expr;
  // A new index is whole, and counts its entries (where they fit the field).
  if (st.entries <= 0xFFFFFFFFu) {
    h.account = NtxAccount::Whole;
    h.entries = static_cast<std::uint32_t>(st.entries);
    h.account_counter = h.counter;
  }
  const NtxPageBytes hb = encode_ntx_header(h);
  ZP_TRY(out.write_at(0, hb.data(), hb.size()));
  return out.sync();
}

namespace {

// Feeds every record's key to the builder and finishes it.
DbStatus build_from_table(NtxBuilder& builder, DbfTable& table, int field) {
  const FieldInfo& f = table.fields()[static_cast<std::size_t>(field)];
  DbStatus add_status;
  ZP_TRY(table.scan(1, [&](std::uint32_t r, std::string_view rec) {
    add_status = builder.add(rec.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width)), r);
    return add_status.ok();
  }));
  ZP_TRY(add_status);
  return builder.finish();
}

}  // namespace

DbStatus NtxIndex::build(const std::string& path, const std::string& key_expr, DbfTable& table,
                         WriteGate* gate) {
  int field = -1;
  ZP_TRY(key_field_for(table, key_expr, field));
  // A shared table holds still under its file lock while the keys are read.
  const bool file_locked = !table.exclusive() && !table.locks().holds_file();
  if (file_locked) ZP_TRY(table.lock_file());
  NtxBuilder builder;
  DbStatus s = builder.begin(path, key_expr, table.fields()[static_cast<std::size_t>(field)].width, 0, gate);
  if (s.ok()) s = build_from_table(builder, table, field);
  if (s.ok()) s = builder.state_->file.put_in_place();
  if (s.ok()) table.note_index_rebuilt(path);
  if (file_locked) table.locks().unlock_file();
  return s;
}

DbStatus NtxIndex::begin_rebuild(DbfTable& table, NtxBuilder& built, DbfTable* records) {
  if (!is_open()) return DbStatus::fail(DbCode::NotOpen, "no index open");
  if (!table.exclusive() || options_.mode != OpenMode::Exclusive)
    return DbStatus::fail(DbCode::NeedsExclusive, "reindex needs exclusive use");
  if (options_.read_only) return DbStatus::fail(DbCode::IoError, "index opened read-only");
  DbfTable& keys_from = records ? *records : table;
  int field = -1;
  ZP_TRY(key_field_for(keys_from, header_.key_expr, field));
  return built.begin(path(), header_.key_expr, keys_from.fields()[static_cast<std::size_t>(field)].width,
                     static_cast<std::uint16_t>(header_.counter + 1), options_.gate);
}

DbStatus NtxIndex::rebuild(DbfTable& table) {
  NtxBuilder builder;
  ZP_TRY(begin_rebuild(table, builder));
  ZP_TRY(build_from_table(builder, table, ntx_key_field(table, header_.key_expr)));
  ZP_TRY(adopt(builder));
  table.note_index_rebuilt(path());
  return DbStatus::success();
}

DbStatus NtxIndex::adopt(NtxBuilder& built) {
  if (!is_open()) return DbStatus::fail(DbCode::NotOpen, "no index open");
  if (!built.state_) return DbStatus::fail(DbCode::BadArgument, "no index built");
  // Go on with the new file, which already carries the exclusive lock.
  ZP_TRY(built.state_->file.install(file_, locks_));
  return reload_after_install();
}

DbStatus NtxIndex::reload_after_install() {
  NtxPageBytes b{};
  ZP_TRY(file_.size(file_size_));
  ZP_TRY(file_.read_at(0, b.data(), b.size()));
  header_ = decode_ntx_header(b);
  take_account(header_);
  doubt_open_ = false;
  geo_ = NtxGeometry::for_key_size(header_.key_size);
  cache_.clear();
  free_next_.clear();
  kept_free_.clear();  // pages of the file replaced
  ++generation_;
  damage_ = DbStatus::success();
  open_window();
  return DbStatus::success();
}

}  // namespace zp
