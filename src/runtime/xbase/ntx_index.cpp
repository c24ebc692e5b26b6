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

bool contains(const std::vector<std::uint32_t>& v, std::uint32_t x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}
constexpr std::size_t kCachePages = 4096;

DbStatus damaged(const std::string& why) {
  return DbStatus::fail(DbCode::Damaged, "index damaged: " + why);
}

// Compares an item's key with a search key over the search key's length.
int compare_key(const std::string& item_key, std::string_view key) {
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
  if (!(s = check_ntx_header(header_, file_size_)).ok()) return fail(s);
  geo_ = NtxGeometry::for_key_size(header_.key_size);
  cache_.clear();
  free_next_.clear();
  ++generation_;
  return DbStatus::success();
}

void NtxIndex::close() {
  if (!file_.is_open()) return;
  locks_.unlock_open();
  locks_.detach();
  file_.close();
  cache_.clear();
  spare_pages_.clear();
  free_next_.clear();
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
  if (cache_.size() > kCachePages) cache_.clear();
  if (options_.mode == OpenMode::Exclusive) return DbStatus::success();
  const std::int64_t start = db_steady_ms(options_.clock);
  while (!locks_.try_index(update)) {
    if (db_steady_ms(options_.clock) - start >= options_.lock_wait_ms)
      return DbStatus::fail(DbCode::LockFailed, "index locked by another station: " + path());
    db_wait_ms(options_.clock, 10);
  }
  if (header_.key_size == 0) return DbStatus::success();  // still opening
  // Another station's change shows in the counter: drop what we cached.
  unsigned char b[12];
  DbStatus s = file_.read_at(0, b, sizeof b);
  if (s.ok()) {
    // The root and the free list are taken from the file every time; the
    // pages only when the counter says another station changed them.
    const std::uint16_t counter = le::get16(b + 2);
    const std::uint32_t root = le::get32(b + 4);
    header_.free_page = le::get32(b + 8);
    bool sized = false;
    if (counter != header_.counter || root != header_.root) {
      header_.counter = counter;
      header_.root = root;
      cache_.clear();
      free_next_.clear();
      ++generation_;
      s = file_.size(file_size_);
      sized = true;
    }
    auto outside = [&] {
      return !ntx_page_offset_ok(header_.root, file_size_) ||
             (header_.free_page && !ntx_page_offset_ok(header_.free_page, file_size_));
    };
    // A free page may lie past the size last seen: look again before
    // calling it damage.
    if (s.ok() && outside() && !sized) s = file_.size(file_size_);
    if (s.ok() && outside()) s = fail_damaged(damaged("root or free page outside the file"));
  }
  if (!s.ok()) locks_.unlock_index();
  return s;
}

void NtxIndex::unlock(bool update) {
  (void)update;
  if (hold_depth_ > 0) return;
  if (options_.mode != OpenMode::Exclusive) locks_.unlock_index();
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
  NtxPageBytes b{};
  ZP_TRY(file_.read_at(off, b.data(), b.size()));
  // A long walk under one lock keeps the cache bounded. Callers copy or
  // finish with a page before they read the next; a change keeps every page
  // it saw until it is written.
  if (cache_.size() >= kCachePages && !change_.active) {
    spare_pages_.reserve(cache_.size());
    for (auto& [at, page] : cache_) spare_pages_.push_back(std::move(page));
    cache_.clear();
  }
  NtxPage p;
  if (!spare_pages_.empty()) {
    p = std::move(spare_pages_.back());
    spare_pages_.pop_back();
  }
  ZP_TRY(fail_damaged(decode_ntx_page(b, geo_, file_size_, p)));
  out = &cache_.emplace(off, std::move(p)).first->second;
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
  ZP_TRY(file_.read_at(off, b.data(), b.size()));
  if (le::get16(&b[0]) != 0) return fail_damaged(damaged("free page with keys"));
  next = ntx_free_next(b, geo_);
  if (next != 0 && !ntx_page_offset_ok(next, file_size_)) return fail_damaged(damaged("bad free list"));
  return DbStatus::success();
}

