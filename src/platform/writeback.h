// Asks the system to start writing a file's new bytes to the disk without
// waiting for them, so that a later sync finds little left to do. Where the
// system has no such call, or refuses it, the sync does all the work.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace zp {

void start_writeback(int fd, std::uint64_t offset, std::uint64_t n);
// Waits until the bytes are on the disk and lets the system's cache of the
// file drop them; the file's contents stay as they are.
void drop_written(int fd, std::uint64_t offset, std::uint64_t n);

// Starts the writing back of a file being written from the front, every
// few megabytes, from a thread of its own: handing the pages to the disk
// costs about as much as writing them, and the writer goes on meanwhile.
// The thread starts with the first few megabytes, so a small file has none.
// A copy lets the system's cache drop the pages once they are on the disk;
// a table that is read on keeps them (`Cached::Kept`).
class BackgroundWriteback {
 public:
  static constexpr std::uint64_t kStep = 8 * 1024 * 1024;
  enum class Cached { Dropped, Kept };

  explicit BackgroundWriteback(Cached cached = Cached::Dropped) : drop_(cached == Cached::Dropped) {}
  ~BackgroundWriteback() { finish(); }
  BackgroundWriteback(const BackgroundWriteback&) = delete;
  BackgroundWriteback& operator=(const BackgroundWriteback&) = delete;

  // The bytes before `end` of the file open as `fd` are written.
  void written(int fd, std::uint64_t end);
  // Starts the rest, and returns once the thread has ended: the file may be
  // synced and closed then.
  void finish();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  int fd_ = -1;
  std::uint64_t end_ = 0, started_ = 0;
  bool finishing_ = false;
  const bool drop_;
  bool no_thread_ = false;  // the system would start no thread
  std::thread thread_;
};

}  // namespace zp
