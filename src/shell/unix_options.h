// The words that follow this system's conventions rather than the station's
// command line: --help, --version and --init DIR. They are matched as these
// exact lower-case words in the first place, before the first word is
// upper-cased for the station's own words, and answered without the
// terminal (no mode change, no escape sequence), so they work in a pipe and
// without TERM. Every other first word, unknown ones included, is left to
// the station's command line (command_line.h).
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
  int status = 0;   // the exit status: 0 done, 1 a file not written, 2 a word missing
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
// of `words` after it); nothing for every other first word and for none.
std::optional<OptionOutcome> run_unix_option(const std::vector<std::string>& words);

}  // namespace zp
