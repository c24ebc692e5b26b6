// The index driver: one NTX file, a B-tree of (key, record number) items in
// 1,024-byte pages. Keys compare as unsigned bytes over the whole key; equal
// keys are kept in record-number order, in a build and in every update.
//
// Levels, as the functions are named: page (read, decode, write, allocate,
// free one page), tree (descend, step, split, merge), index (the locked
// operations the work area calls: insert, remove, change, seek, step) and
// sort (the build from a table, in ntx_build.cpp).
//
// Locks and cache: in shared use every read runs under the index read lock
// and every change under the update lock (lock_manager.h). Pages are kept in
// memory between lock holds only while the header's update counter is
// unchanged, and for a few milliseconds at most (the counter wraps); when
// another station has changed the index the cache and the root are
// dropped. A cursor remembers its path through the tree together
// with the counter it was made under; after any change it finds its place
// again from its (key, record) pair.
//
// Changes leave the file a valid index over a crash, and at every moment a
// reader may look at it (a reader waits for the update lock). A change that
// rewrites one page and nothing else (most inserts and removals: the leaves
// of a build are laid with room) writes it over itself in one system call,
// after the header's counter. Other changes are copy-on-write: the pages a
// change touches, and their ancestors up to the root, are written to pages
// outside the tree (pages this station freed before, pages taken off the
// free list, whose head the header gives up first, or pages from the end of
// the file; adjacent ones in one write); then one write of the header
// switches the root; only then are the old pages free. A crash before the
// switch leaves the old tree, after it the new one; at worst some pages are
// lost to the free list. The writes go out in this order through one
// descriptor, which the system keeps over the death of the process. Off NFS they go through a window of the file in
// memory (db_file.h): a small change's pages as copies, the header's root
// and free list head each as one store, which the death of the process
// cannot split; pages are read from the window where this station has
// written them lately, else by system calls.
//
// Free pages kept: the old pages of a change are kept by this station for
// its next changes instead of being written onto the free list one by one.
// They are in neither the tree nor the free list, so no other station can
// reach them, and the next change writes its pages there without giving up
// pages of the list first. The ones a change does not take, beyond a few,
// go onto the free list in the header write that switches its root, and
// all of them when the index is closed (give_back_free_pages). When a
// change needs pages from the end, the file grows by a run of them at once
// (zeros, outside the tree) and the rest are kept too. A crash loses the
// kept pages to the list, a few pages at worst.
//
// Holds: a caller may keep the lock over several calls (hold / release):
// the work area holds the update lock from before it writes a record until
// the index holds its key, and the read lock over a batch of steps and the
// record reads that go with them.
//
// Power cuts: a kill leaves the writes in the order they were made, a power
// cut may keep any of the pages written since the last sync. So every
// change is bracketed by the account in the header (ntx_layout.h): the
// header is marked in doubt and synced before the change writes anything,
// and after the change (and the table's record, when the work area holds
// the change open over both: begin_changes / finish_changes) the index is
// synced and the mark cleared, with the entries and the counter they belong
// to. An index opened or locked while marked in doubt, with no station
// holding the update lock, is a change that never finished: it is damaged.
// The cleared mark itself is not waited for (close() syncs it): lost, it
// costs a rebuild.
//
// Damage (a bad header, a page that breaks the layout, a cycle, an entry
// that does not match its record, a mark of a change that never finished)
// makes every call fail with DbCode::Damaged, and the index is never written
// again; the clean-up rebuilds it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/db_file.h"
#include "platform/lock_manager.h"
#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/ntx_layout.h"

