#include "platform/writeback.h"

#include <fcntl.h>
#include <signal.h>

#include <system_error>

namespace zp {

void drop_written(int fd, std::uint64_t offset, std::uint64_t n) {
#ifdef SYNC_FILE_RANGE_WRITE
  if (fd < 0 || n == 0) return;
  const auto o = static_cast<off_t>(offset), len = static_cast<off_t>(n);
  if (::sync_file_range(fd, o, len, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) == 0)
    (void)::posix_fadvise(fd, o, len, POSIX_FADV_DONTNEED);
#else
  (void)fd;
  (void)offset;
  (void)n;
#endif
}

void start_writeback(int fd, std::uint64_t offset, std::uint64_t n) {
#ifdef SYNC_FILE_RANGE_WRITE
  if (fd >= 0 && n > 0)
    (void)::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)offset;
  (void)n;
#endif
}

void BackgroundWriteback::written(int fd, std::uint64_t end) {
  if (!thread_.joinable()) {
    if (end < kStep || no_thread_) return;
    fd_ = fd;
    end_ = end;
    started_ = 0;
    finishing_ = false;
    // The thread takes no signals: they stay with the thread that waits for
    // keys and the terminal (a resize, a hang-up).
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      no_thread_ = true;  // the sync before the rename does all the work
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return;
  }
  std::lock_guard<std::mutex> hold(mutex_);
  const bool step = end - started_ >= kStep && end_ - started_ < kStep;
  end_ = end;
  if (step) wake_.notify_one();
}

void BackgroundWriteback::finish() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    finishing_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

// Each step starts the bytes written since the last one, then waits for the
// step before to reach the disk and lets the system's cache drop its pages
// (unless they are kept):
// a copy of a large file would otherwise hold all of it in memory, pushing
// out what the station reads, and take fresh memory for every page.
void BackgroundWriteback::run() {
  std::unique_lock<std::mutex> hold(mutex_);
  std::uint64_t dropped = 0;
  for (;;) {
    wake_.wait(hold, [this] { return finishing_ || end_ - started_ >= kStep; });
    const std::uint64_t from = started_, to = end_;
    if (to > from) {
      started_ = to;
      hold.unlock();
      start_writeback(fd_, from, to - from);
      if (drop_ && from > dropped) drop_written(fd_, dropped, from - dropped);
      dropped = from;
      hold.lock();
    }
    if (finishing_ && started_ == end_) return;
  }
}

}  // namespace zp
