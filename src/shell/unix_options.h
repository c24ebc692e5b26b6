// The words that follow this system's conventions rather than the station's
// command line: --help, --version and --init DIR. They are matched as these
// exact lower-case words in the first place, before the first word is
// upper-cased for the station's own words, and answered without the
// terminal (no mode change, no escape sequence), so they work in a pipe and
// without TERM. Any other first word that begins with "-" (-h, -V, --HELP,
// --init=DIR) is an unknown option: it is refused with status 2 before a
// file is touched or the terminal opened, as a mistyped option must not
// start the station, write its settings in whatever directory the shell is
// in, or lead the first-time setup to dial the machine's serial console.
// Every other first word is left to the station's command line
// (command_line.h), whose words never begin with "-".
//
// --init DIR writes a program directory as the build writes build/station/
// (gen/program_directory.h): the delivered texts come from share/zulpager
// beside the directory of the executable (/usr/bin/zulpager reads
// /usr/share/zulpager; the build tree keeps the same layout, build/bin and
// build/station beside build/share/zulpager), everything else is made by
// the generator's code.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zp {

struct OptionOutcome {
  int status = 0;   // the exit status: 0 done, 1 a file not written, 2 a word missing or unknown
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// The text of --help.
std::string usage_text();
// The text of --version.
std::string version_text();

// Where the delivered texts of the executable at `executable` stand: its
// directory's ../share/zulpager.
std::string delivered_texts_dir(const std::string& executable);

// --init: writes DIR from the delivered texts of the executable at
// `executable`, saying what was written and what was kept.
OptionOutcome init_program_directory(const std::string& dir, const std::string& executable);

// Answers the first word when it is --help, --version or --init (the rest
// of `words` after it) or another word beginning with "-"; nothing for
// every other first word and for none.
std::optional<OptionOutcome> run_unix_option(const std::vector<std::string>& words);

}  // namespace zp
