// Mending a table whose end a power cut left unfinished, for the clean-up:
// the header counting records that were being appended and never reached
// the disk, room of zero bytes after the records, a partial record after
// the last whole one, a header count behind the records. The table is
// opened exclusive, its header made to count its whole records and the
// file cut after them and their end-of-file byte, and synced. Any other
// break of the layout is refused with the engine's own reason (the status
// its open gives), and the file is left as it was.
#pragma once

#include <cstddef>
#include <string>

#include "platform/clock.h"
#include "platform/db_status.h"

namespace zp {

// Ok when the table at `path` is whole now (mended, or nothing to mend);
// `lost_records` (when given) gets the records the header counted that the
// file did not hold whole. Damaged (with the engine's message, naming the
// file) when the table is damaged otherwise; SharingConflict when another
// station has it open; NotFound when there is no such file.
DbStatus mend_table_header(const std::string& path, std::size_t* lost_records = nullptr,
                           Clock* clock = nullptr);

}  // namespace zp
