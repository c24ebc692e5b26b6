#include "options/answers_screen.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "modem/settings_edit.h"
#include "options/set_up_notes.h"
#include "runtime/widgets/form.h"
#include "runtime/widgets/menu.h"

namespace zp {

namespace {

constexpr int kAnswersRow = 3;
constexpr int kNoColumn = 44;
constexpr int kYesColumn = 49;
constexpr int kRetriesRow = 6;
constexpr int kGapRow = 7;
constexpr int kJournalRow = 8;
constexpr int kSetUpRow = 10;
constexpr int kNoteRow = 24;

constexpr const char* kAnswersLabel = "Read the modem's answers after each dial:";
constexpr const char* kRetriesLabel = "Retries when busy or no dial tone (0-5): ";
constexpr const char* kGapLabel = "Minutes between retries (1-30): ";
constexpr const char* kJournalLabel = "Journal rows before a new journal (0 = no limit): ";

// A whole number from `low` to `high`.
std::function<bool(const Value&)> within(double low, double high) {
  return [low, high](const Value& v) {
    const double n = v.num();
    return n >= low && n <= high && n == std::floor(n);
  };
}

// A field for a numeric setting one blank after its label (the label ends
// in a blank of its own), as the setup screens place theirs.
Field setting_field(int row, const std::string& label, const char* name, double& setting,
                    const char* picture, std::function<bool(const Value&)> valid) {
  return Field{row, 1 + static_cast<int>(label.size()) + 1, name,
               [&setting] { return Value::number(setting); },
               [&setting](const Value& v) { setting = v.num(); }, picture, std::move(valid)};
}

// " No " / " Yes ", the highlight on the setting in force; Esc keeps it.
void choose_answers(Context& ctx) {
  double& answers = ctx.st.mo.MOANSWERS;
  const std::vector<Prompt> prompts = {
      {kAnswersRow, kNoColumn, " No ", "The modem is not asked: the journal says SENT or NOT SENT"},
      {kAnswersRow, kYesColumn, " Yes ", "The modem's result codes go into the journal; the service retries busy lines"},
  };
  const int chosen = menu_to(ctx.rt, prompts, answers == 1 ? 2 : 1, "MOANSWERS");
  if (chosen != 0) answers = chosen == 2 ? 1 : 0;
}

// The modem set-up command and what in it keeps answers from coming back.
void show_set_up_notes(Context& ctx) {
  Console& con = ctx.rt.con;
  const std::string& modinit = ctx.st.mo.MODINIT;
  con.say(kSetUpRow, 1, "Modem set-up: " + modinit.substr(0, 64));
  int row = kSetUpRow + 1;
  for (const std::string& note : modem_set_up_notes(modinit)) con.say(row++, 3, note);
}

}  // namespace

void modem_answers_screen(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  ModemSettings& mo = ctx.st.mo;
  con.clear();
  open_settings_edit(ctx);
  con.say(1, 1, "ANSWERS FROM MODEM");
  con.say(kAnswersRow, 1, kAnswersLabel);
  std::vector<Field> fields = {
      setting_field(kRetriesRow, kRetriesLabel, "MORETRIES", mo.MORETRIES, "#", within(0, 5)),
      setting_field(kGapRow, kGapLabel, "MORETRYGAP", mo.MORETRYGAP, "##", within(1, 30)),
      setting_field(kJournalRow, kJournalLabel, "MOJRNMAX", mo.MOJRNMAX, "######",
                    within(0, 999999)),
  };
  // The whole screen stands before the first choice: the labels, and the
  // numbers as the form will show them.
  const char* labels[] = {kRetriesLabel, kGapLabel, kJournalLabel};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    con.say(f.row, 1, labels[i]);
    con.say(f.row, f.col, num_text(f.get().num(), static_cast<int>(f.picture.size())),
            con.colours().unselected);
  }
  show_set_up_notes(ctx);
  choose_answers(ctx);
  {
    Form form(rt);
    for (Field& f : fields) form.add(std::move(f));
    form.read("ZULANSWERS");
  }
  if (save_settings_edit(ctx)) rt.note_until_key(kNoteRow, "Answers from modem saved");
}

}  // namespace zp
