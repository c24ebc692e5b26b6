// The Software Setup screen (ZULSETUP): the COM port, the speaker volume,
// the line condition and the pacing of the automatic service, saved in the
// settings file. The volume and line codes reach the modem at the next
// start (the initialisation sends them with the attention prefix); the
// port, the pacing and the speaker switch count at once.
#include "modem/setup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "modem/settings_edit.h"
#include "modem/setup_codes.h"
#include "runtime/widgets/form.h"
#include "runtime/widgets/menu.h"

namespace zp {

namespace {

constexpr const char* kPortLabel = "COM port for Modem          : ";
constexpr const char* kSpeedLabel =
    "Speed of processing during Automatic Service (0=Warp 9999=very slow): ";

// A field for a numeric setting right after its label on the row (one
// blank between them, as a SAY ... GET places it).
Field number_field(int row, const std::string& label, const char* name, double& setting,
                   const char* picture, std::function<bool(const Value&)> valid) {
  return Field{row, 1 + static_cast<int>(label.size()) + 1, name,
               [&setting] { return Value::number(setting); },
               [&setting](const Value& v) { setting = v.num(); }, picture, std::move(valid)};
}

void read_number(Context& ctx, int row, const std::string& label, const char* name,
                 double& setting, const char* picture, std::function<bool(const Value&)> valid) {
  ctx.rt.con.say(row, 1, label);
  Form form(ctx.rt);
  form.add(number_field(row, label, name, setting, picture, std::move(valid)));
  form.read("ZULSETUP");
}

// One setup menu on a row: the highlight starts on the choice the stored
// setting names (the first when it names none, the shared counter I
// brought into range), and the choice's code replaces the setting; Esc
// keeps it. A setting that names no choice (the factory line code
// "+++~~~ATS11:=80") opens on the first only for want of a better place:
// Enter there keeps it as it is, and only a choice the operator moved the
// highlight to (or typed the letter of) replaces it.
void choose_code(Context& ctx, int row, const std::array<SetupChoice, 4>& choices,
                 const std::array<int, 4>& columns, std::string& setting) {
  State& st = ctx.st;
  const int found = setup_choice_of(setting, choices);
  st.I = std::clamp(found == 0 ? 1 : found, 1, static_cast<int>(choices.size()));
  std::vector<Prompt> prompts;
  for (std::size_t i = 0; i < choices.size(); ++i)
    prompts.push_back({row, columns[i], choices[i].prompt, choices[i].message});
  const MenuChoice chosen = menu_choice(ctx.rt, prompts, st.I, "I");
  if (chosen.choice < 1 || (found == 0 && !chosen.moved)) return;
  setting = choices[static_cast<std::size_t>(chosen.choice - 1)].code;
}

}  // namespace

bool ZULSETUP(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  ModemSettings& mo = ctx.st.mo;
  con.clear();
  open_settings_edit(ctx);
  con.say(1, 1, "SETUP");

  read_number(ctx, 5, kPortLabel, "MOPORT", mo.MOPORT, "#",
              [](const Value& v) { return v.num() > 0; });

  con.say(6, 1, "-- The following may not function on your modem, you may ignore settings --");
  con.say(7, 1, "Internal modem speaker volume:");
  choose_code(ctx, 7, kVolumeChoices, {35, 40, 45, 50}, mo.MOVOLUME);

  con.say(9, 1, "Your telephone line condition:");
  con.say(10, 1, "Some modems may not need this option.  Your modem may ignore it.");
  choose_code(ctx, 9, kLineChoices, {32, 37, 44, 53}, mo.MOS11);

  con.clear();
  con.say(1, 1, "This controls the speed of the processing for Pager Service routine.");
  read_number(ctx, 3, kSpeedLabel, "MOAUTOSPED", mo.MOAUTOSPED, "####",
              [](const Value& v) { return v.num() >= 0; });

  if (!save_settings_edit(ctx)) return true;
  con.say(19, 1, "In order for some of these changes to be applied, you must exit the program");
  con.say(20, 1, "and restart it again.  (to activate modem preperation)");
  rt.wait_key("ZULSETUP");
  return true;
}

}  // namespace zp
