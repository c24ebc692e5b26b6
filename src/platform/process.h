// Who this station is, for the tables that stations share: the station id
// and the process id that a claim or a journal row names.
#pragma once

#include <cstdint>
#include <string>

namespace zp {

// The host name up to its first dot, "/", and the terminal device of the
// standard input without "/dev/" ("-" when there is none): "desk1/pts/3".
std::string station_id();

// The id of this process.
std::int64_t process_id();

}  // namespace zp
