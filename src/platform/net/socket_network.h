// The network seam on POSIX sockets: non-blocking listeners and
// connections, ppoll with SIGTERM and SIGINT let through only while it
// waits, so a stop request never falls between a check and a wait.
#pragma once

#include <signal.h>

#include <map>

#include "platform/network.h"

namespace zp {

class SocketNetwork : public Network {
 public:
  // Installs the stop handlers and blocks the two signals outside polls;
  // the destructor puts back the handlers and the mask it found, so a
  // process that goes on (a test, a benchmark) and the programs it starts
  // get their signals again.
  SocketNetwork();
  ~SocketNetwork() override;
  int listen(const NetAddress& at, std::string& error) override;
  std::string bound_address(int listener) override;
  int accept(int listener, std::string& peer) override;
  NetRead read(int connection, std::size_t max, int timeout_ms) override;
  bool write(int connection, std::string_view bytes, int timeout_ms) override;
  void close(int handle) override;
  std::vector<int> poll(const std::vector<int>& handles, int timeout_ms) override;
  bool stop_requested() override;

 private:
  // Handle -> descriptor. Handles grow, so a closed one is never reused.
  std::map<int, int> fds_;
  int next_ = 1;
  sigset_t saved_mask_{};
  struct sigaction saved_term_{}, saved_int_{}, saved_pipe_{};
  int fd_of(int handle) const;
};

}  // namespace zp
