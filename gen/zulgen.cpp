// zulgen: writes the program directory. Usage:
//   zulgen SOURCE_DIR PROGRAM_DIR
// SOURCE_DIR holds the text sources (station/); PROGRAM_DIR is the station's
// program directory (build/station). The delivered texts and pictures are
// refreshed on every run (a file is rewritten only when its bytes change);
// the data files are written only when the directory does not hold them yet,
// so a rebuild never overwrites the operator's data. Every source is checked
// before anything is written: a faulty text stops the build with every fault
// named and leaves the directory as it was. ZULMODEM.DAT and INIT.DAT are
// never written here; the program makes them.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "help_file.h"
#include "label_files.h"
#include "pager_files.h"
#include "pictures.h"
#include "platform/devices.h"
#include "platform/files.h"
#include "platform/picture/pcx.h"
#include "texts.h"

namespace {

using zp::gen::TextBuild;

struct Output {
  std::string name;
  std::string bytes;
};

// Files refreshed on every build, from the sources.
struct TextSource {
  const char* source;
  const char* name;
  TextBuild (*build)(std::string_view, std::string_view);
};
constexpr TextSource kTexts[] = {
    {"HM.DAT.in", "HM.DAT", zp::gen::build_help_file},
    {"DEVE21.TXT.in", "DEVE21.TXT", zp::gen::build_text},
    {"MEMORY.TXT.in", "MEMORY.TXT", zp::gen::build_text},
};

// Data files: once the station runs they are the operator's data, so each
// is written only when the program directory does not hold it yet (found
// without regard to case). The tables are made by the data engine instead:
// the pager table and its index, which must agree with each other, by
// write_pager_files, the label and staging tables by write_label_files.
struct DataFile {
  const char* name;
  std::function<std::string()> make;
};
const std::vector<DataFile>& data_files() {
  static const std::vector<DataFile> files = {
      {zp::kDevicesFile, [] { return zp::default_devices_cfg(); }},
  };
  return files;
}

bool write(const std::string& dir, const Output& out, bool only_when_missing) {
  const std::string path = zp::resolve(dir, out.name);
  if (zp::file_exists(path)) {
    if (only_when_missing) return true;
    std::string old;
    if (zp::read_file(path, old) && old == out.bytes) return true;
  }
  if (zp::FileResult r = zp::write_file(path, out.bytes); !r) {
    std::fprintf(stderr, "zulgen: %s\n", r.message.c_str());
    return false;
  }
  std::printf("zulgen: wrote %s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zulgen SOURCE_DIR PROGRAM_DIR\n");
    return 2;
  }
  const std::string source_dir = argv[1];
  const std::string program_dir = argv[2];

  std::vector<Output> refreshed;
  bool faults = false;
  for (const TextSource& t : kTexts) {
    std::string utf8;
    const std::string path = source_dir + "/" + t.source;
    if (zp::FileResult r = zp::read_file(path, utf8); !r) {
      std::fprintf(stderr, "zulgen: %s\n", r.message.c_str());
      faults = true;
      continue;
    }
    TextBuild built = t.build(utf8, path);
    for (const std::string& e : built.errors) std::fprintf(stderr, "%s\n", e.c_str());
    faults = faults || !built.ok();
    refreshed.push_back({t.name, std::move(built.bytes)});
  }
  if (faults) {
    std::fprintf(stderr, "zulgen: nothing written to %s\n", program_dir.c_str());
    return 1;
  }
  refreshed.push_back({"ZULPAGER.DGP", zp::encode_pcx(zp::gen::logo_picture(), zp::PcxKind::kPlanar16)});
  refreshed.push_back({"DELPAGE.DGP", zp::encode_pcx(zp::gen::delete_picture(), zp::PcxKind::kPlanar16)});

  std::error_code ec;
  std::filesystem::create_directories(program_dir, ec);
  if (!zp::directory_exists(program_dir)) {
    std::fprintf(stderr, "zulgen: cannot make the directory %s\n", program_dir.c_str());
    return 1;
  }
  bool ok = true;
  for (const Output& out : refreshed) ok = write(program_dir, out, false) && ok;
  for (const DataFile& f : data_files()) ok = write(program_dir, {f.name, f.make()}, true) && ok;
  ok = zp::gen::write_pager_files(program_dir) && ok;
  ok = zp::gen::write_label_files(program_dir) && ok;
  return ok ? 0 : 1;
}
