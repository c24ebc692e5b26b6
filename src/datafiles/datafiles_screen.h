// The shapes that every screen of the Data Files menu shares: the boxed
// title over rows 1-3, the key prompt under a message, the directory typed
// into an entry field, and the engine's and the file functions' faults
// shown to the operator. Rows 0-24, columns 0-79.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db_status.h"
#include "platform/files.h"
#include "state/context.h"

namespace zp {

// Clears the screen, draws the single-line box from row 1, column 0 to row
// 3, column 78 and writes the title at row 2, column 28.
void draw_maintenance_box(Context& ctx, std::string_view title);

// "Press any key to continue..." at column 1 of the row, then a key.
void press_any_key(Context& ctx, int row);

// A message at column 1 of the row with the key prompt on the next row.
void tell_and_wait(Context& ctx, int row, std::string_view message);

// Edits a text of `width` characters at the row and column, starting as
// `initial` padded with blanks, and gives it without trailing blanks.
std::string edit_text(Context& ctx, int row, int col, std::string_view name,
                      std::string_view initial, int width, const std::string& picture = {});

// A typed directory as the screens use it: trailing blanks removed and a
// "\" added when it does not end in one.
std::string typed_directory(std::string_view typed);

// The file `name` in the directory the typed path names through the device
// map; nothing when the drive is not ready.
std::optional<std::string> mapped_file(const Context& ctx, std::string_view typed_dir,
                                       const std::string& name);

// Shows a failed copy or write in the run-time error window until the
// operator stops retrying: true when `attempt` succeeded in the end.
// Quit ends the program through the close-down as everywhere else.
bool copy_with_retry(Context& ctx, const std::function<FileResult()>& attempt);
// A file function's result as the engine's status: a failure is an
// IoError with the file function's message.
DbStatus file_status(const FileResult& r);
// The same for an engine operation whose write or read the system refused
// (DbCode::IoError): repeated while the operator chooses Retry; any other
// outcome, and the failure after Quit, is given back.
DbStatus write_with_retry(Context& ctx, const std::function<DbStatus()>& attempt);

}  // namespace zp
