// Asks the system to start writing a range of a file to the disk without
// waiting for it, so that a later sync finds little left to do. Where the
// system has no such call, or refuses it, the sync does all the work.
#pragma once

#include <fcntl.h>

#include <cstdint>

namespace zp {

inline void start_writeback(int fd, std::uint64_t offset, std::uint64_t n) {
#ifdef SYNC_FILE_RANGE_WRITE
  if (fd >= 0 && n > 0)
    (void)::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)offset;
  (void)n;
#endif
}

}  // namespace zp
