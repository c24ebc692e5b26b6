/*
 * Asks for the settings of a daily test page from the top of the screen down, saves them, and then
 * offers to send a test at once. The helpers write straight into ctx.st.mo, the live settings, so
 * the values change as each question is answered and the save at the end stores them together. The
 * edit must be opened before anything is shown or asked. A test can be sent only after a
 * successful save, and its outcome is read back from the same settings.
 */
#include "options/self_test_screen.h"

#include <string>
#include <vector>

#include "modem/delay_menu.h"
#include "modem/self_test.h"
#include "modem/settings_edit.h"
#include "runtime/values/value.h"
#include "runtime/widgets/form.h"
#include "runtime/widgets/menu.h"

namespace zp {

namespace {

constexpr int kHelpTopic = 24;
constexpr int kOnRow = 3, kTimeRow = 5, kPagerRow = 6, kSendRow = 8, kDelayRow = 10;
constexpr int kLastRow = 12, kAnswersRow = 13, kActionRow = 15, kNoteRow = 24;
constexpr const char* kOnLabel = "Daily self-test page:";
constexpr const char* kTimeLabel = "Time of the test (HH:MM): ";
constexpr const char* kPagerLabel = "House pager number: ";
constexpr const char* kSendLabel = "Send what?:";
constexpr const char* kNumberLabel = "Number to send:";
constexpr const char* kDateTime = "DATE & TIME";
constexpr std::size_t kPagerWidth = 22, kNumberWidth = 20, kDelayWidth = 9;

// Cuts as well as pads: text longer than `width` loses its end.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A text setting in a field one blank after its label, as a SAY ... GET
// places it.
Field text_field(int row, int col, const char* name, std::string& setting, std::size_t width,
                 const std::string& picture, std::function<bool(const Value&)> valid = {}) {
  // The getter and setter hold the setting by reference, so it must outlive the reading of the
  // form. The value is padded to the field's full width, and what is typed goes directly into the
  // setting.
  return Field{row, col, name, [&setting, width] { return Value::text(padded(setting, width)); },
               [&setting](const Value& v) { setting = v.str(); }, picture, std::move(valid)};
}

void read_fields(Context& ctx, std::vector<Field> fields) {
  Form form(ctx.rt);
  for (Field& f : fields) form.add(std::move(f));
  form.read("ZULSELFTEST");
}

void choose_on(Context& ctx) {
  double& on = ctx.st.mo.MOHBON;
  const std::vector<Prompt> prompts = {
      {kOnRow, 23, " No ", padded("No test page is sent", 80)},
      {kOnRow, 28, " Yes ", padded("The service pages the house pager once a day at the time below", 80)},
  };
  // Prompts count from 1 while the setting is 0 or 1: a stored 1 highlights Yes, the second
  // prompt, and choosing 2 stores 1. Esc gives 0 and keeps the setting.
  const int chosen = menu_to(ctx.rt, prompts, on == 1 ? 2 : 1, "MOHBON");
  if (chosen != 0) on = chosen == 2 ? 1 : 0;
}

// " A Number " or " System Date & Time ", as the wake-up screen asks it;
// Esc keeps what is stored.
void choose_send_what(Context& ctx) {
  Console& con = ctx.rt.con;
  std::string& send = ctx.st.mo.MOHBNUMB;
  con.say(kSendRow, 1, kSendLabel);
  const std::vector<Prompt> prompts = {{kSendRow, 20, " A Number ", ""},
                                       {kSendRow, 30, " System Date & Time ", ""}};
  const int chosen = menu_to(ctx.rt, prompts, 1, "MOHBNUMB");
  // The menu is wiped because the number's label and field use the same row.
  con.clear_region(kSendRow, 0, kSendRow, 79);
  if (chosen == 1) {
    // The stored text is padded, so only its beginning is compared. The date-and-time marker is
    // blanked to give an empty field, while a number stored earlier stays there to be edited.
    if (send.rfind(kDateTime, 0) == 0) send = std::string(kNumberWidth, ' ');
    con.say(kSendRow, 1, kNumberLabel);
    read_fields(ctx, {text_field(kSendRow, 18, "MOHBNUMB", send, kNumberWidth,
                                 std::string(kNumberWidth, '!'))});
  } else if (chosen == 2) {
    send = padded(kDateTime, kNumberWidth);
  }
  con.clear_region(kSendRow, 0, kSendRow, 79);
  con.say(kSendRow, 1, std::string(kSendLabel) + " " + rtrim(send));
}

void show_delay(Context& ctx) {
  ctx.rt.con.clear_region(kDelayRow, 0, kDelayRow, 79);
  ctx.rt.con.say(kDelayRow, 1, "Delay after the pager answers: " + ctx.st.mo.MOHBSECS + " seconds");
}

// The delay menu of manual paging over the screen, which comes back after it.
void choose_delay(Context& ctx) {
  Console& con = ctx.rt.con;
  ModemSettings& mo = ctx.st.mo;
  const SavedScreen screen = con.save();
  // The menu's choice is picked up from ctx.st.MPDELAY. The screen and the help topic are set
  // again afterwards, so this screen goes on as before whatever the menu did to them.
  SET_DELAY2(ctx);
  con.restore(screen);
  ctx.st.HELPME = kHelpTopic;
  const std::string commas = ctx.st.MPDELAY;
  const std::string seconds = delay_seconds_of(commas);
  // The delay and its seconds are replaced together or not at all, so the two keep describing the
  // same choice. No seconds for the commas leaves the stored pair alone.
  if (!seconds.empty()) {
    mo.MOHBDELAY = padded(commas, kDelayWidth);
    mo.MOHBSECS = seconds;
  }
  show_delay(ctx);
}

void show_last_test(Context& ctx) {
  const ModemSettings& mo = ctx.st.mo;
  std::string text = "Last test: ";
  // An empty date stands for no test so far; the time, station and result are then not looked at.
  if (mo.MOHBLAST.empty())
    text += "none";
  else
    text += date_text(mo.MOHBLAST, true) + " " + rtrim(mo.MOHBLTIME) + "  " + rtrim(mo.MOHBSTAT) +
            "  " + rtrim(mo.MOHBRES);
  ctx.rt.con.clear_region(kLastRow, 0, kLastRow, 79);
  ctx.rt.con.say(kLastRow, 1, text);
}

void show_answers_note(Context& ctx) {
  if (ctx.st.mo.MOANSWERS == 0)
    ctx.rt.con.say(kAnswersRow, 1, "Without modem answers a test can only fail when the port fails");
}

// The test sent from this station now; what came of it on row 24.
void send_test_now(Context& ctx) {
  // A blank field holds spaces, so it is trimmed before the test for empty. Nothing is claimed or
  // dialed without a number.
  if (rtrim(ctx.st.mo.MOHBPAGER).empty()) {
    ctx.rt.note_until_key(kNoteRow, "No house pager number to dial");
    return;
  }
  const SelfTestOutcome out = make_self_test(ctx, SelfTestWhen::Now);
  show_last_test(ctx);
  // The order matters: the result means something only when the claim was stored, was this
  // station's, and the result itself was saved. When another station holds the claim, MOHBSTAT
  // names it.
  if (!out.claim.status.ok())
    ctx.rt.note_until_key(kNoteRow, "Settings not saved: " + out.claim.status.message);
  else if (!out.claim.mine)
    ctx.rt.note_until_key(kNoteRow, "A self-test page is being dialed by " + rtrim(ctx.st.mo.MOHBSTAT));
  else if (!out.saved.ok())
    ctx.rt.note_until_key(kNoteRow, "Result not saved: " + out.saved.message);
  else
    ctx.rt.note_until_key(kNoteRow, "Self-test page: " + out.result);
}

}  // namespace

void self_test_screen(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  ModemSettings& mo = ctx.st.mo;
  // The topic is put back by hand at both exits; a new return needs the same line.
  const int help_before = ctx.st.HELPME;
  ctx.st.HELPME = kHelpTopic;
  con.clear();
  open_settings_edit(ctx);
  con.say(1, 1, "DAILY SELF-TEST PAGE");
  con.say(kOnRow, 1, kOnLabel);
  // The label starts at column 1 and one blank follows it: the 26 characters of the time label put
  // its field at 28, and the 20 of the pager label at 22. The values drawn first and the fields
  // read later share these columns.
  const int time_col = 1 + static_cast<int>(std::string_view(kTimeLabel).size()) + 1;
  const int pager_col = 1 + static_cast<int>(std::string_view(kPagerLabel).size()) + 1;
  // The whole screen stands before the first choice.
  con.say(kTimeRow, 1, kTimeLabel);
  con.say(kTimeRow, time_col, padded(mo.MOHBTIME, 5), con.colours().unselected);
  con.say(kPagerRow, 1, kPagerLabel);
  con.say(kPagerRow, pager_col, padded(mo.MOHBPAGER, kPagerWidth), con.colours().unselected);
  con.say(kSendRow, 1, std::string(kSendLabel) + " " + rtrim(mo.MOHBNUMB));
  show_delay(ctx);
  show_last_test(ctx);
  show_answers_note(ctx);
  choose_on(ctx);
  // Time and pager number are read in one form. The check accepts 0 because midnight is a valid
  // time.
  read_fields(ctx, {text_field(kTimeRow, time_col, "MOHBTIME", mo.MOHBTIME, 5, "##:##",
                               [](const Value& v) { return time_of_day_minutes(v.str()) >= 0; }),
                    text_field(kPagerRow, pager_col, "MOHBPAGER", mo.MOHBPAGER, kPagerWidth,
                               std::string(kPagerWidth, '!'))});
  choose_send_what(ctx);
  choose_delay(ctx);
  // A save that did not succeed ends the screen before the test is offered.
  if (!save_settings_edit(ctx)) {
    ctx.st.HELPME = help_before;
    return;
  }
  rt.note_until_key(kNoteRow, "Self-test page saved");
  // " Send test now " comes back to this menu after each test; " Done " or Esc ends the loop.
  const std::vector<Prompt> actions = {{kActionRow, 1, " Send test now ", ""},
                                       {kActionRow, 18, " Done ", ""}};
  while (menu_to(rt, actions, 1) == 1) send_test_now(ctx);
  ctx.st.HELPME = help_before;
}

}  // namespace zp
