/*
 * Walks the picture once, spending one value character on each "!" or "#", so the result always
 * has the picture's length.
 */
#include "reports/print_picture.h"

namespace zp {

std::string print_picture(std::string_view value, std::string_view picture) {
  std::string out;
  std::size_t next = 0;
  for (char p : picture) {
    if (p != '!' && p != '#') {
      out += p;
      continue;
    }
    char c = next < value.size() ? value[next] : ' ';
    ++next;
    if (p == '!' && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    out += c;
  }
  return out;
}

}  // namespace zp
