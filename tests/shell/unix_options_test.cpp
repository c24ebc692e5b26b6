// --help, --version and --init: which first words they are, what the usage
// text holds, and the answers to a missing directory or missing texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "shell/unix_options.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

using Words = std::vector<std::string>;

TEST(UnixOptions, OnlyTheExactLowerCaseWordsInFirstPlaceAnswer) {
  struct Case {
    Words words;
    // Compared with the whole standard output. An empty optional stands for no outcome at all,
    // which differs from an outcome with empty text.
    std::optional<std::string> out;  // nothing: left to the station's command line
  } cases[] = {
      {{"--help"}, usage_text()},
      {{"--help", "READ"}, usage_text()},
      {{"--version"}, "zulpager 2.01s\n"},
      {{"--version", "--help"}, "zulpager 2.01s\n"},
      {{}, {}},
      {{"HELP"}, {}},
      {{"/H"}, {}},
      {{"NON-STOP"}, {}},
      {{"READ", "--help"}, {}},
      {{"READ", "-h"}, {}},
      {{"DIAL=5551234", "--version", "RETURN=1"}, {}},
  };
  for (const Case& c : cases) {
    // The table holds a case with no words, where words[0] would be out of range.
    const std::string shown = c.words.empty() ? "<none>" : c.words[0];
    const auto outcome = run_unix_option(c.words);
    // Stops the test when only one side has a value; past the next line both do, so dereferencing
    // them is valid.
    ASSERT_EQ(outcome.has_value(), c.out.has_value()) << shown;
    if (!outcome) continue;
    EXPECT_EQ(outcome->status, 0) << shown;
    EXPECT_EQ(outcome->out, *c.out) << shown;
    EXPECT_EQ(outcome->err, "") << shown;
  }
}

TEST(UnixOptions, AnyOtherFirstWordBeginningWithADashIsRefusedAsUnknown) {
  // The error text is compared whole. Near misses such as "--helpme" and "--init=/tmp/x" show that
  // a word must match in full, since neither a prefix nor an attached value is taken.
  struct Case {
    Words words;
    std::string err;
  } cases[] = {
      {{"-h"}, "zulpager: unknown option '-h' (see zulpager --help)\n"},
      {{"-V"}, "zulpager: unknown option '-V' (see zulpager --help)\n"},
      {{"-"}, "zulpager: unknown option '-' (see zulpager --help)\n"},
      {{"--HELP"}, "zulpager: unknown option '--HELP' (see zulpager --help)\n"},
      {{"--Version"}, "zulpager: unknown option '--Version' (see zulpager --help)\n"},
      {{"--helpme"}, "zulpager: unknown option '--helpme' (see zulpager --help)\n"},
      {{"--init=/tmp/x"}, "zulpager: unknown option '--init=/tmp/x' (see zulpager --help)\n"},
      {{"--INIT", "/tmp/x"}, "zulpager: unknown option '--INIT' (see zulpager --help)\n"},
      {{"-h", "DIAL=1", "DELAY=4"}, "zulpager: unknown option '-h' (see zulpager --help)\n"},
      // A control byte in the word reaches the terminal as "?".
      {{"-\x1b[2J"}, "zulpager: unknown option '-?[2J' (see zulpager --help)\n"},
  };
  for (const Case& c : cases) {
    const auto outcome = run_unix_option(c.words);
    ASSERT_TRUE(outcome) << c.words[0];
    // Status 2 marks a wrong command line; an --init that fails for lack of its texts ends with 1
    // instead.
    EXPECT_EQ(outcome->status, 2) << c.words[0];
    EXPECT_EQ(outcome->out, "") << c.words[0];
    EXPECT_EQ(outcome->err, c.err);
  }
}

