// The index checker as a program, for the end-to-end tests: walks an NTX
// file with the tests' own checker (written from the published layout, no
// code shared with the station) and prints every key with its record
// number in key order, one "record<TAB>key" a line. Exit status 0 when the
// file keeps every rule, else 1 with the first broken rule on standard error.
//   ntx_check PATH
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "../runtime/xbase/ntx_checker.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ntx_check PATH\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const zp::test::NtxCheck result = zp::test::check_ntx_bytes(bytes);
  if (!result.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], result.error.c_str());
    return 1;
  }
  for (const auto& [key, record] : result.items) std::printf("%u\t%s\n", record, key.c_str());
  return 0;
}
