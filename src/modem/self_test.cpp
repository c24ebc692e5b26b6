/*
 * Runs a test page to the station's own pager and tells whether it is due, failed or overdue. The
 * state lives in the modem settings: a claim writes the day, time, station and a dialing mark,
 * then the page is dialed, then the mark is replaced by the result. The claim must be saved before
 * the dial, and the result is written only while that same claim still stands. A daily test and
 * its retries go through MULT_DIAL as service calls, one asked for at once through DIAL.
 */
#include "modem/self_test.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "modem/pager_call.h"
#include "modem/settings_file.h"
#include "platform/process.h"
#include "runtime/values/value.h"

namespace zp {

namespace {

constexpr std::int64_t kDialingSeconds = 10 * 60;  // a "DIALING" older than this was interrupted
constexpr std::size_t kStationWidth = 20;
constexpr std::size_t kResultWidth = 12;
constexpr int kOverdueMinutes = 15;

// The results of a test that did not reach the pager, as the journal names them.
constexpr std::array<std::string_view, 10> kFailures = {
    "NOT SENT", "NO MODEM", "BUSY",    "NO DIALTONE", "ERROR",
    "NO ANSWER", "CONNECT", "DELAYED", "BLACKLISTED", "INTERRUPTED"};

// The length test comes first, so a text that is too short gives -1 instead of a read past its
// end.
int two_digits(std::string_view text, std::size_t at) {
  if (at + 2 > text.size()) return -1;
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

// Seconds since midnight of "HH:MM" or "HH:MM:SS"; -1 for anything else.
int seconds_of_day(std::string_view text) {
  const int minutes = time_of_day_minutes(text.substr(0, 5));
  if (minutes < 0) return -1;
  if (text.size() < 8 || text[5] != ':') return minutes * 60;
  const int seconds = two_digits(text, 6);
  // Unreadable seconds count as zero rather than spoiling the time: "08:30:15" gives 30615,
  // "08:30:xx" gives 30600.
  return seconds < 0 || seconds > 59 ? minutes * 60 : minutes * 60 + seconds;
}

// Counting whole days in makes differences hold across midnight: from 23:55 to 00:05 the next day
// is 600 seconds. An unreadable time counts as midnight.
std::int64_t moment_seconds(Date day, std::string_view time) {
  return static_cast<std::int64_t>(day.jdn) * 86400 + std::max(0, seconds_of_day(time));
}

// Pads as well as cuts, so the text always has exactly `width` characters; readers trim it before
// comparing.
std::string cut(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The same two results for which plan_retry plans another call.
bool retried(std::string_view result) { return result == "BUSY" || result == "NO DIALTONE"; }

// Daily needs a last test before today. Now ignores the day and yields only to a test still
// dialing. Retry needs today's test to be this station's own and to have ended in a result worth
// retrying, so a retry that falls past midnight is refused.
bool claim_holds(const ModemSettings& mo, SelfTestWhen when, Date today, std::string_view now,
                 std::string_view station) {
  switch (when) {
    case SelfTestWhen::Daily: return mo.MOHBLAST.empty() || mo.MOHBLAST < today;
    case SelfTestWhen::Now: return !self_test_dialing(mo, today, now);
    case SelfTestWhen::Retry:
      return mo.MOHBLAST == today && rtrim(mo.MOHBSTAT) == rtrim(station) && retried(rtrim(mo.MOHBRES));
  }
  return false;
}

// All four fields must match, so a late result cannot overwrite a newer claim or a result already
// recorded.
bool still_claimed(const ModemSettings& mo, const SelfTestClaim& claim) {
  return mo.MOHBLAST == claim.day && rtrim(mo.MOHBLTIME) == claim.time &&
         rtrim(mo.MOHBSTAT) == rtrim(claim.station) && rtrim(mo.MOHBRES) == kSelfTestDialing;
}

DbStatus save_edit(Context& ctx, const SettingsEdit& edit) {
  return save_modem_settings(ctx.rt, ctx.vars, ctx.dir, ctx.st.mo_seen, kModemSettingsFile, edit);
}

}  // namespace

int time_of_day_minutes(std::string_view hhmm) {
  if (hhmm.size() != 5 || hhmm[2] != ':') return -1;
  const int hours = two_digits(hhmm, 0), minutes = two_digits(hhmm, 3);
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return -1;
  return hours * 60 + minutes;
}

bool self_test_on(const ModemSettings& mo) {
  return mo.MOHBON == 1 && !rtrim(mo.MOHBPAGER).empty();
}

bool self_test_due(const ModemSettings& mo, Date today, std::string_view check_hhmm) {
  // Asked before every record of the service: the cheap tests first.
  if (mo.MOHBON != 1 || (!mo.MOHBLAST.empty() && mo.MOHBLAST >= today) || !self_test_on(mo)) return false;
  const int at = time_of_day_minutes(rtrim(mo.MOHBTIME));
  const int now = time_of_day_minutes(check_hhmm.substr(0, 5));
  // An unreadable time is -1: for the setting the first test refuses it, for the clock the second
  // does.
  return at >= 0 && now >= at;
}

bool self_test_dialing(const ModemSettings& mo, Date today, std::string_view now_hhmmss) {
  if (rtrim(mo.MOHBRES) != kSelfTestDialing || mo.MOHBLAST.empty()) return false;
  // The limit itself is outside: at exactly 600 seconds the test no longer counts as dialing.
  return moment_seconds(today, now_hhmmss) - moment_seconds(mo.MOHBLAST, mo.MOHBLTIME) <
         kDialingSeconds;
}

std::string self_test_failed_line(const ModemSettings& mo, Date today, std::string_view now_hhmmss) {
  std::string result = rtrim(mo.MOHBRES);
  if (result == kSelfTestDialing && !mo.MOHBLAST.empty() && !self_test_dialing(mo, today, now_hhmmss))
    result = "INTERRUPTED";
  // A test still dialing is not in the list, so it gives no line; neither do SENT and DIALED.
  if (std::find(kFailures.begin(), kFailures.end(), result) == kFailures.end()) return {};
  return "Self-test page FAILED " + date_text(mo.MOHBLAST, true) + " " + mo.MOHBLTIME.substr(0, 5) +
         ": " + result;
}

std::string self_test_overdue_line(const ModemSettings& mo, Date today, std::string_view now_hhmmss) {
  if (!self_test_on(mo)) return {};
  const int at = time_of_day_minutes(rtrim(mo.MOHBTIME));
  if (at < 0 || today.empty()) return {};
  const Date yesterday{today.jdn - 1};
  // A test that has never run is treated as last run yesterday, so switching it on raises no
  // warning before today's time has passed.
  const Date last = mo.MOHBLAST.empty() ? yesterday : mo.MOHBLAST;
  Date since;
  // A whole day was missed, so the first missed day is named whatever the hour: a last test three
  // days ago gives two days ago.
  if (last < yesterday)
    since = Date{last.jdn + 1};
  else if (last < today && time_of_day_minutes(now_hhmmss.substr(0, 5)) > at + kOverdueMinutes)
    since = today;
  if (since.empty()) return {};
  return "Self-test page overdue since " + date_text(since, true) + " " + rtrim(mo.MOHBTIME);
}

SelfTestClaim claim_self_test(Context& ctx, SelfTestWhen when) {
  SelfTestClaim claim;
  claim.day = ctx.rt.today();
  claim.time = ctx.rt.time_text();
  claim.station = cut(station_id(), kStationWidth);
  ModemSettings& mo = ctx.st.mo;
  // The condition is tested inside the edit, not before it, so that the decision and the new
  // values belong to the same save.
  claim.status = save_edit(ctx, [&] {
    if (!claim_holds(mo, when, claim.day, claim.time, claim.station)) return false;
    mo.MOHBLAST = claim.day;
    mo.MOHBLTIME = cut(claim.time, 8);
    mo.MOHBRES = cut(kSelfTestDialing, kResultWidth);
    mo.MOHBSTAT = claim.station;
    claim.mine = true;
    return true;
  });
  // The edit sets `mine` before the save has finished; a failed save takes it back, and
  // claim_and_dial then does not dial.
  if (!claim.status.ok()) claim.mine = false;
  return claim;
}

DbStatus record_self_test_result(Context& ctx, const SelfTestClaim& claim,
                                 const std::string& result) {
  ModemSettings& mo = ctx.st.mo;
  return save_edit(ctx, [&] {
    if (!still_claimed(mo, claim)) return false;
    // Twelve characters hold the longest results, such as NO DIALTONE and BLACKLISTED with 11, so
    // none is cut short of what later comparisons expect.
    mo.MOHBRES = cut(result, kResultWidth);
    return true;
  });
}

namespace {

SelfTestOutcome claim_and_dial(Context& ctx, SelfTestWhen when, int retry) {
  SelfTestOutcome out;
  out.claim = claim_self_test(ctx, when);
  if (!out.claim.mine) return out;
  const ModemSettings& mo = ctx.st.mo;
  const PagerLine house{mo.MOHBPAGER, mo.MOHBDELAY, kSelfTestName};
  const std::string send_what = mo.MOHBNUMB;
  bool sent = false;
  // Emptied first, so that an earlier call's result cannot be recorded as this test's.
  ctx.last_dial = {};
  {
    DialTag tag;
    tag.kind = kSelfTestKind;
    tag.name = kSelfTestName;
    // Marks the call as one plan_retry may repeat; a test asked for at once is never retried and
    // may show the modem note instead.
    tag.service = when != SelfTestWhen::Now;
    tag.retry = retry;
    DialAs as(ctx, std::move(tag));
    if (when != SelfTestWhen::Now) {
      sent = MULT_DIAL(ctx, house, send_what);
    } else {
      // The clock is sent as MULT_DIAL sends it; the call itself shows what
      // a browse screen's page shows.
      const std::string number = send_what.rfind("DATE & TIME", 0) == 0
                                     ? date_time_return_number(ctx.rt)
                                     : send_what;
      DIAL(ctx, house, number);
      // DIAL returns true whatever became of the send, so the presence of a number stands in for
      // it. This matters only when ctx.last_dial holds no result.
      sent = has_pager_number(house);
    }
  }
  // The dial routine leaves the journal's RESULT of the call; a dial that
  // left none is told by whether its command reached the port, as the
  // journal tells it with modem answers off.
  out.result = ctx.last_dial.result.empty() ? (sent ? "SENT" : "NOT SENT") : ctx.last_dial.result;
  out.saved = record_self_test_result(ctx, out.claim, out.result);
  return out;
}

}  // namespace

// Retry 0 marks the first attempt.
SelfTestOutcome make_self_test(Context& ctx, SelfTestWhen when) { return claim_and_dial(ctx, when, 0); }

SelfTestOutcome retry_self_test(Context& ctx, int retry) {
  // The count goes into the dial tag, where plan_retry compares it with MORETRIES: with a setting
  // of 2, attempts 0 and 1 may plan another and attempt 2 may not.
  return claim_and_dial(ctx, SelfTestWhen::Retry, retry);
}

}  // namespace zp
