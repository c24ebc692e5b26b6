// A known screen on the real terminal, for the tmux test of the terminal
// platform: title, a single and a double frame, the 16 foreground and 8
// background colours, a blinking cell, all 256 CP437 characters and a
// character in the bottom-right cell. Then it echoes the code of every key
// on row 17 (ringing the bell for "S") until "Q", when it writes "Bye" on
// row 18 and ends (leaving its screen), or "F", when it ends through
// fatal_exit.
// Usage: term_probe [pid-file]

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/posix/fd_byte_source.h"
#include "platform/posix/system_clock.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_session.h"
#include "platform/terminal/terminal_speaker.h"
#include "runtime/console.h"

#include <unistd.h>

namespace {

void draw_known_screen(zp::Console& con) {
  con.say(0, 0, "TERM PROBE", 0x1F);
  con.frame(1, 0, 4, 19, zp::kFrameSingle, 0x07);
  con.frame(1, 20, 4, 39, zp::kFrameDouble, 0x0E);
  con.say(2, 2, "single", 0x07);
  con.say(2, 22, "double", 0x0E);
  for (int i = 0; i < 16; ++i) con.put(5, i, static_cast<std::uint8_t>('A' + i), static_cast<std::uint8_t>(i));
  for (int i = 0; i < 8; ++i)
    con.put(6, i, static_cast<std::uint8_t>('0' + i), static_cast<std::uint8_t>((i << 4) | (i == 7 ? 0 : 7)));
  con.put(6, 10, 'B', 0x8F);
  for (int b = 0; b < 256; ++b) con.put(8 + b / 32, b % 32, static_cast<std::uint8_t>(b), 0x07);
  con.say(17, 0, "Keys:", 0x07);
  con.say(24, 0, "bottom row", 0x07);
  con.put(24, 78, 'X', 0x07);
  con.put(24, 79, 0xD9, 0x4F);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto session = zp::TerminalSession::open({}, error);
  if (!session) {
    std::fprintf(stderr, "term_probe: %s\n", error.c_str());
    return 2;
  }
  if (argc > 1) std::ofstream(argv[1]) << getpid() << "\n";

  zp::TerminalDisplay display(*session);
  zp::SystemClock clock;
  zp::FdByteSource bytes(session->in_fd(), session->wake_fd(), [&] { display.handle_resize(); });
  zp::TerminalKeys keys(bytes, clock, session->utf8());
  keys.set_drop_filter([&] { return display.too_small(); });  // nothing is typed blind
  zp::TerminalSpeaker speaker(session->out_fd());
  keys.set_input_lost_handler([] { zp::fatal_exit("term_probe: the terminal has gone away"); });

  zp::Console con(display);
  con.clear();
  draw_known_screen(con);
  con.set_pos(17, 6);
  con.refresh();

  std::string echoed;
  for (;;) {
    const int k = keys.read_key(-1);
    if (k == 0) continue;
    if (k == 'Q') break;
    if (k == 'F') zp::fatal_exit("term_probe: fatal end on request");
    if (k == 'S') speaker.beep(440, 100);
    echoed += (echoed.empty() ? "" : " ") + std::to_string(k);
    con.say(17, 6, echoed, 0x07);
    con.refresh();
  }
  con.say(18, 0, "Bye", 0x07);
  con.refresh();
  return 0;
}
