/*
 * Checks a login against a password file and rewrites the line of one login. A check goes through
 * the login id rule, the fault test, a fresh read and the line lookup, and a failure at any of
 * these counts as no match. Nothing is kept between calls, so the file is the only state that
 * checking and storing share.
 */
#include "snppd/login_file.h"

#include "platform/files.h"
#include "platform/secrets.h"

namespace zp {

namespace {

// The hash of the login's line; empty when the file has none.
std::string hash_of(const std::string& text, const std::string& login) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto colon = line.find(':');
    if (colon != std::string::npos && line.substr(0, colon) == login) return line.substr(colon + 1);
  }
  return {};
}

}  // namespace

// Bytes above '~' are refused whether char is signed or not: as negative values they fall under '
// ', as large ones they lie past '~'.
bool valid_login_id(const std::string& login) {
  if (login.empty() || login.size() > 32) return false;
  for (char c : login)
    if (c <= ' ' || c > '~' || c == ':') return false;
  return true;
}

std::string login_file_fault(const std::string& path, bool must_exist) {
  if (!file_exists(path)) return must_exist ? "the login file " + path + " is missing" : std::string{};
  if (readable_by_others(path))
    return "the login file " + path + " is readable by others (chmod o-rwx " + path + ")";
  return {};
}

bool login_matches(const std::string& path, const std::string& login, const std::string& password) {
  if (!valid_login_id(login) || !login_file_fault(path, true).empty()) return false;
  std::string text;
  if (!read_file(path, text, 1024 * 1024)) return false;
  const std::string hash = hash_of(text, login);
  // An empty hash is no match, so a line "bob:" lets nobody in.
  return !hash.empty() && password_matches(password, hash);
}

// Builds the whole new text in memory before the writer is opened, so a failed read leaves the
// file alone. A login that has no line yet goes at the end.
std::string store_login(const std::string& path, const std::string& login, const std::string& hash) {
  std::string text;
  if (file_exists(path)) {
    if (const FileResult r = read_file(path, text, 1024 * 1024); !r) return r.message;
  }
  std::string out;
  bool replaced = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    // The colon is part of the match, so storing "bob" leaves a line of "bobby" as it is. Further
    // lines of the same login are dropped.
    if (line.starts_with(login + ":")) {
      if (replaced) continue;
      out += login + ":" + hash + "\n";
      replaced = true;
    } else {
      out += line + "\n";
    }
  }
  if (!replaced) out += login + ":" + hash + "\n";
  FileWriter writer;
  if (const FileResult r = writer.open(path); !r) return r.message;
  writer.set_mode(0660);
  writer.write(out);
  if (const FileResult r = writer.commit(); !r) return r.message;
  return {};
}

}  // namespace zp
