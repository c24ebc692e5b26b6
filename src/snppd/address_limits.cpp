/*
 * Keeps counts and time lists per address and per sender, and answers from them whether a
 * connection or a page may go ahead. Each successful admit needs one leave, and page_allowed only
 * asks while page_taken records.
 */
#include "snppd/address_limits.h"

namespace zp {

// Times are appended in clock order, so the oldest is in front. With now at 100000 and a 60000
// window, a time of 40000 goes and 40001 stays.
void AddressLimits::forget_before(std::deque<std::int64_t>& times, std::int64_t since) {
  while (!times.empty() && times.front() <= since) times.pop_front();
}

bool AddressLimits::admit(const std::string& address, std::int64_t now_ms) {
  if (barred(address, now_ms) || total_ >= settings_.max_clients ||
      per_address_[address] >= settings_.max_per_addr)
    return false;
  ++total_;
  ++per_address_[address];
  return true;
}

void AddressLimits::leave(const std::string& address) {
  --total_;
  if (--per_address_[address] <= 0) per_address_.erase(address);
}

bool AddressLimits::barred(const std::string& address, std::int64_t now_ms) {
  const auto it = barred_until_.find(address);
  if (it == barred_until_.end()) return false;
  if (now_ms < it->second) return true;
  barred_until_.erase(it);
  return false;
}

void AddressLimits::login_failed(const std::string& address, std::int64_t now_ms) {
  auto& times = bad_logins_[address];
  forget_before(times, now_ms - kBarWindowMs);
  times.push_back(now_ms);
  // The tenth failure still inside the window sets the bar; erasing the list makes the count start
  // from nothing once the bar is over.
  if (static_cast<int>(times.size()) >= kBadLoginsToBar) {
    barred_until_[address] = now_ms + kBarMs;
    bad_logins_.erase(address);
  }
}

bool AddressLimits::page_allowed(const std::string& sender_key, std::int64_t now_ms) {
  const auto it = pages_.find(sender_key);
  if (it == pages_.end()) return true;
  forget_before(it->second, now_ms - kRateWindowMs);
  if (it->second.empty()) {
    pages_.erase(it);
    return true;
  }
  return static_cast<int>(it->second.size()) < settings_.max_rate;
}

void AddressLimits::page_taken(const std::string& sender_key, std::int64_t now_ms) {
  pages_[sender_key].push_back(now_ms);
}

}  // namespace zp
