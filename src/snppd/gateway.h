// The gateway's one loop: one thread polls the listening sockets and every
// client connection, splits what arrives into lines for each session, and
// writes the replies. A connection over MAXCLIENTS or MAXPERADDR, or from
// a barred address, gets 421 and is closed; a session quiet for IDLE
// seconds gets "421 Timeout, Goodbye". A stop request gives each client
// 421 and ends the loop. Every connection, login, page and error is one
// log line of printable characters; no password is ever logged.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/network.h"
#include "snppd/address_limits.h"
#include "snppd/line_splitter.h"
#include "snppd/snpp_session.h"

namespace zp {

// The tables behind the sessions: resolving a pager id and queueing one
// pager's page.
class PageDesk {
 public:
  virtual ~PageDesk() = default;
  virtual PagerTarget resolve(const PagerId& id) = 0;
  virtual PageOutcome send(const PageOrder& order) = 0;
};

using LogSink = std::function<void(const std::string&)>;

// The line as it may be logged: each byte below 32 or above 126 as '?'.
std::string printable_log(std::string_view line);

class Gateway : private SessionHost {
 public:
  static constexpr int kWriteTimeoutMs = 5000;
  static constexpr std::size_t kReadChunk = 4096;

  Gateway(const SnppSettings& settings, Network& net, Clock& clock, PageDesk& desk,
          std::string login_file, LogSink log);
  ~Gateway() override;

  // Listens on every LISTEN address, logging each as it is bound; false
  // with `error` naming the address that failed.
  bool listen(std::string& error);
  // Serves until a stop request, then says 421 to each client and closes.
  void run();
  // One round: waits for at most `max_wait_ms` (negative: until the next
  // event or deadline) and serves what came.
  void step(int max_wait_ms);
  void close_all(const char* reply);

 private:
  struct Connection {
    std::string address;
    std::unique_ptr<SnppSession> session;
    LineSplitter lines{kMaxLineBytes};
    std::int64_t last_line_ms = 0;
  };

  void accept_from(int listener);
  void serve(int handle);
  // Writes the replies; false when the connection ends (asked or failed).
  bool answer(int handle, Connection& c, const SnppSession::Answer& a);
  void drop(int handle);
  int wait_ms();
  void expire_idle();

  // SessionHost
  PagerTarget resolve(const PagerId& id) override { return desk_.resolve(id); }
  PageOutcome send(const PageOrder& order) override { return desk_.send(order); }
  bool login_ok(const std::string& login, const std::string& password) override;
  void login_failed(const std::string& address) override;
  bool page_rate_allows(const std::string& sender_key) override;
  void page_accepted(const std::string& sender_key) override;
  DateTime now() override { return clock_.now(); }
  int utc_offset_minutes(const DateTime& local) override;
  void log(const std::string& line) override;

  const SnppSettings& settings_;
  Network& net_;
  Clock& clock_;
  PageDesk& desk_;
  std::string login_file_;
  LogSink log_;
  AddressLimits limits_;
  std::vector<int> listeners_;
  std::map<int, Connection> connections_;
};

}  // namespace zp
