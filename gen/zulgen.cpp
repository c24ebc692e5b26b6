// zulgen: writes the program directory. Usage:
//   zulgen SOURCE_DIR PROGRAM_DIR [TEXTS_DIR]
// SOURCE_DIR holds the text sources (station/); PROGRAM_DIR is the station's
// program directory (build/station), written from the table of delivered
// files as `zulpager --init` writes one: the delivered texts and pictures
// are refreshed on every run (a file is rewritten only when its bytes
// change); the data files are written only when the directory does not hold
// them yet, so a rebuild never overwrites the operator's data. With
// TEXTS_DIR the delivered texts are also written there (build/share/zulpager,
// which is installed and which `zulpager --init` reads). Every source is
// checked before anything is written: a faulty text stops the build with
// every fault named and leaves the directories as they were.
#include <cstdio>
#include <string>
#include <vector>

#include "program_directory.h"

namespace {

bool report(const zp::gen::DirectoryOutcome& outcome) {
  for (const zp::gen::FileOutcome& f : outcome.files) {
    if (f.kind == zp::gen::FileOutcome::Kind::Wrote) std::printf("zulgen: wrote %s\n", f.path.c_str());
    if (f.kind == zp::gen::FileOutcome::Kind::Failed) std::fprintf(stderr, "zulgen: %s\n", f.message.c_str());
  }
  return outcome.ok();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: zulgen SOURCE_DIR PROGRAM_DIR [TEXTS_DIR]\n");
    return 2;
  }
  const std::string source_dir = argv[1];
  const std::string program_dir = argv[2];

  std::vector<std::string> errors;
  const zp::gen::DeliveredTexts texts = zp::gen::build_delivered_texts(source_dir, errors);
  if (!errors.empty()) {
    for (const std::string& e : errors) std::fprintf(stderr, "zulgen: %s\n", e.c_str());
    std::fprintf(stderr, "zulgen: nothing written to %s\n", program_dir.c_str());
    return 1;
  }
  bool ok = true;
  if (argc == 4) ok = report(zp::gen::write_delivered_texts(argv[3], texts));
  ok = report(zp::gen::write_program_directory(program_dir, texts)) && ok;
  return ok ? 0 : 1;
}