namespace zp {

// A position in an index: the item it is on, and the path that leads there.
struct NtxCursor {
  bool valid = false;     // false: past the end (or before the beginning)
  std::string key;
  std::uint32_t recno = 0;
  std::vector<std::pair<std::uint32_t, int>> path;  // (page offset, slot)
  std::uint64_t generation = 0;  // the index's generation the path belongs to
};

struct NtxOptions {
  OpenMode mode = OpenMode::Shared;
  bool read_only = false;
  Clock* clock = nullptr;
  WriteGate* gate = nullptr;
  int lock_wait_ms = 3000;
  // The header, and pages this station writes, through a window of the file
  // in memory (never on NFS, where the window would not follow the other
  // machines' writes).
  bool window = true;
};

class NtxIndex {
 public:
  NtxIndex() = default;
  ~NtxIndex();
  NtxIndex(const NtxIndex&) = delete;
  NtxIndex& operator=(const NtxIndex&) = delete;

  // Builds an index of the table's records on the character field named by
  // the key expression, into a new file beside `path` that is then renamed
  // over it.
  static DbStatus build(const std::string& path, const std::string& key_expr, DbfTable& table,
                        WriteGate* gate = nullptr);

  DbStatus open(const std::string& path, const NtxOptions& options);
  void close();
  bool is_open() const { return file_.is_open(); }
  const std::string& path() const { return file_.path(); }
  const std::string& key_expr() const { return header_.key_expr; }
  int key_size() const { return geo_.key_size; }
  const NtxGeometry& geometry() const { return geo_; }
  const DbStatus& damage() const { return damage_; }

  // Changes, each one locked update that adds 1 to the counter.
  DbStatus insert(std::string_view key, std::uint32_t recno);
  // Inserts many entries (key, record number) in one locked update: one
  // change of the tree, one switch of the root. Sorts them first.
  DbStatus insert_many(std::vector<std::pair<std::string_view, std::uint32_t>>& entries);
  DbStatus remove(std::string_view key, std::uint32_t recno);
  DbStatus change(std::string_view old_key, std::string_view new_key, std::uint32_t recno);

  // Navigation. A cursor that runs off the end comes back with valid false.
  DbStatus first(NtxCursor& c);
  DbStatus last(NtxCursor& c);
  DbStatus next(NtxCursor& c);
  DbStatus prev(NtxCursor& c);
  // The first item whose key begins with at least `key` (as bytes); with a
  // record number, the first item at or after (key, recno).
  DbStatus seek(NtxCursor& c, std::string_view key);
  DbStatus seek_entry(NtxCursor& c, std::string_view key, std::uint32_t recno);

  // Rebuilds this open index from the table (through a new file and a
  // rename, like pack) and goes on with the new file.
  DbStatus rebuild(DbfTable& table);

  // Walks the whole tree under the read lock: calls f for every item in key
  // order and checks the order, the page layout and that no page is reached
  // twice.
  DbStatus walk(const std::function<void(std::string_view key, std::uint32_t recno)>& f);
  // The open check by the walk: the walk, and under the same read lock the
  // table's record count (deleted records included), which the entries
  // must equal, none naming a record past the end. A mismatch is damage.
  DbStatus check_against(DbfTable& table);
  // The open check in constant time: under the read lock, the entries the
  // header's account gives against the table's record count (deleted
  // records included); by the walk (check_against) only when the file
  // keeps no account of them (written or changed by another program).
  DbStatus check_entries(DbfTable& table);

  // Under an update hold (or exclusive use): marks the index in doubt on
  // the disk, so that the changes until finish_changes() may be written
  // with no sync between them and the table's records; the mark is
  // synced before this returns. finish_changes() syncs the changes and
  // clears the mark (the clearing itself is not waited for). Without them
  // every change brackets itself so. A damaged index stays marked.
  DbStatus begin_changes();
  DbStatus finish_changes();
  // Starts the disk on the pages written so far, without waiting (between
  // the changes of a bulk, under its mark), so that finish_changes() finds
  // little left to wait for.
  void start_sync();

