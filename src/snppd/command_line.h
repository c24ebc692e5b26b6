// The gateway's command line:
//   zulsnppd [--dir DIR] [--config FILE] [--check-config] [--passwd LOGINID]
//            [--help] [--version]
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zp {

struct SnppdOptions {
  std::string dir = ".";     // the station's program directory
  std::string config;        // empty: ZULSNPP.CFG in the directory
  bool check_config = false;
  std::string passwd_login;  // --passwd: the login whose password is set
  bool help = false, version = false;
};

// The options of the words after the program's name; nullopt with `error`
// for an unknown word or a word missing its value.
std::optional<SnppdOptions> parse_snppd_options(const std::vector<std::string>& words, std::string& error);

// The text of --help.
std::string snppd_usage();

// Exit statuses.
inline constexpr int kExitBadSettings = 1;
inline constexpr int kExitCannotListen = 2;

}  // namespace zp
