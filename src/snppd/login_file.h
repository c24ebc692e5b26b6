// The gateway's login file (PASSWORDS, "ZULSNPP.PWD" by default): one
// "loginid:hash" a line, crypt(3) hashes. It is read at each check, so a
// password set with --passwd counts at once, and refused whole while users
// outside its owner and group may read it.
#pragma once

#include <string>

namespace zp {

// Why the file cannot serve as the login file; empty when it can. A
// missing file is a fault only where `must_exist`.
std::string login_file_fault(const std::string& path, bool must_exist);

// Whether the login and password match a line of the file.
bool login_matches(const std::string& path, const std::string& login, const std::string& password);

// Sets the login's hash (adding its line, or replacing it), keeping the
// other lines; an error text, empty on success. The file is made with no
// rights for others.
std::string store_login(const std::string& path, const std::string& login, const std::string& hash);

// Whether a text may stand as a login id: 1 to 32 printable characters
// without blanks or ':'.
bool valid_login_id(const std::string& login);

}  // namespace zp
