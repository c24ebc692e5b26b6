/*
 * Splits a listening address into host and port, and joins them again. Parsing checks the form of
 * the text only, without looking up the host or testing that it is a valid numeric address.
 * Brackets alone decide whether an address counts as IPv6, and the joining side puts them back.
 */
#include "platform/network.h"

#include <charconv>

namespace zp {

bool parse_net_address(std::string_view text, NetAddress& out) {
  NetAddress a;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
      return false;
    a.host = std::string(text.substr(1, close - 1));
    a.ipv6 = true;
    port = text.substr(close + 2);
  } else {
    const auto colon = text.rfind(':');
    // A second colon is refused, so ::1:444 without brackets fails instead of being split at a
    // guess.
    if (colon == std::string_view::npos || text.find(':') != colon) return false;
    a.host = std::string(text.substr(0, colon));
    port = text.substr(colon + 1);
  }
  if (a.host.empty() || port.empty() || port.size() > 5) return false;
  for (char c : a.host)
    if (c <= ' ' || c > '~') return false;
  int value = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // Requiring end to reach the last character refuses 80x; the lower bound is needed because
  // from_chars accepts a minus sign.
  if (ec != std::errc{} || end != port.data() + port.size() || value < 0 || value > 65535) return false;
  a.port = value;
  out = a;
  return true;
}

std::string net_address_text(const NetAddress& a) {
  const std::string host = a.ipv6 ? "[" + a.host + "]" : a.host;
  return host + ":" + std::to_string(a.port);
}

bool is_loopback_host(std::string_view host) {
  return host == "::1" || host == "localhost" || host.starts_with("127.");
}

}  // namespace zp
