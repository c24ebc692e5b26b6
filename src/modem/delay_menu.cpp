#include "modem/delay_menu.h"

#include <array>
#include <vector>

#include "runtime/widgets/menu.h"
#include "store/store_fault.h"
#include "ui/windows.h"

namespace zp {

namespace {

struct DelayChoice {
  const char* prompt;
  const char* commas;   // MPDELAY and the record's PDELAY
  const char* seconds;  // the record's SECDELAY
};

constexpr int kFirstRow = 7;
constexpr int kPromptCol = 12;
constexpr std::array<DelayChoice, 9> kDelayChoices = {{
    {"  4 seconds ", ",,", " 4"},
    {"  6 seconds ", ",,,", " 6"},
    {"  8 seconds ", ",,,,", " 8"},
    {" 10 seconds ", ",,,,,", "10"},
    {" 12 seconds ", ",,,,,,", "12"},
    {" 14 seconds ", ",,,,,,,", "14"},
    {" 16 seconds ", ",,,,,,,,", "16"},
    {" 18 seconds ", ",,,,,,,,,", "18"},
    {" Automatic  ", "@", "AT"},
}};
constexpr int kTenSeconds = 4;     // a record whose seconds match no choice opens here
constexpr int kTwelveSeconds = 5;  // the manual menu always opens here

// The choice (1-based) whose seconds text the record holds; " 10 seconds "
// for any other value, an empty one included.
int choice_of_seconds(const std::string& stored) {
  const std::string seconds = rtrim(stored);
  for (std::size_t i = 0; i < kDelayChoices.size(); ++i)
    if (seconds == kDelayChoices[i].seconds) return static_cast<int>(i) + 1;
  return kTenSeconds;
}

// The menu itself, shared by both forms: DELTIME, the help line and topic,
// the box and its title, and the nine choices in "W+/B". Gives the chosen
// choice (1-based), 0 for Esc; the colour is back as it was.
int run_delay_menu(Context& ctx, int start) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  ctx.st.DELTIME = Value::text(" seconds ");
  const std::string before = con.colour();
  con.set_colour("W+/B");
  con.say(24, 0, "  Wait this amount of seconds after pager answers, then send return phone #    ");
  ctx.st.HELPME = 4;
  C_EXPLODE(rt, 4, 10, 17, 25, {}, {}, 100);
  con.say(5, 12, "Pager Delays");
  con.frame(6, 12, 6, 23, kFrameSingle);
  std::vector<Prompt> prompts;
  for (std::size_t i = 0; i < kDelayChoices.size(); ++i)
    prompts.push_back({kFirstRow + static_cast<int>(i), kPromptCol, kDelayChoices[i].prompt, ""});
  const int chosen = menu_to(rt, prompts, start);
  con.set_colour(before);
  return chosen;
}

const DelayChoice& choice_or_first(int chosen) {
  return kDelayChoices[static_cast<std::size_t>(chosen >= 1 ? chosen - 1 : 0)];
}

// Puts the delay into the current record's buffer; the caller's release of
// the lock writes it with the rest of the edit. A refusal of the table (the
// record not locked) is shown.
void store_delay(Context& ctx, const DelayChoice& choice) {
  WorkArea& area = ctx.areas.current();
  DbStatus s = area.put("PDELAY", Value::text(choice.commas));
  if (s.ok()) s = area.put("SECDELAY", Value::text(choice.seconds));
  if (!s.ok()) show_store_fault(ctx, s.message);
}

}  // namespace

bool SET_DELAY(Context& ctx) {
  WorkArea& area = ctx.areas.current();
  const bool on_record = area.used() && !area.eof();
  const std::string stored_commas = on_record ? rtrim(area.get("PDELAY").str()) : "";
  const int chosen =
      run_delay_menu(ctx, choice_of_seconds(on_record ? area.get("SECDELAY").str() : ""));
  if (chosen == 0 && !stored_commas.empty()) {
    ctx.st.MPDELAY = stored_commas;
  } else {
    const DelayChoice& choice = choice_or_first(chosen);
    ctx.st.MPDELAY = choice.commas;
    if (on_record) store_delay(ctx, choice);
  }
  const std::string seconds = on_record ? area.get("SECDELAY").str() : "";
  ctx.rt.con.say(7, 47, seconds + ctx.st.DELTIME.str());
  return true;
}

PagerDelay default_pager_delay() {
  const DelayChoice& first = choice_or_first(0);
  return {first.commas, first.seconds};
}

std::string delay_seconds_of(std::string_view commas) {
  const std::string delay = rtrim(commas);
  for (const DelayChoice& c : kDelayChoices)
    if (delay == c.commas) return c.seconds;
  return {};
}

bool SET_DELAY2(Context& ctx) {
  ctx.st.MPDELAY = choice_or_first(run_delay_menu(ctx, kTwelveSeconds)).commas;
  return true;
}

}  // namespace zp
