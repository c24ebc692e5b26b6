// The mark of a pager transfer file: the table-format byte at the start of
// the file turned into a value of the station's own, so that ordinary table
// readers, and the engine itself, refuse the file until it is unmarked.
#pragma once

#include <string>

namespace zp {

// The table-format bytes and their marks: 0x03 (no memo file) <-> 0x5A,
// 0x83 (with a memo file) <-> 0xDA.
inline constexpr unsigned char kPlainTable = 0x03, kPlainMark = 0x5A;
inline constexpr unsigned char kMemoTable = 0x83, kMemoMark = 0xDA;

// Marks (or with `mark` false unmarks) the file; a name without a "." gets
// ".DBF". Other first bytes are left alone, and the byte is written only
// when it changes. The file is held with the station's open lock while it
// is changed: shared when `shared`, else exclusive. False when the file
// cannot be opened, locked, read or written.
bool C_SECURE(const std::string& file, bool mark, bool shared = false);

}  // namespace zp
