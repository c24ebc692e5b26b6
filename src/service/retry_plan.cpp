/*
 * Plans the redial of a busy line or missing dial tone from either of two sources: the outcome of
 * a call just made, or journal rows read back later. Both yield a PlannedRetry whose tag already
 * carries the coming retry's number, one above the failed dial's. Nothing is kept here between
 * calls, so the caller holds the plans and turns one into a note or a dropped row.
 */
#include "service/retry_plan.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "runtime/values/value.h"

namespace zp {

namespace {

constexpr std::string_view kBusy = "BUSY";
constexpr std::string_view kNoDialTone = "NO DIALTONE";

// What makes two journal rows rows of one dial: its kind, owner, entry and number.
using DialKey = std::tuple<std::string, std::string, int, std::string>;

DialKey key_of(const JournalRow& row) {
  return {rtrim(row.kind), rtrim(row.name), row.entry, rtrim(row.beep_phone)};
}

}  // namespace

// The match is exact, so blank-padded journal text has to be trimmed first.
bool retried_result(std::string_view result) { return result == kBusy || result == kNoDialTone; }

bool service_dial_kind(std::string_view kind) {
  return kind == "ENTRY" || kind == "WAKEUP" || kind == "GROUP";
}

// Clamping before the cast keeps huge values within int; 2.7 gives 2, 9 gives 5.
int allowed_retries(double moretries) {
  return static_cast<int>(std::clamp(moretries, 0.0, static_cast<double>(kMaxRetries)));
}

std::optional<PlannedRetry> retry_after(const DialTag& tag, std::string_view beep_phone,
                                        std::uint32_t record, const DialOutcome& outcome,
                                        int allowed) {
  if (!tag.service || !service_dial_kind(tag.kind) || !retried_result(outcome.result)) return std::nullopt;
  // With allowed 2, a tag at retry 1 plans retry 2, and a tag at 2 plans nothing.
  if (outcome.next_date.empty() || tag.retry + 1 > allowed) return std::nullopt;
  PlannedRetry plan;
  plan.tag = tag;
  plan.tag.retry = tag.retry + 1;
  plan.beep_phone = rtrim(beep_phone);
  plan.record = record;
  plan.failed = outcome.result;
  plan.date = outcome.next_date;
  plan.time = outcome.next_time.substr(0, 5);
  return plan;
}

std::string retry_note(const PlannedRetry& plan, int allowed) {
  const char* what = plan.failed == kBusy ? "Busy" : "No dial tone";
  // The setting may be lower than when the retry was planned: retry 3 with allowed 2 reads "3 of
  // 3".
  return std::string(what) + ": retry " + std::to_string(plan.tag.retry) + " of " +
         std::to_string(std::max(allowed, plan.tag.retry)) + " at " + plan.time;
}

// The row repeats the dial's key fields with a result that is not retried, so unanswered_retries
// finds it last and plans nothing more.
JournalRow dropped_row(const PlannedRetry& plan) {
  JournalRow row;
  row.kind = plan.tag.kind;
  row.name = plan.tag.name;
  row.entry = plan.tag.entry;
  row.beep_phone = plan.beep_phone;
  row.result = kDroppedResult;
  row.retry = plan.tag.retry;
  row.next_date = plan.date;
  row.next_time = plan.time;
  row.note = kDroppedNote;
  return row;
}

std::vector<PlannedRetry> unanswered_retries(const std::vector<JournalRow>& rows) {
  std::map<DialKey, std::size_t> last;  // the last row of each dial
  // Later rows overwrite earlier ones, which is why the rows must come oldest first.
  for (std::size_t i = 0; i < rows.size(); ++i) last[key_of(rows[i])] = i;
  std::vector<std::size_t> open;
  for (const auto& [key, i] : last) {
    const JournalRow& row = rows[i];
    if (!service_dial_kind(rtrim(row.kind)) || !retried_result(rtrim(row.result))) continue;
    // Only the fixed ceiling applies here; the caller drops plans above the current setting.
    if (row.next_date.empty() || row.retry >= kMaxRetries) continue;
    open.push_back(i);
  }
  std::sort(open.begin(), open.end());  // in the order they were planned
  std::vector<PlannedRetry> plans;
  for (std::size_t i : open) {
    const JournalRow& row = rows[i];
    PlannedRetry plan;
    const std::string kind = rtrim(row.kind);
    // A group member's note is the group's name; other notes told of that call only.
    const std::string note = kind == "GROUP" ? rtrim(row.note) : std::string();
    plan.tag = DialTag{kind, rtrim(row.name), row.entry, note, row.retry + 1, true};
    plan.beep_phone = rtrim(row.beep_phone);
    plan.failed = rtrim(row.result);
    plan.date = row.next_date;
    plan.time = rtrim(row.next_time).substr(0, 5);
    plans.push_back(std::move(plan));
  }
  return plans;
}

}  // namespace zp
