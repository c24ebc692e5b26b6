/*
 * Places a call that stays open until the key wait ends, with DialCall doing the journal and
 * hang-up work, and separately adds minutes to a clock text by character position.
 */
#include "modem/manual_dial.h"

#include <cstdio>

#include "modem/command_layer.h"
#include "modem/pager_call.h"
#include "runtime/values/value.h"

namespace zp {

namespace {
constexpr std::size_t kManualDialLimit = 39;

std::string two_digits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Characters `from` (1-based) to `from + count - 1` of the text, as far as
// it reaches.
std::string chars(const std::string& text, std::size_t from, std::size_t count) {
  // The test keeps substr from throwing when the text ends before `from`.
  return from - 1 < text.size() ? text.substr(from - 1, count) : std::string();
}
}  // namespace

bool MANDIAL(Context& ctx, const std::string& number, const std::string& delay,
             const std::string& return_number) {
  Console& con = ctx.rt.con;
  DialCall call(ctx, true);
  con.say(23, 0, "Dialing....");
  send_dial(ctx, number, delay, return_number, kManualDialLimit, call);
  con.say(24, 0, "Press a key to hangup");
  call.wait_key();
  ctx.serial.flush(modem_port(ctx));
  call.hang_up();
  ctx.rt.pause_ms(1000);
  return true;
}

std::string ZULMINUTES(const std::string& time, int minutes) {
  int h = static_cast<int>(val(chars(time, 1, 2)));
  int m = static_cast<int>(val(chars(time, 4, 2)));
  // Carries one hour at most, hence the limit below 60: "10:50:07" and 15 make 65 minutes, so 5
  // remain, the hour becomes 11 and the result is "11:05:07".
  if (minutes + m > 59) {
    m = minutes + m - 60;
    h += 1;
  } else {
    m += minutes;
  }
  return two_digits(h) + ":" + two_digits(m) + ":" + chars(time, 7, 2);
}

}  // namespace zp
