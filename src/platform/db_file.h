// The file seam of the data engine: one open file with positioned reads and
// writes, its size, truncation and the replacing rename. Every byte the
// engine reads or writes passes here, so a test can make the N-th write fail
// (WriteGate) and see that the engine ends in a named error. Renames of an
// open file count as writes. Every write, size change, sync and rename is
// also told to the listener of file_events.h, if a test installed one.
//
// A file may also be seen through a window in memory (map_window): peeks
// and staged writes that lie wholly inside the part of the file this
// descriptor knows to exist are then copies in memory, with no system call.
// The memory is the system's cache of the file itself, so every other
// reader and writer of the file sees the same bytes at once, and what was
// copied in stays there when the process dies. The window maps a few
// megabytes of distinct pages at most; pieces on other pages go by system
// calls, until enough of them have that it lets go of its pages and maps
// those touched next. Plain reads and writes always make system calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db_status.h"
#include "platform/writeback.h"

namespace zp {

// Asked before every write; a test fake refuses a chosen one.
class WriteGate {
 public:
  virtual ~WriteGate() = default;
  virtual bool allow_write() = 0;
};

class DbFile {
 public:
  DbFile() = default;
  ~DbFile();
  DbFile(const DbFile&) = delete;
  DbFile& operator=(const DbFile&) = delete;
  DbFile(DbFile&& o) noexcept;
  DbFile& operator=(DbFile&& o) noexcept;

  // Opens an existing file for reading and (unless read_only) writing.
  DbStatus open(const std::string& path, bool read_only);
  // Creates the file, failing when it exists unless `replace`.
  DbStatus create(const std::string& path, bool replace);
  void close();
  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  void set_path(std::string p) { path_ = std::move(p); }
  void set_gate(WriteGate* g) { gate_ = g; }

  // Reads exactly n bytes; a short read is an error.
  DbStatus read_at(std::uint64_t offset, void* data, std::size_t n) const;
  // Reads up to n bytes, giving the count read.
  DbStatus read_some(std::uint64_t offset, void* data, std::size_t n, std::size_t& got) const;
  // Reads exactly n bytes through the window when it covers them and may
  // map their pages, else like read_at(). For the few pages a writer keeps
  // going back to, not for long walks.
  DbStatus peek_at(std::uint64_t offset, void* data, std::size_t n) const;
  // Copies n bytes out of the window only when every page they lie in is
  // mapped already (touched since the window last let go of its pages), so
  // the copy costs neither a system call nor a page fault; false otherwise.
  bool copy_if_mapped(std::uint64_t offset, void* data, std::size_t n) const;
  DbStatus write_at(std::uint64_t offset, const void* data, std::size_t n);
  DbStatus write_at(std::uint64_t offset, std::string_view s) {
    return write_at(offset, s.data(), s.size());
  }
  // Writes the parts one after the other from `offset` in one gathered
  // write (one write for the gate; more than one system call only past the
  // system's limit of parts or on a short write).
  DbStatus write_gathered(std::uint64_t offset, const std::string_view* parts, std::size_t count);
  // Writes, like write_gathered(), bytes that no reader looks at before a
  // later write_at() takes them in (the pages of an index change, before
  // the header write that switches to them): through the window when it
  // covers them. A copy in memory is not one indivisible step if the
  // process dies in the middle of it, which such bytes do not need;
  // write_at() and write_gathered() always make a system call, which is.
  DbStatus write_staged(std::uint64_t offset, const std::string_view* parts, std::size_t count);
  // Writes a few bytes inside the file (a header's fields) through the
  // window when it covers them: each 4-byte group at an offset that is a
  // multiple of 4 as one store, which the death of the process cannot
  // split, the other bytes one by one; else like write_at(). A reader that
  // needs several fields to agree holds a lock the writer holds too.
  DbStatus write_in_place(std::uint64_t offset, const void* data, std::size_t n);
  // Maps the first `length` bytes of the file as its window (it may reach
  // past the end, for a file that grows). False when the system refuses;
  // everything then goes through system calls as before. Only where nobody
  // shortens the file in place, below what the window is used for, while it
  // is open: an index (the lock protocol replaces one by renaming) or a
  // table's header (a zap keeps it), since touching the window past the end
  // of the file kills the process.
  bool map_window(std::uint64_t length);
  bool mapped() const { return window_ != nullptr; }
  DbStatus size(std::uint64_t& out) const;
  // Makes the file at least `size` bytes long (never shorter), the new
  // bytes zeros, with the space reserved: one write for the gate.
  DbStatus extend_to(std::uint64_t size);
  DbStatus truncate(std::uint64_t size);
  // Waits until what was written to the file (through the window too) and
  // its size are on the disk (fdatasync: the times may lag).
  DbStatus sync();
  // Starts writing the changed pages of this byte range to the disk and
  // returns without waiting (where the system offers it; otherwise it does
  // nothing), so that the disk works while the caller goes on and a later
  // sync() has less to wait for. It makes nothing durable by itself.
  void start_sync(std::uint64_t offset, std::uint64_t n);
  // Like start_sync() for a file written at its end in a long run (the
  // appends of an import): the bytes before `end` are written, and a thread
  // of its own starts them for the disk every few megabytes, so that the
  // writer neither hands the pages to the disk itself nor waits for that.
  // The system's cache keeps them. sync() and close() end the thread first.
  void start_sync_behind(std::uint64_t end);
  // Renames this open file over `target` (atomic on one file system); the
  // gate is asked first, as for a write.
  DbStatus rename_to(const std::string& target);
  // Gives this open file the name `target` as well, only while no file of
  // that name exists (a hard link, which the system refuses when the name is
  // taken), so that of two stations making one file at once exactly one
  // succeeds. A taken name gives BadArgument "file exists: ...". The gate is
  // asked first, as for a write.
  DbStatus link_to(const std::string& target);
  // True when `path` names this open file (the same device and inode).
  bool names_this_file(const std::string& path) const;

