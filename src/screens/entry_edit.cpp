#include "screens/entry_edit.h"

#include <string>
#include <utility>
#include <vector>

#include "modem/setup.h"
#include "runtime/values/value.h"
#include "runtime/widgets/form.h"
#include "screens/address.h"
#include "screens/browse_layout.h"
#include "screens/clock_time.h"
#include "screens/record_write.h"
#include "store/pager_store.h"
#include "store/store_fault.h"

namespace zp {

namespace {

constexpr const char* kProc = "MAINPAGE";
constexpr const char* kPagerPicture = "!!!!!!!!!!!!!!!!!!!!!!";  // 22 positions
constexpr const char* kReturnPicture = "!!!!!!!!!!!!!!!!!!!!";   // 20 positions

// An input field on a field of the current record: it shows the record's
// value and writes the edited one straight into the record buffer (the
// record is locked); a refused write is shown and keeps what the file holds.
Field record_field(Context& ctx, int row, int col, const std::string& name,
                   const std::string& picture = {}) {
  Field f;
  f.row = row;
  f.col = col;
  f.name = name;
  f.get = [&ctx, name] { return ctx.areas.current().get(name); };
  f.put = [&ctx, name](const Value& v) {
    const DbStatus s = ctx.areas.current().put(name, v);
    if (!s.ok()) show_store_fault(ctx, s.message);
  };
  f.picture = picture;
  return f;
}

void run_form(Context& ctx, std::initializer_list<Field> fields) {
  Form form(ctx.rt);
  for (const Field& f : fields) form.add(f);
  form.read(kProc);
}

// " Add "'s first steps: the blank record, its working copy and the empty
// screen. False when the table would not take a record.
bool add_blank_record(Context& ctx) {
  Console& con = ctx.rt.con;
  con.clear();
  const DbStatus s = append_pager_record(ctx);
  if (!s.ok()) {
    // Another station holds the table (or the file refused the record):
    // the record that was current is left alone.
    if (ctx.areas.current().net_error())
      ZULNOUSE(ctx, "Zulmark Pager File", ctx.st.SPEAK);
    else
      show_store_fault(ctx, s.message);
    return false;
  }
  MEMDEC(ctx);
  REFRESH(ctx);
  MATRIX(ctx);
  for (int n = 1; n <= kEntries; ++n) con.say(kEntryRowOffset + n, 1, std::to_string(n));
  return true;
}

// The 45 fields of the page entries, on the working copy.
void entry_form(Context& ctx) {
  WorkingCopy& wc = ctx.st.wc;
  Form form(ctx.rt);
  for (int n = 1; n <= kEntries; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    const int row = kEntryRowOffset + n;
    form.add(field_on(row, kStatusColumn, numbered("MDIALED", n), wc.MDIALED[i], "#",
                      [](const Value& v) { return v.num() == 0 || v.num() == 1; }));
    form.add(field_on(row, kDateColumn, numbered("D2CALL", n), wc.D2CALL[i]));
    Field time = field_on(row, kTimeColumn, numbered("T2CALL", n), wc.T2CALL[i], "##:##",
                          page_time_accepted);
    // A time cleared back to its colon is stored blank, as a new record holds it.
    time.put = [&target = wc.T2CALL[i]](const Value& v) {
      target = is_blank_time(v.str()) ? Value::text(std::string(v.str().size(), ' ')) : v;
    };
    form.add(std::move(time));
    form.add(field_on(row, kReturnColumn, numbered("SP", n), wc.SP[i], kReturnPicture));
    form.add(field_on(row, kSenderColumn, numbered("SN", n), wc.SN[i]));
  }
  form.read(kProc);
}

// Step 8: the entries back into the record, series by series.
void write_entries(Context& ctx) {
  const WorkingCopy& wc = ctx.st.wc;
  std::vector<std::pair<std::string, Value>> values;
  for (const WorkingCopySeries& series : kWorkingCopySeries)
    for (int n = 1; n <= kEntries; ++n)
      values.emplace_back(numbered(series.field, n),
                          (wc.*series.members)[static_cast<std::size_t>(n - 1)]);
  write_fields(ctx, values);
}

}  // namespace

bool page_time_accepted(const Value& v) {
  const std::string& t = v.str();
  return is_blank_time(t) || is_clock_time(t);
}

bool edit_entry(Context& ctx, bool adding) {
  State& st = ctx.st;
  WorkArea& area = ctx.areas.current();
  if (adding && !add_blank_record(ctx)) return true;
  if (!ZULRECLOCK(ctx, st.SPEAK)) {
    ZULNOUSE(ctx, "CAN NOT LOCK", st.SPEAK);
    area.unlock();
    return true;
  }
  // The lock read the record again; the working copy starts from that.
  MEMDEC(ctx);
  run_form(ctx, {record_field(ctx, kNameRow, kValueColumn, "NAME"),
                 record_field(ctx, kFromRow, kValueColumn, "FROM")});
  st.HELPME = 3;
  run_form(ctx, {record_field(ctx, kPagerRow, kValueColumn, "BEEP_PHONE", kPagerPicture)});
  {
    Console& con = ctx.rt.con;
    const SavedScreen saved = con.save();
    SET_DELAY(ctx);
    con.restore(saved);
  }
  entry_form(ctx);
  ctx.rt.con.clear();
  write_entries(ctx);
  ADDRESS(ctx);
  area.unlock();
  return true;
}

}  // namespace zp
