/*
 * Runs the holiday list as a key loop over one open HolidayTable: each pass reads the rows again,
 * sorts and draws them, waits for a key and passes it to a helper. The helpers change the table or
 * the modem settings in ctx.st.mo and report failures themselves, so the loop needs no result from
 * them. Because the rows are read anew, a change shows on the next pass. Records are addressed by
 * record number, not by their place on the screen. The table is closed before the tidy-up, which
 * wants the tables to itself.
 */
#include "options/holiday_screen.h"

#include <algorithm>

#include "datafiles/datafiles_links.h"
#include "journal/holiday_edit.h"
#include "modem/settings_file.h"
#include "options/holiday_import.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "runtime/values/colour.h"
#include "runtime/values/value.h"
#include "runtime/widgets/form.h"
#include "runtime/widgets/menu.h"
#include "store/pager_fields.h"
#include "ui/ask.h"
#include "ui/windows.h"

namespace zp {

namespace {

constexpr int kHelpTopic = 25;
constexpr int kFirstRow = 4, kLastRow = 19;
// Both end rows count: 19 - 4 + 1 = 16 rows, which is also the step of PgUp and PgDn.
constexpr int kShownRows = kLastRow - kFirstRow + 1;
constexpr const char* kHeading = " Date        Day        Holiday                         Every year ";
constexpr const char* kKeys =
    "Ins=add  Enter=change  Del=delete  I=import  G=group rules  W=wake-up rule  Esc=exit";
constexpr const char* kDuplicate = "That day is already a holiday";
constexpr const char* kBeingChanged = "Holiday being changed at another station";
// Indexed by the number of a holiday_rule, so the order must stay 0 Ignore, 1 Skip, 2 Move; the
// stored settings use the same numbers.
constexpr const char* kRuleNames[] = {" Ignore ", " Skip ", " Move "};

const char* weekday_name(Date d) {
  static const char* const names[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
  const int w = d.weekday();
  // A negative weekday marks a date that has none; it gives empty text instead of an index before
  // the array.
  return w < 0 ? "" : names[w];
}

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The date a holiday is listed under: its own, or for an every-year holiday
// its next date from `from` on.
Date listed_date(const Holiday& h, Date from) {
  if (!h.every_year) return h.day;
  int y, m, d, fy, fm, fd;
  h.day.to_ymd(y, m, d);
  from.to_ymd(fy, fm, fd);
  // Nine years are needed for 29 February, since leap years can lie eight years apart: from 1
  // March 2096 the next one is in 2104, the last year tried.
  for (int year = fy; year < fy + 9; ++year) {
    if (m == 2 && d == 29 && !leap_year(year)) continue;
    const Date next = Date::from_ymd(year, m, d);
    // The first year tried may give a day already past: from 1 June 2025, 4 July gives 2025 but 1
    // May gives 2026.
    if (next >= from) return next;
  }
  return h.day;
}

// A row of the list: `recno` finds the record again for a change or deletion, and `shown` is the
// date listed, which for an every-year holiday can differ from `holiday.day`.
struct Listed {
  std::uint32_t recno;
  Holiday holiday;
  Date shown;
};

// The rows in the screen's order: from the first of the current month on,
// then the older ones.
std::vector<Listed> listed_rows(HolidayTable& table, Date today) {
  int y, m, d;
  today.to_ymd(y, m, d);
  // Counting from the first of the month keeps this month's holidays in the upper part: on 20 May,
  // one of 3 May is not yet past.
  const Date from = Date::from_ymd(y, m, 1);
  std::vector<Listed> out;
  for (auto& [recno, h] : table.rows()) out.push_back({recno, h, listed_date(h, from)});
  // Past rows sort after all others, and both parts run from early to late. The sort is stable, so
  // holidays on the same date keep the order in which the table gave them.
  std::stable_sort(out.begin(), out.end(), [from](const Listed& a, const Listed& b) {
    const bool a_past = a.shown < from, b_past = b.shown < from;
    if (a_past != b_past) return !a_past;
    return a.shown < b.shown;
  });
  return out;
}

std::string line_of(const Listed& l) {
  std::string line = date_text(l.shown) + "  ";
  line += pad_right(weekday_name(l.shown), 11);
  line += pad_right(l.holiday.name, 32);
  line += l.holiday.every_year ? "Yes" : "   ";
  // Padded to the full 78 columns so that the highlight covers the whole row and longer text drawn
  // earlier is overwritten.
  return pad_right(line, 78);
}

void draw(Context& ctx, const std::vector<Listed>& rows, int top, int at) {
  Console& con = ctx.rt.con;
  for (int r = 0; r < kShownRows; ++r) {
    const int i = top + r;
    // Rows beyond the end are written as blanks, which wipes lines left from a longer list. With
    // no holidays the first blank row is still highlighted, as `at` is 0.
    const std::string text = i < static_cast<int>(rows.size()) ? line_of(rows[i]) : std::string(78, ' ');
    con.say(kFirstRow + r, 1, text, i == at ? con.enhanced() : con.standard());
  }
}

void draw_frame(Context& ctx) {
  Console& con = ctx.rt.con;
  con.clear();
  con.say(1, 1, "Holiday Calendar");
  con.say(3, 1, kHeading, colour_attr("W+/RB"));
  con.say(21, 1, kKeys);
}

// The add and change window: the date, the name and the every-year flag.
// False on Esc or a blank date.
bool edit_holiday(Context& ctx, Holiday& h) {
  Runtime& rt = ctx.rt;
  const SavedScreen saved = rt.con.save();
  C_EXPLODE(rt, 9, 14, 15, 65);
  // The form works on these three values, and `h` is assigned only after the form is accepted, so
  // leaving with Esc keeps the caller's holiday as it was.
  Value date = Value::date(h.day);
  Value name = Value::text(pad_right(h.name, 30));
  Value every = Value::text(h.every_year ? "Y" : "N");
  rt.con.say(11, 16, "Date        : ");
  rt.con.say(12, 16, "Holiday name: ");
  rt.con.say(13, 16, "Every year  : ");
  Form form(rt);
  form.add(field_on(11, 30, "HDATE", date));
  form.add(field_on(12, 30, "HNAME", name, std::string(30, 'X')));
  // The check accepts exactly Y or N, so the comparison with "Y" further down needs no third case.
  form.add(field_on(13, 30, "EVERYYEAR", every, "!",
                    [](const Value& v) { return v.str() == "Y" || v.str() == "N"; }));
  const ReadResult r = form.read();
  rt.con.restore(saved);
  if (r.escaped || date.dat().empty()) return false;
  h = {date.dat(), rtrim(name.str()), every.str() == "Y"};
  return true;
}

void tell(Context& ctx, const std::string& text) { ctx.rt.note_until_key(24, text); }

// A null `row` means add, starting from an empty Holiday; otherwise the record behind the row is
// changed. A successful edit gives no message, as the redrawn list shows it.
void add_or_change(Context& ctx, HolidayTable& table, const Listed* row) {
  Holiday h = row ? row->holiday : Holiday{};
  if (!edit_holiday(ctx, h)) return;
  std::string error;
  const HolidayEdit done = row ? table.change(row->recno, h, error) : table.add(h, error);
  if (done == HolidayEdit::Duplicate) tell(ctx, kDuplicate);
  else if (done == HolidayEdit::Busy) tell(ctx, row ? kBeingChanged : error);
  else if (done == HolidayEdit::Failed) tell(ctx, "Holiday not saved: " + error);
}

void delete_row(Context& ctx, HolidayTable& table, const Listed& row) {
  const SavedScreen saved = ctx.rt.con.save();
  const int yes = ZULASK(ctx.rt, 2);
  ctx.rt.con.restore(saved);
  // Only the answer 1 deletes; every other answer leaves the record alone.
  if (yes != 1) return;
  std::string error;
  const HolidayEdit done = table.remove(row.recno, error);
  if (done == HolidayEdit::Busy) tell(ctx, kBeingChanged);
  else if (done == HolidayEdit::Failed) tell(ctx, "Holiday not deleted: " + error);
}

// Works in two steps: the file is read and counted against the table, then imported once the
// operator agrees. A file that cannot be read as a whole stops before the question, while single
// bad lines are only counted and shown.
void import_file(Context& ctx, HolidayTable& table) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const SavedScreen saved = con.save();
  Value typed = Value::text(pad_right("HOLIDAYS.TXT", 12));
  con.clear_region(23, 0, 23, 79);
  con.say(23, 1, "Import holidays from file: ");
  Form form(rt);
  form.add(field_on(23, 28, "HOLFILE", typed, "@!",
                    [](const Value& v) { return plain_file_name(v.str(), true); }));
  const ReadResult r = form.read();
  con.restore(saved);
  // The field is padded to 12 characters, so the blanks must go before the name is tested or used
  // as a file name.
  const std::string name = rtrim(typed.str());
  if (r.escaped || name.empty()) return;
  const std::optional<std::string> path = station_file(ctx, name);
  if (!path) {
    rt.note_until_key(22, name + ": drive not ready");
    return;
  }
  const HolidayFile file = read_holiday_file(*path);
  if (!file.error.empty()) {
    rt.note_until_key(22, name + ": " + file.error);
    return;
  }
  // Counted before the question, so that the operator sees what the import would do before the
  // table is touched.
  const HolidayImportCounts counts = table.count_import(file.holidays);
  // Above the "Continue?" window of rows 10-14.
  C_EXPLODE(rt, 2, 12, 8, 67);
  con.say(3, 14, "New: " + std::to_string(counts.added));
  con.say(4, 14, "Changed: " + std::to_string(counts.changed));
  con.say(5, 14, "Unchanged: " + std::to_string(counts.unchanged));
  con.say(6, 14, "Lines not read: " + std::to_string(file.not_read));
  if (file.not_read > 0)
    con.say(7, 14, "First at line " + std::to_string(file.first_bad_line) + ": " + file.first_bad_text);
  const int yes = ZULASK(rt, 2);
  con.restore(saved);
  if (yes != 1) return;
  HolidayImportCounts applied;
  std::string error;
  const HolidayEdit done = table.import(file.holidays, applied, error);
  // Every outcome but Done is reported, Busy and Duplicate included.
  if (done != HolidayEdit::Done) tell(ctx, "Holidays not imported: " + error);
}

// The rules of the 18 groups: Enter cycles the highlighted group's rule,
// Esc saves them.
void group_rules(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const SavedScreen saved = con.save();
  read_modem_settings(ctx);
  // Enter changes this copy alone; ctx.st.mo keeps the old rules until Esc, which makes the
  // comparison at the end possible.
  std::array<double, kTagGroups> rules = ctx.st.mo.MOTAGH;
  con.clear();
  con.say(1, 1, "Holiday Rules of the Groups");
  con.say(23, 1, "Up/Down  Enter=change the rule  Esc=save and exit");
  int at = 0;
  for (;;) {
    for (int g = 0; g < kTagGroups; ++g) {
      const std::uint8_t attr = g == at ? con.enhanced() : con.standard();
      const std::string name = pad_right(std::to_string(g + 1), 3) + ctx.st.mo.MOTAGNAM[g];
      con.say(4 + g, 1, pad_right(name, 31), attr);
      con.say(4 + g, 33, kRuleNames[static_cast<int>(holiday_rule(rules[g]))], attr);
    }
    const int k = rt.wait_key();
    if (k == key::kEsc) break;
    // Up and Down wrap round at the ends of the list. Enter steps through the three rules: from
    // Move, (2 + 1) % 3 = 0 leads back to Ignore.
    if (k == key::kUp) at = at == 0 ? kTagGroups - 1 : at - 1;
    else if (k == key::kDown) at = at == kTagGroups - 1 ? 0 : at + 1;
    else if (k == key::kHome) at = 0;
    else if (k == key::kEnd) at = kTagGroups - 1;
    else if (k == key::kEnter) rules[at] = (static_cast<int>(holiday_rule(rules[at])) + 1) % 3;
  }
  // Leaving without a change writes nothing to the settings.
  if (rules != ctx.st.mo.MOTAGH) {
    ctx.st.mo.MOTAGH = rules;
    const DbStatus s = save_modem_settings(ctx);
    if (!s.ok()) tell(ctx, "Rules not saved: " + s.message);
  }
  con.restore(saved);
}

// The default rule of wake-up calls.
void wake_up_rule(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const SavedScreen saved = con.save();
  read_modem_settings(ctx);
  con.clear_region(23, 0, 23, 79);
  con.say(23, 1, "Wake-up calls on a holiday:");
  const std::vector<Prompt> prompts = {
      {23, 30, kRuleNames[0], ""}, {23, 39, kRuleNames[1], ""}, {23, 46, kRuleNames[2], ""}};
  // The menu counts from 1 and the rules from 0, hence the shift by one both ways: Skip (1) starts
  // on item 2, and choosing item 3 stores 2, Move.
  const int choice = menu_to(rt, prompts, 1 + static_cast<int>(holiday_rule(ctx.st.mo.MOWAKEHOL)));
  con.restore(saved);
  // Esc gives 0; that and choosing the rule already in force both leave the settings unwritten.
  if (choice == 0 || choice - 1 == static_cast<int>(holiday_rule(ctx.st.mo.MOWAKEHOL))) return;
  ctx.st.mo.MOWAKEHOL = choice - 1;
  const DbStatus s = save_modem_settings(ctx);
  if (!s.ok()) tell(ctx, "Rule not saved: " + s.message);
}

// The end of the screen: the deleted holidays go, and the wake-up rules of
// records that no longer exist, where the tables can be had alone.
void tidy_up(Context& ctx) {
  pack_holidays_if_alone(ctx.dir, &ctx.rt.clock);
  const std::string pager = resolve(ctx.dir, kPagerTable);
  // Without a pager table there is no list of records to compare with, so the wake-up rules stay.
  if (!file_exists(pager)) return;
  WorkArea area(&ctx.rt.clock);
  TableOptions options;
  options.clock = &ctx.rt.clock;
  options.read_only = true;
  if (!area.use(pager, options).ok()) return;
  // One key for each record not deleted: name, a NUL, number. The NUL keeps the parts apart, so
  // "AB" with "C" differs from "A" with "BC".
  std::vector<std::string> live;
  for (DbStatus s = area.go_top(); s.ok() && !area.eof(); s = area.skip(1))
    if (!area.deleted())
      live.push_back(rtrim(area.get("NAME").str()) + '\0' + rtrim(area.get("BEEP_PHONE").str()));
  // The loop also stops on a read error, and only the end of the table proves that every record
  // was seen. Without this, rules of unread records would count as orphaned.
  const bool whole = area.eof();
  area.close();
  if (!whole) return;  // a table read only in part tells nothing of the rest
  // binary_search needs sorted keys, and the lookup must build its key just as above, with both
  // parts trimmed.
  std::sort(live.begin(), live.end());
  prune_wake_rules(ctx.dir, &ctx.rt.clock, [&live](const std::string& name, const std::string& number) {
    return std::binary_search(live.begin(), live.end(), rtrim(name) + '\0' + rtrim(number));
  });
}

}  // namespace

void holiday_screen(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const SavedScreen saved = con.save();
  const int help = ctx.st.HELPME;
  ctx.st.HELPME = kHelpTopic;
  HolidayTable table(ctx.dir, &rt.clock);
  // This early return has to put back the screen and the help topic itself, as the end of the
  // function is not reached.
  if (const DbStatus s = table.open(); !s.ok()) {
    rt.note_until_key(24, "Holiday table not usable: " + s.message);
    con.restore(saved);
    ctx.st.HELPME = help;
    return;
  }
  draw_frame(ctx);
  int at = 0, top = 0;
  for (;;) {
    const std::vector<Listed> rows = listed_rows(table, rt.today());
    const int n = static_cast<int>(rows.size());
    // Needed after the rows shrink: deleting the last of 5 leaves `at` at 4, which becomes 3. An
    // empty list gives 0.
    at = std::clamp(at, 0, std::max(n - 1, 0));
    // Scrolls no further than needed to keep the highlight in view: with `at` 20 and `top` 0, the
    // lower bound 20 - 16 + 1 makes `top` 5.
    top = std::clamp(top, std::max(at - kShownRows + 1, 0), at);
    draw(ctx, rows, top, at);
    const int k = rt.wait_key();
    // Points into this pass's `rows` and is null when the list is empty, so Enter and Del then do
    // nothing.
    const Listed* row = n > 0 ? &rows[at] : nullptr;
    if (k == key::kEsc) break;
    if (k == key::kUp) at = std::max(at - 1, 0);
    else if (k == key::kDown) at = std::min(at + 1, std::max(n - 1, 0));
    else if (k == key::kPgUp) at = std::max(at - kShownRows, 0);
    else if (k == key::kPgDn) at = std::min(at + kShownRows, std::max(n - 1, 0));
    else if (k == key::kHome) at = 0;
    else if (k == key::kEnd) at = std::max(n - 1, 0);
    else if (k == key::kIns) add_or_change(ctx, table, nullptr);
    else if (k == key::kEnter && row) add_or_change(ctx, table, row);
    else if (k == key::kDel && row) delete_row(ctx, table, *row);
    else if (k == 'I' || k == 'i') import_file(ctx, table);
    else if (k == 'G' || k == 'g') group_rules(ctx);
    else if (k == 'W' || k == 'w') wake_up_rule(ctx);
    else continue;
    // The helpers may have drawn over the heading and key line; keys without a meaning skip this
    // through `continue`.
    draw_frame(ctx);
  }
  table.close();
  tidy_up(ctx);
  ctx.st.HELPME = help;
  con.restore(saved);
}

}  // namespace zp
