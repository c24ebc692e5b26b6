// The station's executable: answers --help, --version and --init without
// the terminal; otherwise wires the real platform (terminal, system clock,
// serial ports, printer, device map) into one context and runs the entry
// procedure in the current directory, which is the program directory. The
// terminal is given back as it was on every way out.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/files.h"
#include "platform/posix/fd_byte_source.h"
#include "platform/posix/printer_posix.h"
#include "platform/posix/serial_posix.h"
#include "platform/posix/system_clock.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_pictures.h"
#include "platform/terminal/terminal_session.h"
#include "platform/terminal/terminal_speaker.h"
#include "runtime/console.h"
#include "runtime/runtime.h"
#include "shell/program_end.h"
#include "shell/startup.h"
#include "shell/unix_options.h"
#include "state/context.h"

namespace {

// Writes an option's texts; 1 when standard output could not take them (a
// full disk, a closed file), as the shell should then hear of it.
int finish_option(const zp::OptionOutcome& outcome) {
  std::fputs(outcome.out.c_str(), stdout);
  std::fputs(outcome.err.c_str(), stderr);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("zulpager: the output could not be written\n", stderr);
    return 1;
  }
  return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto option = zp::run_unix_option(std::vector<std::string>(argv + 1, argv + argc)))
    return finish_option(*option);
  std::string dir;
  if (const zp::FileResult cwd = zp::current_directory(dir); !cwd) {
    std::fprintf(stderr, "zulpager: cannot read the current directory: %s\n", cwd.message.c_str());
    return 1;
  }
  std::string error;
  auto session = zp::TerminalSession::open({}, error);
  if (!session) {
    std::fprintf(stderr, "zulpager: %s\n", error.c_str());
    return 1;
  }
  zp::TerminalDisplay display(*session);
  zp::SystemClock clock;
  zp::FdByteSource bytes(session->in_fd(), session->wake_fd(), [&] { display.handle_resize(); });
  zp::TerminalKeys keys(bytes, clock, session->utf8());
  keys.set_drop_filter([&] { return display.too_small(); });  // nothing is typed blind
  keys.set_input_lost_handler([] { zp::fatal_exit("zulpager: the terminal has gone away"); });
  zp::TerminalSpeaker speaker(session->out_fd());
  zp::Console console(display);
  zp::Runtime rt(console, keys, clock, speaker);
  zp::DeviceMap devices = zp::DeviceMap::load(dir);
  zp::PosixSerialPorts serial(devices);
  zp::PosixPrinter printer;
  zp::Context ctx(rt, serial, printer, devices, dir);
  zp::TerminalPictures pictures(*session, display);
  ctx.pictures = &pictures;

  auto word = [&](int i) -> std::optional<std::string> {
    if (i < argc) return std::string(argv[i]);
    return std::nullopt;
  };
  int status = 0;
  try {
    zp::ZULPAGER(ctx, word(1), word(2), word(3));
  } catch (const zp::ProgramEnd& end) {
    status = end.status;
  }
  console.refresh();
  session->restore();
  return status;
}
