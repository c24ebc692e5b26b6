// A memory-variable file checker for the end-to-end tests, written from the
// published .MEM layout alone (it shares no code with the station): it reads
// the file's bytes, checks every rule of the layout as this station writes
// it, and lists the variables, one a line:
//   NAME C text        (the text as stored, without its NUL)
//   NAME N 1000        (the number, shortest exact form)
//   NAME D 2026-12-22  (the Julian day as a date; "empty" for 0)
//   NAME L T           (T or F)
// Exit status 0 when the file keeps every rule, else 1 with the first broken
// rule on standard error.
//   mem_check PATH
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr std::size_t kHeader = 32;

struct Failure {
  std::string what;
};

std::string gregorian(long long jdn) {
  // The inverse of the day-number formula (integer division throughout).
  long long a = jdn + 32044;
  long long b = (4 * a + 3) / 146097;
  long long c = a - 146097 * b / 4;
  long long d = (4 * c + 3) / 1461;
  long long e = c - 1461 * d / 4;
  long long m = (5 * e + 2) / 153;
  const long long day = e - (153 * m + 2) / 5 + 1;
  const long long month = m + 3 - 12 * (m / 10);
  const long long year = 100 * b + d - 4800 + m / 10;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", year, month, day);
  return buf;
}

std::string number_text(double v) {
  char buf[64];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

double read_double(const std::string& f, std::size_t at) {
  double v;
  std::memcpy(&v, f.data() + at, sizeof v);  // the file is little-endian, as this machine
  return v;
}

std::string check(const std::string& f) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    if (at == f.size()) throw Failure{"the file does not end with 0x1A"};
    if (static_cast<unsigned char>(f[at]) == 0x1A) {
      if (at + 1 != f.size()) throw Failure{"bytes after the 0x1A at " + std::to_string(at)};
      return out;
    }
    if (at + kHeader > f.size()) throw Failure{"a variable header cut short at " + std::to_string(at)};
    const std::string where = " (variable at " + std::to_string(at) + ")";
    std::size_t len = 0;
    while (len < 11 && f[at + len] != '\0') ++len;
    if (len == 0 || len > 10) throw Failure{"a name of " + std::to_string(len) + " characters" + where};
    const std::string name = f.substr(at, len);
    for (std::size_t i = len; i < 11; ++i)
      if (f[at + i] != '\0') throw Failure{"the name is not NUL-padded" + where};
    for (std::size_t i = 0; i < len; ++i) {
      const char c = name[i];
      const bool letter = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
      if (!(letter || (i > 0 && (digit || c == '_'))))
        throw Failure{"the name " + name + " is not an upper-case variable name" + where};
    }
    const auto type = static_cast<unsigned char>(f[at + 11]);
    for (std::size_t i : {12u, 13u, 14u, 15u})
      if (f[at + i] != '\0') throw Failure{"reserved bytes 12-15 are not zero" + where};
    for (std::size_t i = 18; i < kHeader; ++i)
      if (f[at + i] != '\0') throw Failure{"reserved bytes 18-31 are not zero" + where};
    const unsigned low = static_cast<unsigned char>(f[at + 16]);
    const unsigned high = static_cast<unsigned char>(f[at + 17]);
    at += kHeader;
    auto need = [&](std::size_t n) {
      if (at + n > f.size()) throw Failure{"the value of " + name + " runs past the end" + where};
    };
    std::string line = name + " ";
    switch (type) {
      case 0xC3: {
        const std::size_t n = low | (high << 8);
        if (n == 0) throw Failure{"a character length of 0" + where};
        need(n);
        if (f[at + n - 1] != '\0') throw Failure{"the text of " + name + " does not end in NUL" + where};
        line += "C " + f.substr(at, n - 1);
        at += n;
        break;
      }
      case 0xCE:
        if (low != 10) throw Failure{"a numeric length other than 10" + where};
        need(8);
        if (!std::isfinite(read_double(f, at))) throw Failure{"a number that is not finite" + where};
        line += "N " + number_text(read_double(f, at));
        at += 8;
        break;
      case 0xC4: {
        if (low != 8 || high != 0) throw Failure{"a date length other than 8" + where};
        need(8);
        const double jdn = read_double(f, at);
        if (jdn != std::floor(jdn) || jdn < 0) throw Failure{"a date that is no day number" + where};
        line += "D " + (jdn == 0 ? std::string("empty") : gregorian(static_cast<long long>(jdn)));
        at += 8;
        break;
      }
      case 0xCC:
        if (low != 1 || high != 0) throw Failure{"a logical length other than 1" + where};
        need(1);
        if (f[at] != 0 && f[at] != 1) throw Failure{"a logical other than 0 or 1" + where};
        line += f[at] ? "L T" : "L F";
        at += 1;
        break;
      default:
        throw Failure{"an unknown type byte " + std::to_string(type) + where};
    }
    out += line + "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mem_check PATH\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    std::fputs(check(bytes).c_str(), stdout);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "%s: %s\n", argv[1], failure.what.c_str());
    return 1;
  }
  return 0;
}
