#include "shell/startup.h"

#include <algorithm>

#include "journal/dial_journal.h"
#include "modem/command_layer.h"
#include "modem/dial_call.h"
#include "modem/settings_file.h"
#include "modem/setup_codes.h"
#include "options/journal_screen.h"
#include "options/station_options.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "runtime/values/value.h"
#include "service/service.h"
#include "shell/calendar.h"
#include "shell/clock_check.h"
#include "shell/command_line.h"
#include "shell/idle_screens.h"
#include "shell/install.h"
#include "shell/main_menu.h"
#include "shell/menu_flag.h"
#include "options/missed_pages_screen.h"
#include "shell/program_end.h"
#include "shell/wizard.h"
#include "tools/effects.h"
#include "tools/help_viewer.h"
#include "tools/text_reader.h"
#include "ui/cell_routines.h"
#include "ui/windows.h"

namespace zp {

namespace {

constexpr const char* kTitle = "Z U L M A R K   S O F T W A R E";
// An unattended (NON-STOP) start waits this long for a key after the port
// check has found no modem, then goes on into the service.
constexpr double kUnattendedPortWaitSeconds = 30;
// The product banner of the modem initialisation: name, year, maker's notice.
constexpr const char* kBanner = "Zulmark Zulpage - Automated Numeric Paging - (c) 1994 Zulmark Software";

// The title with every letter turned into the given character.
std::string title_pattern(char mark) {
  std::string s = kTitle;
  for (auto& c : s)
    if (c != ' ') c = mark;
  return s;
}

void show_logo(Context& ctx) {
  Runtime& rt = ctx.rt;
  const std::string logo = resolve(ctx.dir, "ZULPAGER.DGP");
  if (ctx.st.VIDEO <= 1 || !file_exists(logo) || !ctx.pictures) return;
  if (!ctx.pictures->show(logo)) return;
  for (int i = 0; i < 40; ++i) {
    double rnd = rt.rand() * 700;
    if (rnd < 100) rnd = 440;
    rt.tone(static_cast<int>(rnd), 3);
  }
  rt.pause_ms(2000);
  ctx.pictures->text_mode();
}

[[noreturn]] void show_parameter_help(Context& ctx) {
  ctx.rt.con.clear();
  ctx.rt.con.say(1, 1, "Please refer to documentation on Parameters");
  close_down(ctx);
}

// READ and MODIFY end with the cursor at the start of the last row.
[[noreturn]] void end_at_bottom(Context& ctx) {
  ctx.rt.con.set_pos(24, 0);
  close_down(ctx);
}

void handle_command_line(Context& ctx, const CommandLine& cl) {
  switch (cl.word) {
    case StartWord::Help:
      show_parameter_help(ctx);
    case StartWord::Install:
      if (INSTALL(ctx) != InstallOutcome::Declined) throw ProgramEnd{0};
      break;
    case StartWord::Read:
      ZULREAD(ctx, "DEVE21.TXT");
      end_at_bottom(ctx);
    case StartWord::Modify:
      ZULMODIFY(ctx);
      end_at_bottom(ctx);
    case StartWord::OneShot:
      one_shot_page(ctx, cl.number, cl.delay, cl.return_number);
    case StartWord::NonStop:
      ctx.st.NONSTOP = 1;
      break;
    case StartWord::Normal:
      break;
  }
}

void main_loop(Context& ctx) {
  MenuFlag flag;
  while (ctx.st.LOOPER == 1) {
    if (!main_menu_pass(ctx, flag)) break;
  }
}

}  // namespace

void fix_run_time_settings(Runtime& rt) {
  RunSettings& s = rt.set;
  s.confirm = true;
  rt.con.clear();
  s.break_key = false;
  s.escape = false;
  s.message_row = 24;
  s.message_centre = false;
  s.deleted = true;
  s.typeahead = 1;
  s.exclusive = false;
  s.century = true;
  s.wrap = true;
}

bool PUBLICS(Context& ctx) {
  State& st = ctx.st;
  st.wc = WorkingCopy{};
  st.DELTIME = Value();
  st.NUMBERT = Value();
  st.PRNQUALITY = 0;
  st.HELPME = 0;
  st.II9 = 0;
  st.AUTOPAGE = 0;
  st.SPEAK = State::ENGLISH;
  st.LANG = State::ENGLISH;
  return true;
}

bool ZULPOPTITL(Context& ctx) {
  Runtime& rt = ctx.rt;
  rt.con.clear();
  rt.con.cursor_on(false);
  ZULCRASH(ctx, 10, title_pattern('-'), 10, 0, 1, 200);
  rt.con.say(10, 24, title_pattern('='));
  rt.tone(10, 2);
  rt.con.say(10, 24, kTitle);
  rt.tone(10, 20);
  rt.con.cursor_on(true);
  return true;
}

void press_any_key(Context& ctx) {
  ctx.rt.con.qout("Press any key to continue...");
  ctx.rt.wait_key("WAIT");
}

bool swap_delivered_file(const std::string& dir, const std::string& delivered,
                         const std::string& target) {
  const std::string from = resolve(dir, delivered);
  if (!file_exists(from)) return false;
  // copy_file writes a temporary file and renames it over the target, so the
  // old file stays whole until the new one is complete.
  if (!copy_file(from, resolve(dir, target))) return false;
  return static_cast<bool>(delete_file(from));
}

void modem_initialisation(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const ModemSettings& mo = ctx.st.mo;
  con.clear();
  con.say(1, 1, kBanner);
  con.say(4, 1, "Program is initializing the modem located at COM:" +
                    ltrim(num_text(mo.MOPORT, 10, 0)));
  struct Step {
    int row;
    const char* label;
    const std::string& command;
    int open_flag;
  } const steps[] = {
      {12, "Setting up modem:", mo.MODINIT, 1},
      {13, "Modem volume:", mo.MOVOLUME, 0},
      {14, "Dialing tones:", mo.MOS11, 0},
      {15, "Delay definitions:", mo.MOWAIT, 0},
  };
  for (const auto& step : steps) {
    con.say(step.row, 1, step.label);
    if (!NPAGESET(ctx, modem_command_line(step.command) + "\r", step.open_flag))
      con.say(step.row, 40, "Error");
    rt.pause_ms(500);
    ctx.serial.flush(modem_port(ctx));
  }
  ctx.serial.close(modem_port(ctx));
}

void one_shot_page(Context& ctx, const std::string& number, const std::string& delay,
                   const std::string& return_number) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  con.clear();
  if (!modem_settings_exist(ctx.dir) || !restore_modem_settings(ctx.vars, ctx.dir)) {
    con.qout("Error encountered!, please re-start ZULPAGER.");
    close_down(ctx, 1);
  }
  con.set_colour("W/N");
  con.clear();
  con.say(1, 1, "System preparing...one moment");
  // A refused port is named under "Error dialing" (another station has it,
  // or this user may not open it).
  const auto failed = [&] {
    con.qout("Error dialing");
    if (const std::string why = port_refusal(ctx); !why.empty()) con.qout(why);
  };
  if (!NPAGESET(ctx, modem_text(ctx.st.mo.MODINIT) + "\r", 1)) failed();
  rt.tone(10, 19);
  // The delay reads like VAL and is held to the range of the comma table, so
  // a huge or negative number cannot stall the station.
  const double seconds = std::clamp(val(delay), 0.0, 99.0);
  const std::string command = "ECHO ATDT" + modem_text(number) + one_shot_commas(seconds) +
                              modem_text(return_number) + "#,H0\r";
  bool dialed = false;
  {
    DialAs as(ctx, DialTag{"ONESHOT", "", 0, "", 0, false});
    DialCall call(ctx, false);
    dialed = call.send(number, command);
    if (!dialed) failed();
    call.wait_tone(10, 19 * (seconds + 3));
    con.say(7, 1, "Hangup");
    call.hang_up();
  }
  close_down(ctx, dialed ? 0 : 1);
}

