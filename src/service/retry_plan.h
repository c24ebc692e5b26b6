// The service's retries of a busy line or a missing dial tone.
//
// With the modem's answers read, a dial of the service (a page entry, a
// wake-up call, a group member) that came to BUSY or NO DIALTONE is dialed
// again, up to MORETRIES times, each MORETRYGAP minutes after the failed call
// ended; the dial routine plans the time (the failed row's NEXTDATE and
// NEXTTIME) and leaves it in the context's last dial. Nothing else is ever
// retried: any other answer may mean the page went out, and ERROR would fail
// the same way again.
//
// A planned retry names the dial it repeats (kind, owner, entry, number) and
// the record it was read from; the service re-reads that record when the
// retry falls due and lets the retry go when the record is gone or its owner
// or pager number changed. A page entry stays disarmed meanwhile: a retry
// never arms it again.
//
// The plan lives in the service's due list only. A service ended by a key
// writes a "DROPPED" journal row for each retry still planned; a service
// that was killed wrote nothing, and the next one takes its plan up from the
// journal: the failed rows with a planned retry that no later row of the
// same dial answers. Since a service started beside a live one takes up the
// live one's plan too, each retry is claimed in the claims table before it
// is dialed or dropped: one station does either, once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/dates.h"
#include "state/dial_tag.h"

namespace zp {

inline constexpr int kMaxRetries = 5;
inline constexpr std::size_t kJournalLookBack = 1000;  // rows read for a killed service's plan
inline constexpr const char* kDroppedResult = "DROPPED";
inline constexpr const char* kDroppedNote = "service ended before retry";

struct PlannedRetry {
  DialTag tag;             // the retry's dial: retry is its number k (1 = first retry)
  std::string beep_phone;  // the pager number the failed call dialed, without trailing blanks
  std::uint32_t record = 0;
  std::string failed;  // BUSY or NO DIALTONE: what the call before came to
  Date date;           // when the retry is due
  std::string time;    // HH:MM
};

// BUSY and NO DIALTONE.
bool retried_result(std::string_view result);

// The kinds of dial the service makes, and so retries.
bool service_dial_kind(std::string_view kind);

// MORETRIES held to 0..5.
int allowed_retries(double moretries);

// The retry the failed dial `tag` leaves planned in `outcome`, when it left
// one, the result is retried, and the tag's retries are not used up.
std::optional<PlannedRetry> retry_after(const DialTag& tag, std::string_view beep_phone,
                                        std::uint32_t record, const DialOutcome& outcome,
                                        int allowed);

// The note row's text of a plan: "Busy: retry 1 of 2 at 10:32".
std::string retry_note(const PlannedRetry& plan, int allowed);

// The journal row of a retry the service ended before.
JournalRow dropped_row(const PlannedRetry& plan);

// The plans left in journal rows (oldest first) by a service that wrote no
// row after them: the last row of each dial of the service, when it failed
// with a retry planned. Their records are not known yet (0).
std::vector<PlannedRetry> unanswered_retries(const std::vector<JournalRow>& rows);

}  // namespace zp
