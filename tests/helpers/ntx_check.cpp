// The index checker for the end-to-end tests: checks an NTX index file with
// the suite's checker (written from the published layout alone) and, given
// the table, that the index holds every record of it (deleted ones too, as
// an NTX index does until the clean-up) exactly once under the bytes of its
// key field, in key order. The table is read here from its published layout
// as well; nothing of the station's data engine is used.
//   ntx_check INDEX [TABLE]
// Prints one line per key, "record<TAB>key" without trailing blanks, then
// "ok N keys"; on the first fault it prints what is wrong on stderr and
// exits with 1 (2 for a file that cannot be read or a wrong call).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../runtime/xbase/ntx_checker.h"

namespace {

using Item = std::pair<std::string, std::uint32_t>;

bool read_file(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

unsigned le(const std::string& b, std::size_t at, int size) {
  unsigned v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The key expression of the header, upper-cased (a plain field name here).
std::string key_expression(const std::string& ntx) {
  std::string expr;
  for (std::size_t i = 22; i < 22 + 256 && ntx[i] != '\0'; ++i)
    expr += static_cast<char>(std::toupper(static_cast<unsigned char>(ntx[i])));
  return expr;
}

// The (key bytes, record) of every record of the table, in key order; an
// error text when the table cannot be read or has no such field.
std::string table_keys(const std::string& dbf, const std::string& field, int key_size,
                       std::vector<Item>& keys) {
  if (dbf.size() < 32) return "table shorter than its header";
  const unsigned count = le(dbf, 4, 4), header = le(dbf, 8, 2), record = le(dbf, 10, 2);
  int offset = 1, width = -1, at = -1;
  for (std::size_t d = 32; d + 32 <= header && dbf[d] != '\x0D'; d += 32) {
    std::string name;
    for (std::size_t i = 0; i < 11 && dbf[d + i] != '\0'; ++i) name += dbf[d + i];
    const int len = static_cast<unsigned char>(dbf[d + 16]);
    if (name == field) {
      at = offset;
      width = len;
    }
    offset += len;
  }
  if (at < 0) return "the table has no field " + field;
  if (width != key_size) return "key size " + std::to_string(key_size) + " for a field of " + std::to_string(width);
  if (dbf.size() < header + static_cast<std::size_t>(count) * record) return "table shorter than its records";
  for (unsigned r = 1; r <= count; ++r) {
    const std::size_t start = header + static_cast<std::size_t>(r - 1) * record + static_cast<std::size_t>(at);
    keys.emplace_back(dbf.substr(start, static_cast<std::size_t>(width)), r);
  }
  std::sort(keys.begin(), keys.end());
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: ntx_check INDEX [TABLE]\n");
    return 2;
  }
  std::string ntx, dbf;
  if (!read_file(argv[1], ntx)) {
    std::fprintf(stderr, "ntx_check: cannot read %s\n", argv[1]);
    return 2;
  }
  const zp::test::NtxCheck check = zp::test::check_ntx_bytes(ntx);
  if (!check.error.empty()) {
    std::fprintf(stderr, "ntx_check: %s: %s\n", argv[1], check.error.c_str());
    return 1;
  }
  if (argc == 3) {
    if (!read_file(argv[2], dbf)) {
      std::fprintf(stderr, "ntx_check: cannot read %s\n", argv[2]);
      return 2;
    }
    std::vector<Item> keys;
    const std::string error = table_keys(dbf, key_expression(ntx), check.key_size, keys);
    if (!error.empty()) {
      std::fprintf(stderr, "ntx_check: %s\n", error.c_str());
      return 1;
    }
    if (keys != check.items) {
      std::size_t i = 0;
      while (i < keys.size() && i < check.items.size() && keys[i] == check.items[i]) ++i;
      std::ostringstream why;
      why << "the index does not hold the table's keys: " << check.items.size() << " keys for "
          << keys.size() << " records, first difference at key " << i + 1;
      std::fprintf(stderr, "ntx_check: %s\n", why.str().c_str());
      return 1;
    }
  }
  for (const Item& item : check.items)
    std::printf("%u\t%s\n", item.second, rtrim(item.first).c_str());
  std::printf("ok %zu keys\n", check.items.size());
  return 0;
}
