// The automatic paging service. States: the records pass (for every record
// in name order, the nine entry checks and the wake-up check) and the group
// pass (for every record, the 18 group checks), over and over, until a key
// found by one of the polls ends the run at the next end point. A run keeps
// its pending key, the groups looked at in the pass, the last visit of every
// record (for the wake-up calls), the due list, the records found busy and
// the claims table it shares with the services of other stations.
//
// Beside the visible pass the service keeps the due list (due_list.h):
// before each record of either pass it pages every item of the list whose
// moment has come, oldest first, with the screens, tone and pause that the
// visible pass shows for that page, and then goes back to where the visible
// pass stood. So a page goes out at its time however long a pass takes; the
// visible pass still pages what it finds due, which is normally nothing.
//
// A wake-up call and a group page are claimed in the claims table
// (journal/claims.h) before they go out, so that of several services on one
// directory one places them, once, and a group left half paged by a service
// that died is finished by another. A group's status is set to 0 and the
// settings saved after its page.
//
// On a holiday (journal/holidays.h) a wake-up call or a group page may be
// held by its rule (holiday_plan.h): at the minute it would have gone out it
// is claimed as a placed one would be, and the station that has the claim
// writes its "HOLIDAY" row to the journal instead of dialing; a moved call
// or page goes out at its new moment, claimed as any other. With no holiday
// or every rule at Ignore, nothing of the passes changes.
//
// The service never waits for an operator: a record locked by another
// station is passed over and tried again a minute later, and a record
// without a pager number is passed over; the note row (note_row.h) says so.
//
// Each dial of the service is named for the dial journal. A dial that found
// the line busy or no dial tone may leave a retry planned (retry_plan.h):
// the plan goes into the due list and onto the note row, where the next
// plan stands at every record's checks until it is dialed, and the retry is
// dialed when its moment comes, from the record read again. The retries
// still planned when the service ends get a "DROPPED" row each; those a
// killed service left in the journal are taken up at the start.
#include "service/service.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>

#include "modem/command_layer.h"
#include "modem/pager_call.h"
#include "modem/self_test.h"
#include "modem/settings_file.h"
#include "modem/setup_codes.h"
#include "runtime/values/value.h"
#include "runtime/xbase/work_area.h"
#include "service/due.h"
#include "service/due_list.h"
#include "service/entry_page.h"
#include "service/group_claim.h"
#include "service/note_row.h"
#include "service/pass_fields.h"
#include "service/record_image.h"
#include "service/retry_plan.h"
#include "service/queue_pass.h"
#include "journal/claims.h"
#include "journal/holidays.h"
#include "service/holiday_plan.h"
#include "journal/missed_pages.h"
#include "journal/service_presence.h"
#include "service/missed_scan.h"
#include "service/missed_sources.h"
#include "journal/dial_journal.h"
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
constexpr std::int64_t kBusyNoteMs = 60'000;  // a record busy this long is named
constexpr std::int64_t kFaultShownMs = 1000;   // a damaged holiday table named on row 24

// Weekday names as C_SYSDAY gives them, Monday first as WD1 .. WD7 count.
constexpr std::array<const char*, kWeekdays> kWeekdayNames = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// The texts of the group pass's checks, made once for the settings in
// memory and again after they change. A record's 18 checks draw the same
// texts on rows 8, 14 and 15 whatever the record, so `drawn` holds what the
// rows show once they are all drawn (each check's text over the ones
// before), for a record at whose checks nothing can be seen.
struct GroupTexts {
  std::array<std::string, kTagGroups> status, date;
  std::string drawn_status, drawn_name, drawn_date;  // from column 17
};

// SET COLOR of one list, remembered: the colours it gives from the colours
// it was last set over, so a pass that sets the same two lists for every
// record parses each once.
class ColourStep {
 public:
  explicit ColourStep(std::string_view list) : list_(list) {}
  void set(Console& con) {
    if (!known_ || con.colour() != from_) {
      from_ = con.colour();
      con.set_colour(list_);
      to_ = con.colours();
      known_ = true;
      return;
    }
    con.colours() = to_;
  }

 private:
  std::string_view list_;
  bool known_ = false;
  std::string from_;
  ColourSet to_;
};

struct Run {
  // The walks let go of their read lock before every screen refresh and
  // every key look that waits.
  explicit Run(Context& c)
      : ctx(c),
        area(c.areas.current()),
        at(area),
        claims(c.dir, c.rt.clock, this_claimant()),
        presence(c.dir, c.rt.clock, this_claimant()),
        missed(c.dir, c.rt.clock),
        missed_list(c.dir, c.rt.clock),
        holidays(c.dir, &c.rt.clock),
        wake_rules(c.dir, &c.rt.clock),
        queue(c.dir, this_claimant().station) {
    ctx.rt.set_before_refresh([this] { area.pause_batch(); });
    ctx.rt.keys.set_before_wait([this] { area.pause_batch(); });
  }
  ~Run() {
    ctx.rt.set_before_refresh(nullptr);
    ctx.rt.keys.set_before_wait(nullptr);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  Context& ctx;
  WorkArea& area;
  PassFields at;
  GroupTexts group_texts;
  Date shown_day;         // the day whose text today_text holds
  std::string today_text;
  Date shown_date;        // the entry date whose text date_text holds
  std::string date_text = std::string(10, ' ');
  int pending = 0;  // the key that ends the run, 0 while none
  bool unattended = false;  // a NON-STOP run: no one to press a key
  std::string fault;        // the step failure that ended an unattended run
  std::array<bool, kTagGroups> looked_at{};  // the groups the group pass has paged or tried
  std::array<bool, kTagGroups> unsaved{};    // statuses set to 0 that the settings file lacks
  ClaimsTable claims;
  ServicePresence presence;  // this station's row of the presence table
  MissedHolds missed;        // the missed pages waiting for a decision, and those to send late
  MissedList missed_list;
  HolidayCalendar holidays;
  WakeRules wake_rules;
  HolidayDay holiday_today;  // today as the holiday rules see it
  bool holiday_fault_told = false, wake_rules_fault_told = false;
  QueuePass queue;  // the pages the network gateway queued
  VisitLog visits;
  DueList due;
  std::int64_t started = 0;  // the moment the run began: earlier wake-up calls were not due
  std::map<std::uint32_t, std::int64_t> busy_since;  // first refused lock, by record
  std::string last_note;     // the note row's text, as this run last wrote it
  std::string carried_note;  // a note of the due list, shown on the visible pass's next record
  std::int64_t self_test_after = 0;  // a settings file that refused the self-test is tried then
  std::optional<SelfTestOutcome> unsaved_self_test;  // a result the settings file refused
  bool entry_labels = false;    // the entry checks' labels are on the screen
  bool checking_shown = false;  // and "Checking 9 entries" on row 24
  ColourStep name_colour{"B+/R"}, check_colour{"W+/R"};
};

void note(Run& r, const std::string& text) {
  show_service_note(r.ctx, text);
  r.last_note = text;
}

// What the modem said to the call just made, when its answers are read.
void note_dial_answer(Run& r) {
  if (std::string text = dial_answer_note(r.ctx); !text.empty()) note(r, text);
}

std::int64_t now_ms(Run& r) { return r.ctx.rt.clock.steady_ms(); }

// A claims table that failed is named once, on row 24; the service goes on
// as a station alone.
void show_claims_fault(Run& r) {
  std::string fault = r.claims.take_fault();
  if (fault.empty()) return;
  fault.resize(80, ' ');
  r.ctx.rt.con.say(24, 0, fault);
}

// The calendar the rules look at; null while it has no holiday.
const HolidayCalendar* calendar(const Run& r) { return r.holidays.empty() ? nullptr : &r.holidays; }

// The holiday and rule tables read again when they changed; a damaged one
// counts as empty and is named once, on row 24.
void refresh_holidays(Run& r) {
  r.holidays.refresh();
  r.wake_rules.refresh();
  // Held for a second so that it is seen before the pass writes over it.
  const auto tell = [&](const std::string& fault, bool& told, const char* text) {
    if (fault.empty() || told) return;
    told = true;
    std::string line = text;
    line.resize(80, ' ');
    r.ctx.rt.con.say(24, 0, line);
    r.area.pause_batch();
    r.ctx.rt.pause_ms(kFaultShownMs);
  };
  tell(r.holidays.fault(), r.holiday_fault_told, "Holiday table damaged: holidays not applied");
  tell(r.wake_rules.fault(), r.wake_rules_fault_told, "Wake-up rule table damaged: the default rule applied");
  r.holiday_today = holiday_day(r.holidays, r.ctx.rt.today());
}

// Today as the holiday rules see it, worked out again on a new day.
const HolidayDay& holidays_today(Run& r) {
  if (r.holiday_today.day != r.ctx.rt.today()) r.holiday_today = holiday_day(r.holidays, r.ctx.rt.today());
  return r.holiday_today;
}

// Where a page that the visible pass did not reach leaves from, and comes
// back to: the visible pass's record and screen.
class Detour {
 public:
  explicit Detour(Run& r)
      : r_(r), screen_(r.ctx.rt.con.save()), at_end_(r.area.eof()), record_(r.area.recno()) {}
  ~Detour() {
    const DbStatus back = at_end_ ? r_.area.go_bottom() : r_.area.go_to(record_);
    if (back.ok() && at_end_) r_.area.skip(1);
    r_.area.pause_batch();
    r_.ctx.rt.con.restore(screen_);
  }
  Detour(const Detour&) = delete;
  Detour& operator=(const Detour&) = delete;

