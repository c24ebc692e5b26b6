// Memory-variable files (.MEM layout, also ZULMODEM.DAT and INIT.DAT): the
// byte codec and the whole-file read and write. A file is a sequence of
// 32-byte variable headers, each followed by its value, and one 0x1A at the
// end. Reading is all or nothing: a damaged file yields an error and no
// variables. Writing goes to a temporary file in the same directory that is
// renamed over the old one, so a failed write leaves the old file as it was.
// File names are resolved without regard to case (platform/files.h). This
// file knows nothing of which variables exist; the variable store
// (platform/varstore.h) decides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db_status.h"
#include "runtime/values/value.h"

namespace zp {

struct MemVar {
  std::string name;  // upper case, at most 10 characters
  Value value;       // an undefined value is written as logical false
};

namespace mem {
inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kNameSize = 11;       // 10 characters and a NUL
inline constexpr std::size_t kMaxNameLength = 10;
inline constexpr std::size_t kMaxTextLength = 65534;  // the length field counts one more, the NUL
inline constexpr std::uint8_t kEnd = 0x1A;
inline constexpr std::uint8_t kCharacter = 0xC3;
inline constexpr std::uint8_t kNumeric = 0xCE;
inline constexpr std::uint8_t kDate = 0xC4;
inline constexpr std::uint8_t kLogical = 0xCC;
}  // namespace mem

// The bytes of a .MEM file holding the variables in order, 0x1A included.
// Fails (BadArgument) for a name that is not a variable name or a text longer
// than the layout holds; `out` is then left empty.
DbStatus encode_mem(const std::vector<MemVar>& vars, std::string& out);

// The variables of a .MEM image, read up to the 0x1A or the end. On any
// damage (Damaged) `out` is left untouched and the status says where and why.
DbStatus decode_mem(std::string_view bytes, std::vector<MemVar>& out);

// Reads a whole file (`name` inside `dir`, an empty `dir` being the current
// directory); `out` is filled only when the status is ok. NotFound for a
// missing file, IoError when it cannot be read, Damaged for bad bytes.
DbStatus read_mem_file(const std::string& dir, std::string_view name, std::vector<MemVar>& out);
// Writes the variables as the new contents of the file (temporary file and
// rename; an existing file under another case of the name is replaced).
DbStatus write_mem_file(const std::string& dir, std::string_view name,
                         const std::vector<MemVar>& vars);

}  // namespace zp