TEST(UnixOptions, UsageNamesEveryWordInPlainLinesOfATerminal) {
  const std::string usage = usage_text();
  // A word added to the command line belongs in this list too, or its absence from the usage text
  // goes unnoticed.
  for (const char* word : {"HELP", "/H", "/?", "INSTALL", "READ", "MODIFY", "DIAL=", "DELAY=",
                           "RETURN=", "NON-STOP", "--init DIR", "--help", "--version", "DEVICES.CFG", "exit status is 0",
                           "COM1=", "LPT1=", "A:=", "man zulpager"})
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  std::istringstream lines(usage);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    // One column less than the 80 of a common terminal, so a full line does not touch the edge.
    // The line number in the message finds the offender.
    EXPECT_LE(line.size(), 79u) << "line " << number << ": " << line;
    // The newlines are already taken off by getline, so a tab or another control byte fails here.
    // A byte of 0x80 or more fails whether char is signed or not: it is either negative or above
    // 0x7F.
    for (char c : line)
      EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "line " << number << " byte " << int(c);
  }
}

TEST(UnixOptions, InitTakesExactlyOneDirectory) {
  // The three wrong forms are no directory, an empty one and two of them. Each gets the option's
  // own usage on the error output and status 2.
  for (const Words& words : {Words{"--init"}, Words{"--init", ""}, Words{"--init", "a", "b"}}) {
    const auto outcome = run_unix_option(words);
    ASSERT_TRUE(outcome) << words.size();
    EXPECT_EQ(outcome->status, 2);
    EXPECT_EQ(outcome->out, "");
    EXPECT_NE(outcome->err.find("zulpager --init DIR"), std::string::npos) << outcome->err;
  }
}

TEST(UnixOptions, InitWithoutTheDeliveredTextsWritesNothing) {
  test::TempDir tmp;
  // Nothing is created at this path; only its text serves to work out where the texts should be.
  const std::string executable = tmp / "bin/zulpager";
  // The path is joined, not normalised: "bin/.." stays in it, and the error message below must
  // show it in the same form.
  EXPECT_EQ(delivered_texts_dir(executable), tmp / "bin/../share/zulpager");
  const OptionOutcome outcome = init_program_directory(tmp / "station", executable);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find(tmp / "bin/../share/zulpager"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("HM.DAT"), std::string::npos) << outcome.err;
  // A failed run must not leave an empty station directory behind, which could pass for one
  // already set up.
  EXPECT_FALSE(std::filesystem::exists(tmp / "station"));
}

TEST(UnixOptions, InitSaysWhatItWroteAndKeptAndNeverShowsAControlByte) {
  // The build's own executable in its program directory finds the build's
  // delivered texts beside it.
  const std::string executable = std::string(ZUL_STATION_DIR) + "/zulpager";
  test::TempDir tmp;
  // The escape byte is really in the directory's name. The hex escape ends at "[" because that is
  // no hex digit, so the name goes on with "[2Jstation".
  const std::string dir = tmp / "new\x1b[2Jstation";
  const OptionOutcome first = init_program_directory(dir, executable);
  ASSERT_EQ(first.status, 0) << first.err;
  // The / binds tighter than the +, so the path is built first and then joined to the words before
  // it. The newline in the path's text pins the end of the message line.
  EXPECT_NE(first.out.find("zulpager: wrote " + tmp / "new?[2Jstation/HM.DAT\n"), std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find("is ready"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("  cd '" + tmp / "new?[2Jstation' && "), std::string::npos) << first.out;
  // Searches the whole output, so a message added later that prints the raw path fails as well.
  EXPECT_EQ(first.out.find('\x1b'), std::string::npos);

  // The second run on the same directory must find its files and write none of them.
  const OptionOutcome again = init_program_directory(dir, executable);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out.find("wrote"), std::string::npos) << again.out;
  // Two reasons for keeping a file are told apart: this one is the station's data, while HM.DAT
  // below is kept because it is up to date.
  EXPECT_NE(again.out.find("kept " + tmp / "new?[2Jstation/ZULPAGER.NGA (the station's data)\n"),
            std::string::npos)
      << again.out;
  EXPECT_NE(again.out.find("kept " + tmp / "new?[2Jstation/HM.DAT (up to date)\n"), std::string::npos)
      << again.out;
}

}  // namespace
}  // namespace zp
