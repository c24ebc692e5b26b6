// The printer readiness window (ZULCHKPRN) and the print destination menu
// (ZULPRINTER).
#include <vector>

#include "reports/print_destination.h"
#include "reports/report_steps.h"
#include "reports/reports.h"
#include "runtime/widgets/form.h"
#include "runtime/widgets/menu.h"

namespace zp {

namespace {

constexpr int kFileNameWidth = 12;

// The ports of the menu, in its order; the last choice is " FILE ".
constexpr const char* kPorts[] = {"LPT1", "LPT2", "COM1", "COM2", "COM3",
                                  "COM4", "COM5", "COM6", "COM7", "COM8"};
// One past the ten ports, because menu choices count from 1; a port added to kPorts moves this
// number too.
constexpr int kFileChoice = 11;

// Rows run down from 7, so the ten ports take rows 7 to 16 and " FILE " row 17, inside the window
// ZULPRINTER draws from row 5 to 19.
std::vector<Prompt> destination_prompts() {
  std::vector<Prompt> p;
  int row = 7;
  for (const char* port : kPorts)
    p.push_back({row++, 12, std::string(" ") + port + " ", std::string(port) == "LPT1" ? "Normal" : ""});
  p.push_back({row, 12, " FILE ", ""});
  return p;
}

// The file name of " FILE ", upper case; nothing on Esc.
bool ask_file_name(Runtime& rt, std::string& name) {
  report_window(rt, 10, 10, 14, 45);
  rt.con.say(12, 12, "Name  :");
  // Starts as blanks of the full field width; rtrim below takes off those left unused, so an
  // untouched field gives an empty name.
  Value FILENAME = Value::text(std::string(kFileNameWidth, ' '));
  Form form(rt);
  form.add(field_on(12, 19, "FILENAME", FILENAME, std::string(kFileNameWidth, '!'),
                    [](const Value& v) { return print_file_name_ok(v.str()); }));
  const ReadResult r = form.read("ZULPRINTER");
  if (r.escaped) return false;
  name = rtrim(FILENAME.str());
  return true;
}

}  // namespace

bool ZULCHKPRN(Context& ctx, int /*language*/) {
  Runtime& rt = ctx.rt;
  const SavedScreen saved = rt.con.save();
  // Comes before the readiness question, so that the printer asked is the one of the current
  // destination.
  ensure_print_destination(ctx);
  const PrintReadiness r = ctx.print.printer().readiness();
  report_window(rt, 10, 10, 14, 48);
  rt.con.say(12, 12, r.ready() ? "Printer is ON-LINE and READY" : "Printer is NOT ready to print");
  // The cut at 36 keeps the reason in columns 12 to 47, just short of the window's right edge at
  // 48.
  if (!r.ready() && !r.reason.empty()) rt.con.say(13, 12, r.reason.substr(0, 36));
  menu_to(rt, {{12, 42, " OK ", ""}}, 1);
  rt.con.restore(saved);
  return r.ready();
}

bool ZULPRINTER(Context& ctx) {
  Runtime& rt = ctx.rt;
  const SavedScreen saved = rt.con.save();
  report_window(rt, 5, 10, 19, 20);
  const int choice = menu_to(rt, destination_prompts(), 1);
  std::string name;
  if (choice >= 1 && choice < kFileChoice) {
    // Choice 1 is kPorts[0], "LPT1".
    set_port_destination(ctx, kPorts[choice - 1]);
  } else if (choice == kFileChoice && ask_file_name(rt, name) && !name.empty()) {
    set_file_destination(ctx, name);
  } else {
    // Reached when no menu line was chosen, on Esc in the file name and on a blank name, so
    // leaving the menu drops an earlier destination as well.
    reset_print_destination(ctx);
  }
  rt.con.restore(saved);
  return true;
}

}  // namespace zp
