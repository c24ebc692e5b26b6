// What the file-reading fuzz targets share: a scratch directory of their
// own for the run (removed when the process ends), the input written there
// as a file, and the fixed table that the index target pairs its index
// files with (the seed maker builds its seed indexes over the same table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zp::fuzz {

// The run's scratch directory, made on first use.
const std::string& scratch_dir();
// Writes the bytes as the file `name` of `dir`; gives its path.
std::string put_file(const std::string& dir, std::string_view name, const std::uint8_t* data,
                     std::size_t size);

// The table the index and report-form targets open: NAME C10 (the key),
// NOTE C6, AMOUNT N5, some names repeated and a few records marked deleted.
// The index target's has kKeyedRecords records, enough for an index of two
// levels.
inline constexpr const char* kKeyedTable = "keyed.dbf";
inline constexpr const char* kKeyExpr = "NAME";
inline constexpr int kKeyedRecords = 300;
// The NAME of its record i + 1.
std::string keyed_name(int i);
// Creates it in `dir` (replacing one that is there); false when it failed.
bool make_keyed_table(const std::string& dir, int records);

// A fuzz target found an input that breaks a promise of the code under test:
// stops with the promise broken, so the fuzzer keeps the input.
[[noreturn]] void broken(const char* promise);

}  // namespace zp::fuzz
