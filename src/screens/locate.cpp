// The fields Locate compares and the search itself. The engine's text scan
// walks the controlling index (name order) from the top, reading one record
// at a time, and tests each chosen field on its own, dates in the form the
// screen shows them ("  /  /    " for none). The page status of an entry
// takes no part.
#include "screens/locate.h"

#include <string>
#include <vector>

#include "store/pager_fields.h"
#include "store/store_fault.h"
#include "ui/locate_prompt.h"

namespace zp {

namespace {

constexpr int kLocateHelp = 9;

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

}  // namespace

bool locate_record(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  ctx.st.HELPME = kLocateHelp;
  const std::string LOCDATA = ask_locate_text(rt);
  const std::string DATA = rtrim(LOCDATA);
  show_locate_searching(con, LOCDATA);

  WorkArea& area = ctx.areas.current();
  if (!area.used()) {
    clear_locate_row(con);
    return true;
  }
  // At the end of the table there is no record to come back to; its number
  // might belong to a record another station appends meanwhile.
  const std::uint32_t CURR = area.eof() ? 0 : area.recno();
  const DbStatus s = area.locate_text(DATA, locate_scan(area, rt.set.century));
  const bool PASS = s.ok() && area.found();
  clear_locate_row(con);
  if (!s.ok()) {
    show_store_fault(ctx, s.message);
  } else if (!PASS) {
    locate_not_found(rt);
  }
  if (!PASS) {
    if (const DbStatus back = area.go_to(CURR); !back.ok()) show_store_fault(ctx, back.message);
    clear_locate_row(con);
  }
  return true;
}

}  // namespace zp