  // Keeps the read (or update) lock until the matching release; calls in
  // between take no lock of their own. Holds nest; an update inside a read
  // hold is refused (release the read hold first).
  DbStatus hold(bool update);
  void release();
  bool held() const { return hold_depth_ > 0; }
  // Puts the free pages this station kept onto the free list, under the
  // update lock: written as free pages, then one header write. A failure
  // loses them (the index stays whole). Done by close() too, quietly.
  DbStatus give_back_free_pages();
  // Records damage found by the caller (an entry whose record holds
  // another key): the index is not used or written again.
  void mark_damaged(const std::string& why);

  // Starts a new index file of the same key beside this one, for a table
  // about to be rewritten (pack), or replaced by the `records` of another
  // table, whose field the key then names; adopt() renames it over this
  // index's path and goes on with it. Both need exclusive use.
  DbStatus begin_rebuild(DbfTable& table, class NtxBuilder& built, DbfTable* records = nullptr);
  DbStatus adopt(class NtxBuilder& built);

 private:
  using PageMap = std::unordered_map<std::uint32_t, NtxPage>;

  // page level
  DbStatus read_page(std::uint32_t off, const NtxPage*& out);
  DbStatus write_page(std::uint32_t off, NtxPage p);
  DbStatus alloc_page(std::uint32_t& off);
  DbStatus free_page(std::uint32_t off);
  DbStatus load_header();
  DbStatus write_header();
  DbStatus read_free_next(std::uint32_t off, std::uint32_t& next);
  // change level: the copy-on-write update around one tree change
  void begin_change();
  DbStatus commit_change();
  bool one_page_change() const;
  DbStatus commit_in_place();
  void cache_written(PageMap::node_type node);
  void abandon_change();
  DbStatus place_change();
  DbStatus page_to_change(std::uint32_t off, NtxPage*& out);
  NtxPage& new_page(std::uint32_t off);
  NtxPageBytes& out_page(std::uint32_t at);
  bool copy_moved(std::uint32_t off, const NtxPage& page, NtxPageBytes& image);
  DbStatus write_pages(bool through_window);
  void trim_cache();
  template <typename Body>
  DbStatus run_change(Body&& body, bool not_found_is_damage);
  DbStatus reload_after_install();
  void open_window();
  // account of the entries (the header from offset 538)
  void take_account(const NtxHeader& h);
  DbStatus read_account();
  bool entries_known() const { return entries_valid_ && entries_counter_ == header_.counter; }
  DbStatus in_doubt() const;
  // tree level
  DbStatus path_to(NtxCursor& c, std::string_view key, bool with_recno, std::uint32_t recno,
                   bool after_equal);
  DbStatus descend(NtxCursor& c, std::string_view key, bool with_recno, std::uint32_t recno);
  DbStatus descend_edge(NtxCursor& c, std::uint32_t from, bool rightmost);
  DbStatus edge(NtxCursor& c, bool rightmost);
  DbStatus settle_forward(NtxCursor& c);
  DbStatus settle_backward(NtxCursor& c);
  DbStatus fill(NtxCursor& c);
  DbStatus step(NtxCursor& c, bool forward);
  DbStatus relocate(NtxCursor& c, bool& exact);
  DbStatus tree_insert(std::string_view key, std::uint32_t recno);
  DbStatus tree_remove(std::string_view key, std::uint32_t recno);
  DbStatus find_exact(NtxCursor& c, std::string_view key, std::uint32_t recno, bool& found);
  DbStatus fix_empty(std::vector<std::pair<std::uint32_t, int>>& path, std::size_t level, bool& cascade);
  // index level
  DbStatus lock(bool update);
  void unlock(bool update);
  DbStatus fail_damaged(DbStatus s);
  std::string padded(std::string_view key) const;
  std::string_view fitted(std::string_view key, std::string& room) const;

