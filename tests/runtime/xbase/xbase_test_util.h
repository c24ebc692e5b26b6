// Shared pieces of the data-engine tests: small structures, file bytes and
// hex fixtures.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/xbase/dbf_layout.h"

namespace zp::test {

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Bytes from a text of hex pairs ("03 7E 0C"), blanks ignored.
inline std::string hex(const std::string& text) {
  std::string out;
  int nibbles = 0, v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else continue;
    v = v * 16 + d;
    if (++nibbles == 2) {
      out.push_back(static_cast<char>(v));
      nibbles = v = 0;
    }
  }
  return out;
}

// A people table: NAME C20 is the index key.
inline std::vector<FieldDef> people_fields() {
  return {{"NAME", 'C', 20, 0}, {"CITY", 'C', 10, 0}, {"AGE", 'N', 3, 0}, {"BORN", 'D', 8, 0},
          {"OK", 'L', 1, 0}};
}

// The name a parameterised test gets from its case's `name`, blanks made
// underscores: `INSTANTIATE_TEST_SUITE_P(..., ValuesIn(cases), CaseName())`.
struct CaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string n = info.param.name;
    for (char& ch : n)
      if (ch == ' ') ch = '_';
    return n;
  }
};

}  // namespace zp::test
