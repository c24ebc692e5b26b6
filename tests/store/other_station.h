// Another station in its own process: a forked child that opens the pager
// table with the data engine, holds it (exclusive, shared, or shared with one
// record locked) and lets go when the test says so. The parent waits on a pipe for
// the child to report that it holds the table, so nothing here sleeps.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "runtime/xbase/work_area.h"

namespace zp::test {

class OtherStation {
 public:
  // Holds the table opened exclusive.
  static OtherStation exclusive(const std::string& table) { return OtherStation(table, Hold::Exclusive, 0); }
  // Holds the table opened shared, as a station in the browse screen does.
  static OtherStation sharing(const std::string& table) { return OtherStation(table, Hold::Shared, 0); }
  // Holds the table opened shared with record r locked.
  static OtherStation locking(const std::string& table, std::uint32_t r) {
    return OtherStation(table, Hold::Shared, r);
  }

  OtherStation(OtherStation&& o) noexcept : pid_(o.pid_), go_(o.go_) { o.pid_ = -1; }
  OtherStation& operator=(OtherStation&&) = delete;
  ~OtherStation() { release(); }

  // The child closes the table and ends; returns when it has.
  void release() {
    if (pid_ < 0) return;
    ::close(go_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  enum class Hold { Exclusive, Shared };

  OtherStation(const std::string& table, Hold hold, std::uint32_t record) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      char answer = 'N';
      {
        WorkArea area;
        const OpenMode mode = hold == Hold::Exclusive ? OpenMode::Exclusive : OpenMode::Shared;
        const bool held = area.use(table, mode).ok() && (record == 0 || area.lock_record(record).ok());
        if (held) answer = 'Y';
        (void)!::write(ready[1], &answer, 1);
        char c;
        while (::read(go[0], &c, 1) > 0) {
        }
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    go_ = go[1];
    char answer = 'N';
    const bool told = ::read(ready[0], &answer, 1) == 1;
    ::close(ready[0]);
    if (!told || answer != 'Y') {
      release();
      throw std::runtime_error("the other station could not hold " + table);
    }
  }

  pid_t pid_ = -1;
  int go_ = -1;
};

}  // namespace zp::test
