/*
 * Turns the raw bytes of a modem's reply into one result word and a short printable trace. take()
 * gathers bytes into a line until a CR or LF, end_line() judges that line through
 * final_result_code(), and the first code found is kept. Once hang_up_follows() has been called,
 * later bytes count only as a sign that a modem is there.
 */
#include "modem/modem_answer.h"

#include <array>
#include <cctype>

namespace zp {

namespace {
constexpr std::size_t kTextWidth = 40;

bool is_control(unsigned char b) { return b < 32 || b == 127; }

// The line with its blanks trimmed, in upper case.
std::string normal_form(std::string_view line) {
  std::size_t from = 0, to = line.size();
  while (from < to && line[from] == ' ') ++from;
  while (to > from && line[to - 1] == ' ') --to;
  std::string r;
  r.reserve(to - from);
  // The cast to unsigned char matters: toupper is undefined for negative values, which line noise
  // above 127 could give.
  for (std::size_t i = from; i < to; ++i)
    r += static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
  return r;
}

bool begins(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool all_digits(std::string_view text) {
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return !text.empty();
}

// The numeric form (V0): one or two digits.
std::optional<std::string> numeric_code(int n) {
  switch (n) {
    case 0: return "OK";
    case 2: return std::nullopt;  // RING
    case 3: return "NO CARRIER";
    case 4: return "ERROR";
    case 6: return "NO DIALTONE";
    case 7: return "BUSY";
    case 8: return "NO ANSWER";
    case 24: return "DELAYED";
    case 32: return "BLACKLISTED";
    default: return "CONNECT";  // 1, 5 and the connect codes of every speed
  }
}
}  // namespace

std::optional<std::string> final_result_code(std::string_view raw) {
  const std::string line = normal_form(raw);
  if (line.empty() || begins(line, "AT") || begins(line, "ECHO AT")) return std::nullopt;
  // At most two digits reach stoi, so it cannot overflow; "7" gives BUSY and "12" falls to
  // CONNECT.
  if (line.size() <= 2 && all_digits(line)) return numeric_code(std::stoi(line));
  // The blank in the prefix admits "CONNECT 2400" but not a longer word such as "CONNECTED".
  if (line == "CONNECT" || begins(line, "CONNECT ")) return "CONNECT";
  // Both spellings become one, the one plan_retry compares with.
  if (line == "NO DIAL TONE") return "NO DIALTONE";
  static const std::array<const char*, 8> kVerbose = {"OK",          "NO CARRIER", "ERROR",
                                                      "NO DIALTONE", "BUSY",       "NO ANSWER",
                                                      "DELAYED",     "BLACKLISTED"};
  for (const char* code : kVerbose)
    if (line == code) return code;
  // RING, CARRIER ..., PROTOCOL: ..., COMPRESSION: ... and anything else.
  return std::nullopt;
}

void ModemAnswer::take(std::string_view bytes) {
  if (!bytes.empty()) any_byte_ = true;
  if (hung_up_) return;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\r' || b == '\n') {
      // For CR LF this runs twice; the second time the line is empty and nothing is judged.
      end_line();
      // CR LF and a lone CR both show as "|"; a LF adds nothing.
      if (b == '\r' && text_.size() < kTextWidth) text_ += '|';
      continue;
    }
    if (is_control(b)) continue;
    // The line is not held to the 40 characters of the trace, so a code arriving after them is
    // still recognized.
    line_ += c;
    if (text_.size() < kTextWidth) text_ += c;
  }
}

void ModemAnswer::hang_up_follows() {
  end_line();
  hung_up_ = true;
}

void ModemAnswer::end_line() {
  // The first code stands: BUSY followed by NO CARRIER remains BUSY.
  if (!final_ && !line_.empty()) final_ = final_result_code(line_);
  line_.clear();
}

std::string ModemAnswer::result() const {
  if (final_) return *final_;
  return any_byte_ ? "DIALED" : "NO MODEM";
}

}  // namespace zp
