// The text reader and the file editor: ZULREAD offers the ".TXT" files of
// the program directory and shows the chosen one in the text editor without
// ever writing it back; ZULMODIFY asks for any file name (a DOS path goes
// through the device map) and writes the edited text back when the editor
// is left with Ctrl+W. Both edit in rows 3-23, columns 1-77, inside a
// single box over rows 2-24, columns 0-78.
#pragma once

#include <cstddef>
#include <string>

#include "state/context.h"

namespace zp {

// Files larger than this are not opened in the editor.
inline constexpr std::size_t kEditLimit = 1024 * 1024;

// Lets the operator pick a ".TXT" file (Esc or an empty list: the default
// file) and shows it in the editor; the changes are dropped. A default file
// that does not exist opens an empty editor. Ends with the cursor at row 24,
// column 0; true.
bool ZULREAD(Context& ctx, const std::string& default_file);

// Asks for a file name and edits that file. A name that does not name a file
// gets "File not found: " and a 3-second pause, a directory or a file that
// cannot be read or is too large (kEditLimit) a message and the same pause,
// and nothing is created. Ctrl+W writes the text back through a temporary
// file and shows "File Saved." (or "File save Aborted." when the write
// fails, the old file left as it was); Esc writes nothing and shows "File
// save Aborted.". True.
bool ZULMODIFY(Context& ctx);

}  // namespace zp
