// Appending records of another table to the pager table the way the
// imports do it: the pager table open shared with its index, so the new
// records are entered into the index as they go in, and the whole run
// under the table's file lock, so it goes in at once or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "state/context.h"

namespace zp {

// Appends the live records of the table at `source` to the pager table,
// field by field by name; the pager table's other fields stay blank, its
// numeric ones 0, and a record that holds no delay (PDELAY blank) gets the
// record editor's default, ",," and " 4". The text of a source from
// outside goes in as the delimited import puts its values (valid UTF-8 as
// CP437, other text as it is, bytes below 32 as blanks); the station's own
// tables are CP437 and go in unchanged. A long run shows its
// progress on row 23. Without the file lock (five tries) `busy_text` is
// shown with a key and nothing is appended. Gives false when nothing went in
// for a reason the operator was shown; else the records appended go into
// `added`.
enum class SourceText { Cp437, Outside };
bool append_to_pager_table(Context& ctx, const std::string& source, std::string_view busy_text,
                           SourceText text, std::uint32_t* added = nullptr);

}  // namespace zp
