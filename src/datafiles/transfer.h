// The transfer of all data between two installations (entries 7 and 8 of
// the Data Files menu) through the transfer file "PAGER.ZUL": a copy of a
// pager table with its table-format byte marked (C_SECURE).
//
// Export: the pager table of the first directory copied to the transfer
// file of the second and marked. Import: the same copy, then an unmarked
// private copy of it whose live records are appended to this station's
// table as the delimited import appends them; the private copy is deleted
// and the source never changes.
//
// Either directory may be a native one ("/media/usb/pager"). A missing
// source, a second directory that is not ready and a target that cannot be
// written are told at row 22 with a key. Row 24 then says "Transfer file
// written: 57 records to D:\" or "Imported 57 records from
// C:\ZULMARK\ZULPAGER\" until the next key.
#pragma once

#include "state/context.h"

namespace zp {

void export_all_data(Context& ctx);
void import_all_data(Context& ctx);

}  // namespace zp
