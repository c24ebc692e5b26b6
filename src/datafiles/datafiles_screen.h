// The shapes that every screen of the Data Files menu shares: the boxed
// title over rows 1-3, the key prompt under a message, the directory typed
// into an entry field, the file faults at row 22 and the note of what was
// done at row 24. Rows 0-24, columns 0-79.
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

// A typed directory as the screens use it: trailing blanks removed and the
// separator added when it does not end in one: "/" for a native path
// ("/media/usb/pager" gives "/media/usb/pager/"), "\" for a DOS one.
std::string typed_directory(std::string_view typed);

// The file `name` in the directory the typed path names through the device
// map; nothing when the drive is not ready.
std::optional<std::string> mapped_file(const Context& ctx, std::string_view typed_dir,
                                       const std::string& name);

// The row of these screens' file faults.
inline constexpr int kFaultRow = 22;
// The row of the note that says what an action did.
inline constexpr int kNoteRow = 24;

// A file that is missing or cannot be read, or a target that cannot be
// written, told at row 22 (cut to the screen) with the key prompt under
// it; the operation then ends having changed nothing.
void report_file_fault(Context& ctx, std::string_view text);
// The system's reason in a file function's message ("Cannot write
// /x/PAG2BKUP.FIL: Read-only file system" gives "Read-only file system").
std::string system_reason(std::string_view message);
// Runs a copy or write once; a failure is reported at row 22: one that
// names the `source` file (missing or unreadable) as the file function
// says it, any other as "Cannot write " + `target` + ": " + the reason.
// True when it succeeded.
bool copy_or_report(Context& ctx, const std::function<FileResult()>& attempt,
                    std::string_view target, const std::string& source = {});
// A file function's result as the engine's status: a failure is an
// IoError with the file function's message.
DbStatus file_status(const FileResult& r);

// What an action did, on row 24 until the next key.
void note_done(Context& ctx, std::string text);

}  // namespace zp
