/*
 * Sorts the start words into one StartWord by testing the first word's prefix, and turns a delay
 * into dialing commas.
 */
#include "shell/command_line.h"

#include "runtime/values/value.h"

namespace zp {

namespace {
bool begins_with(const std::string& word, const char* keyword) {
  return word.rfind(keyword, 0) == 0;
}
}  // namespace

CommandLine read_command_line(const std::optional<std::string>& pass,
                              const std::optional<std::string>& pass2,
                              const std::optional<std::string>& pass3) {
  CommandLine cl;
  if (!pass) return cl;
  const std::string first = upper(*pass);
  if (begins_with(first, "/H") || begins_with(first, "/?") || begins_with(first, "HELP")) {
    cl.word = StartWord::Help;
  } else if (begins_with(first, "INSTALL")) {
    cl.word = StartWord::Install;
  } else if (begins_with(first, "READ")) {
    cl.word = StartWord::Read;
  } else if (begins_with(first, "MODIFY")) {
    // DIAL= without both partner words falls through and leaves Normal. The offsets 5, 6 and 7 are
    // the keyword lengths, so the prefix tests guarantee that each substr starts within its word.
    cl.word = StartWord::Modify;
  } else if (begins_with(first, "DIAL=") && pass2 && pass3 && begins_with(upper(*pass2), "DELAY=") &&
             begins_with(upper(*pass3), "RETURN=")) {
    cl.word = StartWord::OneShot;
    cl.number = first.substr(5);
    cl.delay = pass2->substr(6);
    cl.return_number = pass3->substr(7);
  } else if (begins_with(first, "NON-STOP")) {
    cl.word = StartWord::NonStop;
  }
  return cl;
}

std::string one_shot_commas(double delay) {
  if (delay > 18) return ",,,,";
  int commas = 1;
  // A delay of 5 passes the limits 2 and 4 and stops at 6, giving three commas.
  for (double limit = 2; delay > limit; limit += 2) ++commas;
  return std::string(commas, ',');
}

}  // namespace zp