 private:
  Run& r_;
  SavedScreen screen_;
  bool at_end_;
  std::uint32_t record_;
};
std::string check_time(Runtime& rt) { return hhmm(rt.clock.now()); }
std::int64_t now_moment(Runtime& rt) { return moment_of(rt.today(), check_time(rt)); }

// Today's weekday row, 1 (Monday) to 7.
int weekday_row(Runtime& rt) {
  const std::string day = C_SYSDAY(rt.clock);
  for (std::size_t i = 0; i < kWeekdayNames.size(); ++i)
    if (day == kWeekdayNames[i]) return static_cast<int>(i) + 1;
  return 0;
}

// The walks of the passes hold the index's read lock across a batch of
// steps, and let go of it before anything that waits or shows: a pause that
// takes time, a screen refresh and a key look about to wait (through the
// hooks the run sets), a page, a message that waits for a key.
void let_go(Run& r) { r.area.pause_batch(); }

// The pacing pause's MOAUTOSPED steps, 0 for none.
std::int64_t pacing_steps(const Run& r) {
  return static_cast<std::int64_t>(std::clamp(r.ctx.st.mo.MOAUTOSPED, 0.0, 9999.0));
}
bool paced(const Run& r) { return pacing_steps(r) > 0; }

// A key look "without waiting" (which may block for a few milliseconds,
// letting go of the walk's lock first), unless a key is pending already.
void poll(Run& r) {
  if (r.pending != 0) return;
  r.pending = r.ctx.rt.inkey(0);
  r.presence.seen();
}

// The pacing pause of MOAUTOSPED steps, once per entry and per group check;
// 0 makes none.
void pace(Run& r) {
  const std::int64_t steps = pacing_steps(r);
  if (steps == 0) return;
  let_go(r);
  r.ctx.rt.idle_steps(steps);
}

// The screen brought up to date (as often as the run time's refresh allows)
// once a record of the group pass, which has no key look to do it.
void refresh_point(Run& r) { r.ctx.rt.idle_steps(0); }

// A pause of the pass (the wake-up check's).
void pass_pause(Run& r, std::int64_t ms) {
  if (r.ctx.rt.clock.sleeps_take_time()) let_go(r);
  r.ctx.rt.pause_ms(ms);
}

void speaker_signal(Context& ctx) {
  if (!speaker_off(ctx.st.mo.MOVOLUME)) ctx.rt.tone(kSpeakerHz, kSpeakerTicks);
}

std::string field_text(WorkArea& area, const char* name) { return area.get(name).str(); }

// A record passed over for want of a pager number; false when it has one.
bool passed_without_number(Run& r) {
  if (has_pager_number(pager_line(r.ctx))) return false;
  note(r, "No pager number: " + rtrim(field_text(r.area, "NAME")));
  return true;
}

// After a dial of the service named `tag`, with the modem's answers read:
// the note row shows the retry the dial planned (from column 1), which goes
// into the due list, or else what the modem answered.
// A queued number's dial (record 0) names its delay and return number, which
// its retry dials again.
void after_service_dial(Run& r, const DialTag& tag, std::uint32_t record, const std::string& beep_phone,
                        const std::string& pdelay = {}, const std::string& send_phone = {}) {
  const ModemSettings& mo = r.ctx.st.mo;
  if (mo.MOANSWERS != 1 || r.ctx.last_dial.result.empty()) return;
  const int allowed = allowed_retries(mo.MORETRIES);
  std::optional<PlannedRetry> plan = retry_after(tag, beep_phone, record, r.ctx.last_dial, allowed);
  if (!plan) return note_dial_answer(r);
  plan->pdelay = pdelay;
  plan->send_phone = send_phone;
  note(r, " " + retry_note(*plan, allowed));
  r.due.plan(std::move(*plan));
}

// The name of a service dial to the current record.
DialTag service_tag(Run& r, const char* kind, int entry, std::string note = {}) {
  return DialTag{kind, rtrim(field_text(r.area, "NAME")), entry, std::move(note), 0, true};
}

// A record's checks begin: the note the due list left, or else, while
// retries are planned, the next of them (so the plan stands on the note row
// until it is dialed, whatever the size of the table).
void show_carried_note(Run& r) {
  if (!r.carried_note.empty()) return note(r, std::exchange(r.carried_note, {}));
  if (const PlannedRetry* next = r.due.next_plan())
    note(r, " " + retry_note(*next, allowed_retries(r.ctx.st.mo.MORETRIES)));
}

// An entry's page came back: a busy record is named on the note row once it
// has been refused for a minute across tries; a lock had forgets it.
void note_outcome(Run& r, std::uint32_t record, EntryOutcome outcome) {
  if (outcome != EntryOutcome::Busy) {
    r.busy_since.erase(record);
    return;
  }
  const auto since = r.busy_since.try_emplace(record, now_ms(r)).first->second;
  if (now_ms(r) - since >= kBusyNoteMs)
    note(r, "Record busy: " + rtrim(field_text(r.area, "NAME")) + " (tried again in a minute)");
}

// A step of the engine; a failure ends the run. Someone at the station is
// shown it; an unattended run keeps it in `fault` for PAGESERVIC, which
// waits and opens the table again instead of waiting for a key.
bool stepped(Run& r, const DbStatus& s) {
  if (s.ok()) return true;
  let_go(r);
  if (r.unattended)
    r.fault = s.message;
  else
    show_store_fault(r.ctx, s.message);
  return false;
}

bool entry_due(const EntryFields& e, Date today, const std::string& check) {
  return e.dialed == 1 && schedule_due(e.date, e.time, today, check);
}
bool entry_due(const EntryView& e, Date today, const std::string& check) {
  return e.dialed == 1 && schedule_due(e.date, e.time, today, check);
}

const std::string& today_text(Run& r, Date today) {
  if (today != r.shown_day || r.today_text.empty()) {
    r.shown_day = today;
    r.today_text = r.ctx.rt.date_text(today);
  }
  return r.today_text;
}

void draw_record_header(Run& r, const std::string& check) {
  Console& con = r.ctx.rt.con;
  con.cursor_on(false);
  con.clear();
  r.entry_labels = r.checking_shown = false;
  con.say(3, 1, "Current Date  :");
  con.say(4, 1, "Current Time  :");
  con.say(3, 17, today_text(r, r.ctx.rt.today()));
  con.say(4, 17, check);
}

// The entry's texts, each after its 16-column label.
void draw_entry_check(Run& r, int n, const EntryView& e) {
  static constexpr std::array<std::string_view, kEntries> kRecordEntry = {
      "Record entry  : 1", "Record entry  : 2", "Record entry  : 3", "Record entry  : 4", "Record entry  : 5",
      "Record entry  : 6", "Record entry  : 7", "Record entry  : 8", "Record entry  : 9"};
  Console& con = r.ctx.rt.con;
  // The labels fill columns 1 to 16, where no text of a check reaches: the
  // same cells as drawing them at every check, once the record's screen has
  // them (a clear or a page takes them away).
  if (!r.entry_labels) {
    con.say(8, 1, "Pagable entry : ");
    con.say(9, 1, "Pagable today : ");
    con.say(12, 1, "Pagable entry : ");
    con.say(13, 1, "Pager Owner   : ");
    con.say(14, 1, "To be paged by: ");
    con.say(15, 1, "Date          : ");
    con.say(16, 1, "Time          : ");
    r.entry_labels = true;
  }
  con.say(10, 1, kRecordEntry[static_cast<std::size_t>(n - 1)]);
  con.say(12, 17, e.dialed == 0 ? std::string("0") : e.dialed == 1 ? std::string("1") : whole_number_text(e.dialed));
  con.say(13, 17, r.area.raw(r.at.name));
  con.say(14, 17, e.send_name);
  if (e.date != r.shown_date) {
    r.shown_date = e.date;
    r.date_text = r.ctx.rt.date_text(e.date);
  }
  con.say(15, 17, r.date_text);
  con.say(16, 17, e.time);
}

// "Yes" or "No " at rows 8 and 9 for the entry's date; true when it is on
// or before today.
bool draw_entry_day(Run& r, const EntryView& e, Date today) {
  Console& con = r.ctx.rt.con;
  if (!e.date.empty() && e.date > today) {
    con.say(8, 17, "No ");
    return false;
  }
  con.say(8, 17, "Yes");
  con.say(9, 17, e.date == today ? "Yes" : "No ");
  return true;
}

// A missed-pages list that failed is named once, on row 24; nothing is
// held after it.
void show_missed_fault(Run& r) {
  std::string fault = r.missed.take_fault();
  if (fault.empty()) return;
  fault.resize(80, ' ');
  r.ctx.rt.con.say(24, 0, fault);
}

// The page of entry n of the current record as the missed-pages list names it.
MissedItem missed_entry(Run& r, int n, const EntryFields& e) {
  MissedItem m;
  m.kind = MissedKind::Entry;
  m.name = rtrim(field_text(r.area, "NAME"));
  m.beep_phone = rtrim(field_text(r.area, "BEEP_PHONE"));
  m.entry = n;
  m.due_date = e.date;
  m.due_time = e.time.substr(0, 5);
  return m;
}

// The row of the list that says to send this page late, if any.
const MissedItem* send_late_row(Run& r, const MissedItem& page) {
  for (const MissedItem& m : r.missed.to_send())
    if (m.same_page(page)) return &m;
  return nullptr;
}

// The journal's note of a page sent late: how long after its moment.
std::string late_note(Run& r, const MissedItem& row) {
  const std::int64_t due = schedule_moment(row.due_date, row.due_time);
  return late_by_note(now_moment(r.ctx.rt) - due);
}

// Pages entry n of the current record, which was found due at `check`:
// "Ready to call", the tone and the pause once the record is locked, then
// the call. A record without a pager number is passed over.
EntryOutcome page_due_entry(Run& r, int n, const std::string& check) {
  Context& ctx = r.ctx;
  let_go(r);
  r.entry_labels = r.checking_shown = false;  // a page may draw over them
  if (passed_without_number(r)) return EntryOutcome::Kept;
  const Date today = ctx.rt.today();
  const MissedItem as_missed = missed_entry(r, n, entry_fields(r.area, n));
  const bool held = r.missed.held(as_missed);
  show_missed_fault(r);
  if (held) {
    note(r, "Held for a decision on missed pages: " + as_missed.name);
    return EntryOutcome::Kept;
  }
  const MissedItem* late = send_late_row(r, as_missed);
  const std::optional<MissedItem> late_row = late ? std::optional<MissedItem>(*late) : std::nullopt;
  EntryPage page;
  if (late_row) page.dial_note = late_note(r, *late_row);
  page.entry = n;
  page.pass_over_busy = true;
  page.on_fault = [&](const std::string& message) { note(r, message); };
  page.due = [&](WorkArea& a) { return entry_due(entry_fields(a, n), today, check); };
  // page_entry names the dial from the record as the lock read it; the
  // retry is planned from the same.
  DialTag tag;
  std::string beep_phone;
  page.before_call = [&] {
    tag = service_tag(r, "ENTRY", n);
    beep_phone = field_text(r.area, "BEEP_PHONE");
    ctx.rt.con.say(17, 1, "Ready to call: " + rtrim(field_text(r.area, "NAME")) + ", from: " +
                              field_text(r.area, "FROM"));
    speaker_signal(ctx);
    ctx.rt.pause_ticks(kSilenceTicks);
  };
  ctx.last_dial = {};
  const EntryOutcome outcome = page_entry(ctx, page);
  if (outcome == EntryOutcome::Paged || outcome == EntryOutcome::Kept) r.presence.seen(true);
  note_outcome(r, r.area.recno(), outcome);
  if (outcome == EntryOutcome::Paged) {
    after_service_dial(r, tag, r.area.recno(), beep_phone);
    r.due.mark_stale();
    if (late_row) r.missed_list.change_status(*late_row, MissedStatus::Send, MissedStatus::Sent);
  }
  return outcome;
}

// One of the nine entry checks; false when a pending key ends the pass.
bool entry_check(Run& r, int n, const std::string& check) {
  Context& ctx = r.ctx;
  // Row 24 keeps the text from check to check of a record unless a page
  // drew on it; it is written again where a key ends the pass, so the
  // cursor is left where every check's writing leaves it.
  if (!r.checking_shown || r.pending != 0) {
    ctx.rt.con.say(24, 0, "Checking 9 entries");
    r.checking_shown = true;
  }
  if (r.pending != 0) return false;
  poll(r);
  const EntryView e = entry_view(r.area, r.at, n);
  draw_entry_check(r, n, e);
  pace(r);
  const Date today = ctx.rt.today();
  if (draw_entry_day(r, e, today) && entry_due(e, today, check)) page_due_entry(r, n, check);
  poll(r);
  return true;
}

// The day's wake-up time of the current record: the first weekday row
// named today whose flag is 1; "00:00" and none when there is no such row.
std::optional<std::string> wake_up_time(Run& r, const std::string& day) {
  for (std::size_t i = 0; i < kWeekdayNames.size(); ++i)
    if (day == kWeekdayNames[i])
      return field_number(r.area, r.at.wake_flag[i]) == 1
                 ? std::optional<std::string>(r.area.raw(r.at.wake_time[i]))
                 : std::nullopt;
  return std::nullopt;
}

void draw_wake_up(Context& ctx, const std::string& day, const std::optional<std::string>& time) {
  ctx.rt.con.say(14, 17, "WAKE-UP                    ");
  ctx.rt.con.say(15, 17, day);
  ctx.rt.con.say(16, 17, time ? std::string_view(*time) : std::string_view("00:00"));
}

enum class Outcome { Done, Later };

// Today's wake-up call of the current record, whose own call today is at
// `own` (as wake_up_time gives it): that call, unless a holiday rule holds
// it or moves one here.
WakePlan wake_plan(Run& r, const std::optional<std::string>& own) {
  const HolidayDay& day = holidays_today(r);
  if (!day.matters()) {
    WakePlan plan;
    if (own) plan.action = WakePlan::Action::Place, plan.time = *own;
    return plan;
  }
  WakeWeek week;
  for (std::size_t i = 0; i < week.on.size(); ++i) {
    week.on[i] = holds_one(r.area.raw(r.at.wake_flag[i]));
    week.time[i] = r.area.raw(r.at.wake_time[i]);
  }
  if (!week.any_on(day)) return {};
  const HolidayRule rule = r.wake_rules.rule_for(r.area.raw(r.at.name), r.area.raw(r.at.beep_phone),
                                                 holiday_rule(r.ctx.st.mo.MOWAKEHOL));
  return wake_up_plan(week, day, rule);
}

std::optional<std::string> planned_time(const WakePlan& plan) {
  return plan.action == WakePlan::Action::None ? std::nullopt : std::optional<std::string>(plan.time);
}

// The journal's row of a call or page that a holiday rule held: no dial.
JournalRow holiday_row(const char* kind, std::string name, int entry, std::string beep_phone, std::string text) {
  JournalRow row;
  row.kind = kind;
  row.name = rtrim(name);
  row.entry = entry;
  row.beep_phone = rtrim(beep_phone);
  row.result = kHolidayResult;
  row.note = std::move(text);
  return row;
}

// The wake-up call of the current record as planned, due now: claimed, then
// the tone and the call (or, for a call a holiday rule holds, its journal
// row), and remembered as placed today. Later when it was passed over (no
// pager number, the claims table busy); a call another station claimed is
// done with here.
Outcome place_wake_up(Run& r, const std::string& check, const WakePlan& plan) {
  Context& ctx = r.ctx;
  const std::string& time = plan.time;
  if (!plan.held() && passed_without_number(r)) return Outcome::Later;
  const Date today = ctx.rt.today();
  ClaimKey key;
  key.kind = ClaimKey::Kind::WakeUp;
  key.name = field_text(r.area, "NAME");
  key.beep_phone = field_text(r.area, "BEEP_PHONE");
  key.entry = weekday_row(ctx.rt);
  key.due_date = today;
  key.due_time = time;
  const Claim claim = r.claims.claim_wake_up(key);
  show_claims_fault(r);
  if (claim == Claim::Busy) return Outcome::Later;
  r.due.placed_wake_up(r.area.recno(), today);
  r.visits.visit(r.area.recno(), {today, check});
  if (claim == Claim::Taken) return Outcome::Done;
  if (plan.held()) {
    const std::string name = rtrim(key.name);
    const std::string text = plan.note();
    append_journal_row(ctx, holiday_row("WAKEUP", name, key.entry, key.beep_phone, text));
    note(r, "Wake-up call of " + name + " " + text);
    return Outcome::Done;
  }
  speaker_signal(ctx);
  const DialTag tag = service_tag(r, "WAKEUP", key.entry, plan.note());
  {
    const DialAs named(ctx, tag);
    ctx.last_dial = {};
    MULT_DIAL(ctx, pager_line(ctx), field_text(r.area, "WAKENUMB"));
  }
  after_service_dial(r, tag, r.area.recno(), key.beep_phone);
  r.presence.seen(true);
  return Outcome::Done;
}

// The missed wake-up calls and dropped retries of the current record that
// someone decided to send late: each placed once, by the station that
// turns its row from SEND to SENT (under the row's lock).
void send_late_calls(Run& r) {
  const std::vector<MissedItem>& rows = r.missed.to_send();
  if (rows.empty()) return;
  const std::string name = rtrim(field_text(r.area, "NAME"));
  const std::string phone = rtrim(field_text(r.area, "BEEP_PHONE"));
  std::vector<MissedItem> mine;
  for (const MissedItem& m : rows)
    if ((m.kind == MissedKind::WakeUp || m.kind == MissedKind::Retry) && m.name == name && m.beep_phone == phone)
      mine.push_back(m);
  for (const MissedItem& m : mine) {
    if (passed_without_number(r)) return;
    if (!r.missed_list.change_status(m, MissedStatus::Send, MissedStatus::Sent)) continue;
    Context& ctx = r.ctx;
    let_go(r);
    speaker_signal(ctx);
    const bool wake_up = m.kind == MissedKind::WakeUp;
    const std::string send = wake_up ? field_text(r.area, "WAKENUMB")
                             : m.send_phone.empty() && m.entry >= 1 && m.entry <= kEntries
                                 ? field_text(r.area, numbered("SENDPHONE", m.entry).c_str())
                                 : m.send_phone;
    DialTag tag{wake_up ? "WAKEUP" : "RETRY", name, m.entry,
                (wake_up ? "late wake-up of " : "late retry of ") + month_day_time(m.due_date, m.due_time), 1, true};
    if (wake_up) tag.retry = 0;
    const DialAs as(ctx, std::move(tag));
    MULT_DIAL(ctx, pager_line(ctx), send);
    r.presence.seen(true);
    r.entry_labels = r.checking_shown = false;  // the call drew over them
  }
}

void wake_up_check(Run& r, const std::string& check) {
  Context& ctx = r.ctx;
  Runtime& rt = ctx.rt;
  rt.con.say(24, 0, "Wake-up Calls                   ");
  pass_pause(r, kWakeUpPauseMs);
  const std::string day = C_SYSDAY(rt.clock);
  const WakePlan plan = wake_plan(r, wake_up_time(r, day));
  const std::optional<std::string> time = planned_time(plan);
  draw_wake_up(ctx, day, time);
  pass_pause(r, kWakeUpPauseMs);
  const Date today = rt.today();
  const std::uint32_t record = r.area.recno();
  const bool due = time && !r.due.wake_up_placed(record, today) &&
                   wake_up_due(*time, r.visits.last(record), today, check);
  r.visits.visit(record, {today, check});
  if (due) place_wake_up(r, check, plan);
  send_late_calls(r);
}

void page_due_items(Run& r);
void make_group_texts(Run& r);

// The self-test's screen: the record's header and the house pager's number.
void draw_self_test(Run& r, const std::string& check) {
  draw_record_header(r, check);
  r.ctx.rt.con.say(17, 1, "Self-test page: " + rtrim(r.ctx.st.mo.MOHBPAGER));
}

// A self-test dialed as the service's call `retry` (0 the first): one that
// found the line busy or no dial tone plans its next retry as the other
// calls do, when its result is in the settings file (the retry's claim
// looks for it there).
void after_self_test(Run& r, const SelfTestOutcome& out, int retry) {
  if (!out.claim.mine || out.result.empty() || !out.saved.ok()) return;
  const DialTag tag{kSelfTestKind, kSelfTestName, 0, {}, retry, true};
  after_service_dial(r, tag, 0, modem_text(rtrim(r.ctx.st.mo.MOHBPAGER)));
}

// The daily self-test page, made before a record's entry checks once its
// time has come and no station has made it today. A settings file that
// cannot be updated (for the claim or the result) is named on the note row
// and tried again a minute later.
void self_test_check(Run& r, const std::string& check) {
  Context& ctx = r.ctx;
  if (now_ms(r) < r.self_test_after) return;
  std::optional<SelfTestOutcome> out;
  if (r.unsaved_self_test) {
    out = std::exchange(r.unsaved_self_test, std::nullopt);
    out->saved = record_self_test_result(ctx, out->claim, out->result);
  } else {
    if (!self_test_due(ctx.st.mo, ctx.rt.today(), check)) return;
    let_go(r);
    draw_self_test(r, check);
    out = make_self_test(ctx, SelfTestWhen::Daily);
    after_self_test(r, *out, 0);
  }
  make_group_texts(r);  // the settings file was read again
  if (!out->claim.status.ok()) {
    r.carried_note = "Self-test page not claimed: " + out->claim.status.message + " (tried again in a minute)";
  } else if (!out->saved.ok()) {
    r.carried_note = "Self-test result not saved: " + out->saved.message + " (tried again in a minute)";
    r.unsaved_self_test = out;
  } else {
    return;
  }
  r.self_test_after = now_ms(r) + kBusyNoteMs;
}
void serve_page_queue(Run& r);

// False when a pending key ends the records pass (or the table fails).
bool records_pass(Run& r) {
  Runtime& rt = r.ctx.rt;
  // The walk lets go of its batch before every wait of the checks (a
  // pacing step, a pause that takes time, a page).
  BatchedWalk walk(r.area);
  while (!r.area.eof()) {
    serve_page_queue(r);
    page_due_items(r);
    const std::string check = check_time(rt);
    self_test_check(r, check);
    draw_record_header(r, check);
    r.last_note.clear();
    show_carried_note(r);
    for (int n = 1; n <= kEntries; ++n)
      if (!entry_check(r, n, check)) return false;
    wake_up_check(r, check);
    if (!stepped(r, r.area.skip(1))) return false;
  }
  return true;
}

bool member(Run& r, int group) {
  return field_number(r.area, r.at.tag[static_cast<std::size_t>(group - 1)]) == 1;
}

// The settings file read again when another station changed it.
void reread_settings(Run& r) {
  if (!modem_settings_changed(r.ctx.dir, r.ctx.st.mo_seen)) return;
  read_modem_settings(r.ctx);
  make_group_texts(r);
}

// `text` drawn from the start of `row`'s span, over what is there.
void draw_over(std::string& row, std::string_view text) {
  if (row.size() < text.size()) row.resize(text.size(), ' ');
  row.replace(0, text.size(), text);
}

void make_group_texts(Run& r) {
  const ModemSettings& mo = r.ctx.st.mo;
  GroupTexts& g = r.group_texts;
  g.drawn_status.clear();
  g.drawn_name.clear();
  g.drawn_date.clear();
  for (std::size_t i = 0; i < g.status.size(); ++i) {
    g.status[i] = num_text(mo.MOTAGS[i]);
    g.date[i] = r.ctx.rt.date_text(mo.MOTAGD[i]);
    draw_over(g.drawn_status, "        ");
    draw_over(g.drawn_status, g.status[i]);
    draw_over(g.drawn_name, mo.MOTAGNAM[i]);
    draw_over(g.drawn_date, g.date[i]);
  }
}

void draw_group_record(Run& r) {
  Console& con = r.ctx.rt.con;
  r.name_colour.set(con);
  con.say(13, 1, r.area.raw(r.at.name));
  r.check_colour.set(con);
}

void draw_group_check(Run& r, int n) {
  Console& con = r.ctx.rt.con;
  const std::size_t i = static_cast<std::size_t>(n - 1);
  con.say(8, 17, "        ");
  con.say(8, 17, r.group_texts.status[i]);
  con.say(14, 17, r.ctx.st.mo.MOTAGNAM[i]);
  con.say(15, 17, r.group_texts.date[i]);
}

// The screen as the 18 group checks of a record leave it, when nothing is
// seen while they are drawn: the rows as the last check left them, and the
// cursor after the last text.
void draw_group_checks_done(Run& r) {
  Console& con = r.ctx.rt.con;
  const GroupTexts& g = r.group_texts;
  con.say(8, 17, g.drawn_status);
  con.say(14, 17, g.drawn_name);
  con.say(15, 17, g.drawn_date);
  con.say(15, 17, g.date.back());
}

// The statuses set to 0 go into the settings file, read again under its
// lock; a save that fails is tried again a minute later.
void save_group_statuses(Run& r) {
  Context& ctx = r.ctx;
  if (std::none_of(r.unsaved.begin(), r.unsaved.end(), [](bool u) { return u; })) return;
  const DbStatus s = save_modem_settings(ctx.rt, ctx.vars, ctx.dir, ctx.st.mo_seen, kModemSettingsFile, [&] {
    for (std::size_t i = 0; i < r.unsaved.size(); ++i)
      if (r.unsaved[i]) ctx.st.mo.MOTAGS[i] = 0;
    return true;
  });
  make_group_texts(r);  // the save read the file again, maybe with other stations' changes
  if (s.ok())
    r.unsaved.fill(false);
  else
    note(r, "Settings not saved: " + s.message + " (tried again in a minute)");
}

// The claim of group n's page, by the date the operator typed.
ClaimKey group_key(const ModemSettings& mo, int n) {
  const std::size_t i = static_cast<std::size_t>(n - 1);
  ClaimKey key;
  key.kind = ClaimKey::Kind::Group;
  key.name = mo.MOTAGNAM[i];
  key.beep_phone = mo.MOTAG[i];
  key.entry = n;
  key.due_date = mo.MOTAGD[i];
  key.due_time = mo.MOTAGT[i];
  return key;
}

// Group n's page, cancelled at its moment by its holiday rule: claimed as
// its page would be, so that of several services one writes its "HOLIDAY"
// row and none pages it; its status set to 0 and the settings saved.
Outcome skip_group(Run& r, int n, const Holiday& holiday) {
  ModemSettings& mo = r.ctx.st.mo;
  const std::size_t i = static_cast<std::size_t>(n - 1);
  const GroupClaim claim = r.claims.claim_group(group_key(mo, n));
  show_claims_fault(r);
  if (claim.claim == Claim::Taken || claim.claim == Claim::Busy) return Outcome::Later;
  append_journal_row(r.ctx, holiday_row("GROUP", mo.MOTAGNAM[i], n, mo.MOTAG[i], "skipped: " + holiday.name));
  r.claims.group_done(claim);
  show_claims_fault(r);
  note(r, "Group " + rtrim(mo.MOTAGNAM[i]) + " skipped: " + holiday.name);
  mo.MOTAGS[i] = 0;
  r.unsaved[i] = true;
  save_group_statuses(r);
  make_group_texts(r);
  return Outcome::Done;
}

// Group n's page, due now: claimed; its members in name order (after the
// member a dead station paged last, when its claim is taken over), each
// passed over without a pager number; then its status set to 0 and the
// settings saved. A group none of whose members could be paged keeps its
// status and its claim is withdrawn. Later when another station has the
// group now (it may die) or the claims table is busy.
Outcome page_group(Run& r, int n) {
  Context& ctx = r.ctx;
  const std::size_t i = static_cast<std::size_t>(n - 1);
  reread_settings(r);
  ModemSettings& mo = ctx.st.mo;
  if (!group_due(ctx.rt, mo, n - 1, calendar(r))) return Outcome::Done;
  const GroupSchedule schedule = group_schedule_of(mo, n - 1, calendar(r));
  if (schedule.skipped) return skip_group(r, n, *schedule.skipped);
  MissedItem as_missed;
  as_missed.kind = MissedKind::Group;
  as_missed.name = rtrim(mo.MOTAGNAM[i]);
  as_missed.beep_phone = rtrim(mo.MOTAG[i]);
  as_missed.entry = n;
  as_missed.due_date = schedule.date;  // a moved page is missed at its new moment
  as_missed.due_time = mo.MOTAGT[i].substr(0, 5);
  const bool held = r.missed.held(as_missed);
  show_missed_fault(r);
  if (held) {
    note(r, "Held for a decision on missed pages: " + as_missed.name);
    return Outcome::Later;
  }
  const MissedItem* late = send_late_row(r, as_missed);
  const std::optional<MissedItem> late_row = late ? std::optional<MissedItem>(*late) : std::nullopt;
  const std::string group_note = late_row          ? late_note(r, *late_row)
                                 : schedule.moved ? moved_from_note(mo.MOTAGD[i])
                                                  : as_missed.name;
  const GroupClaim claim = r.claims.claim_group(group_key(mo, n));
  show_claims_fault(r);
  if (claim.claim == Claim::Taken || claim.claim == Claim::Busy) return Outcome::Later;
  std::vector<std::uint32_t> members;
  const DbStatus listed = group_members(r.area.table(), n, members);
  if (!listed.ok()) {
    r.claims.withdraw(claim);
    note(r, "Group members not read: " + listed.message);
    return Outcome::Later;
  }
  let_go(r);
  const Detour detour(r);
  Console& con = ctx.rt.con;
  make_group_texts(r);
  draw_record_header(r, check_time(ctx.rt));
  con.say(24, 0, "Groups" + std::string(23, ' '));
  bool paged = false;
  for (std::uint32_t record : members) {
    const DbStatus s = r.area.go_to(record);
    r.area.pause_batch();
    if (!s.ok() || r.area.eof() || r.area.deleted() || !member(r, n)) continue;
    const std::string name = rtrim(field_text(r.area, "NAME"));
    if (!claim.last_name.empty() && name <= claim.last_name) continue;  // paged before
    draw_group_record(r);
    draw_group_check(r, n);
    if (passed_without_number(r)) continue;
    ctx.st.NUMBERT = Value::text(mo.MOTAG[i]);
    const DialTag tag = service_tag(r, "GROUP", n, group_note);
    {
      const DialAs named(ctx, tag);
      ctx.last_dial = {};
      BATCHDIAL(ctx, pager_line(ctx));
    }
    after_service_dial(r, tag, record, field_text(r.area, "BEEP_PHONE"));
    r.presence.seen(true);
    r.claims.member_paged(claim, name);
    paged = true;
  }
  if (!paged && claim.last_name.empty()) {
    r.claims.withdraw(claim);
    return Outcome::Later;
  }
  r.claims.group_done(claim);
  show_claims_fault(r);
  if (late_row) r.missed_list.change_status(*late_row, MissedStatus::Send, MissedStatus::Sent);
  mo.MOTAGS[i] = 0;
  r.unsaved[i] = true;
  save_group_statuses(r);
  make_group_texts(r);
  return Outcome::Done;
}

// False when the table fails.
bool group_pass(Run& r) {
  Context& ctx = r.ctx;
  Console& con = ctx.rt.con;
  con.say(24, 0, "Groups" + std::string(23, ' '));
  reread_settings(r);
  r.looked_at.fill(false);
  if (!stepped(r, r.area.go_top())) return false;
  // The walk lets go of its batch before every wait (a pacing step, a page).
  make_group_texts(r);
  BatchedWalk walk(r.area);
  while (!r.area.eof()) {
    page_due_items(r);
    if (!r.last_note.empty()) clear_service_note(ctx);
    r.last_note.clear();
    show_carried_note(r);
    draw_group_record(r);
    const auto to_page = [&](int n) {
      return !r.looked_at[static_cast<std::size_t>(n - 1)] && member(r, n) &&
             group_due(ctx.rt, ctx.st.mo, n - 1, calendar(r));
    };
    bool any_to_page = false;
    for (int n = 1; n <= kTagGroups && !any_to_page; ++n) any_to_page = to_page(n);
    if (!paced(r) && !any_to_page) {
      // No pacing step and no page between the checks: nothing shows until
      // the refresh point, so the checks' texts go on the screen at once.
      draw_group_checks_done(r);
    } else {
      for (int n = 1; n <= kTagGroups; ++n) {
        draw_group_check(r, n);
        pace(r);
        if (!to_page(n)) continue;
        r.looked_at[static_cast<std::size_t>(n - 1)] = true;
        page_group(r, n);
        if (!r.last_note.empty()) show_service_note(ctx, r.last_note);
      }
    }
    refresh_point(r);
    if (!stepped(r, r.area.skip(1))) return false;
  }
  return stepped(r, r.area.go_top());
}

// The due list made again when it is a minute old or after this station's
// own writes, with the settings file read again when another station changed
// it (and the statuses of groups paged saved first, when an earlier save
// failed). A table that cannot be read keeps the old list, named on the note
// row.
void refresh_due_list(Run& r) {
  Context& ctx = r.ctx;
  if (!r.due.stale(now_ms(r))) return;
  save_group_statuses(r);
  reread_settings(r);
  DueScope scope;
  scope.today = ctx.rt.today();
  scope.weekday = weekday_row(ctx.rt);
  scope.now = now_moment(ctx.rt);
  scope.wake_from = r.started;
  scope.mo = &ctx.st.mo;
  refresh_holidays(r);
  scope.calendar = calendar(r);
  scope.holidays = &r.holiday_today;
  scope.wake_rules = &r.wake_rules;
  const DbStatus s = r.due.build(r.area.table(), scope, now_ms(r));
  if (!s.ok()) note(r, "Due pages not read: " + s.message);
}

// Moves to the item's record, read again; false (the item done with) when
// it is gone.
bool go_to_item(Run& r, const DueItem& item) {
  const DbStatus s = r.area.go_to(item.record);
  r.area.pause_batch();
  if (s.ok() && !r.area.eof() && !r.area.deleted()) return true;
  r.due.done(item);
  return false;
}

// A note made while paging from the list outlives the visible pass's next
// clearing of the row.
void keep_note(Run& r) { r.carried_note = r.last_note; }

void page_listed_entry(Run& r, const DueItem& item) {
  if (!go_to_item(r, item)) return;
  const std::string check = check_time(r.ctx.rt);
  const EntryView e = entry_view(r.area, r.at, item.slot);
  draw_record_header(r, check);
  draw_entry_check(r, item.slot, e);
  const Date today = r.ctx.rt.today();
  if (!draw_entry_day(r, e, today) || !entry_due(e, today, check)) {
    r.due.done(item);  // disarmed or moved meanwhile
    return;
  }
  const EntryOutcome outcome = page_due_entry(r, item.slot, check);
  if (outcome == EntryOutcome::Paged || outcome == EntryOutcome::NotDue)
    r.due.done(item);
  else
    r.due.retry_later(item, now_ms(r));
}

void page_listed_wake_up(Run& r, const DueItem& item) {
  if (!go_to_item(r, item)) return;
  Context& ctx = r.ctx;
  const std::string check = check_time(ctx.rt);
  const std::string day = C_SYSDAY(ctx.rt.clock);
  const WakePlan plan = wake_plan(r, wake_up_time(r, day));
  const std::optional<std::string> time = planned_time(plan);
  const Date today = ctx.rt.today();
  if (!time || !valid_time_of_day(*time) || check < *time ||
      r.due.wake_up_placed(item.record, today)) {
    r.due.done(item);
    return;
  }
  draw_record_header(r, check);
  ctx.rt.con.say(24, 0, "Wake-up Calls                   ");
  draw_wake_up(ctx, day, time);
  if (place_wake_up(r, check, plan) == Outcome::Done)
    r.due.done(item);
  else
    r.due.retry_later(item, now_ms(r));
}

// A group's page at its moment.
void page_listed_group(Run& r, const DueItem& item) {
  if (page_group(r, item.slot) == Outcome::Done)
    r.due.done(item);
  else
    r.due.retry_later(item, now_ms(r));
}

ClaimKey retry_claim(const PlannedRetry& plan) {
  ClaimKey key;
  key.kind = ClaimKey::Kind::Retry;
  key.retried = plan.tag.kind.empty() ? '?' : plan.tag.kind[0];  // E, W, G or S
  key.name = plan.tag.name;
  key.beep_phone = plan.beep_phone;
  key.entry = plan.tag.entry;
  key.due_date = plan.date;
  key.due_time = plan.time;
  return key;
}

// Why a retry is let go, or empty when the record read again is still the
// one whose call failed.
std::string retry_refusal(Run& r, const PlannedRetry& plan) {
  if (plan.tag.kind == "SNPP") return {};  // a queued number: no record to read again
  const DbStatus s = r.area.go_to(plan.record);
  r.area.pause_batch();
  if (!s.ok() || r.area.eof() || r.area.deleted()) return "Retry dropped: " + plan.tag.name + " is gone";
  if (rtrim(field_text(r.area, "NAME")) != plan.tag.name ||
      rtrim(field_text(r.area, "BEEP_PHONE")) != plan.beep_phone)
    return "Retry dropped: " + plan.tag.name + " was changed";
  if (plan.tag.kind == "ENTRY" && entry_view(r.area, r.at, plan.tag.entry).dialed == 1)
    return "Retry dropped: " + plan.tag.name + " is armed again";  // its own page goes out
  return {};
}

// The call of a retry, built afresh from the record as it is now, with the
// screens of the dial it repeats.
void dial_retry(Run& r, const PlannedRetry& plan) {
  Context& ctx = r.ctx;
  Console& con = ctx.rt.con;
  const int n = plan.tag.entry;
  const DialAs named(ctx, plan.tag);
  ctx.last_dial = {};
  if (plan.tag.kind == "ENTRY") {
    draw_entry_check(r, n, entry_view(r.area, r.at, n));
    con.say(17, 1, "Ready to call: " + plan.tag.name + ", from: " + field_text(r.area, "FROM"));
    speaker_signal(ctx);
    ctx.rt.pause_ticks(kSilenceTicks);
    MULT_DIAL(ctx, pager_line(ctx), entry_fields(r.area, n).send_phone);
  } else if (plan.tag.kind == "SNPP") {
    con.say(17, 1, "Ready to call: " + plan.beep_phone + ", from: " + plan.tag.note);
    speaker_signal(ctx);
    ctx.rt.pause_ticks(kSilenceTicks);
    MULT_DIAL(ctx, queued_number_line(plan.beep_phone, plan.pdelay), plan.send_phone);
  } else if (plan.tag.kind == "WAKEUP") {
    con.say(24, 0, "Wake-up Calls                   ");
    const std::size_t day = static_cast<std::size_t>(std::clamp(n, 1, kWeekdays) - 1);
    draw_wake_up(ctx, kWeekdayNames[day], std::string(r.area.raw(r.at.wake_time[day])));
    speaker_signal(ctx);
    MULT_DIAL(ctx, pager_line(ctx), field_text(r.area, "WAKENUMB"));
  } else {
    con.say(24, 0, "Groups" + std::string(23, ' '));
    make_group_texts(r);
    draw_group_record(r);
    draw_group_check(r, std::clamp(n, 1, kTagGroups));
    ctx.st.NUMBERT = Value::text(ctx.st.mo.MOTAG[static_cast<std::size_t>(std::clamp(n, 1, kTagGroups) - 1)]);
    BATCHDIAL(ctx, pager_line(ctx));
  }
}

// A planned retry at its moment: claimed, so that of several services that
// know of it one dials it, once; let go when its record is gone or changed;
// the next retry planned when this one failed too. Later when the claims
// table is busy.
// A planned retry of the self-test at its moment, claimed in the settings
// file: let go when today's test is no longer this station's or no longer
// failed busy or without a dial tone; later when the file cannot be updated.
void page_listed_self_test(Run& r, const DueItem& item, const PlannedRetry& plan) {
  let_go(r);
  draw_self_test(r, check_time(r.ctx.rt));
  const SelfTestOutcome out = retry_self_test(r.ctx, plan.tag.retry);
  make_group_texts(r);  // the settings file was read again
  if (!out.claim.status.ok()) {
    note(r, "Self-test page not claimed: " + out.claim.status.message + " (tried again in a minute)");
    return r.due.retry_later(item, now_ms(r));
  }
  r.due.done(item);
  if (out.claim.mine && !out.saved.ok())
    note(r, "Self-test result not saved: " + out.saved.message);
  after_self_test(r, out, plan.tag.retry);
}

void page_listed_retry(Run& r, const DueItem& item) {
  const PlannedRetry* listed = r.due.planned(item);
  if (!listed) return r.due.done(item);
  const PlannedRetry plan = *listed;
  if (self_test_kind(plan.tag.kind)) return page_listed_self_test(r, item, plan);
  if (const std::string refusal = retry_refusal(r, plan); !refusal.empty()) {
    r.due.done(item);
    return note(r, refusal);
  }
  const Claim claim = r.claims.claim_retry(retry_claim(plan));
  show_claims_fault(r);
  if (claim == Claim::Busy) return r.due.retry_later(item, now_ms(r));
  r.due.done(item);
  if (claim == Claim::Taken) return;  // another station's service dials it
  if (plan.record != 0) draw_record_header(r, check_time(r.ctx.rt));
  dial_retry(r, plan);
  after_service_dial(r, plan.tag, plan.record, plan.beep_phone, plan.pdelay, plan.send_phone);
}

void page_item(Run& r, const DueItem& item) {
  switch (item.kind) {
    case DueItem::Kind::Entry: return page_listed_entry(r, item);
    case DueItem::Kind::WakeUp: return page_listed_wake_up(r, item);
    case DueItem::Kind::Group: return page_listed_group(r, item);
    case DueItem::Kind::Retry: return page_listed_retry(r, item);
  }
}

// Before a record of either pass: every item of the due list whose moment
// has come, oldest first; then back to the visible pass's record and screen.
// A key waiting in the type-ahead ends the run at the next entry check, so
// it is looked at before the first page (and only then: a look costs the
// visible pass its time) and nothing more is paged.
void page_due_items(Run& r) {
  if (r.pending != 0) return;
  refresh_due_list(r);
  if (r.due.items().empty()) return;
  std::optional<DueItem> item = r.due.next(now_moment(r.ctx.rt), now_ms(r));
  if (!item) return;
  poll(r);
  if (r.pending != 0) return;
  const Detour detour(r);
  r.last_note.clear();
  while (item) {
    page_item(r, *item);
    refresh_due_list(r);
    item = r.due.next(now_moment(r.ctx.rt), now_ms(r));
  }
  keep_note(r);
}

// Before a record of the records pass: the queue's due rows, with the
// screen, tone and pause of an entry's page; then back to the visible
// pass's record and screen.
void serve_page_queue(Run& r) {
  if (r.pending != 0) return;
  const std::int64_t now = now_moment(r.ctx.rt);
  if (!r.queue.worth_reading(now, now_ms(r))) return;
  let_go(r);
  poll(r);
  if (r.pending != 0) return;
  const Detour detour(r);
  r.last_note.clear();
  QueueHooks hooks;
  hooks.announce = [&r](const std::string& who, const std::string& from) {
    r.ctx.rt.con.say(17, 1, "Ready to call: " + who + ", from: " + from);
    speaker_signal(r.ctx);
    r.ctx.rt.pause_ticks(kSilenceTicks);
  };
  hooks.note = [&r](const std::string& text) { note(r, text); };
  hooks.missed = [&r](const QueuedPage& row) {
    const MissedItem as_missed = missed_item_of(row);
    MissedWord word;
    word.hold = r.missed.held(as_missed);
    show_missed_fault(r);
    if (word.hold) {
      note(r, "Held for a decision on missed pages: " + as_missed.name);
    } else if (const MissedItem* late = send_late_row(r, as_missed)) {
      word.late_note = late_note(r, *late);
    }
    return word;
  };
  hooks.sent_late = [&r](const QueuedPage& row) {
    if (const MissedItem* late = send_late_row(r, missed_item_of(row))) {
      const MissedItem sent = *late;
      r.missed_list.change_status(sent, MissedStatus::Send, MissedStatus::Sent);
    }
  };
  hooks.dialed = [&r](const QueueDial& d) {
    r.presence.seen(true);
    after_service_dial(r, d.tag, d.record, d.beep_phone, d.pdelay, d.send_phone);
  };
  r.queue.serve(r.ctx, now, hooks);
  r.due.mark_stale();  // the pages disarmed entries the due list holds
  keep_note(r);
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

// The retries a killed service left planned: the last rows of the journal
// read for failed dials that no later row answers, each found again in the
// table by its owner and pager number. A journal that cannot be read leaves
// none.
std::vector<PlannedRetry> plans_left_in_journal(Context& ctx) {
  JournalReader reader(&ctx.rt.clock);
  if (!reader.open(ctx.dir).ok()) return {};
  const std::uint32_t count = reader.count();
  const std::uint32_t from = count > kJournalLookBack ? count - static_cast<std::uint32_t>(kJournalLookBack) + 1 : 1;
  std::vector<JournalRow> rows;
  rows.reserve(count - from + 1);
  for (std::uint32_t recno = from; recno <= count; ++recno) {
    JournalRow row;
    if (reader.read(recno, row).ok()) rows.push_back(std::move(row));
  }
  reader.close();
  std::vector<PlannedRetry> plans = unanswered_retries(rows);
  const int allowed = allowed_retries(ctx.st.mo.MORETRIES);
  std::erase_if(plans, [&](const PlannedRetry& p) { return p.tag.retry > allowed; });
  if (plans.empty() || !find_plan_records(ctx.areas.current().table(), plans).ok()) return {};
  return plans;
}

// The service ends before these retries: a "DROPPED" row for each that is
// claimed here (none for a retry another station's service claimed, which
// dials it). A queued number has no record whose visit could send it late,
// so its queue row is set waiting again, for the next service to dial.
void drop_plans(Context& ctx, const std::vector<PlannedRetry>& plans) {
  if (std::all_of(plans.begin(), plans.end(), [](const PlannedRetry& p) { return self_test_kind(p.tag.kind); }))
    return;
  const Claimant me = this_claimant();
  ClaimsTable claims(ctx.dir, ctx.rt.clock, me);
  claims.open(ctx.rt.today());
  for (const PlannedRetry& plan : plans) {
    if (self_test_kind(plan.tag.kind) || claims.claim_retry(retry_claim(plan)) == Claim::Taken) continue;
    append_journal_row(ctx, dropped_row(plan));
    if (plan.tag.kind == "SNPP")
      requeue_queued_number(ctx.dir, ctx.rt.clock, me.station, plan.beep_phone, plan.pdelay, plan.send_phone);
  }
}

}  // namespace

bool PAGESERVIC(Context& ctx, const MissedDecider& missed_screen) {
  const bool unattended = ctx.st.NONSTOP == 1;
  ctx.st.NONSTOP = 0;
  if (!open_for_service(ctx, unattended)) return true;
  // What fell due while no service ran, decided before the first pass.
  missed_pages_at_start(ctx, !unattended, missed_screen);
  // The plan lives across the table's reopening after a fault.
  std::vector<PlannedRetry> plans = plans_left_in_journal(ctx);
  for (bool first = true;; first = false) {
    std::string fault;
    {
      Run run(ctx);
      run.unattended = unattended;
      run.started = now_moment(ctx.rt);
      run.presence.started();
      for (PlannedRetry& plan : plans) run.due.plan(std::move(plan));
      run.claims.open(ctx.rt.today());
      if (first) show_claims_fault(run);
      service_loop(run);
      plans = run.due.take_plans();
      run.presence.ended();
      if (run.pending == 0) fault = run.fault;
    }
    if (fault.empty()) break;
    if (!reopen_after_fault(ctx, fault)) {
      drop_plans(ctx, plans);
      return true;
    }
  }
  drop_plans(ctx, plans);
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
      page.dial_kind = "AUTOPAGE";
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
