// A serial-port fake that records every byte sent with the virtual time it
// was sent at, and every open, set-up, flush and close; a port can be
// refused as one that another program holds. What the modem says back is
// scripted by virtual time: bytes that arrive at a moment (`arrive`), or a
// reply and its delay after every send that begins with a prefix (`rules`),
// and the echo of every command (`echo`). A read waits on the virtual clock
// until the next bytes arrive or its time-out runs out.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial.h"
#include "support/fakes.h"

namespace zp::test {

class FakeSerial : public SerialPorts {
 public:
  explicit FakeSerial(VirtualClock& clock) : clock_(clock) {}

  struct Event {
    std::string what;  // "open", "init", "send", "flush", "close"
    int port;
    std::string data;  // bytes of a send
    std::int64_t at_ms;
  };

  bool open(int port, int, int) override {
    log("open", port);
    if (!present(port) || refused(port)) return false;
    open_[port] = true;
    return true;
  }
  bool init(int port, int baud, char parity, int data_bits, int stop_bits) override {
    log("init", port);
    line = {baud, parity, data_bits, stop_bits};
    return open_[port] && !fail_init;
  }
  int send(int port, std::string_view bytes) override {
    if (on_send) on_send();
    log("send", port, std::string(bytes));
    if (!open_[port]) return static_cast<int>(bytes.size());
    sent[port] += bytes;
    const std::int64_t now = clock_.elapsed_us();
    if (echo) incoming_.push_back({port, now, std::string(bytes)});
    for (const Rule& r : rules)
      if (bytes.substr(0, r.prefix.size()) == r.prefix) {
        incoming_.push_back({port, now + r.delay_ms * 1000, r.reply});
        break;
      }
    return unsent_per_send;
  }
  std::string read(int port, int timeout_ms) override {
    if (!is_open(port)) return {};
    const std::int64_t now = clock_.elapsed_us();
    std::int64_t next = -1;
    for (const Incoming& in : incoming_)
      if (in.port == port && (next < 0 || in.at_us < next)) next = in.at_us;
    const std::int64_t until = now + std::int64_t{timeout_ms} * 1000;
    if (next < 0 || next > until) {
      clock_.sleep_us(until - now);
      return {};
    }
    if (next > now) clock_.sleep_us(next - now);
    return take_arrived(port);
  }
  void flush(int port) override {
    log("flush", port);
    take_arrived(port);
  }
  void close(int port) override {
    log("close", port);
    open_[port] = false;
  }
  std::optional<ModemLines> modem_lines(int port) override {
    if (refused(port)) return std::nullopt;
    auto it = lines.find(port);
    if (it == lines.end()) return std::nullopt;
    return it->second;
  }

  std::string refusal(int port) const override {
    auto it = refusals.find(port);
    return it == refusals.end() ? std::string() : it->second;
  }

  bool present(int port) const { return ports_present.count(port) != 0; }
  bool refused(int port) const { return !refusal(port).empty(); }
  bool is_open(int port) const {
    auto it = open_.find(port);
    return it != open_.end() && it->second;
  }
  // Sends in order, as (text, time in ms).
  std::vector<Event> sends() const {
    std::vector<Event> r;
    for (const auto& e : events)
      if (e.what == "send") r.push_back(e);
    return r;
  }

  std::set<int> ports_present{1, 2, 3, 4};   // ports whose device opens
  std::map<int, ModemLines> lines;          // ports with modem lines
  // Ports that another program holds or that may not be opened: every open
  // and look at the lines is refused with this text.
  std::map<int, std::string> refusals;
  std::map<int, std::string> sent;          // bytes that reached each port
  std::vector<Event> events;
  bool fail_init = false;
  int unsent_per_send = 0;
  // A reply `delay_ms` after a send that begins with `prefix` (the first rule
  // that matches).
  struct Rule {
    std::string prefix, reply;
    std::int64_t delay_ms = 0;
  };
  std::vector<Rule> rules;
  bool echo = false;  // every command sent comes back at once
  // Bytes that reach the port's receive buffer `at_ms` into the test.
  void arrive(int port, std::int64_t at_ms, std::string bytes) {
    incoming_.push_back({port, at_ms * 1000, std::move(bytes)});
  }
  std::function<void()> on_send;  // called at every send, before it
  struct Line {
    int baud = 0;
    char parity = 0;
    int data_bits = 0, stop_bits = 0;
  } line;

 private:
  void log(const char* what, int port, std::string data = {}) {
    events.push_back({what, port, std::move(data), clock_.elapsed_us() / 1000});
  }
  // The bytes of the port that have arrived by now, in time order, taken
  // out of the script.
  std::string take_arrived(int port) {
    std::stable_sort(incoming_.begin(), incoming_.end(),
                     [](const Incoming& a, const Incoming& b) { return a.at_us < b.at_us; });
    const std::int64_t now = clock_.elapsed_us();
    std::string r;
    std::vector<Incoming> later;
    for (Incoming& in : incoming_) {
      if (in.port == port && in.at_us <= now) r += in.bytes;
      else later.push_back(std::move(in));
    }
    incoming_ = std::move(later);
    return r;
  }
  struct Incoming {
    int port;
    std::int64_t at_us;
    std::string bytes;
  };
  VirtualClock& clock_;
  std::map<int, bool> open_;
  std::vector<Incoming> incoming_;
};

}  // namespace zp::test
