// Where the cell buffer is shown. The terminal renderer draws it with
// ncursesw; tests use an in-memory display that only remembers what it got.
//
// Floor: the platform, the lowest floor and the one home of the OS: the
// interfaces (display, keys, clock, speaker, serial, files, devices, picture
// screen, database file and lock) here, their POSIX sides in posix/, the
// ncurses terminal in terminal/, the PCX pictures in picture/. Nothing here
// includes a folder above.
#pragma once

#include "platform/cells.h"

namespace zp {

struct CursorState {
  int row = 0;
  int col = 0;
  bool visible = true;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

class Display {
 public:
  virtual ~Display() = default;
  // Bring the physical screen up to date with the cells and the cursor.
  virtual void present(const Cells& cells, const CursorState& cursor) = 0;
  // The adapter class of C_GETVIDEO: 3 for a terminal with at least 8
  // colours, 0 for a monochrome one.
  virtual int adapter_class() const = 0;
};

}  // namespace zp
