/*
 * Asks for a search text in a window over the saved screen and reports progress or a miss on row
 * 24.
 */
#include "ui/locate_prompt.h"

#include "runtime/widgets/form.h"
#include "ui/windows.h"

namespace zp {

namespace {

constexpr int kTextWidth = 30;  // LOCDATA

}  // namespace

std::string ask_locate_text(Runtime& rt) {
  Console& con = rt.con;
  // Taken before the window falls, so restoring also removes its shadow in columns 8-9 and on row
  // 15.
  const SavedScreen saved = con.save();
  rt.set.confirm = true;
  Value LOCDATA = Value::text(std::string(kTextWidth, ' '));
  ZULFALLWIN(rt, 10, 10, 14, 69, 5, 176, 1);
  con.say(12, 12, "Data: ");
  {
    Form form(rt);
    form.add(field_on(12, 19, "LOCDATA", LOCDATA));
    form.read("LOCATE");
  }
  rt.set.confirm = true;
  con.restore(saved);
  // The padding stays: typing ABC gives ABC and 27 blanks.
  return LOCDATA.str();
}

void show_locate_searching(Console& con, const std::string& typed) {
  const std::string previous = con.colour();
  con.set_colour("R+/B");
  con.clear_region(24, 0, 24, kCols - 1);
  con.say(24, 0, "Searching for: " + typed);
  con.set_colour(previous);
  con.refresh();
}

void clear_locate_row(Console& con) { con.clear_region(24, 0, 24, kCols - 1); }

void locate_not_found(Runtime& rt) {
  // Drawn in the caller's colour, since show_locate_searching puts that back.
  rt.con.say(24, 0, "Not Found!");
  rt.tone(40, 10);
}

}  // namespace zp
