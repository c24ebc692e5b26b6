// The pieces of a page as a client gives them: the pager id of PAGEr (a
// number or a name), the message that becomes the return number, the
// sender's name, and the delivery moment of HOLDuntil.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace zp {

struct PagerId {
  enum class Kind { Number, Name };
  Kind kind = Kind::Name;
  std::string key;    // a number's digits; a name with blanks for '_'
  std::string shown;  // the id as the client wrote it, for replies and logs
};

// The id of "PAGEr <id> [PIN]": a quoted name up to its closing quote, else
// the first word. Digits and - . ( ) + alone are a number; anything else a
// name. nullopt when there is no id or its quote is not closed.
std::optional<PagerId> read_pager_id(std::string_view arguments);

// The digits of a pager number ("(555) 121-2" gives "5551212").
std::string number_digits(std::string_view text);

// The return number of a message: blanks, '-', '.', '(' and ')' removed,
// then 1 to 20 characters each a digit or '*'; nullopt for anything else.
std::optional<std::string> return_number(std::string_view message);

// "SNPP " + the first of caller id, login id and client address that is
// given, cut to the 31 characters of the entry's sender field.
std::string sender_name(std::string_view caller_id, std::string_view login, std::string_view address);

// Seconds of a local date and time on one count (days since the calendar's
// start), for comparing and stepping moments.
std::int64_t local_seconds(const DateTime& t);
DateTime from_local_seconds(std::int64_t seconds);

// The delivery moment of "HOLDuntil YYMMDDHHMMSS [+/-GMTdifference]" as
// local time, rounded up to the next whole minute; nullopt for a time that
// is not real, more than 5 minutes past `now`, or more than `max_days`
// ahead. `utc_offset_minutes` is the machine's own difference from GMT,
// used when the client gives one.
std::optional<DateTime> hold_moment(std::string_view arguments, const DateTime& now, int max_days,
                                    int utc_offset_minutes);

}  // namespace zp
