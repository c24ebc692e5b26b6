// A network of scripted clients on the virtual clock. Each client connects
// at a moment of program time (the clock's steady milliseconds) and sends
// its bytes at moments of its own; what the gateway writes to it is kept.
// A poll with nothing due moves the clock on to the next scripted moment
// or to the end of its time-out, so sessions of minutes take no real time.
// When no client has anything left to do and the poll would wait for ever,
// the fake asks the program to stop, as SIGTERM would.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/network.h"
#include "support/fakes.h"

namespace zp::test {

class FakeNetwork : public Network {
 public:
  explicit FakeNetwork(VirtualClock& clock) : clock_(clock) {}

  // A client of this address connecting at `at_ms`; its number.
  int connect(const std::string& address, std::int64_t at_ms = 0);
  // Bytes the client sends at `at_ms` (in order of the script).
  void send(int client, std::int64_t at_ms, const std::string& bytes);
  // Lines ended by CR LF, all at `at_ms`.
  void send_lines(int client, std::int64_t at_ms, const std::vector<std::string>& lines);
  // The client hangs up at `at_ms`.
  void hang_up(int client, std::int64_t at_ms);
  // Everything the gateway wrote to the client, and its lines without CR LF.
  const std::string& received(int client) const { return clients_[client].received; }
  std::vector<std::string> reply_lines(int client) const;
  bool closed_by_gateway(int client) const { return clients_[client].closed; }
  // A stop request at this moment (instead of when the script runs out).
  void stop_at(std::int64_t at_ms) { stop_at_ms_ = at_ms; }
  // Refuses listening on this port (another program has it).
  void refuse_port(int port) { refused_port_ = port; }

  int listen(const NetAddress& at, std::string& error) override;
  std::string bound_address(int listener) override;
  int accept(int listener, std::string& peer) override;
  NetRead read(int connection, std::size_t max, int timeout_ms) override;
  bool write(int connection, std::string_view bytes, int timeout_ms) override;
  void close(int handle) override;
  std::vector<int> poll(const std::vector<int>& handles, int timeout_ms) override;
  bool stop_requested() override;

 private:
  struct Chunk {
    std::int64_t at_ms;
    std::string bytes;
    bool hang_up = false;
  };
  struct Client {
    std::string address;
    std::int64_t connect_ms = 0;
    std::deque<Chunk> script;
    std::string received;
    int handle = -1;  // the gateway's handle once accepted
    bool accepted = false, closed = false, gone = false;
  };
  std::int64_t now() { return clock_.steady_ms(); }
  bool readable(int handle);
  // The next scripted moment after now among the handles; -1 when none.
  std::int64_t next_moment(const std::vector<int>& handles);
  Client* client_of(int handle);

  VirtualClock& clock_;
  std::vector<Client> clients_;
  std::map<int, NetAddress> listeners_;
  int next_handle_ = 100;
  std::int64_t stop_at_ms_ = -1;
  bool stop_ = false;
  int refused_port_ = -1;
};

}  // namespace zp::test
