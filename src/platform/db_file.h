// The file seam of the data engine: one open file with positioned reads and
// writes, its size, truncation and the replacing rename. Every byte the
// engine reads or writes passes here, so a test can make the N-th write fail
// (WriteGate) and see that the engine ends in a named error. Renames of an
// open file count as writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db_status.h"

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
  DbStatus write_at(std::uint64_t offset, const void* data, std::size_t n);
  DbStatus write_at(std::uint64_t offset, std::string_view s) {
    return write_at(offset, s.data(), s.size());
  }
  DbStatus size(std::uint64_t& out) const;
  DbStatus truncate(std::uint64_t size);
  DbStatus sync();
  // Starts writing the changed pages of this byte range to the disk and
  // returns without waiting (where the system offers it; otherwise it does
  // nothing), so that the disk works while the caller goes on and a later
  // sync() has less to wait for. It makes nothing durable by itself.
  void start_sync(std::uint64_t offset, std::uint64_t n);
  // Renames this open file over `target` (atomic on one file system); the
  // gate is asked first, as for a write.
  DbStatus rename_to(const std::string& target);
  // True when `path` names this open file (the same device and inode).
  bool names_this_file(const std::string& path) const;

 private:
  int fd_ = -1;
  bool read_only_ = false;
  std::string path_;
  WriteGate* gate_ = nullptr;
};

// The number of system calls made through this seam so far (opens, reads,
// writes, sizes, truncations, syncs, renames), for the benchmarks.
std::uint64_t db_file_calls();

// Renames `from` over `to` (atomic on one file system).
DbStatus replace_file(const std::string& from, const std::string& to);
DbStatus remove_file(const std::string& path);
// The directory part of a path ("." when there is none).
std::string directory_of(const std::string& path);
// A fresh file name in the same directory as `path`, for a temporary copy.
std::string temporary_beside(const std::string& path);

}  // namespace zp