// A page outside the tree for the change: the head of the free list, or a
// new page at the end of the file. Nothing is written yet.
DbStatus NtxIndex::alloc_page(std::uint32_t& off) {
  if (header_.free_page != 0) {
    std::uint32_t next = 0;
    ZP_TRY(read_free_next(header_.free_page, next));
    off = header_.free_page;
    header_.free_page = next;
    change_.took_free = true;
  } else {
    if (change_.end > 0xFFFFFFFFull - kNtxPageSize) return DbStatus::fail(DbCode::IoError, "index file full");
    off = static_cast<std::uint32_t>(change_.end);
    change_.end += kNtxPageSize;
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
  return file_.write_at(0, b, sizeof b);
}

// ---- change level: copy-on-write ----------------------------------------

void NtxIndex::begin_change() {
  change_ = Change{};
  change_.active = true;
  change_.end = (file_size_ + kNtxPageSize - 1) / kNtxPageSize * kNtxPageSize;
  change_.disk_root = header_.root;
  change_.disk_free = header_.free_page;
}

void NtxIndex::abandon_change() {
  // The file still holds the old tree (the header at most gave up free
  // pages, which are lost to the list): forget what was planned.
  header_.root = change_.disk_root;
  header_.free_page = change_.disk_free;
  change_ = Change{};
  cache_.clear();
  free_next_.clear();
  ++generation_;
}

// The pages the change must write: every page it changed and every
// ancestor of one, up to the root, found through the pages the change read.
// Fails, before anything is written, when they do not form one subtree
// under the root.
DbStatus NtxIndex::place_change(std::vector<std::uint32_t>& dirty) {
  // A change touches a handful of pages: short lists beat hashing here.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> parent;  // (child, parent)
  auto content = [&](std::uint32_t off) -> const NtxPage* {
    auto p = change_.pages.find(off);
    if (p != change_.pages.end()) return &p->second;
    auto c = cache_.find(off);
    return c == cache_.end() ? nullptr : &c->second;
  };
  auto note_children = [&](std::uint32_t off) {
    if (contains(change_.freed, off)) return;
    const NtxPage* p = content(off);
    if (!p) return;
    for (const auto& it : p->items)
      if (it.child) parent.emplace_back(it.child, off);
    if (p->right) parent.emplace_back(p->right, off);
  };
  for (std::uint32_t off : change_.seen) note_children(off);
  for (const auto& [off, page] : change_.pages) note_children(off);
  // The newest note of a child wins: a page changed in this change lists
  // its children as they are now.
  auto parent_of = [&](std::uint32_t child, std::uint32_t& up) {
    for (auto it = parent.rbegin(); it != parent.rend(); ++it)
      if (it->first == child) return up = it->second, true;
    return false;
  };
  dirty.clear();
  for (const auto& [off, page] : change_.pages) {
    std::uint32_t at = off;
    std::size_t steps = 0;
    while (!contains(dirty, at)) {
      dirty.push_back(at);
      if (at == header_.root) break;
      if (!parent_of(at, at) || ++steps > kMaxDepth)
        return DbStatus::fail(DbCode::IoError, "index change could not be placed: " + path());
    }
  }
  std::sort(dirty.begin(), dirty.end());
  for (std::uint32_t off : dirty)
    if (!content(off)) return DbStatus::fail(DbCode::IoError, "index change could not be placed: " + path());
  return DbStatus::success();
}

DbStatus NtxIndex::commit_change() {
  std::vector<std::uint32_t> dirty;
  ZP_TRY(place_change(dirty));
  // New places for the pages that are in the tree now; pages the change
  // allocated are already outside it.
  const std::vector<std::uint32_t> fresh = change_.fresh;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> moved;  // (old place, new place)
  std::vector<std::uint32_t> old_pages;
  for (std::uint32_t off : dirty) {
    if (contains(fresh, off)) continue;
    std::uint32_t to = 0;
    ZP_TRY(alloc_page(to));
    moved.emplace_back(off, to);
    old_pages.push_back(off);
  }
  for (std::uint32_t off : change_.freed) old_pages.push_back(off);
  auto place = [&](std::uint32_t off) {
    for (const auto& [from, to] : moved)
      if (from == off) return to;
    return off;
  };
  // 1. The header gives up the free pages the new ones take.
  if (change_.took_free) {
    const std::uint32_t root = header_.root;
    header_.root = change_.disk_root;
    const DbStatus s = write_header();
    header_.root = root;
    ZP_TRY(s);
  }
  // 2. The new pages, outside the tree.
  std::vector<std::pair<std::uint32_t, NtxPage>> written;
  for (std::uint32_t off : dirty) {
    // Taken, not copied: the old page leaves the cache below (or, on a
    // failure, the whole cache goes).
    auto p = change_.pages.find(off);
    NtxPage page = std::move(p != change_.pages.end() ? p->second : cache_.at(off));
    for (auto& it : page.items) it.child = it.child ? place(it.child) : 0;
    if (page.right) page.right = place(page.right);
    const NtxPageBytes b = encode_ntx_page(page, geo_);
    const std::uint32_t at = place(off);
    ZP_TRY(file_.write_at(at, b.data(), b.size()));
    file_size_ = std::max<std::uint64_t>(file_size_, at + kNtxPageSize);
    written.emplace_back(at, std::move(page));
  }
  // 3. One write switches the root.
  header_.root = place(header_.root);
  ZP_TRY(write_header());
  change_.active = false;
  for (std::uint32_t off : old_pages) cache_.erase(off);
  for (auto& [at, page] : written) cache_[at] = std::move(page);
  // 4. The old pages go on the free list. The index holds the change
  // already: a failure here only loses the pages, and is reported as such.
  std::uint32_t head = header_.free_page;
  DbStatus s;
  for (auto it = old_pages.rbegin(); it != old_pages.rend() && s.ok(); ++it) {
    const NtxPageBytes b = encode_ntx_free_page(head, geo_);
    s = file_.write_at(*it, b.data(), b.size());
    if (s.ok()) {
      free_next_[*it] = head;
      head = *it;
    }
  }
  if (head != header_.free_page) {
    const std::uint32_t before = header_.free_page;
    header_.free_page = head;
    const DbStatus hs = write_header();
    if (!hs.ok()) {
      header_.free_page = before;
      free_next_.clear();
    }
    if (s.ok()) s = hs;
  }
  change_ = Change{};
  if (!s.ok()) {
    s.message = "index changed, but its old pages could not be freed: " + s.message;
    s.code = DbCode::IoError;
    pages_lost_ = true;
  }
  return s;
}

// One locked change: the tree code runs against the pages in memory, then
// the change goes to the file as a whole or not at all.
DbStatus NtxIndex::run_change(const std::function<DbStatus()>& body, bool not_found_is_damage) {
  if (!is_open()) return DbStatus::fail(DbCode::NotOpen, "no index open");
  if (!damage_.ok()) return damage_;
  if (options_.read_only) return DbStatus::fail(DbCode::IoError, "index opened read-only");
  ZP_TRY(lock(true));
  begin_change();
  pages_lost_ = false;
  DbStatus s = body();
  if (s.ok()) s = commit_change();
  if (change_.active) abandon_change();
  ++generation_;
  if (!s.ok() && !pages_lost_ && (not_found_is_damage || s.code != DbCode::NotFound) && damage_.ok())
    damage_ = DbStatus::fail(DbCode::Damaged, "index update failed, rebuild it: " + s.message);
  unlock(true);
  return s;
}

// ---- tree level: navigation ---------------------------------------------

DbStatus NtxIndex::fill(NtxCursor& c) {
  const NtxPage* p = nullptr;
  ZP_TRY(read_page(c.path.back().first, p));
  const NtxItem& it = p->items[static_cast<std::size_t>(c.path.back().second)];
  c.valid = true;
  c.key = it.key;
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
      if (have_last && p.items[i].key < last_key) return damaged("keys out of order");
      last_key = p.items[i].key;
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
  NtxCursor c;
  // The path to the leaf where the item belongs, after its equal keys.
  ZP_TRY(path_to(c, key, true, recno, true));
  std::size_t level = c.path.size() - 1;
  const NtxPage* leaf = nullptr;
  ZP_TRY(read_page(c.path[level].first, leaf));
  NtxPage page = *leaf;
  page.items.insert(page.items.begin() + c.path[level].second, NtxItem{0, recno, std::string(key)});
  while (true) {
    const std::uint32_t page_off = c.path[level].first;
    if (static_cast<int>(page.items.size()) <= geo_.max_keys) return write_page(page_off, std::move(page));
    // Split: half the keys stay, the middle one moves up, half go to a new page.
    const auto h = static_cast<std::size_t>(geo_.half);
    NtxItem middle = page.items[h];
    NtxPage right;
    right.items.assign(page.items.begin() + static_cast<long>(h) + 1, page.items.end());
    right.right = page.right;
    page.items.resize(h);
    page.right = middle.child;
    std::uint32_t right_off = 0;
    ZP_TRY(alloc_page(right_off));
    ZP_TRY(write_page(right_off, std::move(right)));
    ZP_TRY(write_page(page_off, std::move(page)));
    middle.child = page_off;
    if (level == 0) {
      NtxPage root;
      root.items.push_back(middle);
      root.right = right_off;
      std::uint32_t root_off = 0;
      ZP_TRY(alloc_page(root_off));
      ZP_TRY(write_page(root_off, std::move(root)));
      header_.root = root_off;
      return DbStatus::success();
    }
    --level;
    const NtxPage* parent = nullptr;
    ZP_TRY(read_page(c.path[level].first, parent));
    page = *parent;
    const auto j = static_cast<std::size_t>(c.path[level].second);
    page.items.insert(page.items.begin() + static_cast<long>(j), middle);
    if (j + 1 < page.items.size())
      page.items[j + 1].child = right_off;
    else
      page.right = right_off;
  }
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

DbStatus NtxIndex::insert(std::string_view key, std::uint32_t recno) {
  return change({}, key, recno);
}

DbStatus NtxIndex::remove(std::string_view key, std::uint32_t recno) {
  const std::string k = padded(key);
  return run_change([&] { return tree_remove(k, recno); }, false);
}

DbStatus NtxIndex::change(std::string_view old_key, std::string_view new_key, std::uint32_t recno) {
  const std::string oldk = padded(old_key), newk = padded(new_key);
  const bool has_old = old_key.data() != nullptr;
  if (has_old && oldk == newk) return is_open() ? damage_ : DbStatus::fail(DbCode::NotOpen, "no index open");
  return run_change(
      [&] {
        if (has_old) {
          const DbStatus s = tree_remove(oldk, recno);
          if (!s.ok() && s.code != DbCode::NotFound) return s;  // nothing to take out
        }
        return tree_insert(newk, recno);
      },
      true);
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
