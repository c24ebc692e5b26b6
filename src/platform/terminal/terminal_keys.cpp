// TerminalKeys: the type-ahead rule and the Esc wait over a byte source.

#include "platform/terminal/terminal_keys.h"

#include <span>

#include "platform/terminal/key_decoder.h"

namespace zp {
namespace {
constexpr std::size_t kChunk = 256;
// Reads at most this many chunks per look, so that a stream that never
// pauses cannot keep a read from returning.
constexpr int kMaxChunksPerLook = 16;
}  // namespace

TerminalKeys::TerminalKeys(ByteSource& bytes, Clock& clock, bool utf8)
    : bytes_(bytes), clock_(clock), utf8_(utf8) {}

int TerminalKeys::read_key(int timeout_ms) { return read(deadline_after(timeout_ms), Keep::all); }

int TerminalKeys::poll_key() {
  cut_to_one();
  return read(deadline_after(0), Keep::one);
}

int TerminalKeys::poll_key_until(std::int64_t steady_ms) {
  cut_to_one();
  return read(steady_ms < 0 ? -1 : steady_ms, Keep::one);
}

std::int64_t TerminalKeys::deadline_after(int timeout_ms) {
  const std::int64_t wait = timeout_ms == 0 ? kPollMs : timeout_ms;
  return wait < 0 ? -1 : clock_.steady_ms() + wait;
}

void TerminalKeys::hold_one() {
  cut_to_one();
  settle_expired_partial(Keep::one);
  if (!ended_) take_available();
  decode_pending(ended_, Keep::one);
}

int TerminalKeys::read(std::int64_t deadline, Keep keep) {
  for (;;) {
    const std::int64_t now = clock_.steady_ms();
    settle_expired_partial(keep);
    if (!ended_) take_available();
    decode_pending(ended_, keep);
    if (!held_.empty()) {
      const int k = held_.front();
      held_.pop_front();
      return k;
    }
    if (ended_) {
      // Nothing will ever come: wait the time-out out so loops do not spin.
      const std::int64_t rest = deadline < 0 ? kPollMs : deadline - now;
      if (rest > 0) {
        about_to_wait();
        clock_.sleep_us(rest * 1000);
      }
      return 0;
    }
    // An Esc wait runs to its end even past the caller's time-out, so a key
    // is never split across two reads.
    const std::int64_t until = partial_since_ >= 0 ? partial_since_ + kEscWaitMs : deadline;
    if (until >= 0 && now >= until) {
      if (partial_since_ >= 0) continue;
      return 0;
    }
    about_to_wait();
    wait_for_bytes(until < 0 ? -1 : until - now);
  }
}

void TerminalKeys::clear() {
  if (!ended_) take_available();
  pending_.clear();
  partial_since_ = -1;
  held_.clear();
}

void TerminalKeys::take_available() {
  std::uint8_t buf[kChunk];
  for (int i = 0; i < kMaxChunksPerLook; ++i) {
    const int n = bytes_.read(buf, kChunk, 0);
    if (n < 0) {
      input_ended();
      return;
    }
    if (n == 0) return;
    pending_.insert(pending_.end(), buf, buf + n);
  }
}

bool TerminalKeys::wait_for_bytes(std::int64_t ms) {
  std::uint8_t buf[kChunk];
  const int timeout = ms < 0 ? -1 : (ms > 1 << 30 ? 1 << 30 : static_cast<int>(ms));
  const int n = bytes_.read(buf, kChunk, timeout);
  if (n < 0) input_ended();
  if (n <= 0) return false;
  pending_.insert(pending_.end(), buf, buf + n);
  return true;
}

void TerminalKeys::settle_expired_partial(Keep keep) {
  // A partial key whose wait has run out is settled before newer bytes
  // are looked at, so they cannot join it.
  if (partial_since_ >= 0 && clock_.steady_ms() - partial_since_ >= kEscWaitMs)
    decode_pending(true, keep);
}

void TerminalKeys::decode_pending(bool final, Keep keep) {
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    const KeyDecode d = decode_key(std::span(pending_).subspan(pos), utf8_, final);
    if (d.match == KeyMatch::partial) break;
    pos += d.length > 0 ? d.length : 1;
    partial_since_ = -1;
    if (d.match != KeyMatch::complete || d.key == 0) continue;
    if (dropping_ && dropping_()) continue;  // typed while the screen cannot be seen
    // Busy work keeps a key only in an empty buffer; a key wait keeps all.
    if (keep == Keep::all || held_.empty()) held_.push_back(d.key);
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pos));
  if (pending_.empty())
    partial_since_ = -1;
  else if (partial_since_ < 0)
    partial_since_ = clock_.steady_ms();
}

void TerminalKeys::cut_to_one() {
  if (held_.size() > 1) held_.resize(1);
}

void TerminalKeys::input_ended() {
  if (ended_) return;
  ended_ = true;
  if (on_input_lost_) on_input_lost_();
}

}  // namespace zp
