/*
 * Shows an engine message on the bottom row, keeping the screen beneath it.
 */
#include "store/store_fault.h"

#include "platform/cells.h"

namespace zp {

void show_store_fault(Context& ctx, std::string_view message) {
  Console& con = ctx.rt.con;
  const SavedScreen saved = con.save();
  std::string text(message.substr(0, kCols));
  // The cast keeps bytes from 128 up from counting as negative, and so as control characters,
  // where char is signed.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  con.clear_region(24, 0, 24, kCols - 1);
  con.say(24, 0, text);
  ctx.rt.wait_key();
  con.restore(saved);
}

}  // namespace zp
