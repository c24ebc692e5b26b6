/*
 * Plays a network from a script held in memory, with no sockets and no real waiting. Tests queue
 * clients, bytes and hang-ups with due times; accept, read and poll reveal them once the clock
 * reaches those times. Waiting in read or poll moves the clock forward itself. Scripting calls
 * name a client by its index, while the server side uses handles, drawn from one counter for
 * listeners and connections alike.
 */
#include "support/fake_network.h"

#include <algorithm>

namespace zp::test {

// The result is an index for the scripting calls, not a connection handle; accept assigns the
// handle later.
int FakeNetwork::connect(const std::string& address, std::int64_t at_ms) {
  Client c;
  c.address = address;
  c.connect_ms = at_ms;
  clients_.push_back(std::move(c));
  return static_cast<int>(clients_.size()) - 1;
}

void FakeNetwork::send(int client, std::int64_t at_ms, const std::string& bytes) {
  // Only the front of the script is ever examined, so entries must be queued in time order: one
  // due at 200 behind one due at 500 is held back until 500.
  clients_[client].script.push_back({at_ms, bytes});
}

void FakeNetwork::send_lines(int client, std::int64_t at_ms, const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\r\n";
  send(client, at_ms, all);
}

void FakeNetwork::hang_up(int client, std::int64_t at_ms) { clients_[client].script.push_back({at_ms, {}, true}); }

// Text after the last CR LF is kept and marked: "A\r\nB" gives "A" and "B<no CR LF>", so a test
// sees an unfinished reply.
std::vector<std::string> FakeNetwork::reply_lines(int client) const {
  std::vector<std::string> lines;
  const std::string& r = clients_[client].received;
  std::size_t at = 0;
  while (at < r.size()) {
    const auto end = r.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(r.substr(at) + "<no CR LF>");
      break;
    }
    lines.push_back(r.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

int FakeNetwork::listen(const NetAddress& at, std::string& error) {
  if (at.port == refused_port_) {
    error = "Address already in use";
    return -1;
  }
  NetAddress bound = at;
  if (bound.port == 0) bound.port = 40123;
  listeners_[next_handle_] = bound;
  return next_handle_++;
}

std::string FakeNetwork::bound_address(int listener) { return net_address_text(listeners_.at(listener)); }

// Closed connections are still found here, so callers check closed themselves.
FakeNetwork::Client* FakeNetwork::client_of(int handle) {
  for (Client& c : clients_)
    if (c.accepted && c.handle == handle) return &c;
  return nullptr;
}

// Never waits: -1 means no client is due. Among those due, the one scripted first wins, even if
// another has an earlier connect time.
int FakeNetwork::accept(int listener, std::string& peer) {
  if (!listeners_.count(listener)) return -1;
  for (Client& c : clients_) {
    if (c.accepted || c.connect_ms > now()) continue;
    c.accepted = true;
    c.handle = next_handle_++;
    peer = c.address;
    return c.handle;
  }
  return -1;
}

// A due hang-up counts as readable, so the server comes to read and learns of the end there.
bool FakeNetwork::readable(int handle) {
  if (listeners_.count(handle)) {
    return std::any_of(clients_.begin(), clients_.end(),
                       [&](const Client& c) { return !c.accepted && c.connect_ms <= now(); });
  }
  const Client* c = client_of(handle);
  return c && !c->closed && !c->script.empty() && c->script.front().at_ms <= now();
}

NetRead FakeNetwork::read(int connection, std::size_t max, int timeout_ms) {
  NetRead out;
  Client* c = client_of(connection);
  if (!c || c->closed) {
    out.state = NetRead::State::Closed;
    return out;
  }
  // The whole timeout passes even if bytes fall due sooner: with a timeout of 1000 and a chunk due
  // in 200, the read returns at 1000.
  if (!readable(connection) && timeout_ms > 0) clock_.advance_ms(timeout_ms);
  while (!c->script.empty() && c->script.front().at_ms <= now() && out.bytes.size() < max) {
    Chunk& head = c->script.front();
    if (head.hang_up) {
      // Bytes gathered before a hang-up are delivered first; the hang-up stays queued and the next
      // read reports Closed.
      if (!out.bytes.empty()) break;
      c->script.pop_front();
      c->gone = true;
      out.state = NetRead::State::Closed;
      return out;
    }
    // A chunk larger than the room left is split: with max 4, "HELLO!" gives "HELL" and keeps "O!"
    // for the next read.
    const std::size_t take = std::min(max - out.bytes.size(), head.bytes.size());
    out.bytes += head.bytes.substr(0, take);
    head.bytes.erase(0, take);
    if (head.bytes.empty()) c->script.pop_front();
  }
  if (!out.bytes.empty()) out.state = NetRead::State::Data;
  return out;
}

bool FakeNetwork::write(int connection, std::string_view bytes, int) {
  Client* c = client_of(connection);
  // Writing still succeeds after a hang-up falls due, until a read has consumed it and set gone.
  if (!c || c->closed || c->gone) return false;
  c->received.append(bytes);
  return true;
}

void FakeNetwork::close(int handle) {
  if (listeners_.erase(handle)) return;
  if (Client* c = client_of(handle)) c->closed = true;
}

std::int64_t FakeNetwork::next_moment(const std::vector<int>& handles) {
  std::int64_t next = -1;
  auto consider = [&](std::int64_t t) {
    // Only moments strictly after now count, so poll always has a step forward to take; -1 means
    // there is none.
    if (t > now() && (next < 0 || t < next)) next = t;
  };
  for (int h : handles) {
    if (listeners_.count(h)) {
      for (const Client& c : clients_)
        if (!c.accepted) consider(c.connect_ms);
    } else if (const Client* c = client_of(h); c && !c->closed && !c->script.empty()) {
      consider(c->script.front().at_ms);
    }
  }
  if (stop_at_ms_ >= 0) consider(stop_at_ms_);
  return next;
}

std::vector<int> FakeNetwork::poll(const std::vector<int>& handles, int timeout_ms) {
  std::vector<int> ready;
  // Look, advance the clock once, look again. With a timeout of 1000 and a chunk due in 300, the
  // clock moves 300 and the second round finds it; with nothing due, it moves 1000 and the result
  // is empty.
  for (int round = 0; round < 2; ++round) {
    if (stop_requested()) return ready;
    for (int h : handles)
      if (readable(h)) ready.push_back(h);
    if (!ready.empty() || round == 1) return ready;
    const std::int64_t next = next_moment(handles);
    if (next < 0 && timeout_ms < 0) {
      stop_ = true;  // nothing will ever come: the script is over
      return ready;
    }
    // A negative timeout means no limit; next is then a real moment, since the check above has
    // already returned otherwise.
    std::int64_t until = timeout_ms < 0 ? next : now() + timeout_ms;
    if (next >= 0) until = std::min(until, next);
    clock_.advance_ms(until - now());
  }
  return ready;
}

bool FakeNetwork::stop_requested() { return stop_ || (stop_at_ms_ >= 0 && now() >= stop_at_ms_); }

}  // namespace zp::test
