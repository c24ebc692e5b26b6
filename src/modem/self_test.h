// The daily self-test page: once a day, at MOHBTIME, a service pages the
// house pager MOHBPAGER, so that a dead modem or line shows on the main
// menu before a real page is missed.
//
// The test is made once a day across every station sharing the program
// directory. A station claims it in the settings file, under the file's
// lock (settings_file.h): the file is read again, and only when the claim
// still holds there (today's test not made yet, or, for a test sent by hand,
// no test being dialed now) does it write today, the time, "DIALING" and its
// station id into MOHBLAST, MOHBLTIME, MOHBRES and MOHBSTAT. Then it dials
// like the service's calls (MULT_DIAL: the 37-character cut, "DATE & TIME"
// sent as the clock, the wait over MOHBDELAY's nine positions), named as a
// "HEARTBT" dial of "SELF-TEST", and writes the dial's RESULT into MOHBRES
// the same way, only while the claim in the file is still its own.
//
// A test whose time passed while no service ran is made when a service next
// runs that day; a day that passed entirely is not made up.
//
// Floor: the modem. It may call the store, the journal tables, tools, the
// state, ui and sys, the run time and the platform interfaces.
#pragma once

#include <string>
#include <string_view>

#include "platform/db_status.h"
#include "runtime/values/dates.h"
#include "state/context.h"
#include "state/modem_settings.h"

namespace zp {

inline constexpr const char* kSelfTestKind = "HEARTBT";
inline constexpr const char* kSelfTestName = "SELF-TEST";
inline constexpr const char* kSelfTestDialing = "DIALING";

// Minutes since midnight of an "HH:MM" time of day (hours 00-23, minutes
// 00-59); -1 for anything else.
int time_of_day_minutes(std::string_view hhmm);

// The test is on: MOHBON 1 and a house pager number that is not blank.
bool self_test_on(const ModemSettings& mo);

// The service makes the test now: it is on, MOHBLAST lies before today and
// the check time (HH:MM) is at or after a valid MOHBTIME.
bool self_test_due(const ModemSettings& mo, Date today, std::string_view check_hhmm);

// A test is being dialed: MOHBRES "DIALING" less than ten minutes after
// MOHBLAST and MOHBLTIME. Later than that, the station that dialed it died.
bool self_test_dialing(const ModemSettings& mo, Date today, std::string_view now_hhmmss);

// What a claim wrote into the file, so that its result is written only over
// its own claim.
struct SelfTestClaim {
  bool mine = false;   // this station makes the test
  DbStatus status;     // why the file could not be read or written, if it could not
  Date day;
  std::string time;    // HH:MM:SS
  std::string station;
};

enum class SelfTestWhen {
  Daily,  // by the service: only while today's test is not made yet
  Now,    // sent by hand: unless a test is being dialed now
  Retry,  // a planned retry: only while today's test is this station's and
          // ended BUSY or NO DIALTONE
};

// Claims the test under the settings file's lock. Not mine when another
// station made or is making it, or when the file could not be updated
// (status then says why; the station's settings stay as they were).
SelfTestClaim claim_self_test(Context& ctx, SelfTestWhen when);

// Writes `result` into MOHBRES under the lock, while the file still holds the
// claim (the same day, time and station, and "DIALING").
DbStatus record_self_test_result(Context& ctx, const SelfTestClaim& claim,
                                 const std::string& result);

// The main menu's lines about the test, empty when there is nothing to say.
// Failed: "Self-test page FAILED " + MM/DD/YYYY HH:MM + ": " + MOHBRES when
// the last result is a failure; a "DIALING" ten minutes old counts as
// "INTERRUPTED".
std::string self_test_failed_line(const ModemSettings& mo, Date today, std::string_view now_hhmmss);
// Overdue: "Self-test page overdue since " + MM/DD/YYYY HH:MM when the test
// is on and today's test is more than 15 minutes past its time, or no test
// was made yesterday (an empty MOHBLAST counts as yesterday).
std::string self_test_overdue_line(const ModemSettings& mo, Date today, std::string_view now_hhmmss);

// How a test came out.
struct SelfTestOutcome {
  SelfTestClaim claim;
  std::string result;  // the RESULT written into MOHBRES; empty when no test was dialed
  DbStatus saved;      // the writing of the result
};

// Claims the test and, when it is this station's, dials it and writes its
// result. Daily: the service's call (its texts on rows 23 and 24 as
// MULT_DIAL writes them, a service dial for the retries); Now: the call of
// the options screen, with the texts of DIAL.
SelfTestOutcome make_self_test(Context& ctx, SelfTestWhen when);

// A retry of today's test, planned after a BUSY or NO DIALTONE answer:
// claimed as a Retry, dialed as the service's call with the retry's number
// k in its name, and its result written the same way.
SelfTestOutcome retry_self_test(Context& ctx, int retry);

}  // namespace zp
