/*
 * Carries the gateway's connections over non-blocking sockets, known to callers only by handles
 * that a map turns into descriptors. Listening and accepting add to the map, closing takes away,
 * and an unknown handle becomes descriptor -1, which the calls treat as closed or not ready.
 * SIGTERM and SIGINT stay blocked except during the wait in poll; their handler sets one
 * process-wide flag, which poll and stop_requested read. Reads and writes try the socket
 * themselves and wait with ppoll only as long as their time-out allows.
 */
#include "platform/net/socket_network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace zp {

namespace {

// Written from a signal handler, hence volatile sig_atomic_t; once set it stays set for the rest
// of the process.
volatile sig_atomic_t g_stop = 0;

void on_stop(int) { g_stop = 1; }

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

std::string host_of(const sockaddr_storage& sa) {
  char text[INET6_ADDRSTRLEN] = {};
  if (sa.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(sa).sin_addr, text, sizeof text);
  } else if (sa.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(sa);
    if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr))
      inet_ntop(AF_INET, &in6.sin6_addr.s6_addr[12], text, sizeof text);
    else
      inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
  }
  return text;
}

// Splits milliseconds for ppoll: 1500 gives 1 s and 500000000 ns.
timespec span(int ms) { return {ms / 1000, (ms % 1000) * 1000000L}; }

}  // namespace

SocketNetwork::SocketNetwork() {
  struct sigaction sa {};
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, &saved_term_);
  sigaction(SIGINT, &sa, &saved_int_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Without this, writing to a connection whose peer has gone could end the process; ignored, the
  // write fails with an error instead.
  sigaction(SIGPIPE, &ignore, &saved_pipe_);
  const sigset_t set = stop_signals();
  sigprocmask(SIG_BLOCK, &set, &saved_mask_);
}

SocketNetwork::~SocketNetwork() {
  for (auto& [handle, fd] : fds_) ::close(fd);
  // The mask goes back before the handlers: a stop signal still pending is then delivered to
  // on_stop, not to the old handler, which might end the process.
  sigprocmask(SIG_SETMASK, &saved_mask_, nullptr);
  sigaction(SIGTERM, &saved_term_, nullptr);
  sigaction(SIGINT, &saved_int_, nullptr);
  sigaction(SIGPIPE, &saved_pipe_, nullptr);
}

int SocketNetwork::fd_of(int handle) const {
  const auto it = fds_.find(handle);
  return it == fds_.end() ? -1 : it->second;
}

