// The network seam of the gateway: listening sockets, accepted connections,
// reads and writes with time-outs, and one poll over them all. Handles are
// small integers the seam hands out; a handle closed is never reused while
// the caller may still hold it. Addresses are texts: "127.0.0.1:444",
// "[::1]:444". The POSIX side (platform/net/) is the one home of the
// socket headers; tests script connections on the virtual clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zp {

// A listening address split from its text: "127.0.0.1:444" or "[::1]:444".
struct NetAddress {
  std::string host;  // "127.0.0.1", "::1" (without brackets)
  int port = 0;      // 0: any free port
  bool ipv6 = false;
};
// Reads "HOST:PORT" or "[HOST]:PORT"; false (and `out` untouched) for
// anything else, a port out of 0..65535 included.
bool parse_net_address(std::string_view text, NetAddress& out);
// "127.0.0.1:444", "[::1]:444".
std::string net_address_text(const NetAddress& a);
// Whether the host is a loopback address (127.0.0.0/8, ::1, "localhost").
bool is_loopback_host(std::string_view host);

// What a read came to.
struct NetRead {
  enum class State { Data, Nothing, Closed } state = State::Nothing;
  std::string bytes;  // with Data
};

class Network {
 public:
  virtual ~Network() = default;
  // A listening socket on the address; -1 with `error` naming the reason.
  virtual int listen(const NetAddress& at, std::string& error) = 0;
  // The address a listener is bound to, its real port when 0 was asked.
  virtual std::string bound_address(int listener) = 0;
  // A new connection waiting on the listener, or -1 when none is; `peer`
  // gets the client's host ("127.0.0.1").
  virtual int accept(int listener, std::string& peer) = 0;
  // Up to `max` bytes, waiting at most `timeout_ms` (0: what is there now).
  virtual NetRead read(int connection, std::size_t max, int timeout_ms) = 0;
  // Writes all the bytes within `timeout_ms`; false when the peer is gone or
  // the time ran out (a client that reads nothing cannot stall the gateway).
  virtual bool write(int connection, std::string_view bytes, int timeout_ms) = 0;
  virtual void close(int handle) = 0;
  // Waits at most `timeout_ms` (negative: for ever) until one of the handles
  // can be read (a listener: a connection waits; a connection: bytes or its
  // end) and gives those; empty after the time-out or a stop request.
  virtual std::vector<int> poll(const std::vector<int>& handles, int timeout_ms) = 0;
  // Whether the process was asked to stop (SIGTERM, SIGINT); a poll returns
  // at once when it is.
  virtual bool stop_requested() = 0;
};

}  // namespace zp
