/*
 * Answers the command-line words that begin with a dash. Nothing is printed here: run_unix_option
 * hands back an OptionOutcome with the exit status, the text for out and the text for err, or
 * nullopt when the words belong to the station itself. For --init it finds the running executable,
 * derives the directory of the delivered texts from it, reads them all, and only then has the
 * program directory written, turning each file's result into a report line. Paths reach those
 * reports through printable, and shell_word quotes them for the command shown at the end.
 */
#include "shell/unix_options.h"

#include "gen/program_directory.h"
#include "platform/files.h"

namespace zp {

namespace {

constexpr const char* kProgram = "zulpager: ";

// A path or message as it may be shown: a control byte (which a terminal
// could take for the start of a command) becomes "?".
std::string printable(std::string text) {
  // The cast matters where char is signed: a byte from 0x80 up, as in UTF-8 names, would count as
  // negative and turn into "?". Tabs and newlines are replaced too, so "a\nb" shows as "a?b" and a
  // file name cannot split a report line.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

// The path as one word of a shell command line, quoted when it needs it.
std::string shell_word(const std::string& path) {
  // Whatever is not on this list gets quotes, "~" and blanks included. An empty path is not plain
  // either and becomes '', which the shell still takes as one word.
  const bool plain = !path.empty() && path.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789/._-+,:@%=") == std::string::npos;
  if (plain) return path;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so an apostrophe closes them, follows as \' and
  // opens them again: it's becomes 'it'\''s'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The directory part of a path: "/usr/bin" of "/usr/bin/zulpager", "/" of
// "/zulpager", "." of "zulpager".
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // With the slash at position 0 the substring would be empty, hence the root by name.
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The newline goes on after printable, which would otherwise turn it into "?". A text with
// newlines of its own therefore still gives one line.
std::string line(const std::string& text) { return kProgram + printable(text) + "\n"; }

}  // namespace

// One string made of adjacent literals, so each row has to bring its own \n. The words and exit
// statuses described here are carried out elsewhere, in run_unix_option and the start-up code, and
// have to be kept in step with them by hand.
std::string usage_text() {
  return
      "Usage: zulpager [WORD [WORD [WORD]]]\n"
      "       zulpager --init DIR\n"
      "       zulpager --help | --version\n"
      "\n"
      "Zulmark Zulpage, an automated numeric-paging station: a table of pager\n"
      "owners whose pages, wake-up calls and group pages it dials through a Hayes\n"
      "modem when they fall due. It runs full-screen in an 80 x 25 terminal and\n"
      "keeps its files in its program directory, the current directory; several\n"
      "stations may share one directory.\n"
      "\n"
      "Words of the station (the first word in any case; a word that begins with\n"
      "a keyword counts as that keyword, so INSTALL2 is INSTALL):\n"
      "  (no word)      the normal start: the start menu, or the first-time setup\n"
      "                 in a directory without INIT.DAT, then the main menu\n"
      "  HELP, /H, /?   show where these words are described, and end\n"
      "  INSTALL        copy the program directory into the directory ZULPAGER of\n"
      "                 a drive C: to Z: (DEVICES.CFG says where a drive is)\n"
      "  READ           read the documentation DEVE21.TXT, and end\n"
      "  MODIFY         edit a text file, and end\n"
      "  DIAL=NUMBER DELAY=SECONDS RETURN=NUMBER\n"
      "                 page NUMBER once without a menu: dial it, wait SECONDS,\n"
      "                 send RETURN, hang up and end (all three words; the modem\n"
      "                 settings ZULMODEM.DAT of an earlier start must be there);\n"
      "                 the exit status is 0 when the dial command reached the\n"
      "                 modem's port, 1 when it did not\n"
      "  NON-STOP       go straight into the automatic paging service, with no\n"
      "                 start menu and no clock check (an unattended start)\n"
      "\n"
      "Words of this system (exactly as written here, in lower case):\n"
      "  --init DIR     make DIR a program directory as the build makes its own,\n"
      "                 DIR made when missing: the empty tables and index, the\n"
      "                 help, documentation, pictures and forms, and a commented\n"
      "                 DEVICES.CFG. The operator's data that stands in DIR is\n"
      "                 kept; the delivered texts and pictures are renewed.\n"
      "  --help         show this text, and end\n"
      "  --version      show the version, and end\n"
      "Any other first word that begins with \"-\" is refused (exit status 2).\n"
      "\n"
      "DEVICES.CFG in the program directory says what stands behind the names the\n"
      "station speaks of, one NAME=value a line, \"#\" starting a comment:\n"
      "  COM1=/dev/ttyUSB0   the modem; COM1 to COM9 are /dev/ttyS0 to /dev/ttyS8\n"
      "                      unless named\n"
      "  LPT1=/dev/usb/lp0   the printer, or a file to print into; LPT1 and LPT2\n"
      "                      are /dev/lp0 and /dev/lp1 unless named\n"
      "  A:=/media/floppy    a drive for backup, restore, export, import and\n"
      "                      install; C: is your home directory unless named, a\n"
      "                      drive without a line is not ready\n"
      "\n"
      "More: the manual page (man zulpager), the documentation (zulpager READ in a\n"
      "program directory) and the help key F1 inside the program.\n";
}

std::string version_text() { return std::string("zulpager ") + ZUL_VERSION + "\n"; }

// The texts are looked for relative to the executable, so an installed tree can be moved as a
// whole: /usr/bin/zulpager gives /usr/bin/../share/zulpager. For the root the directory part is
// dropped, which avoids a doubled slash. The result is not checked here; a wrong place shows up
// when the texts are read.
std::string delivered_texts_dir(const std::string& executable) {
  const std::string bin = directory_of(executable);
  return (bin == "/" ? std::string() : bin) + "/../share/zulpager";
}

OptionOutcome init_program_directory(const std::string& dir, const std::string& executable) {
  OptionOutcome o;
  const std::string texts_dir = delivered_texts_dir(executable);
  std::vector<std::string> errors;
  const gen::DeliveredTexts texts = gen::read_delivered_texts(texts_dir, errors);
  // A single text that cannot be read stops the run before the first write, so the directory is
  // left as it was.
  if (!errors.empty()) {
    for (const std::string& e : errors) o.err += line(e);
    o.err += line("the delivered texts are not in " + texts_dir + "; nothing written to " + dir);
    o.status = 1;
    return o;
  }
  // From here on files may have been written even when the outcome is a failure. Both out and err
  // can then hold lines, and the operator sees which files went through and which did not.
  const gen::DirectoryOutcome written = gen::write_program_directory(dir, texts);
  for (const gen::FileOutcome& f : written.files) {
    switch (f.kind) {
      case gen::FileOutcome::Kind::Wrote:
        o.out += line("wrote " + f.path);
        break;
      case gen::FileOutcome::Kind::UpToDate:
        o.out += line("kept " + f.path + " (up to date)");
        break;
      case gen::FileOutcome::Kind::Kept:
        o.out += line("kept " + f.path + " (the station's data)");
        break;
      case gen::FileOutcome::Kind::Failed:
        o.err += line(f.message);
        break;
    }
  }
  if (!written.ok()) {
    o.err += line("the program directory " + dir + " is not complete");
    o.status = 1;
    return o;
  }
  o.out += line("the program directory " + dir + " is ready; start the station in it:");
  // This row skips line() because the program prefix would spoil it as a command. For the
  // directory /tmp/my dir it reads: cd '/tmp/my dir' && /usr/bin/zulpager.
  o.out += printable("  cd " + shell_word(dir) + " && " + shell_word(executable)) + "\n";
  return o;
}

std::optional<OptionOutcome> run_unix_option(const std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  const std::string& first = words[0];
  if (first == "--help") return OptionOutcome{0, usage_text(), {}};
  if (first == "--version") return OptionOutcome{0, version_text(), {}};
  // Just a leading dash marks an option, so NON-STOP and /H pass on to the station, as does an
  // empty first word.
  if (first.empty() || first[0] != '-') return std::nullopt;
  if (first != "--init")
    return OptionOutcome{2, {}, line("unknown option '" + first + "' (see zulpager --help)")};
  // Status 2 stands for a command line that was typed wrongly, status 1 for a task that was
  // understood but failed.
  if (words.size() != 2 || words[1].empty())
    return OptionOutcome{2, {}, line("--init takes one word, the directory to write: zulpager --init DIR")};
  std::string executable;
  if (const FileResult found = executable_path(executable); !found)
    return OptionOutcome{1, {}, line(found.message + "; the delivered texts cannot be found")};
  return init_program_directory(words[1], executable);
}

}  // namespace zp
