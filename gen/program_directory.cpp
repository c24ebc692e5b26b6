/*
 * Brings a directory in line with the table of delivered files and reports an outcome for each
 * file. Texts are first gathered into a map, either converted from their sources or read
 * ready-made, and the writing functions then pass each file through `deliver`, which decides
 * whether to keep, skip or write it. A failed file does not stop the ones after it, so callers
 * learn the overall result from DirectoryOutcome::ok.
 */
#include "program_directory.h"

#include <filesystem>
#include <system_error>

namespace zp::gen {

namespace {

using Kind = FileOutcome::Kind;

// Makes the directory with its missing parents; false, with the reason
// added to `out`, when it cannot be made.
bool make_directory_tree(const std::string& dir, DirectoryOutcome& out) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The directory's presence decides, not the error code, which only supplies the reason.
  if (directory_exists(dir)) return true;
  std::string why = ec ? ec.message() : "it is no directory";
  out.files.push_back({Kind::Failed, dir, "cannot make the directory " + dir + ": " + why});
  return false;
}

template <class Make>
FileOutcome deliver(const std::string& path, Upkeep upkeep, const Make& make) {
  // Returns before `make` runs, so no bytes are made for the operator's existing data.
  if (upkeep == Upkeep::Kept && file_exists(path)) return {Kind::Kept, path, {}};
  std::string bytes;
  // The bytes are complete before the target is touched, so a failing maker leaves an old file as
  // it was.
  if (const FileResult made = make(bytes); !made)
    return {Kind::Failed, path, "cannot make " + path + ": " + made.message};
  if (file_exists(path)) {
    std::string old;
    // An old file that cannot be read counts as different and goes on to the write.
    if (read_file(path, old) && old == bytes) return {Kind::UpToDate, path, {}};
  }
  if (const FileResult written = write_file(path, bytes); !written)
    return {Kind::Failed, path, written.message};
  return {Kind::Wrote, path, {}};
}

}  // namespace

bool DirectoryOutcome::ok() const {
  for (const FileOutcome& f : files)
    if (f.kind == Kind::Failed) return false;
  return true;
}

DeliveredTexts build_delivered_texts(const std::string& source_dir, std::vector<std::string>& errors) {
  DeliveredTexts texts;
  for (const DeliveredFile& f : delivered_files()) {
    if (!f.text_source) continue;
    const std::string path = source_dir + "/" + f.name + ".in";
    std::string utf8;
    if (const FileResult r = read_file(path, utf8); !r) {
      errors.push_back(r.message);
      continue;
    }
    TextBuild built = f.text_source(utf8, path);
    errors.insert(errors.end(), built.errors.begin(), built.errors.end());
    // A text with faults is stored too, with empty bytes, so check `errors` before writing the
    // map.
    texts[f.name] = std::move(built.bytes);
  }
  return texts;
}

DeliveredTexts read_delivered_texts(const std::string& dir, std::vector<std::string>& errors) {
  DeliveredTexts texts;
  for (const DeliveredFile& f : delivered_files()) {
    if (!f.text_source) continue;
    std::string bytes;
    if (const FileResult r = read_file(resolve(dir, f.name), bytes); !r) {
      errors.push_back(r.message);
      continue;
    }
    // Taken without conversion, since these bytes are in the PC character set already. An
    // unreadable text stays out of the map, and write_program_directory then reports it as Failed.
    texts[f.name] = std::move(bytes);
  }
  return texts;
}

DirectoryOutcome write_delivered_texts(const std::string& dir, const DeliveredTexts& texts) {
  DirectoryOutcome out;
  if (!make_directory_tree(dir, out)) return out;
  // Follows the map, so the outcomes come in order of file name.
  for (const auto& [name, text] : texts)
    out.files.push_back(deliver(resolve(dir, name), Upkeep::Refreshed, [&](std::string& bytes) {
      bytes = text;
      return FileResult::success();
    }));
  return out;
}

DirectoryOutcome write_program_directory(const std::string& dir, const DeliveredTexts& texts) {
  DirectoryOutcome out;
  if (!make_directory_tree(dir, out)) return out;
  const Making making{dir, texts};
  // Table order matters: the pager index is built by opening the pager table, which must be in the
  // directory by then.
  for (const DeliveredFile& f : delivered_files())
    out.files.push_back(deliver(resolve(dir, f.name), f.upkeep,
                                [&](std::string& bytes) { return f.make(making, bytes); }));
  return out;
}

}  // namespace zp::gen
