// The PDF file destination: the document rewritten after each job, the old
// file kept once a run.

#include "platform/print/pdf_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/files.h"

namespace zp {

namespace {

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string pdf_backup_path(const std::string& path) { return path + "~"; }

PdfFile::PdfFile(std::string path, Paper paper, PdfRunFiles& run, PdfFonts fonts)
    : path_(resolve_path(path)), document_(paper, std::move(fonts)), run_(run) {}

PrintResult PdfFile::ready() const {
  if (path_.empty() || path_.back() == '/') return PrintResult::failure("No PDF file is named");
  if (directory_exists(path_)) return PrintResult::failure(path_ + " is a directory");
  const std::string dir = directory_of(path_);
  if (!directory_exists(dir)) return PrintResult::failure("The directory " + dir + " does not exist");
  // A trial file, as the real write makes one beside the target.
  std::string probe = dir + "/.zulpdfXXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return PrintResult::failure("Cannot write in " + dir + ": " + std::strerror(errno));
  ::close(fd);
  ::unlink(probe.c_str());
  return PrintResult::success();
}

PrintResult PdfFile::print_job(std::string_view bytes) {
  const std::size_t before = document_.size();
  document_.add_job(bytes);
  PrintResult result = write_document();
  // A job that did not reach the file is not printed: the next one does
  // not bring it along.
  if (!result) document_.truncate(before);
  return result;
}

PrintResult PdfFile::write_document() {
  std::string pdf;
  if (PrintResult r = document_.render(pdf); !r) return r;
  if (!run_.written(path_) && file_exists(path_)) {
    if (FileResult kept = copy_file(path_, pdf_backup_path(path_)); !kept)
      return PrintResult::failure("The old " + path_ + " cannot be kept: " + kept.message);
  }
  if (FileResult w = write_file(path_, pdf); !w) return PrintResult::failure(w.message);
  run_.note_written(path_);
  return PrintResult::success();
}

}  // namespace zp
