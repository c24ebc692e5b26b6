// The gateway's settings file "ZULSNPP.CFG" in the program directory: lines
// NAME=value as in DEVICES.CFG, '#' starting a comment, names in any case.
// An unknown name, a value that does not read, or an open LISTEN address
// without the authentication that guards it is an error naming its line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/network.h"

namespace zp {

inline constexpr const char* kSnppSettingsFile = "ZULSNPP.CFG";

enum class AuthMode { Off, Optional, Required };

struct SnppSettings {
  std::vector<NetAddress> listen = {{"127.0.0.1", 444, false}};  // the file's LISTEN lines replace it
  AuthMode auth = AuthMode::Off;
  std::string passwords = "ZULSNPP.PWD";
  bool allow_open = false;
  bool adhoc = false;
  std::string adhoc_delay = ",,,,,,";
  int max_clients = 8, max_per_addr = 4;
  int max_rate = 30;
  int max_errors = 5, idle_seconds = 120;
  int max_pagers = 9, max_hold_days = 30, lock_wait_seconds = 2;
};

struct SettingsResult {
  SnppSettings settings;
  std::string error;  // "ZULSNPP.CFG line 3: ..."; empty when the file reads
  bool ok() const { return error.empty(); }
};

// The settings of the file's text (`name` names it in the error).
SettingsResult parse_snpp_settings(std::string_view text, const std::string& name = kSnppSettingsFile);

// Whether a PDELAY text is a dial delay the gateway takes: 2 to 9 commas, or "@".
bool valid_dial_delay(std::string_view delay);

}  // namespace zp
