// The gateway's limits that outlive a session: connections at once (in
// all and from one address), pages in any 60 s from one sender, and the
// bar on an address after ten refused logins within 10 minutes (for 10
// minutes). Times are the steady milliseconds of the gateway's clock.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "snppd/snpp_settings.h"

namespace zp {

class AddressLimits {
 public:
  static constexpr int kBadLoginsToBar = 10;
  static constexpr std::int64_t kBarWindowMs = 10 * 60 * 1000;
  static constexpr std::int64_t kBarMs = 10 * 60 * 1000;
  static constexpr std::int64_t kRateWindowMs = 60 * 1000;

  explicit AddressLimits(const SnppSettings& settings) : settings_(settings) {}

  // Whether a new connection from the address may stay; counted when it may.
  bool admit(const std::string& address, std::int64_t now_ms);
  void leave(const std::string& address);
  bool barred(const std::string& address, std::int64_t now_ms);
  void login_failed(const std::string& address, std::int64_t now_ms);
  bool page_allowed(const std::string& sender_key, std::int64_t now_ms);
  void page_taken(const std::string& sender_key, std::int64_t now_ms);
  int connections() const { return total_; }

 private:
  static void forget_before(std::deque<std::int64_t>& times, std::int64_t since);
  const SnppSettings& settings_;
  int total_ = 0;
  std::map<std::string, int> per_address_;
  std::map<std::string, std::deque<std::int64_t>> bad_logins_, pages_;
  std::map<std::string, std::int64_t> barred_until_;
};

}  // namespace zp
