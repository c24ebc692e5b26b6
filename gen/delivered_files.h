// The files that a program directory is given, in one table: the delivered
// texts, the pictures, the report form, the device map and the empty data
// files, each with the way it is kept and the code that makes its bytes.
// The build (zulgen, into build/station/) and `zulpager --init DIR` both
// write a directory from this table through write_program_directory, so
// the two directories are the same. A file that a station should be given
// is one line of the table in delivered_files.cpp.
//
// ZULMODEM.DAT and INIT.DAT are no delivered files: the station makes them
// itself (the modem settings at the first start, the marker at the end of
// the first-time setup), so a directory without them starts in the wizard.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "texts.h"

namespace zp::gen {

// What happens to a delivered file that the directory holds already (found
// without regard to case).
enum class Upkeep {
  Refreshed,  // delivered anew: rewritten whenever its bytes differ
  Kept,       // the operator's data once the station runs: written only when missing
};

// The delivered texts by file name, their bytes as a station reads them
// (the PC character set, CR LF).
using DeliveredTexts = std::map<std::string, std::string>;

// Builds a delivered text from its UTF-8 source.
using TextBuilder = TextBuild (*)(std::string_view utf8, std::string_view source_name);

// What a file's maker may look at.
struct Making {
  const std::string& program_dir;  // the directory being written
  const DeliveredTexts& texts;
};

struct DeliveredFile {
  std::string name;
  Upkeep upkeep;
  // Makes the file's bytes into `bytes`; a failure says what went wrong.
  std::function<FileResult(const Making&, std::string& bytes)> make;
  // For a delivered text: how the build makes it from its source NAME.in in
  // station/. Null for every other file.
  TextBuilder text_source = nullptr;
};

// Every delivered file, in the order they are written (a file made from
// another, as the pager index from the pager table, stands after it).
const std::vector<DeliveredFile>& delivered_files();

}  // namespace zp::gen
