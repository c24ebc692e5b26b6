/*
 * Runs the paging gateway on one thread: each step polls the listeners and clients, accepts or
 * serves what is ready, then ends the sessions that have been idle too long. Bytes from a client
 * pass through its LineSplitter to its SnppSession, and the replies go back through answer. The
 * session in turn calls the gateway as its SessionHost for logins, rates and pages. Every stored
 * connection has been counted by limits_.admit, so removing one must go with limits_.leave.
 */
#include "snppd/gateway.h"

#include <algorithm>
#include <utility>

#include "snppd/login_file.h"

namespace zp {

std::string printable_log(std::string_view line) {
  std::string out(line);
  // A line feed in a client's text would otherwise break one log entry into two.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  return out;
}

Gateway::Gateway(const SnppSettings& settings, Network& net, Clock& clock, PageDesk& desk,
                 std::string login_file, LogSink log)
    : settings_(settings), net_(net), clock_(clock), desk_(desk), login_file_(std::move(login_file)),
      log_(std::move(log)), limits_(settings) {}

Gateway::~Gateway() {
  for (auto& [handle, c] : connections_) net_.close(handle);
  for (int l : listeners_) net_.close(l);
}

void Gateway::log(const std::string& line) {
  if (log_) log_(printable_log(line));
}

// Listeners bound before a failure stay in listeners_, and the destructor closes them.
bool Gateway::listen(std::string& error) {
  for (const NetAddress& at : settings_.listen) {
    std::string why;
    const int l = net_.listen(at, why);
    if (l < 0) {
      error = "cannot listen on " + net_address_text(at) + ": " + why;
      return false;
    }
    listeners_.push_back(l);
    log("zulsnppd: listening on " + net_.bound_address(l));
  }
  return true;
}

void Gateway::run() {
  while (!net_.stop_requested()) step(-1);
  log("zulsnppd: stopping");
  close_all(kUnavailable);
}

// This does the work of drop by hand, because drop would erase from the map while the loop walks
// it.
void Gateway::close_all(const char* reply) {
  for (auto& [handle, c] : connections_) {
    net_.write(handle, std::string(reply) + "\r\n", kWriteTimeoutMs);
    net_.close(handle);
    limits_.leave(c.address);
  }
  connections_.clear();
}

int Gateway::wait_ms() {
  if (connections_.empty()) return -1;
  std::int64_t first = INT64_MAX;
  for (const auto& [handle, c] : connections_)
    first = std::min<std::int64_t>(first, c.last_line_ms + settings_.idle_seconds * 1000LL);
  // An overdue deadline gives 0, as a negative wait would mean no limit. With 60 idle seconds, a
  // last line at 10000 and the clock at 55000, the wait is 15000.
  return static_cast<int>(std::max<std::int64_t>(0, first - clock_.steady_ms()));
}

void Gateway::step(int max_wait_ms) {
  std::vector<int> handles = listeners_;
  for (const auto& [handle, c] : connections_) handles.push_back(handle);
  int wait = wait_ms();
  // A negative wait means no deadline, so a plain minimum would pick it over a real limit.
  if (max_wait_ms >= 0) wait = wait < 0 ? max_wait_ms : std::min(wait, max_wait_ms);
  const std::vector<int> ready = net_.poll(handles, wait);
  for (int h : ready) {
    if (std::find(listeners_.begin(), listeners_.end(), h) != listeners_.end())
      accept_from(h);
    else if (connections_.count(h))
      serve(h);
  }
  // Comes after serving, so a line that arrived in this round still counts for its client.
  expire_idle();
}

void Gateway::accept_from(int listener) {
  std::string peer;
  const int h = net_.accept(listener, peer);
  if (h < 0) return;
  const std::int64_t now = clock_.steady_ms();
  if (!limits_.admit(peer, now)) {
    // admit gives only yes or no; the bar is asked about again just to log the right reason. The
    // refused connection was never counted, so it is closed here without leave.
    const bool barred = limits_.barred(peer, now);
    log("zulsnppd: " + peer + ": connection refused (" +
        (barred ? std::string("address barred after failed logins") : "too many connections") + ")");
    net_.write(h, std::string(kUnavailable) + "\r\n", kWriteTimeoutMs);
    net_.close(h);
    return;
  }
  log("zulsnppd: " + peer + ": connected");
  Connection c;
  c.address = peer;
  c.session = std::make_unique<SnppSession>(settings_, static_cast<SessionHost&>(*this), peer);
  c.last_line_ms = now;
  connections_[h] = std::move(c);
  // The connection is stored before the greeting is written, so that drop can find it and give its
  // count back.
  if (!net_.write(h, std::string(kGreeting) + "\r\n", kWriteTimeoutMs)) drop(h);
}

void Gateway::serve(int handle) {
  const NetRead r = net_.read(handle, kReadChunk, 0);
  if (r.state == NetRead::State::Closed) {
    log("zulsnppd: " + connections_[handle].address + ": disconnected");
    return drop(handle);
  }
  if (r.state != NetRead::State::Data) return;
  Connection& c = connections_[handle];
  // answer may drop the connection, which destroys c and the splitter that is running this
  // callback. The false it then returns must reach feed, which stops without touching its members
  // again.
  c.lines.feed(r.bytes, [&](const std::string& line, bool too_long) {
    // Only a finished line moves the idle deadline; bytes without a line feed don't keep a session
    // alive.
    c.last_line_ms = clock_.steady_ms();
    return answer(handle, c, c.session->line(line, too_long));
  });
}

bool Gateway::answer(int handle, Connection& c, const SnppSession::Answer& a) {
  std::string out;
  for (const std::string& r : a.replies) {
    out += r + "\r\n";
    if (r.starts_with('5') || r.starts_with("421")) log("zulsnppd: " + c.address + ": " + r);
  }
  const bool written = out.empty() || net_.write(handle, out, kWriteTimeoutMs);
  if (!written || a.close) {
    log("zulsnppd: " + c.address + ": " + (written ? "session ended" : "client stopped reading"));
    drop(handle);
    return false;
  }
  return true;
}

// The address is read from the entry, so leave has to come before erase. An unknown handle is
// ignored.
void Gateway::drop(int handle) {
  const auto it = connections_.find(handle);
  if (it == connections_.end()) return;
  limits_.leave(it->second.address);
  net_.close(handle);
  connections_.erase(it);
}

void Gateway::expire_idle() {
  const std::int64_t now = clock_.steady_ms();
  // The handles are gathered first because drop erases from the map being walked.
  std::vector<int> idle;
  for (const auto& [handle, c] : connections_)
    if (now - c.last_line_ms >= settings_.idle_seconds * 1000LL) idle.push_back(handle);
  for (int h : idle) {
    log("zulsnppd: " + connections_[h].address + ": idle, " + kTimeout);
    net_.write(h, std::string(kTimeout) + "\r\n", kWriteTimeoutMs);
    drop(h);
  }
}

bool Gateway::login_ok(const std::string& login, const std::string& password) {
  return login_matches(login_file_, login, password);
}

void Gateway::login_failed(const std::string& address) { limits_.login_failed(address, clock_.steady_ms()); }

bool Gateway::page_rate_allows(const std::string& sender_key) {
  return limits_.page_allowed(sender_key, clock_.steady_ms());
}

void Gateway::page_accepted(const std::string& sender_key) { limits_.page_taken(sender_key, clock_.steady_ms()); }

// The zp:: picks the free function; without it the method would call itself.
int Gateway::utc_offset_minutes(const DateTime& local) { return zp::utc_offset_minutes(local); }

}  // namespace zp
