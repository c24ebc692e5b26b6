/*
 * Reads NAME=value text into the gateway's settings, starting from the built-in values. The parser
 * cuts the text into lines, strips comments and blanks, and hands each pair to take(), which finds
 * the numbers through a table and treats the other names one by one. The first error ends the
 * reading and leaves the settings partly filled, so a caller must look at the error before using
 * them. The rule that ties LISTEN to AUTH is tested once all lines are in.
 */
#include "snppd/snpp_settings.h"

#include <charconv>

#include "runtime/values/value.h"

namespace zp {

namespace {

// A CR at the end goes too, so files with CR LF line ends read like others.
std::string trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

bool read_int(const std::string& value, int low, int high, int& out) {
  int v = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  // The number must fill the whole value: "12x" stops short of the end, and one too large for an
  // int sets ec. A refused value leaves the field as it was.
  if (ec != std::errc{} || end != value.data() + value.size() || v < low || v > high) return false;
  out = v;
  return true;
}

bool read_yes_no(const std::string& value, bool& out) {
  const std::string v = upper(value);
  if (v == "YES") out = true;
  else if (v == "NO") out = false;
  else return false;
  return true;
}

// One row for each numeric setting. The member pointer tells take() which field to fill, so the
// range check and its error text are shared by all rows.
struct IntSetting {
  const char* name;
  int SnppSettings::*member;
  int low, high;
};
constexpr IntSetting kIntSettings[] = {
    {"MAXCLIENTS", &SnppSettings::max_clients, 1, 1000},
    {"MAXPERADDR", &SnppSettings::max_per_addr, 1, 1000},
    {"MAXRATE", &SnppSettings::max_rate, 1, 1000000},
    {"MAXERRORS", &SnppSettings::max_errors, 1, 1000},
    {"IDLE", &SnppSettings::idle_seconds, 1, 86400},
    {"MAXPAGERS", &SnppSettings::max_pagers, 1, 100},
    {"MAXHOLD", &SnppSettings::max_hold_days, 0, 365},
    {"LOCKWAIT", &SnppSettings::lock_wait_seconds, 0, 60},
};

// The value of one line into the settings; an error text when it does not read.
std::string take(SnppSettings& s, const std::string& name, const std::string& value, bool& listen_given) {
  for (const IntSetting& i : kIntSettings) {
    if (name != i.name) continue;
    if (!read_int(value, i.low, i.high, s.*i.member))
      return name + " must be a number from " + std::to_string(i.low) + " to " + std::to_string(i.high);
    return {};
  }
  if (name == "LISTEN") {
    NetAddress a;
    if (!parse_net_address(value, a)) return "LISTEN must be ADDRESS:PORT or [IPV6]:PORT";
    // The first LISTEN line clears the built-in addresses and later ones add to the list. The flag
    // belongs to the parser, so it lasts from line to line.
    if (!listen_given) s.listen.clear();
    listen_given = true;
    s.listen.push_back(a);
  } else if (name == "AUTH") {
    const std::string v = upper(value);
    if (v == "OFF") s.auth = AuthMode::Off;
    else if (v == "OPTIONAL") s.auth = AuthMode::Optional;
    else if (v == "REQUIRED") s.auth = AuthMode::Required;
    else return "AUTH must be off, optional or required";
  } else if (name == "PASSWORDS") {
    if (value.empty()) return "PASSWORDS needs a file name";
    s.passwords = value;
  } else if (name == "ALLOW_OPEN") {
    if (!read_yes_no(value, s.allow_open)) return "ALLOW_OPEN must be yes or no";
  } else if (name == "ADHOC") {
    if (!read_yes_no(value, s.adhoc)) return "ADHOC must be yes or no";
  } else if (name == "ADHOC_DELAY") {
    if (!valid_dial_delay(value)) return "ADHOC_DELAY must be 2 to 9 commas or @";
    s.adhoc_delay = value;
  } else {
    return "unknown setting " + name;
  }
  return {};
}

}  // namespace

bool valid_dial_delay(std::string_view delay) {
  if (delay == "@") return true;
  // So ",," passes and "," does not, and '@' is taken only when it stands alone.
  if (delay.size() < 2 || delay.size() > 9) return false;
  for (char c : delay)
    if (c != ',') return false;
  return true;
}

SettingsResult parse_snpp_settings(std::string_view text, const std::string& name) {
  SettingsResult r;
  int line_no = 0;
  bool listen_given = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Blank and comment lines count too, so the number in an error is the line's place in the
    // file.
    ++line_no;
    // A '#' cuts the line wherever it stands, so no value can hold one.
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::string whole = trim(line);
    if (whole.empty()) continue;
    const auto eq = whole.find('=');
    std::string error;
    if (eq == std::string::npos) {
      error = "NAME=value expected";
    } else {
      // The cast keeps bytes above 127 from turning negative where char is signed and passing for
      // control characters, so a file name with accented letters is accepted.
      for (char c : whole)
        if (static_cast<unsigned char>(c) < 32 && c != '\t') error = "a control character";
      // The first '=' divides the line, so PASSWORDS=a=b names the file "a=b".
      if (error.empty()) error = take(r.settings, upper(trim(whole.substr(0, eq))), trim(whole.substr(eq + 1)), listen_given);
    }
    if (!error.empty()) {
      r.error = name + " line " + std::to_string(line_no) + ": " + error;
      return r;
    }
  }
  SnppSettings& s = r.settings;
  // Must follow the loop, since AUTH or ALLOW_OPEN may come after LISTEN. AUTH=optional needs
  // ALLOW_OPEN as much as off does, because it also serves clients without a login. Built-in
  // addresses are tested as well.
  if (s.auth != AuthMode::Required && !s.allow_open) {
    for (const NetAddress& a : s.listen)
      if (!is_loopback_host(a.host)) {
        r.error = "LISTEN=" + net_address_text(a) + " needs AUTH=required or ALLOW_OPEN=yes";
        return r;
      }
  }
  return r;
}

}  // namespace zp
