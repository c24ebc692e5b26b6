// The automatic paging service. States: the records pass (for every record
// in name order, the nine entry checks and the wake-up check) and the group
// pass (for every record, the 18 group checks), over and over, until a key
// found by one of the polls ends the run at the next end point. A run keeps
// only its pending key, the group-paged flags of the pass, the claims of the
// pass and the last visit of every record (for the wake-up calls).
#include "service/service.h"

#include <algorithm>
#include <array>

#include "modem/pager_call.h"
#include "modem/settings_file.h"
#include "modem/setup_codes.h"
#include "runtime/values/value.h"
#include "runtime/xbase/work_area.h"
#include "service/due.h"
#include "service/entry_page.h"
#include "service/group_claim.h"
#include "service/service_open.h"
#include "store/pager_store.h"
#include "store/store_fault.h"
#include "sys/date_routines.h"
#include "ui/cell_routines.h"

namespace zp {

namespace {

constexpr int kSpeakerHz = 3800;
constexpr int kSpeakerTicks = 10;
constexpr int kSilenceTicks = 50;
constexpr std::int64_t kWakeUpPauseMs = 1000;
constexpr int kColourTextMode = 3;  // 80 x 25 colour text

// Weekday names as C_SYSDAY gives them, Monday first as WD1 .. WD7 count.
constexpr std::array<const char*, kWeekdays> kWeekdayNames = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

struct Run {
  explicit Run(Context& c) : ctx(c), area(c.areas.current()) {}
  Context& ctx;
  WorkArea& area;
  int pending = 0;  // the key that ends the run, 0 while none
  std::array<bool, kTagGroups> paged{};
  GroupClaims claims;
  VisitLog visits;
};

// A poll without waiting, unless a key is pending already.
void poll(Run& r) {
  if (r.pending == 0) r.pending = r.ctx.rt.inkey(0);
}

// The pacing pause of MOAUTOSPED steps, once per entry and per group check.
void pace(Context& ctx) {
  const double steps = std::clamp(ctx.st.mo.MOAUTOSPED, 0.0, 9999.0);
  ctx.rt.idle_steps(static_cast<std::int64_t>(steps));
}

void speaker_signal(Context& ctx) {
  if (!speaker_off(ctx.st.mo.MOVOLUME)) ctx.rt.tone(kSpeakerHz, kSpeakerTicks);
}

std::string field_text(WorkArea& area, const char* name) { return area.get(name).str(); }

// A step of the engine; a failure is shown and ends the run.
bool stepped(Run& r, const DbStatus& s) {
  if (s.ok()) return true;
  show_store_fault(r.ctx, s.message);
  return false;
}

bool entry_due(const EntryFields& e, Date today, const std::string& check) {
  return e.dialed == 1 && schedule_due(e.date, e.time, today, check);
}

// One of the nine entry checks; false when a pending key ends the pass.
bool entry_check(Run& r, int n, const std::string& check) {
  Context& ctx = r.ctx;
  Console& con = ctx.rt.con;
  con.say(24, 0, "Checking 9 entries");
  if (r.pending != 0) return false;
  poll(r);
  const EntryFields e = entry_fields(r.area, n);
  con.say(8, 1, "Pagable entry : ");
  con.say(9, 1, "Pagable today : ");
  con.say(10, 1, "Record entry  : " + std::to_string(n));
  con.say(12, 1, "Pagable entry : " + ltrim(num_text(e.dialed)));
  con.say(13, 1, "Pager Owner   : " + field_text(r.area, "NAME"));
  con.say(14, 1, "To be paged by: " + e.send_name);
  con.say(15, 1, "Date          : " + ctx.rt.date_text(e.date));
  con.say(16, 1, "Time          : " + e.time);
  pace(ctx);
  const Date today = ctx.rt.today();
  if (e.date.empty() || e.date <= today) {
    con.say(8, 17, "Yes");
    con.say(9, 17, e.date == today ? "Yes" : "No ");
    if (entry_due(e, today, check)) {
      EntryPage page;
      page.entry = n;
      page.due = [&](WorkArea& a) { return entry_due(entry_fields(a, n), today, check); };
      page.before_call = [&] {
        con.say(17, 1, "Ready to call: " + rtrim(field_text(r.area, "NAME")) + ", from: " +
                           field_text(r.area, "FROM"));
        speaker_signal(ctx);
        ctx.rt.pause_ticks(kSilenceTicks);
      };
      page_entry(ctx, page);
    }
  } else {
    con.say(8, 17, "No ");
  }
  poll(r);
  return true;
}

// The day's wake-up time of the current record: the first weekday row
// named today whose flag is 1; "00:00" and none when there is no such row.
std::optional<std::string> wake_up_time(WorkArea& area, const std::string& day) {
  for (int i = 0; i < kWeekdays; ++i)
    if (day == kWeekdayNames[static_cast<std::size_t>(i)] &&
        area.get(numbered("WD", i + 1)).num() == 1)
      return area.get(kWakeTimeFields[static_cast<std::size_t>(i)]).str();
  return std::nullopt;
}

void wake_up_check(Run& r, const std::string& check) {
  Context& ctx = r.ctx;
  Runtime& rt = ctx.rt;
  rt.con.say(24, 0, "Wake-up Calls" + std::string(19, ' '));
  rt.pause_ms(kWakeUpPauseMs);
  const std::string day = C_SYSDAY(rt.clock);
  const std::optional<std::string> time = wake_up_time(r.area, day);
  rt.con.say(14, 17, "WAKE-UP" + std::string(20, ' '));
  rt.con.say(15, 17, day);
  rt.con.say(16, 17, time.value_or("00:00"));
  rt.pause_ms(kWakeUpPauseMs);
  const Date today = rt.today();
  const std::uint32_t record = r.area.recno();
  const bool due = time && wake_up_due(*time, r.visits.last(record), today, check);
  r.visits.visit(record, {today, check});
  if (!due) return;
  speaker_signal(ctx);
  MULT_DIAL(ctx, pager_line(ctx), field_text(r.area, "WAKENUMB"));
}

// False when a pending key ends the records pass (or the table fails).
bool records_pass(Run& r) {
  Runtime& rt = r.ctx.rt;
  Console& con = rt.con;
  // Every record's checks look at a key and pace, so each batch of the walk
  // is one record's step, let go before the checks.
  BatchedWalk walk(r.area);
  while (!r.area.eof()) {
    walk.pause();
    con.cursor_on(false);
    con.clear();
    con.say(3, 1, "Current Date  :");
    con.say(4, 1, "Current Time  :");
    con.say(3, 17, rt.today_text());
    const std::string check = rt.time_text().substr(0, 5);
    con.say(4, 17, check);
    for (int n = 1; n <= kEntries; ++n)
      if (!entry_check(r, n, check)) return false;
    wake_up_check(r, check);
    if (!stepped(r, r.area.skip(1))) return false;
  }
  return true;
}

bool member(WorkArea& area, int group) {
  return area.get(numbered("PAGE_TAG", group)).num() == 1;
}

// False when the table fails.
bool group_pass(Run& r) {
  Context& ctx = r.ctx;
  Console& con = ctx.rt.con;
  ModemSettings& mo = ctx.st.mo;
  con.say(24, 0, "Groups" + std::string(23, ' '));
  if (modem_settings_changed(ctx.dir, ctx.st.mo_seen)) read_modem_settings(ctx);
  r.claims.reset();
  if (!stepped(r, r.area.go_top())) return false;
  // Every record's group checks pace: each batch is one record's step.
  BatchedWalk walk(r.area);
  while (!r.area.eof()) {
    walk.pause();
    con.set_colour("B+/R");
    con.say(13, 1, field_text(r.area, "NAME"));
    con.set_colour("W+/R");
    for (int n = 1; n <= kTagGroups; ++n) {
      const std::size_t i = static_cast<std::size_t>(n - 1);
      con.say(8, 17, std::string(8, ' '));
      con.say(8, 17, num_text(mo.MOTAGS[i]));
      con.say(14, 17, mo.MOTAGNAM[i]);
      con.say(15, 17, ctx.rt.date_text(mo.MOTAGD[i]));
      pace(ctx);
      if (member(r.area, n) && r.claims.claim(ctx, n - 1)) {
        ctx.st.NUMBERT = Value::text(mo.MOTAG[i]);
        BATCHDIAL(ctx, pager_line(ctx));
        r.paged[i] = true;
      }
    }
    if (!stepped(r, r.area.skip(1))) return false;
  }
  // The claims wrote the statuses into the file already; memory follows.
  for (std::size_t i = 0; i < r.paged.size(); ++i)
    if (r.paged[i]) mo.MOTAGS[i] = 0;
  r.paged.fill(false);
  return stepped(r, r.area.go_top());
}

void service_loop(Run& r) {
  if (!stepped(r, r.area.go_top())) return;
  for (;;) {
    if (!records_pass(r)) return;
    if (!group_pass(r)) return;
    r.ctx.rt.con.clear_region(24, 0, 24, 79);
    poll(r);
    if (r.pending != 0) return;
  }
}

}  // namespace

bool PAGESERVIC(Context& ctx) {
  const bool unattended = ctx.st.NONSTOP == 1;
  ctx.st.NONSTOP = 0;
  if (!open_for_service(ctx, unattended)) return true;
  Run run(ctx);
  service_loop(run);
  ctx.rt.con.cursor_on(true);
  ctx.close_tables();
  return true;
}

bool AUTOPAGES(Context& ctx) {
  WorkArea& area = ctx.areas.current();
  if (!area.used()) return true;
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const bool was_at_end = area.eof();
  const std::uint32_t remembered = area.recno();
  auto now_due = [&](WorkArea& a, int n) {
    return entry_due(entry_fields(a, n), rt.today(), rt.time_text().substr(0, 5));
  };
  // Records with nothing due go in batches; a page waits for a key, calls
  // and sets the screen, so the walk lets go before it.
  BatchedWalk walk(area);
  while (!area.eof()) {
    for (int n = 1; n <= kEntries; ++n) {
      if (!now_due(area, n)) continue;
      walk.pause();
      EntryPage page;
      page.entry = n;
      page.due = [&](WorkArea& a) { return now_due(a, n); };
      page.before_lock = [&] {
        const EntryFields e = entry_fields(area, n);
        con.say(24, 0, "Ready to dial: " + field_text(area, "NAME") + std::string(5, ' '));
        con.qout(rt.date_text(e.date) + " " + rt.today_text());
        con.qout(e.time + " " + rt.time_text().substr(0, 5));
        con.qout("Press any key to continue...");
        rt.wait_key("WAIT");
      };
      page_entry(ctx, page);
      C_SETMODE(rt, kColourTextMode);
    }
    if (!area.skip(1).ok()) break;
  }
  const DbStatus back = was_at_end ? area.go_bottom() : area.go_to(remembered);
  if (back.ok() && was_at_end) area.skip(1);
  return true;
}

}  // namespace zp
