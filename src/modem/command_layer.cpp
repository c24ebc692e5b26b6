#include "modem/command_layer.h"

#include <cmath>

#include "platform/value.h"
#include "sys/modem_status.h"

namespace zp {

namespace {
constexpr int kBuffer = 100;
constexpr int kBaud = 1200;

bool set_up_line(Context& ctx, int port) { return ctx.serial.init(port, kBaud, 'N', 8, 1); }
}  // namespace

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
  if (!(p >= 1 && p <= 9) || p != std::floor(p)) return 0;
  return static_cast<int>(p);
}

bool NPAGESET(Context& ctx, const std::string& command, int open_flag) {
  Runtime& rt = ctx.rt;
  const int port = modem_port(ctx);
  rt.pause_ms(300);
  ctx.serial.flush(port);
  rt.pause_ms(300);
  if (open_flag == 1) {
    if (!ctx.serial.open(port, kBuffer, kBuffer)) return false;
    if (!set_up_line(ctx, port)) return false;
  }
  const int unsent = ctx.serial.send(port, command + "\r");
  rt.pause_ms(700);
  ctx.serial.flush(port);
  return unsent == 0;
}

bool NPAGEDIAL(Context& ctx, const std::string& command) {
  Runtime& rt = ctx.rt;
  const int port = modem_port(ctx);
  ctx.serial.flush(port);
  rt.pause_ms(300);
  ctx.serial.close(port);
  rt.pause_ms(1000);
  if (!ctx.serial.open(port, kBuffer, kBuffer)) return false;
  if (!set_up_line(ctx, port)) return false;
  const int unsent = ctx.serial.send(port, command + "\r");
  rt.pause_ms(700);
  ctx.serial.flush(port);
  return unsent == 0;
}

bool HANGUP(Context& ctx) {
  const std::string command = modem_text(rtrim(ctx.st.mo.MODHANG)) + "\r";
  ctx.serial.flush(modem_port(ctx));
  ctx.rt.pause_ms(1000);
  NPAGEDIAL(ctx, command);
  ctx.rt.pause_ms(1000);
  return true;
}

bool CHKMODEM(Context& ctx) {
  Console& con = ctx.rt.con;
  con.clear();
  if (C_ISDEVICE(ctx.serial, ctx.modem_watch, modem_port(ctx))) return true;
  con.qout("");
  con.qout("The device connected to COM" + ltrim(num_text(ctx.st.mo.MOPORT, 10, 0)) +
           " FAILS to respond.");
  con.qout("Verify COM port is correct or not busy.");
  con.qout("");
  ctx.rt.inkey(-1);
  return false;
}

}  // namespace zp
