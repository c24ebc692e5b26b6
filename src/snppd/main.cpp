// The gateway's executable: reads its settings, answers --help, --version,
// --check-config and --passwd, and otherwise listens and serves on the real
// sockets and clock until SIGTERM. Exit status 0 after a stop request, 1
// for bad settings, 2 when it cannot listen.
#include <cstdio>
#include <string>
#include <vector>

#include "journal/page_queue.h"
#include "platform/files.h"
#include "platform/net/socket_network.h"
#include "platform/posix/system_clock.h"
#include "platform/secrets.h"
#include "snppd/command_line.h"
#include "snppd/gateway.h"
#include "snppd/login_file.h"
#include "snppd/snpp_settings.h"
#include "snppd/table_desk.h"

namespace {

// The newline is added after printable_log has gone over the text, so that step never sees it. The
// flush puts each line out before the caller goes on.
void log_line(const std::string& line) {
  const std::string out = zp::printable_log(line) + "\n";
  std::fputs(out.c_str(), stderr);
  std::fflush(stderr);
}

// Asks for the password twice and stores only its hash. The checks ahead of store_login return
// without touching the login file. main passes the result on as the exit status.
int set_password(const std::string& path, const std::string& login) {
  if (!zp::valid_login_id(login)) {
    log_line("zulsnppd: a login id is 1 to 32 printable characters without blanks or ':'");
    return 1;
  }
  std::string first, second;
  if (!zp::read_secret("Password for " + login + ": ", first) ||
      !zp::read_secret("Again: ", second)) {
    log_line("zulsnppd: --passwd needs a terminal to read the password from");
    return 1;
  }
  if (first != second) {
    log_line("zulsnppd: the two passwords differ; nothing changed");
    return 1;
  }
  if (first.empty()) {
    log_line("zulsnppd: an empty password is not taken; nothing changed");
    return 1;
  }
  // login_matches takes an empty hash as no match, so storing one would lock the login out.
  const std::string hash = zp::hash_password(first);
  if (hash.empty()) {
    log_line("zulsnppd: the crypt library made no hash; nothing changed");
    return 1;
  }
  if (const std::string error = zp::store_login(path, login, hash); !error.empty()) {
    log_line("zulsnppd: " + error);
    return 1;
  }
  log_line("zulsnppd: password of " + login + " set in " + path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  std::string error;
  const auto options = zp::parse_snppd_options(words, error);
  if (!options) {
    log_line("zulsnppd: " + error);
    return zp::kExitBadSettings;
  }
  if (options->help) {
    std::fputs(zp::snppd_usage().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("zulsnppd %s\n", ZUL_VERSION);
    return 0;
  }
  const std::string dir = options->dir;
  if (!zp::directory_exists(dir)) {
    log_line("zulsnppd: no such directory: " + dir);
    return zp::kExitBadSettings;
  }
  // A settings file named by option is used as given, while the default name is looked up in the
  // directory.
  const std::string config = options->config.empty() ? zp::resolve(dir, zp::kSnppSettingsFile) : options->config;
  std::string text;
  // Without the default file the text stays empty and the parser returns the built-in values. A
  // file named by option must exist, or a mistyped name would quietly run on those values.
  if (zp::file_exists(config)) {
    if (const zp::FileResult r = zp::read_file(config, text, 1024 * 1024); !r) {
      log_line("zulsnppd: " + r.message);
      return zp::kExitBadSettings;
    }
  } else if (!options->config.empty()) {
    log_line("zulsnppd: no such settings file: " + config);
    return zp::kExitBadSettings;
  }
  const zp::SettingsResult settings = zp::parse_snpp_settings(text);
  if (!settings.ok()) {
    log_line("zulsnppd: " + settings.error);
    return zp::kExitBadSettings;
  }
  const zp::SnppSettings& s = settings.settings;
  const std::string login_file = s.passwords.starts_with('/') ? s.passwords : zp::resolve(dir, s.passwords);
  // Stands before the AUTH test, so a password can be set with AUTH=off too. The settings must
  // have parsed by now, since they name the file.
  if (!options->passwd_login.empty()) return set_password(login_file, options->passwd_login);
  if (s.auth != zp::AuthMode::Off) {
    // A missing file passes because login_matches looks at the file anew on each call and refuses
    // while it is not there. It can be made later without a restart.
    if (const std::string fault = zp::login_file_fault(login_file, false); !fault.empty()) {
      log_line("zulsnppd: " + fault);
      return zp::kExitBadSettings;
    }
  }
  // No socket has been opened and no queue row removed up to here, so a check of the settings
  // changes nothing.
  if (options->check_config) {
    std::printf("zulsnppd: the settings are good\n");
    return 0;
  }

  zp::SystemClock clock;
  const zp::DateTime today = clock.now();
  // Old rows go before the gateway starts listening, with today's date read from the same clock
  // that the gateway gets.
  const int removed =
      zp::remove_old_queue_rows(dir, zp::Date::from_ymd(today.year, today.month, today.day), clock);
  if (removed > 0) log_line("zulsnppd: removed " + std::to_string(removed) + " done rows from the page queue");
  zp::SocketNetwork net;
  zp::TableDesk desk(dir, s, clock, log_line);
  // Built last from the locals above. They are destroyed in reverse order, so the settings,
  // network, clock and desk outlive the gateway that uses them.
  zp::Gateway gateway(s, net, clock, desk, login_file, log_line);
  if (!gateway.listen(error)) {
    log_line("zulsnppd: " + error);
    return zp::kExitCannotListen;
  }
  gateway.run();
  return 0;
}