void bind_hot_keys(Context& ctx) {
  Runtime& rt = ctx.rt;
  rt.bind_key(C_ALT("C"), [&ctx](const std::string&, int, const std::string&) { CALENDAR(ctx); });
  rt.bind_key(C_ALT("T"), [&ctx](const std::string& p, int l, const std::string& v) {
    ZULTIME24(ctx, p, l, v);
  });
  rt.bind_key(C_ALT("S"), [&ctx](const std::string& p, int l, const std::string& v) {
    ZULSLEEP(ctx, p, l, v);
  });
  rt.bind_key(C_ALT("G"), [&ctx](const std::string& p, int l, const std::string& v) {
    ZULPROGCOP(ctx, p, l, v);
  });
  bind_journal_key(ctx);
  rt.bind_key(key::kF1, [&ctx](const std::string& p, int l, const std::string& v) {
    HELPFILE(ctx, p, l, v);
  });
  // Not served again while it runs, so the menu never opens over itself.
  rt.bind_key(C_ALT("E"), [&ctx](const std::string&, int, const std::string&) {
    station_options_menu(ctx);
  });
}

void ENDPROG(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const bool colour = ctx.st.VIDEO > 1;
  if (colour) con.set_colour("R+/R");
  C_EXPLODE(rt, 1, 0, 6, 79, {}, {}, 40, 2);
  auto centred = [](const std::string& s) {
    const std::size_t lead = s.size() < 79 ? (79 - s.size()) / 2 : 0;
    return pad_right(std::string(lead, ' ') + s, 79);
  };
  con.say(3, 1, centred("ZULMARK ZULPAGE Version: 2.01s"));
  con.say(4, 1, centred("Automated Numeric Paging.  (c) Zulmark Software"));
  if (colour) con.set_colour("R+");
  con.say(10, 29, "Designer & Programmer");
  con.say(13, 31, "Original Concept");
  con.set_colour("W+");
  con.say(11, 29, "The Zulmark Software team");
  con.say(14, 31, "Zulmark Software");
  con.say(21, 19, "Read documentation:  ZULPAGER READ");
  con.set_colour("W/N");
  ctx.serial.close(modem_port(ctx));
  con.qout("\xFF");
  close_down(ctx);
}

