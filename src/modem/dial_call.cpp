/*
 * Carries a dial from its command to the hang-up and leaves the outcome in ctx.last_dial. send()
 * hands NPAGEDIAL a callback that opens the journal row; the waits and the hang-up then feed the
 * same ModemAnswer, and end() turns it into the result, plans a retry and finishes the row. The
 * order is send, wait, hang up: until a command has been handed on, waits and hang-up take their
 * plain forms, and a second end() does nothing.
 */
#include "modem/dial_call.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "journal/dial_journal.h"
#include "modem/command_layer.h"
#include "runtime/values/value.h"

namespace zp {

namespace {
constexpr int kFaultColumn = 1;
// 40 - 1 - 1 gives 38 cells, columns 1 to 38, so column 39 stays free between the fault and the
// modem note.
constexpr int kFaultWidth = kModemNoteColumn - kFaultColumn - 1;  // up to the modem note

// A setting held to whole numbers from `low` to `high` (a damaged value
// gives `low`).
int clamped(double value, int low, int high) {
  // Negated so that a NaN, which fails the comparison, also gives `low`; the cast below then sees
  // only values within the range.
  if (!(value >= low)) return low;
  if (value > high) return high;
  return static_cast<int>(value);
}

std::string two_digits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// The command as the journal keeps it: without its carriage returns.
std::string journal_command(const std::string& command) {
  std::string r = command;
  std::erase(r, '\r');
  return r;
}
}  // namespace

bool reads_answers(const Context& ctx) { return ctx.st.mo.MOANSWERS == 1; }

std::optional<RetryPlan> plan_retry(const Context& ctx, const std::string& result,
                                    const DateTime& ended) {
  if (!ctx.dial_tag.service || !reads_answers(ctx)) return std::nullopt;
  if (result != "BUSY" && result != "NO DIALTONE") return std::nullopt;
  if (ctx.dial_tag.retry >= clamped(ctx.st.mo.MORETRIES, 0, 5)) return std::nullopt;
  // Minutes since midnight may pass 1440: a call ended at 23:50 with a gap of 15 gives 1445, so
  // the date moves one day on and the time becomes 00:05.
  const int minutes = ended.hour * 60 + ended.minute + clamped(ctx.st.mo.MORETRYGAP, 1, 30);
  RetryPlan plan;
  plan.date = Date::from_ymd(ended.year, ended.month, ended.day);
  plan.date.jdn += minutes / (24 * 60);
  plan.time = two_digits(minutes / 60 % 24) + ":" + two_digits(minutes % 60);
  return plan;
}

DialCall::DialCall(Context& ctx, bool modem_note)
    : ctx_(ctx), modem_note_(modem_note && !ctx.dial_tag.service), reading_(reads_answers(ctx)) {}

DialCall::~DialCall() { end(); }

bool DialCall::send(const std::string& number, const std::string& command) {
  sent_any_ = true;
  DialSteps steps;
  steps.before_send = [&] {
    JournalRow row;
    row.kind = ctx_.dial_tag.kind;
    row.name = ctx_.dial_tag.name;
    row.entry = ctx_.dial_tag.entry;
    row.note = ctx_.dial_tag.note;
    row.retry = ctx_.dial_tag.retry;
    row.beep_phone = modem_text(rtrim(number));
    row.dial_cmd = journal_command(command);
    journal_ = std::make_unique<JournalDial>(ctx_, std::move(row));
    show_fault();
  };
  if (reading_) steps.answer = &answer_;
  sent_ = NPAGEDIAL(ctx_, command, steps);
  if (answer_.final_code()) show_modem_note();
  return sent_;
}

void DialCall::wait_ms(std::int64_t ms) {
  if (!reading()) {
    ctx_.rt.pause_ms(ms);
    return;
  }
  if (read_answer(ctx_, answer_, ms, true)) show_modem_note();
}

void DialCall::wait_tone(int hz, double ticks) {
  if (!reading()) {
    ctx_.rt.tone(hz, ticks);
    return;
  }
  // 18.2 ticks make a second, so 9.1 ticks give 500 ms.
  const auto ms = std::llround(ticks * 1000.0 / 18.2);
  if (hz >= 20) ctx_.rt.speaker.beep(hz, static_cast<int>(ms));
  wait_ms(ms);
}

int DialCall::wait_key() {
  Runtime& rt = ctx_.rt;
  if (!reading()) return rt.inkey(-1);
  // The keyboard and the port in turn, a short look at each.
  constexpr std::int64_t kLookMs = 50;
  for (;;) {
    // The keyboard comes first, so a key already pressed wins over a final code waiting in the
    // port.
    if (const int k = rt.inkey(kLookMs / 1000.0); k != 0) return k;
    if (read_answer(ctx_, answer_, kLookMs, true)) {
      show_modem_note();
      return 0;
    }
  }
}

void DialCall::hang_up() {
  if (reading()) {
    HANGUP(ctx_, answer_);
    // Shown again because the answer to the hang-up can turn NO MODEM into DIALED.
    show_modem_note();
  } else {
    HANGUP(ctx_);
  }
  end();
}

void DialCall::end() {
  if (ended_) return;
  ended_ = true;
  const bool answered = reading();
  // A command that did not fully reach the port counts as NOT SENT even if the modem answered.
  std::string result = !sent_ ? "NOT SENT" : answered ? answer_.result() : "SENT";
  const std::string answer = answered ? answer_.text() : std::string();
  RetryPlan plan;
  if (sent_any_)
    if (auto p = plan_retry(ctx_, result, ctx_.rt.now())) plan = *p;
  if (journal_) {
    journal_->finish(result, answer, plan.date, plan.time);
    journal_.reset();
  }
  if (under_fault_) {
    Cells& cells = ctx_.rt.con.cells();
    for (int c = 0; c < kFaultWidth; ++c)
      cells.at(kModemNoteRow, kFaultColumn + c) = (*under_fault_)[static_cast<std::size_t>(c)];
    under_fault_.reset();
  }
  // Comes last because it moves `result` away, which the journal row needs first.
  ctx_.last_dial = DialOutcome{sent_, std::move(result), answer, plan.date, plan.time};
}

void DialCall::show_modem_note() {
  if (!modem_note_ || !reading()) return;
  ctx_.rt.con.say(kModemNoteRow, kModemNoteColumn,
                  pad_right("Modem: " + answer_.result(), kModemNoteWidth));
}

void DialCall::clear_modem_note() {
  // Tests reading_, not reading(), because MULT_DIAL and BATCHDIAL clear the note before anything
  // is sent.
  if (!modem_note_ || !reading_) return;
  ctx_.rt.con.say(kModemNoteRow, kModemNoteColumn, std::string(kModemNoteWidth, ' '));
}

void DialCall::show_fault() {
  if (!journal_ || journal_->fault().empty()) return;
  Console& con = ctx_.rt.con;
  // Saved once per call: a second send would otherwise save the fault text itself as the
  // background.
  if (!under_fault_) {
    std::array<Cell, kCols> saved{};
    for (int c = 0; c < kFaultWidth; ++c)
      saved[static_cast<std::size_t>(c)] = con.cells().at(kModemNoteRow, kFaultColumn + c);
    under_fault_ = saved;
  }
  con.say(kModemNoteRow, kFaultColumn, pad_right(journal_->fault(), kFaultWidth));
}

}  // namespace zp
