// The fields Locate compares and the search itself. The engine's text scan
// walks the controlling index (name order) from the top, reading one record
// at a time, and tests each chosen field on its own, dates in the form the
// screen shows them ("  /  /    " for none). The page status of an entry
// takes no part.
#include "screens/locate.h"

#include <string>
#include <vector>

#include "runtime/widgets/form.h"
#include "store/pager_fields.h"
#include "store/store_fault.h"
#include "ui/windows.h"

namespace zp {

namespace {

constexpr int kLocateHelp = 9;
constexpr int kTextWidth = 30;  // LOCDATA

constexpr const char* kOwnerFields[] = {
    "NAME",       "FROM",       "BEEP_PHONE", "ADDRESS",  "CITY",      "STATE",
    "ZIP",        "HOMEPHONE1", "HOMEPHONE2", "WORKPHONE1", "WORKPHONE2", "CARPHONE",
    "PORTPHONE",  "FAXPHONE",   "ALPHAPHONE", "MODPHONE"};
constexpr const char* kEntryFields[] = {"DATE2CALL", "TIME2CALL", "SENDNAME", "SENDPHONE"};

// The compared fields of the open table, in the order they are looked at.
TextScan locate_scan(const WorkArea& area, bool century) {
  TextScan scan;
  scan.century = century;
  for (const char* f : kOwnerFields) scan.fields.push_back(area.field_index(f));
  for (int n = 1; n <= kEntries; ++n)
    for (const char* f : kEntryFields) scan.fields.push_back(area.field_index(numbered(f, n)));
  return scan;
}

// The search text as typed (all 30 characters).
Value ask_text(Runtime& rt) {
  Value LOCDATA = Value::text(std::string(kTextWidth, ' '));
  ZULFALLWIN(rt, 10, 10, 14, 69, 5, 176, 1);
  rt.con.say(12, 12, "Data: ");
  Form form(rt);
  form.add(field_on(12, 19, "LOCDATA", LOCDATA));
  form.read("LOCATE");
  return LOCDATA;
}

void show_searching(Console& con, const std::string& typed) {
  const std::string previous = con.colour();
  con.set_colour("R+/B");
  con.clear_region(24, 0, 24, kCols - 1);
  con.say(24, 0, "Searching for: " + typed);
  con.set_colour(previous);
}

}  // namespace

bool locate_record(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  ctx.st.HELPME = kLocateHelp;
  const SavedScreen saved = con.save();
  rt.set.confirm = true;
  const Value LOCDATA = ask_text(rt);
  rt.set.confirm = true;
  const std::string DATA = rtrim(LOCDATA.str());
  con.restore(saved);
  show_searching(con, LOCDATA.str());
  con.refresh();  // shown while the table is read

  WorkArea& area = ctx.areas.current();
  if (!area.used()) {
    con.clear_region(24, 0, 24, kCols - 1);
    return true;
  }
  // At the end of the table there is no record to come back to; its number
  // might belong to a record another station appends meanwhile.
  const std::uint32_t CURR = area.eof() ? 0 : area.recno();
  const DbStatus s = area.locate_text(DATA, locate_scan(area, rt.set.century));
  const bool PASS = s.ok() && area.found();
  con.clear_region(24, 0, 24, kCols - 1);
  if (!s.ok()) {
    show_store_fault(ctx, s.message);
  } else if (!PASS) {
    con.say(24, 0, "Not Found!");
    rt.tone(40, 10);
  }
  if (!PASS) {
    if (const DbStatus back = area.go_to(CURR); !back.ok()) show_store_fault(ctx, back.message);
    con.clear_region(24, 0, 24, kCols - 1);
  }
  return true;
}

}  // namespace zp
