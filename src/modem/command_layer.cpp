#include "modem/command_layer.h"

#include <algorithm>
#include <cmath>

#include "runtime/values/value.h"
#include "sys/modem_status.h"

namespace zp {

namespace {
constexpr int kBuffer = 100;
constexpr int kBaud = 1200;

// Opens the port with its buffers and sets the line to 1200 bit/s 8N1.
bool open_port(Context& ctx, int port) {
  return ctx.serial.open(port, kBuffer, kBuffer) && ctx.serial.init(port, kBaud, 'N', 8, 1);
}

// Sends the command with a carriage return of its own, waits 700 ms for the
// modem and flushes its answer away, or collects it into `answer`; true when
// every character was sent.
bool send_line(Context& ctx, int port, const std::string& command, ModemAnswer* answer = nullptr) {
  const int unsent = ctx.serial.send(port, command + "\r");
  if (answer) {
    read_answer(ctx, *answer, 700, false);
  } else {
    ctx.rt.pause_ms(700);
    ctx.serial.flush(port);
  }
  return unsent == 0;
}
}  // namespace

// The byte is compared as unsigned, since a plain char may be signed and bytes from 128 up would
// then count as below 32 and be dropped.
std::string modem_text(std::string_view value) {
  std::string r;
  r.reserve(value.size());
  for (char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b != 127) r += c;
  }
  return r;
}

int modem_port(const Context& ctx) {
  const double p = ctx.st.mo.MOPORT;
  // Written as a negated range so that NaN fails it too; 2.5 passes the range but not the floor
  // test and gives 0.
  if (!(p >= 1 && p <= 9) || p != std::floor(p)) return 0;
  return static_cast<int>(p);
}

std::string port_refusal(const Context& ctx) { return ctx.serial.refusal(modem_port(ctx)); }

bool NPAGESET(Context& ctx, const std::string& command, int open_flag) {
  Runtime& rt = ctx.rt;
  const int port = modem_port(ctx);
  rt.pause_ms(300);
  ctx.serial.flush(port);
  rt.pause_ms(300);
  if (open_flag == 1 && !open_port(ctx, port)) return false;
  return send_line(ctx, port, command);
}

bool NPAGEDIAL(Context& ctx, const std::string& command) { return NPAGEDIAL(ctx, command, {}); }

bool NPAGEDIAL(Context& ctx, const std::string& command, const DialSteps& steps) {
  Runtime& rt = ctx.rt;
  const int port = modem_port(ctx);
  ctx.serial.flush(port);
  rt.pause_ms(300);
  ctx.serial.close(port);
  rt.pause_ms(1000);
  if (steps.before_send) steps.before_send();
  if (!open_port(ctx, port)) return false;
  return send_line(ctx, port, command, steps.answer);
}

namespace {
bool hang_up(Context& ctx, ModemAnswer* answer) {
  const std::string command = modem_text(rtrim(ctx.st.mo.MODHANG)) + "\r";
  ctx.serial.flush(modem_port(ctx));
  ctx.rt.pause_ms(1000);
  if (answer) answer->hang_up_follows();
  NPAGEDIAL(ctx, command, DialSteps{{}, answer});
  ctx.rt.pause_ms(1000);
  return true;
}
}  // namespace

bool HANGUP(Context& ctx) { return hang_up(ctx, nullptr); }

bool HANGUP(Context& ctx, ModemAnswer& answer) { return hang_up(ctx, &answer); }

bool read_answer(Context& ctx, ModemAnswer& answer, std::int64_t ms, bool until_final) {
  Runtime& rt = ctx.rt;
  const int port = modem_port(ctx);
  const std::int64_t end = rt.clock.steady_ms() + ms;
  rt.before_busy_wait();
  for (;;) {
    if (until_final && answer.final_code()) return true;
    const std::int64_t left = end - rt.clock.steady_ms();
    if (left <= 0) return false;
    const std::string bytes = ctx.serial.read(port, static_cast<int>(left));
    if (bytes.empty()) {
      // A port that is not open answers at once: the wait still lasts.
      rt.pause_ms(std::max<std::int64_t>(0, end - rt.clock.steady_ms()));
      return false;
    }
    answer.take(bytes);
  }
}

bool CHKMODEM(Context& ctx, double wait_seconds) {
  Console& con = ctx.rt.con;
  con.clear();
  const int port = modem_port(ctx);
  if (C_ISDEVICE(ctx.serial, ctx.modem_watch, port)) return true;
  // A port that another program holds, or that this user may not open,
  // says so in place of the device that does not respond.
  const std::string refused = port_refusal(ctx);
  con.qout("");
  con.qout(!refused.empty() ? refused
                            : "The device connected to COM" + ltrim(num_text(ctx.st.mo.MOPORT, 10, 0)) +
                                  " FAILS to respond.");
  con.qout("Verify COM port is correct or not busy.");
  con.qout("");
  ctx.rt.inkey(wait_seconds);
  return false;
}

}  // namespace zp
