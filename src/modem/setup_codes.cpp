/*
 * Matches stored modem settings to menu choices and builds the command lines for them, taking a
 * code with or without the attention prefix.
 */
#include "modem/setup_codes.h"

#include "modem/command_layer.h"

namespace zp {

const std::array<SetupChoice, 4> kVolumeChoices = {{
    {" Off ", "", "M0"},
    {" Low ", "", "M1L1"},
    {" Med ", "", "M1L2"},
    {" Loud ", "", "M1L3"},
}};

const std::array<SetupChoice, 4> kLineChoices = {{
    {" Bad ", "Half of your calls never get through!", "S11=255"},
    {" Noisy ", "Dialing will be slow and with care", "S11=150"},
    {" Average ", "Dialing will be average speed", "S11=70"},
    {" Clear Line ", "Quick dialing on a clear line", "S11=52"},
}};

std::string_view setup_code(std::string_view stored) {
  if (stored.starts_with(kModemPrefix)) stored.remove_prefix(kModemPrefix.size());
  return stored;
}

int setup_choice_of(std::string_view stored, const std::array<SetupChoice, 4>& choices) {
  const std::string_view code = setup_code(stored);
  // "+++~~~ATS11=70" is cut to "S11=70" and gives 3, while "S11:=80" matches no line code and
  // gives 0.
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (code.starts_with(choices[i].code)) return static_cast<int>(i) + 1;
  return 0;
}

bool speaker_off(std::string_view volume) { return setup_code(volume).starts_with("M0"); }

std::string modem_command_line(std::string_view setting) {
  std::string line = modem_text(setting);
  // "M1L2" becomes "+++~~~ATM1L2". Control characters are gone by now, so one ahead of "+++"
  // cannot cause a second prefix.
  if (!line.starts_with("+++")) line.insert(0, kModemPrefix);
  return line;
}

}  // namespace zp