void ZULPAGER(Context& ctx, std::optional<std::string> pass, std::optional<std::string> pass2,
              std::optional<std::string> pass3) {
  Runtime& rt = ctx.rt;
  State& st = ctx.st;
  // 1. Run-time settings.
  rt.con.set_colour("N/BG");
  fix_run_time_settings(rt);
  // 2. Program-wide variables.
  st.I = 1;
  st.VIDEO = 0;
  PUBLICS(ctx);
  st.NONSTOP = 0;
  rt.con.clear();
  // 3-4. Title and logo.
  ZULPOPTITL(ctx);
  st.VIDEO = C_GETVIDEO(rt);
  show_logo(ctx);
  // 5. Keyboard.
  rt.clear_keyboard();
  // 6. Delivered files. A replacement executable is left alone: a running
  // program is not replaced on this system.
  swap_delivered_file(ctx.dir, "PAGEHELP.ASC", "HM.DAT");
  swap_delivered_file(ctx.dir, "MEMORY.ASC", "MEMORY.TXT");
  // 8. Command line.
  st.PASS = pass;
  st.PASS2 = pass2;
  st.PASS3 = pass3;
  handle_command_line(ctx, read_command_line(pass, pass2, pass3));
  // 9. Constants of the main procedure.
  st.mo.MONOCHROME = 0;
  st.LOOPER = 1;
  st.HELPME = 0;
  st.CHECKMARK = "\xFB";
  st.Q = st.IX = st.O = st.WHICHONE = st.PAGE4ME = st.OPP = 1;
  st.WHICHONE2 = " ";
  st.AUTOPAGE = 0;
  st.MPDELAY = ",,";
  // 10-11. Modem settings: restored, or rebuilt when missing or damaged.
  st.NODAT = start_modem_settings(rt, ctx.vars, st.mo, ctx.dir, st.mo_seen).rebuilt ? 1 : 0;
  // Dials that a killed station left "DIALING" are told apart by their
  // record locks, which died with it; once, before this station dials.
  mark_interrupted_dials(ctx);
  // 12-14. Start menu or first-time setup, modem check, initialisation.
  STARTUP(ctx);
  CHKMODEM(ctx, st.NONSTOP == 1 ? kUnattendedPortWaitSeconds : -1);
  modem_initialisation(ctx);
  // 15. Clock confirmation.
  rt.con.set_colour("N/BG");
  rt.con.clear();
  if (st.NONSTOP == 0) CHKDATE(ctx, st.SPEAK);
  // What fell due while no service ran: shown to the operator, or given the
  // house policies by a NON-STOP start.
  missed_pages_at_start(ctx, st.NONSTOP == 0, missed_pages_screen);
  // 16. Hot keys and the main loop, then the close-down.
  bind_hot_keys(ctx);
  main_loop(ctx);
  rt.con.set_colour("W/N");
  ZUL_TV_OFF(ctx, 1, 50);
  rt.con.clear();
  ctx.close_tables();
  ENDPROG(ctx);
}

}  // namespace zp