int SocketNetwork::listen(const NetAddress& at, std::string& error) {
  sockaddr_storage sa{};
  socklen_t len = 0;
  if (at.ipv6) {
    auto& in6 = reinterpret_cast<sockaddr_in6&>(sa);
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(static_cast<std::uint16_t>(at.port));
    if (inet_pton(AF_INET6, at.host.c_str(), &in6.sin6_addr) != 1) {
      error = "not an IPv6 address: " + at.host;
      return -1;
    }
    len = sizeof in6;
  } else {
    auto& in = reinterpret_cast<sockaddr_in&>(sa);
    in.sin_family = AF_INET;
    in.sin_port = htons(static_cast<std::uint16_t>(at.port));
    // inet_pton reads only numeric addresses and looks up no names.
    const std::string host = at.host == "localhost" ? "127.0.0.1" : at.host;
    if (inet_pton(AF_INET, host.c_str(), &in.sin_addr) != 1) {
      error = "not an IPv4 address: " + at.host;
      return -1;
    }
    len = sizeof in;
  }
  const int fd = socket(sa.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Keeps the IPv6 listener off IPv4 traffic, so an IPv4 listener can use the same port beside it.
  if (at.ipv6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
  if (bind(fd, reinterpret_cast<sockaddr*>(&sa), len) != 0 || ::listen(fd, 16) != 0) {
    // The reason is read before the descriptor is closed, since close may change errno.
    error = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  fds_[next_] = fd;
  return next_++;
}

std::string SocketNetwork::bound_address(int listener) {
  sockaddr_storage sa{};
  socklen_t len = sizeof sa;
  if (getsockname(fd_of(listener), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return {};
  NetAddress a;
  a.host = host_of(sa);
  a.ipv6 = sa.ss_family == AF_INET6;
  a.port = ntohs(a.ipv6 ? reinterpret_cast<sockaddr_in6&>(sa).sin6_port
                        : reinterpret_cast<sockaddr_in&>(sa).sin_port);
  return net_address_text(a);
}

int SocketNetwork::accept(int listener, std::string& peer) {
  sockaddr_storage sa{};
  socklen_t len = sizeof sa;
  // The flags are given again because on Linux an accepted socket does not inherit them from its
  // listener.
  const int fd = accept4(fd_of(listener), reinterpret_cast<sockaddr*>(&sa), &len,
                         SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return -1;
  peer = host_of(sa);
  fds_[next_] = fd;
  return next_++;
}

NetRead SocketNetwork::read(int connection, std::size_t max, int timeout_ms) {
  NetRead out;
  const int fd = fd_of(connection);
  if (fd < 0) {
    out.state = NetRead::State::Closed;
    return out;
  }
  if (timeout_ms > 0) {
    pollfd p{fd, POLLIN, 0};
    const timespec t = span(timeout_ms);
    // A time-out or an interrupted wait leaves the state at Nothing, so the caller may simply try
    // again.
    if (ppoll(&p, 1, &t, nullptr) <= 0) return out;
  }
  std::string buffer(max, '\0');
  const ssize_t n = ::recv(fd, buffer.data(), max, 0);
  if (n > 0) {
    buffer.resize(static_cast<std::size_t>(n));
    out.state = NetRead::State::Data;
    out.bytes = std::move(buffer);
  } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    out.state = NetRead::State::Closed;
  }
  return out;
}

// The time-out covers the whole text, not each send. On false, part of the bytes may already have
// gone out, so the text cannot simply be sent again on the same connection.
bool SocketNetwork::write(int connection, std::string_view bytes, int timeout_ms) {
  const int fd = fd_of(connection);
  if (fd < 0) return false;
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative and still come out right: from 1.9 s to 2.1 s is 1000 -
    // 800 = 200 ms.
    const long spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (spent >= timeout_ms) return false;
    pollfd p{fd, POLLOUT, 0};
    const timespec t = span(static_cast<int>(timeout_ms - spent));
    ppoll(&p, 1, &t, nullptr);
  }
  return true;
}

void SocketNetwork::close(int handle) {
  const auto it = fds_.find(handle);
  if (it == fds_.end()) return;
  ::close(it->second);
  fds_.erase(it);
}

std::vector<int> SocketNetwork::poll(const std::vector<int>& handles, int timeout_ms) {
  std::vector<pollfd> fds;
  fds.reserve(handles.size());
  // An unknown handle goes in as -1, which ppoll skips, so positions still match those in handles.
  for (int h : handles) fds.push_back({fd_of(h), POLLIN, 0});
  // Takes the current mask and opens it for the two stop signals; ppoll sets it and starts waiting
  // in one step.
  sigset_t open_mask;
  sigprocmask(SIG_SETMASK, nullptr, &open_mask);
  sigdelset(&open_mask, SIGTERM);
  sigdelset(&open_mask, SIGINT);
  std::vector<int> ready;
  // A signal arriving after this check stays blocked until ppoll opens the mask, and then
  // interrupts the wait. With the signals unblocked here, one could slip in between and a wait
  // without end would miss it.
  if (g_stop) return ready;
  const timespec t = span(timeout_ms < 0 ? 0 : timeout_ms);
  const int n = ppoll(fds.data(), fds.size(), timeout_ms < 0 ? nullptr : &t, &open_mask);
  if (n <= 0) return ready;
  // Errors and hang-ups count as ready as well, so the caller's next read finds out that the
  // connection has ended.
  for (std::size_t i = 0; i < fds.size(); ++i)
    if (fds[i].revents != 0) ready.push_back(handles[i]);
  return ready;
}

bool SocketNetwork::stop_requested() { return g_stop != 0; }

}  // namespace zp