  DbFile file_;
  LockManager locks_;
  NtxOptions options_;
  NtxHeader header_;
  NtxGeometry geo_;
  std::uint64_t file_size_ = 0;
  PageMap cache_;
  // Cache entries let go (by a long walk, or as the old places of a
  // change), decoded into again so that their nodes, items and keys need
  // no new memory.
  std::vector<PageMap::node_type> spare_pages_;
  std::uint64_t generation_ = 0;  // bumped whenever the cache is dropped or the tree changes
  DbStatus damage_;
  int hold_depth_ = 0;
  bool hold_update_ = false;
  bool update_locked_ = false;        // a change of this index's own holds the update lock
  bool clear_unsynced_ = false;       // the mark was cleared since the index was last synced
  bool doubt_open_ = false;           // this station marked the index in doubt and has not cleared it
  bool entries_valid_ = false;        // entries_ is the count while the counter is entries_counter_
  std::uint32_t entries_ = 0;
  std::uint16_t entries_counter_ = 0;
  std::int64_t entry_delta_ = 0;      // entries the change in progress adds (or takes away)
  std::int64_t released_ms_ = 0;  // when this station last let go of the index lock

  // The change in progress: pages as the tree code wrote them (by the
  // offsets it knows them by), pages it read, pages it freed, pages it
  // allocated, and the header as it stood on disk when the change began;
  // then what commit_change() works out. Cleared, not dropped, between
  // changes, so that its lists keep their memory.
  struct Change {
    bool active = false;
    PageMap pages;
    std::vector<std::uint32_t> seen;
    std::vector<std::uint32_t> freed;
    std::vector<std::uint32_t> fresh;
    bool took_free = false;
    std::vector<std::uint32_t> from_kept;  // kept free pages the change took
    bool only_inserts = true;    // then the pages to write are the inserts' paths and new pages
    bool bulk = false;           // many keys: its pages are written by system calls, not through the window
    std::uint64_t end = 0;  // where pages from the end of the file come from
    std::uint32_t disk_root = 0, disk_free = 0;
    std::vector<std::uint32_t> dirty;      // pages to write: changed ones and their ancestors
                                           // (an insert notes its path here as it goes)
    std::vector<std::uint32_t> old_pages;  // places the change gives up
    std::vector<std::pair<std::uint32_t, std::uint32_t>> moved;  // (old place, new place)
    std::vector<std::pair<std::uint64_t, std::uint32_t>> notes;  // (child << 32 | order, parent)
    std::vector<PageMap::node_type> placed;  // the pages at their new places
    void clear();
  };
  Change change_;
  // The next pointers of the free pages this station wrote, while no other
  // station has changed the index (they save reading the page again).
  std::unordered_map<std::uint32_t, std::uint32_t> free_next_;
  // Free pages this station keeps for its next changes (see above).
  std::vector<std::uint32_t> kept_free_;
  // Kept between changes for their memory: the page images written at
  // once, their order, and the path of an insert.
  std::vector<std::pair<std::uint32_t, NtxPageBytes>> out_pages_;
  std::size_t out_count_ = 0;  // the images of the pass in out_pages_
  std::vector<std::pair<std::uint32_t, std::size_t>> write_order_;
  std::vector<std::string_view> write_parts_;
  NtxCursor insert_path_;
};

// A new index file of a table written beside an index path, while the
// table's records pass by one at a time (the pack writes its new table and
// the index of it in one pass). finish() sorts and writes the pages; the
// index adopts it (NtxIndex::adopt). Dropped unadopted, the file goes.
class NtxBuilder {
 public:
  NtxBuilder();
  ~NtxBuilder();
  NtxBuilder(const NtxBuilder&) = delete;
  NtxBuilder& operator=(const NtxBuilder&) = delete;
  DbStatus begin(const std::string& index_path, const std::string& key_expr, int key_size,
                 std::uint16_t counter, WriteGate* gate);
  DbStatus add(std::string_view key, std::uint32_t recno);
  DbStatus finish();

 private:
  friend class NtxIndex;
  struct State;
  std::unique_ptr<State> state_;
};

// The field a key expression names; -1 when the expression is not the
// name of a character field of the table.
int ntx_key_field(const DbfTable& table, const std::string& key_expr);

}  // namespace zp