 private:
  DbStatus check_writable();
  DbStatus gathered_call(std::uint64_t offset, const std::string_view* parts, std::size_t count);
  bool in_window(std::uint64_t offset, std::size_t n) const;
  bool use_window(std::uint64_t offset, std::size_t n, bool reading) const;
  bool all_mapped(std::uint64_t offset, std::size_t n) const;
  bool page_mapped(std::uint64_t page) const;
  void unmap();
  void end_writeback_behind();

  int fd_ = -1;
  bool read_only_ = false;
  std::string path_;
  WriteGate* gate_ = nullptr;
  char* window_ = nullptr;
  std::uint64_t window_length_ = 0;
  mutable std::vector<std::uint64_t> window_touched_;  // a bit for each page touched since it last let go
  mutable std::uint64_t window_pages_ = 0;             // how many bits are set
  mutable std::uint64_t window_misses_ = 0;            // touches since then that went by system calls
  mutable std::uint64_t known_size_ = 0;  // the file has at least this many bytes
  std::unique_ptr<BackgroundWriteback> behind_;  // made by the first start_sync_behind()
};

// Whether sync() and the directory sync of replace_file() wait for the
// disk (the default). Only the benchmarks turn it off, to measure the same
// work without the waits beside it.
void set_db_syncs(bool on);

// The number of system calls made through this seam so far (opens, reads,
// writes, sizes, truncations, syncs, renames), for the benchmarks.
std::uint64_t db_file_calls();

// Renames `from` over `to` (atomic on one file system) and syncs the
// directory, so that the rename, the creation of `from` and any removal in
// the directory before it survive a power cut once this returns.
DbStatus replace_file(const std::string& from, const std::string& to);
DbStatus remove_file(const std::string& path);
// The directory part of a path ("." when there is none).
std::string directory_of(const std::string& path);
// A fresh file name in the same directory as `path`, for a temporary copy.
std::string temporary_beside(const std::string& path);

}  // namespace zp
