// Passwords of the gateway's logins: one-way hashes through the system's
// crypt library (yescrypt "$y$" for new hashes; SHA-512 "$6$" read as
// well), the check of a password against a hash, a password typed at the
// terminal without echo, and whether a file can be read by users outside
// its owner and group.
#pragma once

#include <string>
#include <string_view>

namespace zp {

// A new yescrypt hash of the password with a fresh salt; empty when the
// library refuses.
std::string hash_password(std::string_view password);
// Whether the password gives the hash ("$y$..." or "$6$..."); false for a
// hash of another method, a malformed one, or an empty one.
bool password_matches(std::string_view password, const std::string& hash);
// Writes the prompt to the terminal and reads one line from it with echo
// off; false when there is no terminal or the input ended.
bool read_secret(const std::string& prompt, std::string& out);
// Whether "others" (neither the owner nor the group) may read the file.
bool readable_by_others(const std::string& path);

}  // namespace zp
