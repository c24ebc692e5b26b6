#include "runtime/xbase/ntx_index.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/le_bytes.h"
#include "runtime/xbase/locked_file.h"

namespace zp {

namespace {

constexpr std::size_t kMaxDepth = 64;

bool sorted_contains(const std::vector<std::uint32_t>& v, std::uint32_t x) {
  return std::binary_search(v.begin(), v.end(), x);
}
constexpr std::size_t kCachePages = 4096;
// Old places of changes kept to decode into again, beyond those a walk lets go.
constexpr std::size_t kSparePages = 64;
// Kept free pages that a change leaves untaken stay kept up to this many
// (enough for the next changes' paths and splits); the rest go onto the
// free list with its root switch.
constexpr std::size_t kKeptFree = 16;
// The file grows by at least this many pages at a time.
constexpr std::size_t kGrowPages = 16;
// The header's update counter is 16 bits, so after 65,536 changes by other
// stations it reads as it did, and most changes leave the root where it
// was. No station makes that many changes in this time (each one takes the
// lock and writes the header and a page), so pages cached longer ago than
// this are read again whatever the counter says.
constexpr std::int64_t kCacheTrustMs = 10;

DbStatus damaged(const std::string& why) {
  return DbStatus::fail(DbCode::Damaged, "index damaged: " + why);
}

// Compares an item's key with a search key over the search key's length.
int compare_key(std::string_view item_key, std::string_view key) {
  const std::size_t n = std::min(item_key.size(), key.size());
  const int r = std::memcmp(item_key.data(), key.data(), n);
  if (r != 0) return r;
  return item_key.size() < key.size() ? -1 : 0;
}

int compare_entry(const NtxItem& it, std::string_view key, bool with_recno, std::uint32_t recno) {
  const int r = compare_key(it.key, key);
  if (r != 0 || !with_recno) return r;
  return it.recno < recno ? -1 : (it.recno > recno ? 1 : 0);
}

}  // namespace

int ntx_key_field(const DbfTable& table, const std::string& key_expr) {
  const int i = table.field_index(alltrim(key_expr));
  if (i < 0 || table.fields()[static_cast<std::size_t>(i)].type != 'C') return -1;
  return i;
}

NtxIndex::~NtxIndex() { close(); }

std::string NtxIndex::padded(std::string_view key) const {
  return pad_right(key, static_cast<std::size_t>(geo_.key_size));
}

DbStatus NtxIndex::open(const std::string& path_in, const NtxOptions& options) {
  close();
  options_ = options;
  damage_ = DbStatus::success();
  const std::string path = resolve_path(path_in);
  auto fail = [&](DbStatus s) {
    close();
    return s;
  };
  DbStatus s = open_with_lock(file_, locks_, path, options.read_only, options.gate,
                              options.mode == OpenMode::Exclusive, "index");
  if (!s.ok()) return fail(s);
  // The size is read under the index lock, with the header: another
  // station may be adding pages, and its root only points at pages that
  // exist once it lets go of the lock.
  if (!(s = lock(false)).ok()) return fail(s);
  s = file_.size(file_size_);
  if (s.ok() && file_size_ < 2 * kNtxPageSize) s = damaged("file cut short: " + path);
  NtxPageBytes b{};
  if (s.ok()) s = file_.read_at(0, b.data(), b.size());
  unlock(false);
  if (!s.ok()) return fail(s);
  header_ = decode_ntx_header(b);
  // Read under the index lock: marked in doubt while no station changes
  // it, a change was being written when its station or the machine stopped.
  if (header_.signature == kNtxSignature && header_.account == NtxAccount::InDoubt) return fail(in_doubt());
  if (!(s = check_ntx_header(header_, file_size_)).ok()) return fail(DbStatus::fail(s.code, s.message + ": " + path));
  take_account(header_);
  geo_ = NtxGeometry::for_key_size(header_.key_size);
  cache_.clear();
  free_next_.clear();
  kept_free_.clear();
  ++generation_;
  open_window();
  return DbStatus::success();
}

// The window spans every offset an index can have (they are 32 bits), so
// it follows the file as it grows. Indexes are never shortened in place:
// a rebuild writes a new file and renames it over the old one.
void NtxIndex::open_window() {
  constexpr std::uint64_t kSpan = std::uint64_t{1} << 32;
  if (options_.window && !locks_.on_nfs()) file_.map_window(kSpan);
}

void NtxIndex::close() {
  if (!file_.is_open()) return;
  give_back_free_pages();
  if (doubt_open_) {
    hold_depth_ = 0;
    finish_changes();
  }
  // The cleared mark on the disk too: an index closed whole is found whole
  // after a power cut.
  if (clear_unsynced_ && damage_.ok()) file_.sync();
  doubt_open_ = entries_valid_ = clear_unsynced_ = false;
  locks_.unlock_open();
  locks_.detach();
  file_.close();
  cache_.clear();
  spare_pages_.clear();
  free_next_.clear();
  kept_free_.clear();
  header_ = NtxHeader{};
  ++generation_;
}

// ---- index level: locks -------------------------------------------------

DbStatus NtxIndex::lock(bool update) {
  if (!file_.is_open()) return DbStatus::fail(DbCode::NotOpen, "no index open");
  if (!damage_.ok()) return damage_;
  if (hold_depth_ > 0) {
    if (update && !hold_update_)
      return DbStatus::fail(DbCode::LockFailed, "index held for reading: " + path());
    return DbStatus::success();
  }
  if (cache_.size() > kCachePages) trim_cache();
  if (options_.mode == OpenMode::Exclusive) return DbStatus::success();
  const std::int64_t start = db_steady_ms(options_.clock);
  std::int64_t now = start;
  while (!locks_.try_index(update)) {
    if (now - start >= options_.lock_wait_ms)
      return DbStatus::fail(DbCode::LockFailed, "index locked by another station: " + path());
    db_wait_ms(options_.clock, 10);
    now = db_steady_ms(options_.clock);
  }
  const bool trusted = now - released_ms_ <= kCacheTrustMs;
  if (header_.key_size == 0) return DbStatus::success();  // still opening
  // Another station's change shows in the counter: drop what we cached.
  unsigned char b[12];
  DbStatus s = file_.peek_at(0, b, sizeof b);
  if (s.ok()) {
    // The root and the free list are taken from the file every time; the
    // pages only when the counter says another station changed them.
    const std::uint16_t counter = le::get16(b + 2);
    const std::uint32_t root = le::get32(b + 4);
    header_.free_page = le::get32(b + 8);
    bool sized = false;
    if (counter != header_.counter || root != header_.root || !trusted) {
      header_.counter = counter;
      header_.root = root;
      cache_.clear();
      free_next_.clear();
      ++generation_;
      s = file_.size(file_size_);
      sized = true;
      // Another station's change that never finished (it was killed).
      unsigned char state = 0;
      if (s.ok() && !doubt_open_) s = file_.peek_at(kNtxAccountState, &state, 1);
      if (s.ok() && state == static_cast<unsigned char>(NtxAccount::InDoubt)) s = fail_damaged(in_doubt());
    }
    auto outside = [&] {
      return !ntx_page_offset_ok(header_.root, file_size_) ||
             (header_.free_page && !ntx_page_offset_ok(header_.free_page, file_size_));
    };
    // A free page may lie past the size last seen: look again before
    // calling it damage.
    if (s.ok() && outside() && !sized) s = file_.size(file_size_);
    if (s.ok() && outside()) s = fail_damaged(damaged("root or free page outside the file: " + path()));
  }
  if (!s.ok()) locks_.unlock_index();
  return s;
}

void NtxIndex::unlock(bool update) {
  (void)update;
  if (hold_depth_ > 0) return;
  if (options_.mode == OpenMode::Exclusive) return;
  locks_.unlock_index();
  released_ms_ = db_steady_ms(options_.clock);
}

DbStatus NtxIndex::hold(bool update) {
  if (hold_depth_ > 0) {
    if (update && !hold_update_)
      return DbStatus::fail(DbCode::LockFailed, "index held for reading: " + path());
    ++hold_depth_;
    return DbStatus::success();
  }
  ZP_TRY(lock(update));
  hold_depth_ = 1;
  hold_update_ = update;
  return DbStatus::success();
}

void NtxIndex::release() {
  if (hold_depth_ == 0) return;
  if (--hold_depth_ == 0) unlock(hold_update_);
}

void NtxIndex::mark_damaged(const std::string& why) {
  if (damage_.ok()) damage_ = damaged(why + ": " + path());
}

DbStatus NtxIndex::fail_damaged(DbStatus s) {
  if (s.code == DbCode::Damaged && damage_.ok()) damage_ = s;
  return s;
}

// ---- page level ---------------------------------------------------------

DbStatus NtxIndex::read_page(std::uint32_t off, const NtxPage*& out) {
  if (change_.active) {
    auto pending = change_.pages.find(off);
    if (pending != change_.pages.end()) {
      out = &pending->second;
      return DbStatus::success();
    }
    change_.seen.push_back(off);
  }
  auto it = cache_.find(off);
  if (it != cache_.end()) {
    out = &it->second;
    return DbStatus::success();
  }
  if (!ntx_page_offset_ok(off, file_size_)) return fail_damaged(damaged("page outside the file"));
  // From the window when the page is mapped there (this station wrote it
  // lately), else by a system call: a read maps no page of the tree.
  NtxPageBytes b{};
  ZP_TRY(file_.peek_at(off, b.data(), b.size()));
  // A long walk under one lock keeps the cache bounded. Callers copy or
  // finish with a page before they read the next; a change keeps every page
  // it saw until it is written.
  if (cache_.size() >= kCachePages && !change_.active) trim_cache();
  NtxPage* page = nullptr;
  if (spare_pages_.empty()) {
    page = &cache_.try_emplace(off).first->second;
  } else {
    PageMap::node_type node = std::move(spare_pages_.back());
    spare_pages_.pop_back();
    node.key() = off;
    page = &cache_.insert(std::move(node)).position->second;
  }
  const DbStatus decoded = fail_damaged(decode_ntx_page(b, geo_, file_size_, *page));
  if (!decoded.ok()) {
    cache_.erase(off);
    return decoded;
  }
  out = page;
  return DbStatus::success();
}

// A full cache lets go of its leaves first: the branch pages above them are
// few and on every path. When they still fill most of it (a large index),
// the lowest of them go too, and only then all. The pages let go are
// decoded into again (spare_pages_).
void NtxIndex::trim_cache() {
  // Spares beyond a cache's worth are freed: appends make new pages as fast
  // as they let old ones go, so a long run of them would keep every page.
  auto let_go = [&](PageMap::node_type node) {
    if (spare_pages_.size() < kCachePages) spare_pages_.push_back(std::move(node));
  };
  constexpr std::size_t kMost = kCachePages / 8 * 7;
  auto drop_if = [&](auto&& pred) {
    for (auto it = cache_.begin(); it != cache_.end();) {
      auto next = std::next(it);
      if (pred(it->second)) let_go(cache_.extract(it));
      it = next;
    }
  };
  drop_if([](const NtxPage& p) { return p.leaf(); });
  if (cache_.size() < kMost) return;
  // The lowest branch pages are told by their first child, which is no
  // longer cached; marked first, then dropped, so that no page goes before
  // the pages above it were looked at.
  std::vector<std::uint32_t> lowest;
  for (const auto& [off, page] : cache_)
    if (!cache_.count(page.items.empty() ? page.right : page.items[0].child)) lowest.push_back(off);
  for (std::uint32_t off : lowest) let_go(cache_.extract(off));
  if (cache_.size() < kMost) return;
  while (!cache_.empty()) let_go(cache_.extract(cache_.begin()));
}

// The page as the change will write it, to be changed in place: the
// change's own copy. A page that is only cached moves out of the cache
// (its node and all) instead of being copied: its place leaves the cache
// when the change is written anyway (the page moves), and a change given up
// drops the cache. Pointers from read_page() to this page are not valid
// afterwards.
DbStatus NtxIndex::page_to_change(std::uint32_t off, NtxPage*& out) {
  auto pending = change_.pages.find(off);
  if (pending != change_.pages.end()) {
    out = &pending->second;
    return DbStatus::success();
  }
  auto cached = cache_.extract(off);
  if (cached.empty()) {
    const NtxPage* p = nullptr;
    ZP_TRY(read_page(off, p));
    cached = cache_.extract(off);
    if (cached.empty()) return DbStatus::fail(DbCode::IoError, "index page not held: " + path());
  } else if (change_.active) {
    change_.seen.push_back(off);
  }
  out = &change_.pages.insert(std::move(cached)).position->second;
  return DbStatus::success();
}

// A page of the change at a place it allocated, made of a spare node when
// there is one (its items keep their memory).
NtxPage& NtxIndex::new_page(std::uint32_t off) {
  if (spare_pages_.empty()) return change_.pages[off];
  PageMap::node_type node = std::move(spare_pages_.back());
  spare_pages_.pop_back();
  node.key() = off;
  node.mapped().items.clear();
  node.mapped().right = 0;
  return change_.pages.insert(std::move(node)).position->second;
}

// The image of an unchanged page at its new place, when the file is seen
// through its window: the image it has on disk, which differs only in the
// places of the children, with the page's children set into it in the
// order of its slots. False (encode it) when the image is not at hand or
// does not hold the page's items.
bool NtxIndex::copy_moved(std::uint32_t off, const NtxPage& page, NtxPageBytes& image) {
  if (!file_.copy_if_mapped(off, image.data(), image.size())) return false;
  const std::size_t n = page.items.size();
  if (le::get16(&image[0]) != n) return false;
  for (std::size_t i = 0; i <= n; ++i) {
    const std::size_t slot = le::get16(&image[2 + 2 * i]);
    if (slot < static_cast<std::size_t>(geo_.items_start) || slot + 8 > image.size()) return false;
    if (i < n && le::get32(&image[slot + 4]) != page.items[i].recno) return false;
    le::put32(&image[slot], i < n ? page.items[i].child : page.right);
  }
  return true;
}

// The image of one more page to write at `at`; the images of a pass are
// kept for the next one (not cleared again: encoding fills them whole).
NtxPageBytes& NtxIndex::out_page(std::uint32_t at) {
  if (out_count_ == out_pages_.size()) out_pages_.emplace_back();
  auto& slot = out_pages_[out_count_++];
  slot.first = at;
  return slot.second;
}

// Writes the pass's page images in the order of their offsets, each run of
// adjacent pages in one staged write: the pages are outside the tree (or
// the free list) until a header write takes them in. Through the window
// for a small change, whose pages the next changes touch again; by system
// calls otherwise, so that they do not stay mapped into the process.
DbStatus NtxIndex::write_pages(bool through_window) {
  const auto& pages = out_pages_;
  const std::size_t count = out_count_;
  out_count_ = 0;
  auto& order = write_order_;  // (offset, index)
  order.clear();
  for (std::size_t i = 0; i < count; ++i) order.emplace_back(pages[i].first, i);
  std::sort(order.begin(), order.end());
  auto& parts = write_parts_;
  for (std::size_t i = 0; i < order.size();) {
    parts.clear();
    std::size_t j = i;
    do {
      parts.emplace_back(reinterpret_cast<const char*>(pages[order[j].second].second.data()), kNtxPageSize);
      ++j;
    } while (j < order.size() && order[j].first == order[j - 1].first + kNtxPageSize);
    ZP_TRY(through_window ? file_.write_staged(order[i].first, parts.data(), parts.size())
                          : file_.write_gathered(order[i].first, parts.data(), parts.size()));
    file_size_ = std::max<std::uint64_t>(file_size_, order[j - 1].first + std::uint64_t{kNtxPageSize});
    i = j;
  }
  return DbStatus::success();
}

// Inside a change a page is only noted; commit_change() places it.
DbStatus NtxIndex::write_page(std::uint32_t off, NtxPage p) {
  change_.pages[off] = std::move(p);
  return DbStatus::success();
}

DbStatus NtxIndex::read_free_next(std::uint32_t off, std::uint32_t& next) {
  if (!ntx_page_offset_ok(off, file_size_)) return fail_damaged(damaged("bad free list"));
  // A page this station freed itself, with nobody's change since.
  if (auto known = free_next_.find(off); known != free_next_.end()) {
    next = known->second;
    free_next_.erase(known);
    return DbStatus::success();
  }
  NtxPageBytes b{};
  ZP_TRY(file_.peek_at(off, b.data(), b.size()));
  if (le::get16(&b[0]) != 0) return fail_damaged(damaged("free page with keys"));
  next = ntx_free_next(b, geo_);
  if (next != 0 && !ntx_page_offset_ok(next, file_size_)) return fail_damaged(damaged("bad free list"));
  return DbStatus::success();
}

// A page outside the tree for the change: one this station kept, the head
// of the free list, or a new page at the end of the file. Nothing is
// written yet, but for the end: the file grows by a run of pages at once
// (as many as the change took so far, at least kGrowPages), whose zeros
// lie outside the tree, and the pages the change does not take are kept.
DbStatus NtxIndex::alloc_page(std::uint32_t& off) {
  if (kept_free_.empty() && header_.free_page == 0) {
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 32;  // offsets are 32 bits
    // From the end as it is now: another station may have grown the file
    // for the pages it keeps without a change of the counter (its change
    // failed), and those are its own.
    std::uint64_t size = 0;
    ZP_TRY(file_.size(size));
    change_.end = std::max(change_.end, (size + kNtxPageSize - 1) / kNtxPageSize * kNtxPageSize);
    const std::uint64_t from = change_.end;
    const std::uint64_t want = std::max<std::uint64_t>(kGrowPages, change_.fresh.size()) * kNtxPageSize;
    const std::uint64_t to = std::min(from + want, kLimit / kNtxPageSize * kNtxPageSize);
    if (to <= from) return DbStatus::fail(DbCode::IoError, "index file full");
    ZP_TRY(file_.extend_to(to));
    file_size_ = std::max(file_size_, to);
    change_.end = to;
    for (std::uint64_t at = to - kNtxPageSize; at >= from; at -= kNtxPageSize) {
      kept_free_.push_back(static_cast<std::uint32_t>(at));
      if (at == from) break;
    }
  }
  if (!kept_free_.empty()) {
    off = kept_free_.back();
    kept_free_.pop_back();
    change_.from_kept.push_back(off);
  } else {
    std::uint32_t next = 0;
    ZP_TRY(read_free_next(header_.free_page, next));
    off = header_.free_page;
    header_.free_page = next;
    change_.took_free = true;
  }
  change_.fresh.push_back(off);
  return DbStatus::success();
}

DbStatus NtxIndex::free_page(std::uint32_t off) {
  change_.pages.erase(off);
  change_.freed.push_back(off);
  return DbStatus::success();
}

DbStatus NtxIndex::write_header() {
  unsigned char b[12];
  ++header_.counter;
  le::put16(b, header_.signature);
  le::put16(b + 2, header_.counter);
  le::put32(b + 4, header_.root);
  le::put32(b + 8, header_.free_page);
  // The root and the free list head are each one store: a process that
  // dies in the middle leaves old or new values, either of which is whole.
  return file_.write_in_place(0, b, sizeof b);
}

// ---- change level: copy-on-write ----------------------------------------

void NtxIndex::Change::clear() {
  // Lists are cleared, not dropped: the next change reuses their memory.
  active = took_free = bulk = false;
  pages.clear();
  seen.clear();
  freed.clear();
  fresh.clear();
  from_kept.clear();
  only_inserts = true;
  end = 0;
  disk_root = disk_free = 0;
  dirty.clear();
  old_pages.clear();
  moved.clear();
  notes.clear();
  placed.clear();
}

void NtxIndex::begin_change() {
  change_.clear();
  change_.active = true;
  change_.end = (file_size_ + kNtxPageSize - 1) / kNtxPageSize * kNtxPageSize;
  change_.disk_root = header_.root;
  change_.disk_free = header_.free_page;
}

void NtxIndex::abandon_change() {
  // The file still holds the old tree (the header at most gave up free
  // pages, which are lost to the list): forget what was planned. The kept
  // free pages are still outside the tree and stay kept.
  header_.root = change_.disk_root;
  header_.free_page = change_.disk_free;
  kept_free_.insert(kept_free_.end(), change_.from_kept.begin(), change_.from_kept.end());
  change_.clear();
  cache_.clear();
  free_next_.clear();
  ++generation_;
}

// The pages the change must write, into change_.dirty in offset order:
// every page it changed and every ancestor of one, up to the root, found
// through the pages the change read. Fails, before anything is written,
// when they do not form one subtree under the root. Sorted lists
// throughout: a batch of inserts changes thousands of pages.
DbStatus NtxIndex::place_change() {
  auto content = [&](std::uint32_t off) -> const NtxPage* {
    auto p = change_.pages.find(off);
    if (p != change_.pages.end()) return &p->second;
    auto c = cache_.find(off);
    return c == cache_.end() ? nullptr : &c->second;
  };
  std::vector<std::uint32_t>& dirty = change_.dirty;
  auto settle = [&] {
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
    for (std::uint32_t off : dirty)
      if (!content(off)) return DbStatus::fail(DbCode::IoError, "index change could not be placed: " + path());
    return DbStatus::success();
  };
  // Inserts only: their paths, noted as they went, and the pages their
  // splits made (whose parents are on those paths) are the whole change.
  if (change_.only_inserts) {
    for (const auto& [off, page] : change_.pages) dirty.push_back(off);
    return settle();
  }
  dirty.clear();
  std::vector<std::uint32_t>& seen = change_.seen;  // becomes the pages read or changed
  for (const auto& [off, page] : change_.pages) seen.push_back(off);
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  std::sort(change_.freed.begin(), change_.freed.end());
  // Notes (child << 32 | order, parent) of the children that are pages of
  // the change. The newest note of a child wins, and pages changed in this
  // change, which list their children as they are now, are noted last.
  auto& notes = change_.notes;
  std::uint32_t order = 0;
  auto note_children = [&](std::uint32_t off, const NtxPage* p) {
    if (!p || p->leaf() || sorted_contains(change_.freed, off)) return;
    auto note = [&](std::uint32_t child) {
      if (child && sorted_contains(seen, child)) notes.emplace_back((std::uint64_t{child} << 32) | order++, off);
    };
    for (const auto& it : p->items) note(it.child);
    note(p->right);
  };
  for (std::uint32_t off : seen)
    if (change_.pages.find(off) == change_.pages.end()) note_children(off, content(off));
  for (const auto& [off, page] : change_.pages) note_children(off, &page);
  std::sort(notes.begin(), notes.end());
  auto parent_of = [&](std::uint32_t child, std::uint32_t& up) {
    auto it = std::upper_bound(notes.begin(), notes.end(),
                               std::make_pair((std::uint64_t{child} << 32) | 0xFFFFFFFFu, 0xFFFFFFFFu));
    if (it == notes.begin() || ((--it)->first >> 32) != child) return false;
    up = it->second;
    return true;
  };
  for (const auto& [off, page] : change_.pages) {
    std::uint32_t at = off;
    dirty.push_back(at);
    for (std::size_t steps = 0; at != header_.root; ++steps) {
      if (!parent_of(at, at) || steps >= kMaxDepth)
        return DbStatus::fail(DbCode::IoError, "index change could not be placed: " + path());
      dirty.push_back(at);
    }
  }
  return settle();
}

// A change that rewrote one page of the tree and nothing else (an insert
// into a leaf with room for it, a removal that leaves its page some keys):
// no page moves, so no ancestor changes either. The root and the free list
// move only with a page allocated or freed.
bool NtxIndex::one_page_change() const {
  return change_.pages.size() == 1 && change_.fresh.empty() && change_.freed.empty();
}

// A page the change wrote goes (back) into the cache at its place, over
// what the cache held there.
void NtxIndex::cache_written(PageMap::node_type node) {
  auto in = cache_.insert(std::move(node));
  if (!in.inserted) in.position->second = std::move(in.node.mapped());
}

// Writes a one-page change over the page itself. The header's counter goes
// first, so that no station goes on with the old page in its cache after
// the page changed; then the page in one system call, which the death of
// the process does not split (a copy into the window could be) and which no
// reader sees half done, since readers wait for the update lock. A death
// between the two leaves the old tree under a new counter.
DbStatus NtxIndex::commit_in_place() {
  auto node = change_.pages.extract(change_.pages.begin());
  NtxPageBytes image;
  encode_ntx_page(node.mapped(), geo_, image);
  ZP_TRY(write_header());
  ZP_TRY(file_.write_at(node.key(), image.data(), image.size()));
  change_.active = false;
  cache_written(std::move(node));
  change_.clear();
  return DbStatus::success();
}

DbStatus NtxIndex::commit_change() {
  if (one_page_change()) return commit_in_place();
  ZP_TRY(place_change());
  // New places for the pages that are in the tree now; pages the change
  // allocated are already outside it.
  std::sort(change_.fresh.begin(), change_.fresh.end());
  auto& moved = change_.moved;  // (old place, new place), by old place
  for (std::uint32_t off : change_.dirty) {
    if (sorted_contains(change_.fresh, off)) continue;
    std::uint32_t to = 0;
    ZP_TRY(alloc_page(to));
    moved.emplace_back(off, to);
    change_.old_pages.push_back(off);
  }
  change_.old_pages.insert(change_.old_pages.end(), change_.freed.begin(), change_.freed.end());
  // A few moves (one insert's path) are looked through; many by halves.
  auto place = [&](std::uint32_t off) {
    if (moved.size() <= 16) {
      for (const auto& [from, to] : moved)
        if (from == off) return to;
      return off;
    }
    auto it = std::lower_bound(moved.begin(), moved.end(), std::make_pair(off, std::uint32_t{0}));
    return it != moved.end() && it->first == off ? it->second : off;
  };
  // 1. The header gives up the free pages the new ones take.
  if (change_.took_free) {
    const std::uint32_t root = header_.root;
    header_.root = change_.disk_root;
    const DbStatus s = write_header();
    header_.root = root;
    ZP_TRY(s);
  }
  // 2. The new pages, outside the tree; with them the kept free pages the
  // change leaves beyond kKeptFree, written as free pages chained onto the
  // list (they are outside the tree and the list until the switch).
  out_count_ = 0;
  for (std::uint32_t off : change_.dirty) {
    // Taken with their nodes, not copied: the old places leave the cache
    // (or, on a failure, the whole cache goes).
    auto node = change_.pages.extract(off);
    const bool unchanged = node.empty();  // an ancestor: only its children move
    if (unchanged) node = cache_.extract(off);
    NtxPage& page = node.mapped();
    if (!page.leaf()) {
      for (auto& it : page.items) it.child = place(it.child);
      page.right = place(page.right);
    }
    node.key() = place(off);
    NtxPageBytes& image = out_page(node.key());
    if (!(unchanged && copy_moved(off, page, image))) encode_ntx_page(page, geo_, image);
    change_.placed.push_back(std::move(node));
  }
  const std::size_t released = kept_free_.size() > kKeptFree ? kept_free_.size() - kKeptFree : 0;
  const std::uint32_t list_before = header_.free_page;
  std::uint32_t head = list_before;
  for (std::size_t i = 0; i < released; ++i) {
    out_page(kept_free_[i]) = encode_ntx_free_page(head, geo_);
    head = kept_free_[i];
  }
  ZP_TRY(write_pages(!change_.bulk));
  // 3. One write switches the root and takes the released pages in.
  header_.root = place(header_.root);
  header_.free_page = head;
  ZP_TRY(write_header());
  change_.active = false;
  // The old places leave the cache: the pages an insert changed left it
  // already (page_to_change), others may still be there as they were.
  if (!change_.only_inserts)
    for (std::uint32_t off : change_.old_pages)
      if (auto old = cache_.extract(off); !old.empty() && spare_pages_.size() < kSparePages)
        spare_pages_.push_back(std::move(old));
  for (auto& node : change_.placed) cache_written(std::move(node));
  for (std::size_t i = 0; i < released; ++i) free_next_[kept_free_[i]] = i == 0 ? list_before : kept_free_[i - 1];
  // 4. The old pages are free now: kept for the next change.
  kept_free_.erase(kept_free_.begin(), kept_free_.begin() + static_cast<long>(released));
  kept_free_.insert(kept_free_.end(), change_.old_pages.begin(), change_.old_pages.end());
  change_.clear();
  return DbStatus::success();
}

// One locked change: the tree code runs against the pages in memory, then
// the change goes to the file as a whole or not at all.
template <typename Body>
DbStatus NtxIndex::run_change(Body&& body, bool not_found_is_damage) {
  if (!is_open()) return DbStatus::fail(DbCode::NotOpen, "no index open");
  if (!damage_.ok()) return damage_;
  if (options_.read_only) return DbStatus::fail(DbCode::IoError, "index opened read-only");
  ZP_TRY(lock(true));
  update_locked_ = true;
  // A change on its own brackets itself; inside begin_changes() the
  // caller's bracket holds.
  const bool own_doubt = !doubt_open_;
  DbStatus s = own_doubt ? begin_changes() : DbStatus::success();
  if (!s.ok()) {
    update_locked_ = false;
    unlock(true);
    return s;
  }
  const bool known = entries_known();
  entry_delta_ = 0;
  begin_change();
  s = body();
  if (s.ok()) s = commit_change();
  if (change_.active) abandon_change();
  ++generation_;
  if (s.ok() && known) {
    entries_ = static_cast<std::uint32_t>(static_cast<std::int64_t>(entries_) + entry_delta_);
    entries_counter_ = header_.counter;
  }
  if (!s.ok() && (not_found_is_damage || s.code != DbCode::NotFound) && damage_.ok())
    damage_ = DbStatus::fail(DbCode::Damaged, "index update failed, rebuild it: " + s.message);
  if (own_doubt) {
    const DbStatus f = finish_changes();
    if (s.ok()) s = f;
  }
  update_locked_ = false;
  unlock(true);
  return s;
}

// ---- tree level: navigation ---------------------------------------------

DbStatus NtxIndex::fill(NtxCursor& c) {
  const NtxPage* p = nullptr;
  ZP_TRY(read_page(c.path.back().first, p));
  const NtxItem& it = p->items[static_cast<std::size_t>(c.path.back().second)];
  c.valid = true;
  c.key.assign(it.key.view());
  c.recno = it.recno;
  return DbStatus::success();
}

DbStatus NtxIndex::settle_forward(NtxCursor& c) {
  while (!c.path.empty()) {
    const NtxPage* p = nullptr;
    ZP_TRY(read_page(c.path.back().first, p));
    if (c.path.back().second < static_cast<int>(p->items.size())) return fill(c);
    c.path.pop_back();
  }
  c.valid = false;
  return DbStatus::success();
}

DbStatus NtxIndex::settle_backward(NtxCursor& c) {
  while (!c.path.empty()) {
    const NtxPage* p = nullptr;
    ZP_TRY(read_page(c.path.back().first, p));
    const int i = c.path.back().second;
    if (i >= 0 && i < static_cast<int>(p->items.size())) return fill(c);
    c.path.pop_back();
    if (!c.path.empty()) --c.path.back().second;
  }
  c.valid = false;
  return DbStatus::success();
}

DbStatus NtxIndex::descend_edge(NtxCursor& c, std::uint32_t off, bool rightmost) {
  while (true) {
    if (c.path.size() >= kMaxDepth) return fail_damaged(damaged("tree too deep (a cycle)"));
    for (const auto& e : c.path)
      if (e.first == off) return fail_damaged(damaged("page reached twice (a cycle)"));
    const NtxPage* p = nullptr;
    ZP_TRY(read_page(off, p));
    const int n = static_cast<int>(p->items.size());
    const std::uint32_t child = rightmost ? p->right : (n > 0 ? p->items[0].child : p->right);
    if (child == 0) {
      c.path.emplace_back(off, rightmost ? n - 1 : 0);
      return DbStatus::success();
    }
    c.path.emplace_back(off, rightmost ? n : 0);
    off = child;
  }
}

// The path from the root to the leaf position of a key: on each page the
// first item at or after it (with `after_equal`, the first item after every
// equal one, where a new item goes). A cycle or a page that cannot be read
// is damage.
DbStatus NtxIndex::path_to(NtxCursor& c, std::string_view key, bool with_recno, std::uint32_t recno,
                           bool after_equal) {
  c.path.clear();
  std::uint32_t off = header_.root;
  while (true) {
    if (c.path.size() >= kMaxDepth) return fail_damaged(damaged("tree too deep (a cycle)"));
    for (const auto& e : c.path)
      if (e.first == off) return fail_damaged(damaged("page reached twice (a cycle)"));
    const NtxPage* p = nullptr;
    ZP_TRY(read_page(off, p));
    std::size_t lo = 0, hi = p->items.size();
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      const int cmp = compare_entry(p->items[mid], key, with_recno, recno);
      if (after_equal ? cmp <= 0 : cmp < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    c.path.emplace_back(off, static_cast<int>(lo));
    const std::uint32_t child = lo < p->items.size() ? p->items[lo].child : p->right;
    if (child == 0) return DbStatus::success();
    off = child;
  }
}

DbStatus NtxIndex::descend(NtxCursor& c, std::string_view key, bool with_recno, std::uint32_t recno) {
  ZP_TRY(path_to(c, key, with_recno, recno, false));
  ZP_TRY(settle_forward(c));
  c.generation = generation_;
  return DbStatus::success();
}

DbStatus NtxIndex::step(NtxCursor& c, bool forward) {
  const NtxPage* p = nullptr;
  ZP_TRY(read_page(c.path.back().first, p));
  const int i = c.path.back().second;
  const int n = static_cast<int>(p->items.size());
  if (i < 0 || i >= n) return fail_damaged(damaged("cursor off its page"));
  if (forward) {
    const std::uint32_t child = i + 1 < n ? p->items[static_cast<std::size_t>(i + 1)].child : p->right;
    c.path.back().second = i + 1;
    if (child != 0) ZP_TRY(descend_edge(c, child, false));
    return settle_forward(c);
  }
  const std::uint32_t child = p->items[static_cast<std::size_t>(i)].child;
  if (child != 0) {
    ZP_TRY(descend_edge(c, child, true));
  } else {
    c.path.back().second = i - 1;
  }
  return settle_backward(c);
}

// Finds the cursor's place again after the tree changed: exact when its
// item is still there; otherwise the path ends at the next item.
DbStatus NtxIndex::relocate(NtxCursor& c, bool& exact) {
  exact = true;
  if (c.generation == generation_ && c.valid && !c.path.empty()) return DbStatus::success();
  const std::string key = c.key;
  const std::uint32_t recno = c.recno;
  ZP_TRY(descend(c, key, true, recno));
  exact = c.valid && c.key == key && c.recno == recno;
  return DbStatus::success();
}

DbStatus NtxIndex::first(NtxCursor& c) { return edge(c, false); }
DbStatus NtxIndex::last(NtxCursor& c) { return edge(c, true); }

// The cursor at the first (leftmost) or last (rightmost) item of the tree.
DbStatus NtxIndex::edge(NtxCursor& c, bool rightmost) {
  ZP_TRY(lock(false));
  c.path.clear();
  DbStatus s = descend_edge(c, header_.root, rightmost);
  if (s.ok()) s = rightmost ? settle_backward(c) : settle_forward(c);
  c.generation = s.ok() ? generation_ : 0;
  unlock(false);
  return s;
}

DbStatus NtxIndex::next(NtxCursor& c) {
  ZP_TRY(lock(false));
  bool exact = false;
  DbStatus s = relocate(c, exact);
  if (s.ok() && exact && c.valid) s = step(c, true);
  c.generation = s.ok() ? generation_ : 0;
  unlock(false);
  return s;
}

DbStatus NtxIndex::prev(NtxCursor& c) {
  ZP_TRY(lock(false));
  bool exact = false;
  DbStatus s = relocate(c, exact);
  if (s.ok()) {
    if (c.valid) {
      s = step(c, false);
    } else {
      // Every item is before the place: the last one is the previous.
      c.path.clear();
      s = descend_edge(c, header_.root, true);
      if (s.ok()) s = settle_backward(c);
    }
  }
  c.generation = s.ok() ? generation_ : 0;
  unlock(false);
  return s;
}

DbStatus NtxIndex::seek(NtxCursor& c, std::string_view key) {
  ZP_TRY(lock(false));
  DbStatus s = descend(c, key.substr(0, std::min<std::size_t>(key.size(), geo_.key_size)), false, 0);
  if (!s.ok()) c.generation = 0;
  unlock(false);
  return s;
}

DbStatus NtxIndex::seek_entry(NtxCursor& c, std::string_view key, std::uint32_t recno) {
  ZP_TRY(lock(false));
  DbStatus s = descend(c, padded(key), true, recno);
  if (!s.ok()) c.generation = 0;
  unlock(false);
  return s;
}

DbStatus NtxIndex::walk(const std::function<void(std::string_view, std::uint32_t)>& f) {
  ZP_TRY(lock(false));
  std::set<std::uint32_t> seen;
  std::string last_key;
  bool have_last = false;
  DbStatus result;
  // Depth-first, in key order, with the depth of every leaf the same.
  int leaf_depth = -1;
  std::function<DbStatus(std::uint32_t, int)> visit = [&](std::uint32_t off, int depth) -> DbStatus {
    if (depth > static_cast<int>(kMaxDepth)) return damaged("tree too deep");
    if (!seen.insert(off).second) return damaged("page reached twice (a cycle)");
    const NtxPage* pp = nullptr;
    ZP_TRY(read_page(off, pp));
    const NtxPage p = *pp;  // the cache may be refilled below
    if (p.leaf()) {
      if (leaf_depth < 0) leaf_depth = depth;
      if (leaf_depth != depth) return damaged("leaves at different depths");
      if (p.items.empty() && depth > 0) return damaged("empty page inside the tree");
    }
    for (std::size_t i = 0; i <= p.items.size(); ++i) {
      const std::uint32_t child = i < p.items.size() ? p.items[i].child : p.right;
      if (child) ZP_TRY(visit(child, depth + 1));
      if (i == p.items.size()) break;
      if (have_last && p.items[i].key.view() < last_key) return damaged("keys out of order");
      last_key.assign(p.items[i].key.view());
      have_last = true;
      if (f) f(p.items[i].key, p.items[i].recno);
    }
    return DbStatus::success();
  };
  result = fail_damaged(visit(header_.root, 0));
  unlock(false);
  return result;
}

// ---- tree level: changes ------------------------------------------------

DbStatus NtxIndex::tree_insert(std::string_view key, std::uint32_t recno) {
  NtxCursor& c = insert_path_;
  // The path to the leaf where the item belongs, after its equal keys.
  // Every page on it is written anew (its child moves).
  ZP_TRY(path_to(c, key, true, recno, true));
  for (const auto& step : c.path) change_.dirty.push_back(step.first);
  std::size_t level = c.path.size() - 1;
  NtxPage* page = nullptr;
  ZP_TRY(page_to_change(c.path[level].first, page));
  page->items.insert(page->items.begin() + c.path[level].second, NtxItem{0, recno, NtxKey(key)});
  while (static_cast<int>(page->items.size()) > geo_.max_keys) {
    // Split: half the keys stay, the middle one moves up, half go to a new page.
    const std::uint32_t page_off = c.path[level].first;
    const auto h = static_cast<long>(geo_.half);
    NtxItem middle = std::move(page->items[static_cast<std::size_t>(h)]);
    std::uint32_t right_off = 0;
    ZP_TRY(alloc_page(right_off));
    NtxPage& right = new_page(right_off);
    right.items.assign(std::make_move_iterator(page->items.begin() + h + 1),
                       std::make_move_iterator(page->items.end()));
    right.right = page->right;
    page->items.resize(static_cast<std::size_t>(h));
    page->right = middle.child;
    middle.child = page_off;
    if (level == 0) {
      std::uint32_t root_off = 0;
      ZP_TRY(alloc_page(root_off));
      NtxPage& root = new_page(root_off);
      root.items.clear();
      root.items.push_back(std::move(middle));
      root.right = right_off;
      header_.root = root_off;
      return DbStatus::success();
    }
    --level;
    ZP_TRY(page_to_change(c.path[level].first, page));
    const auto j = static_cast<std::size_t>(c.path[level].second);
    page->items.insert(page->items.begin() + static_cast<long>(j), std::move(middle));
    if (j + 1 < page->items.size())
      page->items[j + 1].child = right_off;
    else
      page->right = right_off;
  }
  return DbStatus::success();
}

DbStatus NtxIndex::find_exact(NtxCursor& c, std::string_view key, std::uint32_t recno, bool& found) {
  found = false;
  ZP_TRY(descend(c, key, true, recno));
  if (c.valid && c.key == key && c.recno == recno) {
    found = true;
    return DbStatus::success();
  }
  // Equal keys out of record order (written by another program): look
  // through every item with this key.
  ZP_TRY(descend(c, key, false, 0));
  while (c.valid && c.key == key) {
    if (c.recno == recno) {
      found = true;
      return DbStatus::success();
    }
    ZP_TRY(step(c, true));
  }
  return DbStatus::success();
}

// Mends an empty page at path[level]: its parent's separator moves down
// into it or into a sibling. `cascade` tells that the parent lost a key and
// may now be empty itself.
DbStatus NtxIndex::fix_empty(std::vector<std::pair<std::uint32_t, int>>& path, std::size_t level,
                             bool& cascade) {
  cascade = false;
  const std::uint32_t e_off = path[level].first;
  const NtxPage* pp = nullptr;
  ZP_TRY(read_page(e_off, pp));
  NtxPage e = *pp;
  const std::uint32_t r = e.right;
  const std::uint32_t g_off = path[level - 1].first;
  ZP_TRY(read_page(g_off, pp));
  NtxPage g = *pp;
  const auto j = static_cast<std::size_t>(path[level - 1].second);
  const std::size_t n = g.items.size();
  if (n == 0) return fail_damaged(damaged("branch page without keys"));
  const auto max = static_cast<std::size_t>(geo_.max_keys);
  if (j < n) {
    const std::uint32_t s_off = j + 1 < n ? g.items[j + 1].child : g.right;
    ZP_TRY(read_page(s_off, pp));
    NtxPage s = *pp;
    const NtxItem k = g.items[j];
    if (s.items.size() < max) {
      s.items.insert(s.items.begin(), NtxItem{r, k.recno, k.key});
      g.items.erase(g.items.begin() + static_cast<long>(j));
      ZP_TRY(write_page(s_off, s));
      ZP_TRY(write_page(g_off, g));
      ZP_TRY(free_page(e_off));
      cascade = g.items.empty();
    } else {
      e.items = {NtxItem{r, k.recno, k.key}};
      e.right = s.items[0].child;
      g.items[j].key = s.items[0].key;
      g.items[j].recno = s.items[0].recno;
      s.items.erase(s.items.begin());
      ZP_TRY(write_page(e_off, e));
      ZP_TRY(write_page(s_off, s));
      ZP_TRY(write_page(g_off, g));
    }
    return DbStatus::success();
  }
  const std::uint32_t l_off = g.items[n - 1].child;
  ZP_TRY(read_page(l_off, pp));
  NtxPage l = *pp;
  const NtxItem k = g.items[n - 1];
  if (l.items.size() < max) {
    l.items.push_back(NtxItem{l.right, k.recno, k.key});
    l.right = r;
    g.items.pop_back();
    g.right = l_off;
    ZP_TRY(write_page(l_off, l));
    ZP_TRY(write_page(g_off, g));
    ZP_TRY(free_page(e_off));
    cascade = g.items.empty();
  } else {
    e.items = {NtxItem{l.right, k.recno, k.key}};
    e.right = r;
    g.items[n - 1].key = l.items.back().key;
    g.items[n - 1].recno = l.items.back().recno;
    l.right = l.items.back().child;
    l.items.pop_back();
    ZP_TRY(write_page(e_off, e));
    ZP_TRY(write_page(l_off, l));
    ZP_TRY(write_page(g_off, g));
  }
  return DbStatus::success();
}

DbStatus NtxIndex::tree_remove(std::string_view key, std::uint32_t recno) {
  change_.only_inserts = false;
  NtxCursor c;
  bool found = false;
  ZP_TRY(find_exact(c, key, recno, found));
  if (!found) return DbStatus::fail(DbCode::NotFound, "key not in the index");
  const std::uint32_t off = c.path.back().first;
  const int i = c.path.back().second;
  const NtxPage* pp = nullptr;
  ZP_TRY(read_page(off, pp));
  NtxPage page = *pp;
  const std::uint32_t child = page.items[static_cast<std::size_t>(i)].child;
  if (child != 0) {
    // A branch item is replaced by its predecessor, the last item of the
    // rightmost leaf of its left subtree, which is removed there instead.
    ZP_TRY(descend_edge(c, child, true));
    ZP_TRY(read_page(c.path.back().first, pp));
    NtxPage leaf = *pp;
    if (leaf.items.empty()) return fail_damaged(damaged("empty page inside the tree"));
    page.items[static_cast<std::size_t>(i)].key = leaf.items.back().key;
    page.items[static_cast<std::size_t>(i)].recno = leaf.items.back().recno;
    leaf.items.pop_back();
    ZP_TRY(write_page(off, std::move(page)));
    ZP_TRY(write_page(c.path.back().first, std::move(leaf)));
  } else {
    page.items.erase(page.items.begin() + i);
    ZP_TRY(write_page(off, std::move(page)));
  }
  for (std::size_t level = c.path.size() - 1; level > 0; --level) {
    ZP_TRY(read_page(c.path[level].first, pp));
    if (!pp->items.empty()) break;
    bool cascade = false;
    ZP_TRY(fix_empty(c.path, level, cascade));
    if (!cascade) break;
  }
  // A root left without keys hands over to its only child.
  while (true) {
    ZP_TRY(read_page(header_.root, pp));
    if (!pp->items.empty() || pp->right == 0) break;
    const std::uint32_t old = header_.root;
    header_.root = pp->right;
    ZP_TRY(free_page(old));
  }
  return DbStatus::success();
}

// ---- index level: changes -----------------------------------------------

// A key of the index's width as it is; another one padded (or cut) into `room`.
std::string_view NtxIndex::fitted(std::string_view key, std::string& room) const {
  if (key.size() == static_cast<std::size_t>(geo_.key_size)) return key;
  room = padded(key);
  return room;
}

DbStatus NtxIndex::insert(std::string_view key, std::uint32_t recno) {
  std::string room;
  const std::string_view k = fitted(key, room);
  return run_change(
      [&] {
        ZP_TRY(tree_insert(k, recno));
        entry_delta_ = 1;
        return DbStatus::success();
      },
      true);
}

DbStatus NtxIndex::insert_many(std::vector<std::pair<std::string_view, std::uint32_t>>& entries) {
  if (entries.empty()) return is_open() ? damage_ : DbStatus::fail(DbCode::NotOpen, "no index open");
  std::vector<std::string> rooms;  // only for keys of another width than the index's
  for (const auto& [key, recno] : entries)
    if (key.size() != static_cast<std::size_t>(geo_.key_size)) rooms.resize(entries.size());
  for (std::size_t i = 0; i < rooms.size(); ++i) entries[i].first = fitted(entries[i].first, rooms[i]);
  // In order, one after the other: a run of keys that fall on one page
  // changes it in place.
  std::sort(entries.begin(), entries.end());
  constexpr std::size_t kBulkKeys = 32;
  return run_change(
      [&] {
        change_.bulk = entries.size() > kBulkKeys;
        for (const auto& [key, recno] : entries) {
          ZP_TRY(tree_insert(key, recno));
          ++entry_delta_;
        }
        return DbStatus::success();
      },
      true);
}

DbStatus NtxIndex::remove(std::string_view key, std::uint32_t recno) {
  std::string room;
  const std::string_view k = fitted(key, room);
  return run_change(
      [&] {
        ZP_TRY(tree_remove(k, recno));
        entry_delta_ = -1;
        return DbStatus::success();
      },
      false);
}

DbStatus NtxIndex::change(std::string_view old_key, std::string_view new_key, std::uint32_t recno) {
  if (old_key.data() == nullptr) return insert(new_key, recno);
  std::string old_room, new_room;
  const std::string_view oldk = fitted(old_key, old_room), newk = fitted(new_key, new_room);
  if (oldk == newk) return is_open() ? damage_ : DbStatus::fail(DbCode::NotOpen, "no index open");
  return run_change(
      [&] {
        const DbStatus s = tree_remove(oldk, recno);
        if (!s.ok() && s.code != DbCode::NotFound) return s;  // nothing to take out
        ZP_TRY(tree_insert(newk, recno));
        entry_delta_ = s.ok() ? 0 : 1;
        return DbStatus::success();
      },
      true);
}

DbStatus NtxIndex::give_back_free_pages() {
  if (kept_free_.empty()) return DbStatus::success();
  std::vector<std::uint32_t> pages;
  pages.swap(kept_free_);
  if (!file_.is_open() || options_.read_only || !damage_.ok() || (hold_depth_ > 0 && !hold_update_))
    return DbStatus::success();  // never written: nothing to give back to
  ZP_TRY(lock(true));
  update_locked_ = true;
  const bool own_doubt = !doubt_open_;
  if (own_doubt) {
    if (const DbStatus d = begin_changes(); !d.ok()) {
      update_locked_ = false;
      unlock(true);
      return d;
    }
  }
  const bool known = entries_known();
  // Chained onto the list as it stands on disk (the lock read its head).
  const std::uint32_t list_before = header_.free_page;
  std::uint32_t head = list_before;
  out_count_ = 0;
  for (std::uint32_t off : pages) {
    out_page(off) = encode_ntx_free_page(head, geo_);
    head = off;
  }
  DbStatus s = write_pages(false);  // pages this station leaves, not to keep mapped
  if (s.ok()) {
    header_.free_page = head;
    s = write_header();
    if (!s.ok()) header_.free_page = list_before;
  }
  if (s.ok())
    for (std::size_t i = 0; i < pages.size(); ++i) free_next_[pages[i]] = i == 0 ? list_before : pages[i - 1];
  if (s.ok() && known) entries_counter_ = header_.counter;
  if (s.ok() && own_doubt) s = finish_changes();
  update_locked_ = false;
  unlock(true);
  if (!s.ok()) s.message = "free pages of the index could not be given back: " + s.message;
  return s;
}

DbStatus NtxIndex::check_against(DbfTable& table) {
  ZP_TRY(hold(false));
  std::uint32_t records = 0;
  DbStatus s = table.count(records);
  std::uint64_t entries = 0;
  std::uint32_t beyond = 0;
  if (s.ok())
    s = walk([&](std::string_view, std::uint32_t r) {
      ++entries;
      if ((r < 1 || r > records) && beyond == 0) beyond = r == 0 ? 0xFFFFFFFFu : r;
    });
  const bool counted = s.ok() && beyond == 0 && entries <= 0xFFFFFFFFu;
  if (counted) {
    entries_ = static_cast<std::uint32_t>(entries);
    entries_counter_ = header_.counter;
    entries_valid_ = true;
  }
  release();
  ZP_TRY(s);
  if (beyond != 0)
    return fail_damaged(damaged("an entry names record " + std::to_string(beyond) + " of " +
                                std::to_string(records) + ": " + path()));
  if (entries != records)
    return fail_damaged(damaged(std::to_string(entries) + " entries for " + std::to_string(records) +
                                " records: " + path()));
  return DbStatus::success();
}

}  // namespace zp

namespace zp {

// ---- the account of the entries ------------------------------------------

DbStatus NtxIndex::in_doubt() const {
  return DbStatus::fail(DbCode::Damaged, "index damaged: a change to it was not finished: " + path());
}

void NtxIndex::take_account(const NtxHeader& h) {
  entries_valid_ = h.entries_known();
  entries_ = h.entries;
  entries_counter_ = h.counter;
}

// The account as the file holds it now (under a lock, after lock() read the
// counter): the entries another station's change left.
DbStatus NtxIndex::read_account() {
  if (doubt_open_) return DbStatus::success();  // the mark is this station's own
  unsigned char b[kNtxAccountEnd - kNtxAccountState];
  ZP_TRY(file_.peek_at(kNtxAccountState, b, sizeof b));
  if (b[0] == static_cast<unsigned char>(NtxAccount::InDoubt)) return fail_damaged(in_doubt());
  if (b[0] == static_cast<unsigned char>(NtxAccount::Whole) &&
      le::get16(b + (kNtxAccountCounter - kNtxAccountState)) == header_.counter) {
    entries_ = le::get32(b + (kNtxAccountEntries - kNtxAccountState));
    entries_counter_ = header_.counter;
    entries_valid_ = true;
  }
  return DbStatus::success();
}

DbStatus NtxIndex::begin_changes() {
  if (!is_open()) return DbStatus::fail(DbCode::NotOpen, "no index open");
  if (!damage_.ok()) return damage_;
  if (options_.read_only) return DbStatus::fail(DbCode::IoError, "index opened read-only");
  if (doubt_open_) return DbStatus::success();
  if (options_.mode != OpenMode::Exclusive && !(hold_depth_ > 0 && hold_update_) && !update_locked_)
    return DbStatus::fail(DbCode::NotLocked, "index not held for update: " + path());
  ZP_TRY(read_account());
  const auto mark = static_cast<unsigned char>(NtxAccount::InDoubt);
  ZP_TRY(file_.write_in_place(kNtxAccountState, &mark, 1));
  doubt_open_ = true;
  clear_unsynced_ = false;
  return fail_damaged(file_.sync());
}

void NtxIndex::start_sync() {
  if (is_open() && !options_.read_only) file_.start_sync(0, file_size_);
}

DbStatus NtxIndex::finish_changes() {
  if (!doubt_open_) return DbStatus::success();
  if (!damage_.ok()) {
    doubt_open_ = false;  // the mark stays: the index is rebuilt
    return damage_;
  }
  DbStatus s = file_.sync();
  unsigned char b[kNtxAccountEnd - kNtxAccountState] = {};
  const bool known = entries_known();
  if (s.ok() && known) {
    le::put32(b + (kNtxAccountEntries - kNtxAccountState), entries_);
    le::put16(b + (kNtxAccountCounter - kNtxAccountState), header_.counter);
    s = file_.write_in_place(kNtxAccountEntries, b + (kNtxAccountEntries - kNtxAccountState),
                             kNtxAccountEnd - kNtxAccountEntries);
  }
  // The state last, in a write of its own: a death in between leaves the
  // mark, never a cleared mark over an old count.
  b[0] = static_cast<unsigned char>(known ? NtxAccount::Whole : NtxAccount::None);
  if (s.ok()) s = file_.write_in_place(kNtxAccountState, b, 1);
  doubt_open_ = false;
  clear_unsynced_ = s.ok();
  if (!s.ok() && damage_.ok()) damage_ = DbStatus::fail(DbCode::Damaged, "index could not be synced, rebuild it: " + s.message);
  return s;
}

DbStatus NtxIndex::check_entries(DbfTable& table) {
  ZP_TRY(hold(false));
  DbStatus s = read_account();
  std::uint32_t records = 0;
  if (s.ok()) s = table.count(records);
  const bool known = s.ok() && entries_known();
  const std::uint32_t entries = entries_;
  release();
  ZP_TRY(s);
  if (!known) return check_against(table);
  if (entries != records)
    return fail_damaged(damaged(std::to_string(entries) + " entries for " + std::to_string(records) +
                                " records: " + path()));
  return DbStatus::success();
}

}  // namespace zp
