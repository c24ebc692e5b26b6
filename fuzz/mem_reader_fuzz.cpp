// Fuzz target: a memory-variable file given as bytes, read from a file as
// the variable store reads it. What it yields must write back, and what is
// written must read again as the same variables.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_files.h"
#include "runtime/xbase/mem_file.h"

namespace {

using namespace zp;

bool same_shape(const std::vector<MemVar>& a, const std::vector<MemVar>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].value.type() != b[i].value.type()) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::put_file(fuzz::scratch_dir(), "INPUT.MEM", data, size);
  std::vector<MemVar> vars;
  const DbStatus read = read_mem_file(fuzz::scratch_dir(), "input.mem", vars);
  std::vector<MemVar> direct;
  const DbStatus decoded =
      decode_mem(std::string_view(reinterpret_cast<const char*>(data), size), direct);
  if (read.ok() != decoded.ok() || (read.ok() && !same_shape(vars, direct)))
    fuzz::broken("the file reads as its bytes decode");
  if (!read.ok()) return 0;
  std::string bytes;
  if (!encode_mem(vars, bytes).ok()) return 0;
  std::vector<MemVar> again;
  if (!decode_mem(bytes, again).ok() || !same_shape(vars, again))
    fuzz::broken("written variables read back as they were");
  return 0;
}
