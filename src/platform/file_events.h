// What the file seams do to files, told as it happens to a listener that a
// test installs: every write (through a system call or a window in memory),
// size change, sync, creation, open, rename, removal and directory sync of the
// data engine's file seam (db_file.h) and of the file writer (files.h). A
// test records them and builds from them the states a power cut may leave
// on the disk. Nothing listens in the program: each report is then one test
// of a null pointer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zp {

class FileEvents {
 public:
  virtual ~FileEvents() = default;
  // A file was created (or truncated to nothing on creation) under `path`,
  // open as `fd`.
  virtual void created(int fd, const std::string& path) = 0;
  virtual void wrote(int fd, std::uint64_t offset, std::string_view bytes) = 0;
  // The file is now `size` bytes long (a truncation or an extension).
  virtual void resized(int fd, std::uint64_t size) = 0;
  // Everything written to the file so far, and its size, are on the disk.
  virtual void synced(int fd) = 0;
  virtual void renamed(const std::string& from, const std::string& to) = 0;
  virtual void removed(const std::string& path) = 0;
  // The names in the directory, as they stand now, are on the disk.
  virtual void synced_directory(const std::string& dir) = 0;
  // An existing file was opened under `path` as `fd`, before any lock on
  // it is taken. It changes nothing on the disk, so a recorder may ignore it.
  virtual void opened(int /*fd*/, const std::string& /*path*/) {}
};

// The listener, or null (the default).
void set_file_events(FileEvents* listener);
FileEvents* file_events();

}  // namespace zp
