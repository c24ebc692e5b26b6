// The export of the pager records into one of the three label tables, for
// label and mailing programs (entry 4 of the Data Files menu).
#pragma once

#include "state/context.h"

namespace zp {

// Asks for the label table and whether to append or start it anew, then
// appends the pager records that are not deleted, in stored order, field
// by field by name, and shows how many records the label table holds.
void export_to_label_table(Context& ctx);

}  // namespace zp
