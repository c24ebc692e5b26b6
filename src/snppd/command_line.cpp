/*
 * Turns the words after the program's name into SnppdOptions, reading them left to right and
 * stopping at the first one it can't use; it also holds the help text. A repeated option keeps its
 * last value.
 */
#include "snppd/command_line.h"

namespace zp {

std::optional<SnppdOptions> parse_snppd_options(const std::vector<std::string>& words, std::string& error) {
  SnppdOptions o;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // Takes the next word as the value and moves i onto it, so the loop doesn't read it as an
    // option. A missing or empty word is refused, but one that looks like an option is accepted:
    // "--dir --help" sets dir to "--help".
    auto value = [&](std::string& into) {
      if (i + 1 >= words.size() || words[i + 1].empty()) {
        error = w + " needs a value";
        return false;
      }
      into = words[++i];
      return true;
    };
    if (w == "--dir") {
      if (!value(o.dir)) return std::nullopt;
    } else if (w == "--config") {
      if (!value(o.config)) return std::nullopt;
    } else if (w == "--passwd") {
      if (!value(o.passwd_login)) return std::nullopt;
    } else if (w == "--check-config") {
      o.check_config = true;
    } else if (w == "--help" || w == "-h") {
      o.help = true;
    } else if (w == "--version") {
      o.version = true;
    } else {
      error = "unknown option " + w + " (zulsnppd --help lists them)";
      return std::nullopt;
    }
  }
  return o;
}

std::string snppd_usage() {
  return "Usage: zulsnppd [--dir DIR] [--config FILE] [--check-config] [--passwd LOGINID]\n"
         "                [--help] [--version]\n"
         "Takes numeric pages by SNPP (RFC 1861, levels 1 and 2) and arms them in the\n"
         "pager table of the paging station's program directory for its service.\n"
         "  --dir DIR          the program directory (default: the current one)\n"
         "  --config FILE      the settings file (default: ZULSNPP.CFG in DIR)\n"
         "  --check-config     read the settings, say whether they are good, exit\n"
         "  --passwd LOGINID   set the login's password (asked twice, not shown)\n"
         "  --help, --version  this text; the release\n";
}

}  // namespace zp
