// The speaker-volume and line-condition codes of the setup screen, and how a
// stored setting becomes the command line the modem is sent.
//
// The settings file holds the start-up commands in two shapes: the defaults
// carry the modem's attention prefix ("+++~~~ATM1L2", "+++~~~ATS11:=80"),
// while the setup screen stores bare codes ("M1L2", "S11=70"). Everything
// that reads one of these settings goes through here, so both shapes mean
// the same: the setup screen's highlights, the service's speaker switch and
// the modem initialisation at start, which puts the prefix in front of a
// bare code so that the modem acts on it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zp {

// The attention prefix of the default commands: escape to command mode
// ("+++" with the pauses "~~~"), then "AT".
inline constexpr std::string_view kModemPrefix = "+++~~~AT";

// One choice of a setup menu: its prompt, its message on row 24 (empty:
// none) and the code stored for it.
struct SetupChoice {
  const char* prompt;
  const char* message;
  const char* code;
};

// Speaker volume (MOVOLUME): " Off ", " Low ", " Med ", " Loud ".
extern const std::array<SetupChoice, 4> kVolumeChoices;
// Line condition (MOS11): " Bad ", " Noisy ", " Average ", " Clear Line ".
extern const std::array<SetupChoice, 4> kLineChoices;

// The code of a stored setting: the value without the attention prefix when
// it carries one, else the value as it stands.
std::string_view setup_code(std::string_view stored);

// The number (1-based) of the first choice whose code the stored setting's
// code begins with; 0 when none does.
int setup_choice_of(std::string_view stored, const std::array<SetupChoice, 4>& choices);

// True when the speaker volume switches the speaker off ("M0", with or
// without the prefix): the PC-speaker signals of the service stay silent.
bool speaker_off(std::string_view volume);

// The command line sent for a start-up setting: its control characters
// removed, with the attention prefix in front unless it already begins
// with "+++" (a command of its own). No carriage return.
std::string modem_command_line(std::string_view setting);

}  // namespace zp
