/*
 * Builds the dial command for a pager record and runs the call around it: send, delay wait,
 * hang-up, pause. The call routines create a DialCall, pass it through send_dial and then use the
 * same object for the waits and the hang-up, so one journal row and one modem answer cover the
 * whole call. They differ in screen texts, length limit and return number, and in whether the
 * caller learns that the command was sent.
 */
#include "modem/pager_call.h"

#include "modem/command_layer.h"
#include "runtime/values/value.h"

namespace zp {

namespace {
constexpr std::size_t kDialLimit = 37;
constexpr std::size_t kBatchDialLimit = 39;
constexpr const char* kNoNumber = "No pager number to dial";

// What the dial screens outside the service show for a record without a
// number: at row 23, column 40.
void show_no_pager_number(Context& ctx) { ctx.rt.con.say(23, 40, kNoNumber); }

// The wait while the pager takes the number: two seconds per character of
// the stored delay field, whatever the choice.
void delay_wait(DialCall& call, const PagerLine& record) {
  // Blanks stored in the field count as well: ",," padded to four characters waits 8000 ms, not
  // 4000.
  call.wait_ms(2000LL * static_cast<long long>(record.pdelay.size()));
}

// The end shared by the service's calls: the delay wait, the hang-up, a
// second's pause and the status text blanked.
void delay_and_hang_up(DialCall& call, Context& ctx, const PagerLine& record) {
  Runtime& rt = ctx.rt;
  rt.con.say(23, 1, "Delay Mode" + std::string(21, ' '));
  delay_wait(call, record);
  rt.con.say(23, 1, "Disconnecting");
  call.hang_up();
  rt.pause_ms(1000);
  rt.con.say(23, 1, std::string(16, ' '));
}
}  // namespace

std::string dial_command(const std::string& number, const std::string& delay,
                         const std::string& return_number, std::size_t limit) {
  // The number and return number lose their trailing blanks, but the delay does not, so its
  // padding uses up part of the limit.
  std::string line = "ATDT" + modem_text(rtrim(number)) + modem_text(delay) +
                     modem_text(rtrim(return_number));
  // The cut takes the end of the return number first. The "#" is added afterwards and so survives
  // it: with a limit of 37 the command has at most 38 characters before the carriage return.
  if (line.size() > limit) line.resize(limit);
  return line + "#\r";
}

bool has_pager_number(const PagerLine& record) {
  // Control characters go before the trim, so a field holding only tabs or carriage returns counts
  // as blank.
  return !rtrim(modem_text(record.beep_phone)).empty();
}

bool send_dial(Context& ctx, const std::string& number, const std::string& delay,
               const std::string& return_number, std::size_t limit, DialCall& call) {
  // Tested before call.send(), so a blank number opens no journal row and the call ends as NOT
  // SENT with no retry planned.
  if (!has_pager_number(PagerLine{number, delay, {}})) {
    show_no_pager_number(ctx);
    return false;
  }
  return call.send(number, dial_command(number, delay, return_number, limit));
}

bool send_dial(Context& ctx, const std::string& number, const std::string& delay,
               const std::string& return_number, std::size_t limit) {
  // The destructor ends this call on return, which finishes the row and sets ctx.last_dial.
  DialCall call(ctx, false);
  return send_dial(ctx, number, delay, return_number, limit, call);
}

std::string date_time_return_number(Runtime& rt) {
  const std::string date = rt.date_text(rt.today());  // mm/dd/yyyy
  const std::string time = rt.time_text();            // HH:MM:SS
  // Eleven characters in all; with DIAL's limit of 37 and the four of "ATDT", 22 remain for the
  // number and delay commas.
  return date.substr(0, 2) + "*" + date.substr(3, 2) + "*" + time.substr(0, 2) + "*" +
         time.substr(3, 2);
}

bool DIAL(Context& ctx, const PagerLine& record, const std::string& return_number) {
  Runtime& rt = ctx.rt;
  DialCall call(ctx, true);
  send_dial(ctx, record.beep_phone, record.pdelay, return_number, kDialLimit, call);
  rt.con.say(23, 1, "- Delay Mode -");
  delay_wait(call, record);
  rt.con.say(23, 1, "- Disconnecting -");
  ctx.serial.flush(modem_port(ctx));
  rt.pause_ms(700);
  call.hang_up();
  rt.pause_ms(1500);
  call.clear_modem_note();
  rt.con.clear_region(23, 0, 24, 79);
  rt.con.set_pos(23, 0);
  return true;
}

bool MULT_DIAL(Context& ctx, const PagerLine& record, const std::string& return_number) {
  Runtime& rt = ctx.rt;
  std::string number = return_number;
  // A prefix test, so a field padded with blanks still matches.
  if (number.rfind("DATE & TIME", 0) == 0) number = date_time_return_number(rt);
  DialCall call(ctx, true);
  call.clear_modem_note();
  rt.con.clear_region(24, 0, 24, 79);
  rt.con.set_pos(24, 0);
  const bool sent = send_dial(ctx, record.beep_phone, record.pdelay, number, kDialLimit, call);
  delay_and_hang_up(call, ctx, record);
  return sent;
}

bool BATCHDIAL(Context& ctx, const PagerLine& record) {
  Runtime& rt = ctx.rt;
  DialCall call(ctx, true);
  call.clear_modem_note();
  rt.con.clear_region(23, 0, 24, 79);
  rt.con.say(23, 1, "Dialing: " + record.name);
  if (!has_pager_number(record)) {
    show_no_pager_number(ctx);
    // Leaving here still runs the DialCall destructor, so ctx.last_dial says NOT SENT rather than
    // keeping the previous call's outcome.
    return false;
  }
  const bool sent = send_dial(ctx, record.beep_phone, record.pdelay, ctx.st.NUMBERT.str(),
                              kBatchDialLimit, call);
  delay_and_hang_up(call, ctx, record);
  return sent;
}

}  // namespace zp
