/*
 * Hashes passwords with libcrypt, checks a typed password against a stored hash, reads one from
 * the terminal without echo, and tests a file's read permission for others. A hash carries its own
 * method, cost and salt, so the string hash_password returns is all that password_matches needs
 * later. Failure shows as an empty string or false.
 */
#include "platform/secrets.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace zp {

namespace {

bool hash_method_known(const std::string& hash) {
  return hash.starts_with("$y$") || hash.starts_with("$6$");
}

}  // namespace

std::string hash_password(std::string_view password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  // The null pointer lets libcrypt draw the random bytes itself, and a count of 0 takes the
  // method's default cost.
  if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt)) return {};
  auto data = std::make_unique<crypt_data>();
  const std::string text(password);
  const char* hash = crypt_r(text.c_str(), salt, data.get());
  if (!hash || hash[0] == '*') return {};
  return hash;
}

bool password_matches(std::string_view password, const std::string& hash) {
  if (!hash_method_known(hash)) return false;
  auto data = std::make_unique<crypt_data>();
  const std::string text(password);
  const char* got = crypt_r(text.c_str(), hash.c_str(), data.get());
  if (!got || got[0] == '*') return false;
  const std::size_t n = std::strlen(got);
  // Equal lengths keep hash[i] within bounds in the loop below.
  if (n != hash.size()) return false;
  unsigned char diff = 0;  // the same time for every wrong password
  for (std::size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(got[i] ^ hash[i]);
  return diff == 0;
}

bool read_secret(const std::string& prompt, std::string& out) {
  const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  termios saved{};
  const bool terminal = tcgetattr(fd, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    // TCSAFLUSH also drops keys typed before the prompt, so they cannot become part of the secret.
    tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  [[maybe_unused]] ssize_t w = ::write(fd, prompt.data(), prompt.size());
  out.clear();
  bool ended = false;
  char c = 0;
  while (true) {
    const ssize_t n = ::read(fd, &c, 1);
    if (n <= 0) {
      ended = true;
      break;
    }
    if (c == '\n' || c == '\r') break;
    out.push_back(c);
  }
  if (terminal) tcsetattr(fd, TCSAFLUSH, &saved);
  ::close(fd);
  return terminal && !ended;
}

bool readable_by_others(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & S_IROTH) != 0;
}

}  // namespace zp
