// Writes a program directory from the table of delivered files: makes the
// directory when it is missing, delivers every refreshed file anew when its
// bytes differ, and writes a kept file (the operator's data) only when the
// directory does not hold it. Files that nothing delivers (the modem
// settings, INIT.DAT, the operator's own files) are never touched. The
// build and `zulpager --init` both call this, so what they write is the same.
#pragma once

#include <string>
#include <vector>

#include "delivered_files.h"

namespace zp::gen {

struct FileOutcome {
  enum class Kind {
    Wrote,     // written now
    UpToDate,  // a refreshed file that already held the delivered bytes
    Kept,      // the operator's data, left as it was
    Failed,    // could not be made or written; `message` says why
  };
  Kind kind;
  std::string path;
  std::string message;
};

struct DirectoryOutcome {
  std::vector<FileOutcome> files;  // in the order of the table
  bool ok() const;
};

// The delivered texts converted from their sources SOURCE_DIR/NAME.in;
// every fault of every source is added to `errors` ("NAME.in:LINE: what").
DeliveredTexts build_delivered_texts(const std::string& source_dir, std::vector<std::string>& errors);
// The delivered texts read as they stand from `dir` (an installed
// share/zulpager); a text that cannot be read is named in `errors`.
DeliveredTexts read_delivered_texts(const std::string& dir, std::vector<std::string>& errors);
// Writes every delivered text into `dir` (made when missing), each only when
// its bytes differ.
DirectoryOutcome write_delivered_texts(const std::string& dir, const DeliveredTexts& texts);

DirectoryOutcome write_program_directory(const std::string& dir, const DeliveredTexts& texts);

}  // namespace zp::gen
