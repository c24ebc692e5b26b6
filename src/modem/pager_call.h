// The pager call sequence: one telephone call to a numeric pager for the
// current pager record. The modem dials the pager, pauses the record's delay
// commas, sends the return number as touch tones and "#"; the station waits
// two seconds for every character of the stored delay field, hangs up and
// returns. Nothing comes back from the pager; what the modem says of the
// line is read only when the station reads its answers (see dial_call.h).
//
// DIAL serves the browse screen's Page command and repeated paging;
// MULT_DIAL the automatic service, which also turns a return number of
// "DATE & TIME" into month*day*hour*minute; BATCHDIAL the group pages of the
// batch dialer and the service, which follow MULT_DIAL step for step with
// the owner's name on row 23, a cut at 39 characters and the group's return
// number in NUMBERT sent as it stands. All of them, and the manual call
// MANDIAL, hand their command to the modem through send_dial.
#pragma once

#include <string>

#include "modem/dial_call.h"
#include "state/context.h"
#include "store/pager_record.h"

namespace zp {

// "ATDT" + number + delay + return number, cut to `limit` characters, then
// "#" and a carriage return. Every value loses its control characters first.
std::string dial_command(const std::string& number, const std::string& delay,
                         const std::string& return_number, std::size_t limit);

// Whether the record has a number to dial: BEEP_PHONE is not blank once its
// control characters are gone. The service and the batch dialer pass over a
// record without one before its screen, tone, waits and hang-up.
bool has_pager_number(const PagerLine& record);

// The one send of every call routine: the dial command of dial_command on a
// freshly reopened port (NPAGEDIAL), as the call's send. True when the
// command reached the port. A number that is blank once its control
// characters are gone is not dialed (the return number would ring as a
// telephone number): "No pager number to dial" at row 23, column 40, and
// false; the caller goes on as after a failed send.
bool send_dial(Context& ctx, const std::string& number, const std::string& delay,
               const std::string& return_number, std::size_t limit, DialCall& call);
// The same send as a call of its own, which ends with it (no wait, no
// hang-up).
bool send_dial(Context& ctx, const std::string& number, const std::string& delay,
               const std::string& return_number, std::size_t limit);

// The return number a wake-up call or page sends when it asks for
// "DATE & TIME": "MM*DD*HH*MM" of the station's clock.
std::string date_time_return_number(Runtime& rt);

// True.
bool DIAL(Context& ctx, const PagerLine& record, const std::string& return_number);
// The service's calls run their waits and the hang-up whatever happens to the
// dial command, and tell whether it reached the port (a record without a
// pager number sends nothing), so that the service keeps an entry armed
// whose page never left.
bool MULT_DIAL(Context& ctx, const PagerLine& record, const std::string& return_number);
// One group page to the record with the return number in ctx.st.NUMBERT;
// true when the dial command reached the port. The waits and the hang-up
// follow every dial, sent or not; a record without a pager number is passed
// over ("Dialing: " and the name at row 23, "No pager number to dial" beside
// it) with no dial, waits or hang-up.
bool BATCHDIAL(Context& ctx, const PagerLine& record);

}  // namespace zp
