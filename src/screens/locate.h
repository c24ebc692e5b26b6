// Locate: the first pager record, in name order, that holds a typed text in
// one of its owner, address and telephone fields or its page entries.
#pragma once

#include "state/context.h"

namespace zp {

// The browse screen's " Locate ". Asks for the text (30 characters; its
// trailing blanks are dropped, leading ones kept), then reads the table one
// record at a time in index order and stops on the first record that holds
// it (case-sensitive; a blank text matches every record). When none does:
// "Not Found!" with a tone, and the record that was current stays current.
// Confirm mode is on afterwards. Always true.
bool locate_record(Context& ctx);

}  // namespace zp
