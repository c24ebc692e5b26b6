// A cap on the size of the files this process writes, for the tests of
// writes that fail like on a full disk: root cannot be kept from writing by
// permissions, but RLIMIT_FSIZE holds for root too.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace zp::test {

// Files may grow only to `bytes` while this lives, so writes fail with EFBIG
// like on a full disk, also for root. The signal that would end the process
// is ignored for the time.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

}  // namespace zp::test
