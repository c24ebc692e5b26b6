#include "options/set_up_notes.h"

#include <cctype>
#include <optional>

namespace zp {

namespace {

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The result-code settings a set-up command leaves: unset when it never
// names them (the modem keeps its own).
struct ResultSettings {
  std::optional<int> quiet;    // Q
  std::optional<int> verbose;  // X
};

class CommandReader {
 public:
  explicit CommandReader(std::string_view text) : text_(text) {}

  ResultSettings read() {
    while (find_attention()) read_line();
    return settings_;
  }

 private:
  // Moves past the next "AT" (any case); false when there is none.
  bool find_attention() {
    for (; at_ + 1 < text_.size(); ++at_)
      if (upper(text_[at_]) == 'A' && upper(text_[at_ + 1]) == 'T') {
        at_ += 2;
        return true;
      }
    at_ = text_.size();
    return false;
  }

  // The number after a command letter; none counts as 0.
  int number() {
    int n = 0;
    while (at_ < text_.size() && is_digit(text_[at_])) {
      if (n < 1000) n = n * 10 + (text_[at_] - '0');
      ++at_;
    }
    return n;
  }

  // The commands of one line, up to the next "AT", a dial command or the end.
  void read_line() {
    while (at_ < text_.size()) {
      const char c = upper(text_[at_]);
      if (c == 'A' && at_ + 1 < text_.size() && upper(text_[at_ + 1]) == 'T') return;
      ++at_;
      if (c == 'D') {  // the rest of the line is a number to dial
        skip_to_attention();
        return;
      }
      if (c == '&' || c == '\\' || c == '%' || c == '*' || c == '#' || c == '$') {
        // An extended command: its letter and number belong to it alone.
        if (at_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[at_]))) ++at_;
        number();
      } else if (c == 'S') {
        number();
        while (at_ < text_.size() && (text_[at_] == ':' || text_[at_] == '=' || text_[at_] == '?'))
          ++at_;
        number();
      } else if (c == 'Q') {
        settings_.quiet = number();
      } else if (c == 'X') {
        settings_.verbose = number();
      } else if (std::isalpha(static_cast<unsigned char>(c))) {
        number();
      }
      // Blanks, pauses, "+" and anything else are passed over.
    }
  }

  void skip_to_attention() {
    while (at_ + 1 < text_.size() &&
           !(upper(text_[at_]) == 'A' && upper(text_[at_ + 1]) == 'T'))
      ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  ResultSettings settings_;
};

}  // namespace

std::vector<std::string> modem_set_up_notes(std::string_view modinit) {
  const ResultSettings s = CommandReader(modinit).read();
  std::vector<std::string> notes;
  if (s.quiet == 1) notes.emplace_back(kQuietNote);
  if (s.verbose && (*s.verbose == 0 || *s.verbose == 1 || *s.verbose == 2))
    notes.emplace_back(kNoBusyNote);
  if (s.verbose && (*s.verbose == 0 || *s.verbose == 1 || *s.verbose == 3))
    notes.emplace_back(kNoDialToneNote);
  return notes;
}

}  // namespace zp
