/*
 * Chooses at program start between going straight on, showing a start menu and setting up the
 * modem, and carries that setup out on the console. STARTUP looks for the marker file and asks
 * start_menu or calls run_wizard accordingly. The wizard scans the ports once, then repeats a
 * round of suggesting, editing and testing a port and dialling a test page until the operator
 * confirms the page. The port being tried is held in ctx.st.mo.MOPORT, which run_wizard advances
 * and edit_port lets the operator overwrite. The marker and the modem settings are written only
 * after that loop.
 */
#include "shell/wizard.h"

#include <array>
#include <cmath>

#include "modem/command_layer.h"
#include "modem/dial_call.h"
#include "modem/settings_file.h"
#include "platform/files.h"
#include "runtime/widgets/form.h"
#include "runtime/widgets/menu.h"
#include "shell/program_end.h"
#include "shell/startup.h"
#include "sys/modem_status.h"

namespace zp {

namespace {

// The loop state of the wizard: 1 the page was confirmed by " Yes ", 2
// before the first answer and after " No ", 3 after " Quit ", 0 after a
// failed dial or Esc in the question.
enum WizardErr { kFailed = 0, kConfirmed = 1, kAsking = 2, kQuit = 3 };

// Texts of a wizard screen: each at column 1 of its row.
struct Line {
  int row;
  const char* text;
};
void say_lines(Console& con, std::initializer_list<Line> lines) {
  for (const Line& l : lines) con.say(l.row, 1, l.text);
}

// True asks STARTUP to run the wizard, false skips it. Any choice other than 1 or 2 goes to
// close_down and has no value to return, so this relies on close_down ending the program.
bool start_menu(Context& ctx) {
  Console& con = ctx.rt.con;
  con.say(1, 1, "Zulmark Zulpage   Automated Numeric Paging   Version 2.01s");
  const std::vector<Prompt> prompts = {
      {3, 1, " Start Program       ", "Select this to start program."},
      {4, 1, " Perform MODEM Setup ", "Select this to Define modem COM port, modem won't dial,etc..."},
      {5, 1, " Quit to DOS         ", ""},
  };
  ctx.st.I = menu_to(ctx.rt, prompts, 1, "I");
  switch (ctx.st.I) {
    case 1:
      return false;  // the wizard is skipped
    case 2:
      // The marker goes before the wizard begins, so a setup abandoned halfway meets the wizard
      // again at the next start and not this menu.
      delete_file(ctx.dir + "/" + std::string(kInitFile));
      con.clear();
      return true;
    default:
      close_down(ctx);
  }
}

// Slot n of mloc stands for COM n and slot 0 stays unused, hence five elements for four ports.
// With a pause of one second after each port the scan takes at least four seconds.
void port_scan(Context& ctx, std::array<int, 5>& mloc) {
  ctx.rt.con.clear_region(9, 0, 24, 79);
  mloc.fill(0);
  for (int port = 1; port <= 4; ++port) {
    if (C_ISDEVICE(ctx.serial, ctx.modem_watch, port)) mloc[port] = 1;
    ctx.rt.pause_ms(1000);
  }
}

void show_scan(Context& ctx, const std::array<int, 5>& mloc) {
  Console& con = ctx.rt.con;
  const std::string before = con.colour();
  con.set_colour("W+/B");
  con.clear_region(9, 0, 24, 79);
  say_lines(con, {
      {9, "The following ports have been tested and your modem should be connected to one"},
      {10, "of them:"},
  });
  // Row 11 + port puts COM 1 on row 12 and COM 4 on row 15, clear of the text that edit_port
  // writes from row 17 on.
  for (int port = 1; port <= 4; ++port) {
    const std::string label = "COM " + std::to_string(port) + "  =  ";
    if (mloc[port]) {
      con.say(11 + port, 1, label + "PASSED");
    } else {
      con.set_colour("R+/B");
      con.say(11 + port, 1, label + "FAILED");
      con.set_colour(before);
    }
  }
}

void edit_port(Context& ctx) {
  Console& con = ctx.rt.con;
  say_lines(con, {
      {17, " If you already know where your modem is, your bypass the suggested port "},
      {18, " and enter the correct location.  Otherwise, press ENTER to continue     "},
      {19, " COM port of modem:"},
  });
  Form form(ctx.rt);
  double& port = ctx.st.mo.MOPORT;
  // The field reads and stores MOPORT through the captured reference, so the entry needs no
  // copying back after the form. The check wants at least 1 and sets no upper bound, so run_wizard
  // must test the range itself before it advances the port.
  form.add(Field{19, 25, "MOPORT", [&port] { return Value::number(port); },
                 [&port](const Value& v) { port = v.num(); }, "9",
                 [](const Value& v) { return v.num() >= 1; }});
  form.read("STARTUP");
}

void explain_test(Context& ctx) {
  Console& con = ctx.rt.con;
  con.clear();
  say_lines(con, {
      {1, "What's going to happen and what you are going to do:"},
      {3, "Since this is the first time you setup the program, we may or may have not"},
      {4, "entered the correct COM port for the modem.  We are about to test the modem"},
      {5, "to verify that you specified it correctly."},
      {6, "The software is going to attempt to initialize your modem."},
      {8, "If the modem does not dial, try another COM port."},
      {19, "Press any key to perform test"},
  });
  ctx.rt.inkey(-1);
}

void port_test(Context& ctx) {
  Console& con = ctx.rt.con;
  con.clear();
  con.say(1, 1, "COM PORT TEST 1:");
  // The result only chooses the message; run_wizard goes on to the test page either way.
  const bool passed = CHKMODEM(ctx);
  con.qout("");
  con.qout(passed ? "COM Port PASSED!"
                  : "Even though the port FAILED, we are still going to attempt to Dial.");
  con.qout("");
  press_any_key(ctx);
}

// The test page; the wizard's loop state after it.
int test_page(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  con.clear();
  // Fifteen blanks for the operator to type over; rtrim takes the unused ones off before the
  // number is dialled.
  Value MTPNUM = Value::text(std::string(15, ' '));
  say_lines(con, {
      {1, "COM PORT TEST 2:"},
      {7, "Dialing Test: Please turn ON your PAGER and set it to SOUND or VIBRATION."},
      {8, "Program is going to utilize a standard 12 second delay mode.  If your pager"},
      {9, "requires more time, place commas after your pager number:"},
      {11, "Example:  5551234,,,   Every , equals a 2 second delay."},
      {15, "Enter your Pager Number: "},
  });
  {
    Form form(rt);
    form.add(field_on(15, 26, "MTPNUM", MTPNUM, "@!"));
    form.read("STARTUP");
  }
  // At 2 seconds a comma, as the screen says, the six commas give the 12 second delay before the
  // nines. Commas typed after the number add to them: 5551234,,, makes nine in a row, or 18
  // seconds.
  const std::string command = "ATDT" + modem_text(rtrim(MTPNUM.str())) + ",,,,,,999*9999#\r";
  con.say(18, 1, "Dialing your pager......");
  {
    const DialAs as(ctx, DialTag{"WIZARD", "", 0, "COM" + std::to_string(modem_port(ctx)), 0, false});
    DialCall call(ctx, false);
    // Without a dialled page there is nothing to ask about, so the question is skipped and kFailed
    // sends run_wizard into another round.
    if (!call.send(MTPNUM.str(), command)) {
      call.end();
      con.say(18, 1, "Error, port could not be opened");
      con.say(19, 1, port_refusal(ctx));
      return kFailed;
    }
    con.say(18, 1, "Delay Mode.....             ");
    // Hanging up too early would cut the page off. The 20 seconds hold the 12 of the built-in
    // commas and leave 8 for all the rest, any added commas included.
    call.wait_ms(20000);
    con.say(18, 1, "Hanging Up....  ");
    call.hang_up();
  }
  rt.pause_ms(3000);
  con.clear_region(11, 0, 24, 79);
  say_lines(con, {
      {12, "You should receive page in less than 1 minute."},
      {14, "Did you receive a page with several NINES?"},
      {15, "No Page: Check cable connection from outlet to modem. Make sure Pager is on."},
  });
  const std::vector<Prompt> answers = {
      {14, 50, " Yes ", "Yes, my pager has received several nines."},
      {14, 55, " No ", "No, my pager did not receive any nines."},
      {14, 59, " Quit ", "Quit Program amd return to DOS"},
  };
  // The number of the chosen prompt is used directly as a WizardErr, so the answers must stay in
  // the order Yes, No, Quit to match 1, 2 and 3.
  const int err = menu_to(rt, answers, 1, "ERR");
  if (err == kQuit) {
    con.set_colour("W");
    con.qout("");
    close_down(ctx);
  }
  return err;
}

// The ports are scanned once, before the loop; each round shows that same result again beside a
// new suggestion.
void run_wizard(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  ModemSettings& mo = ctx.st.mo;
  mo.MOPORT = 3;
  mo.MODSETS = 0;
  say_lines(con, {
      {1, "First time setup:"},
      {3, "You must specify the COM port where your modem is located.  If you enter"},
      {4, "an incorrect port, the program will display write errors.  Do not worry."},
      {6, "You can change the COM port through the SETUP section from the"},
      {7, "main menu and select another COM port."},
  });
  std::array<int, 5> mloc{};
  port_scan(ctx, mloc);
  int err = kAsking;
  // The loop advances the port before offering it, so starting from 4 makes COM 1 the first
  // suggestion. After a failed round on 1 it offers 2, and an operator who typed 3 is offered 4
  // next.
  mo.MOPORT = 4;
  while (err != kConfirmed) {
    show_scan(ctx, mloc);
    const double port = mo.MOPORT;
    // Only a whole number from 1 to 4 is advanced; an entry such as 7 is offered again as it
    // stands. The floor test keeps the cast from cutting off a fraction.
    if (port == std::floor(port) && port >= 1 && port <= 4)
      mo.MOPORT = next_suggested_port(static_cast<int>(port));
    edit_port(ctx);
    explain_test(ctx);
    port_test(ctx);
    err = test_page(ctx);
    con.clear_region(14, 0, 24, 79);
    if (err != kConfirmed) {
      say_lines(con, {
          {14, "Since you recieved an error message, we will try the next COM port."},
          {15, "The program will automatically select the next COM port for you."},
          {17, "Press ESC to QUIT  or  any other key to continue"},
      });
      const int k = rt.inkey(-1);
      con.clear();
      // Key 27 is Esc. It ends the program ahead of the saves below the loop, so this run writes
      // no marker.
      if (k == 27) ENDPROG(ctx);
    } else {
      say_lines(con, {
          {14, "Good!  Let's try the program.... and remember, you can press the F1 key"},
          {15, "during the program session for on-line assistance/help"},
          {17, "Press any key"},
      });
      rt.inkey(-1);
    }
  }
  // The settings are saved only when the marker was, so saved holds the result of the step that
  // failed and its message fits that step.
  DbStatus saved = save_init_marker(ctx.vars, ctx.dir);
  if (saved) saved = save_modem_settings(ctx);
  if (!saved) {
    // Nothing is lost: the wizard runs again at the next start.
    con.clear();
    con.say(1, 1, "The setup could not be saved: " + saved.message);
    press_any_key(ctx);
  }
}

}  // namespace

// The ring brings the suggestion from COM 4 back to COM 1, so repeated failures pass through all
// four ports.
int next_suggested_port(int port) {
  switch (port) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 1;
    default: return port;
  }
}

// A missing marker starts the wizard even when NONSTOP is set. With the marker there, the menu
// appears only while NONSTOP is 0; otherwise the program goes straight on.
bool STARTUP(Context& ctx) {
  Console& con = ctx.rt.con;
  con.clear();
  ctx.st.I = 1;
  const bool marker = file_exists(ctx.dir + "/" + std::string(kInitFile));
  bool wizard = !marker;
  if (marker && ctx.st.NONSTOP == 0) wizard = start_menu(ctx);
  if (wizard) run_wizard(ctx);
  con.clear();
  ctx.st.NODAT = 0;
  return true;
}

}  // namespace zp
