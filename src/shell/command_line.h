// The words of the command line: which start the operator asked for. A word
// matches a keyword when it begins with it (INSTALL2 is INSTALL, HELPME is
// HELP); a shorter word never matches. Only the first word is upper-cased
// before the tests, which are made in this order: help, install, read,
// modify, the one-shot page (DIAL= with DELAY= and RETURN= words), non-stop.
#pragma once

#include <optional>
#include <string>

namespace zp {

enum class StartWord { Normal, Help, Install, Read, Modify, OneShot, NonStop };

struct CommandLine {
  StartWord word = StartWord::Normal;
  // The one-shot page: the rest of each word after its keyword, as typed
  // (the number upper-cased with the first word), none of them trimmed.
  std::string number, delay, return_number;
};

CommandLine read_command_line(const std::optional<std::string>& pass,
                              const std::optional<std::string>& pass2,
                              const std::optional<std::string>& pass3);

// The delay commas of the one-shot page, one per two seconds of the delay
// (1 up to 2 seconds, 9 up to 18) and four above 18.
std::string one_shot_commas(double delay_seconds);

}  // namespace zp
