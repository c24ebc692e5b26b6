/*
 * Sorts a destination string into a print target by its text alone: a configured value by a
 * prefix, which is cut off, and a menu file name by its last four characters, which stay in the
 * path.
 */
#include "platform/printer.h"

namespace zp {

namespace {

// Only `s` is folded to lower case, so `prefix` must be given in lower case to match.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Four characters are enough, so a name that is just ".pdf" passes.
bool ends_with_pdf(std::string_view s) {
  if (s.size() < 4) return false;
  std::string tail(s.substr(s.size() - 4));
  for (char& c : tail)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return tail == ".PDF";
}

}  // namespace

PrintTarget port_target(std::string_view value) {
  // The longer prefix first: "cups-raw:" also begins with "cups".
  if (starts_with_nocase(value, "cups-raw:")) return {PrintKind::CupsRaw, std::string(value.substr(9))};
  if (starts_with_nocase(value, "cups:")) return {PrintKind::Cups, std::string(value.substr(5))};
  if (starts_with_nocase(value, "pdf:")) return {PrintKind::Pdf, std::string(value.substr(4))};
  return {PrintKind::Port, std::string(value)};
}

PrintTarget file_target(std::string path) {
  if (ends_with_pdf(path)) return {PrintKind::Pdf, std::move(path)};
  return {PrintKind::File, std::move(path)};
}

}  // namespace zp
