// The print back ends from the command line, for the tests that check their
// output with other programs (pdftotext, a private print server). Each JOB
// is a file with the bytes of one job as the station sends them.
//   print_tool pdf OUT JOB...          the jobs through one PDF file
//                                      destination, as one run of the station
//   print_tool status QUEUE            "ready" or why the queue is not
//   print_tool cups QUEUE pdf|raw JOB  the job printed to the queue
// The paper is the machine's (PAPERSIZE, PAPERCONF, /etc/papersize).
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/print/cups_print.h"
#include "platform/print/pdf_file.h"

namespace {

bool read_job(const char* path, std::string& bytes) {
  if (zp::FileResult r = zp::read_file(path, bytes); !r) {
    std::fprintf(stderr, "print_tool: %s\n", r.message.c_str());
    return false;
  }
  return true;
}

int fail(const zp::PrintResult& r) {
  std::fprintf(stderr, "print_tool: %s\n", r.message.c_str());
  return 1;
}

int print_pdf(int argc, char** argv) {
  zp::PdfRunFiles run;
  zp::PdfFile file(argv[2], zp::system_paper(), run);
  if (zp::PrintResult r = file.ready(); !r) return fail(r);
  for (int i = 3; i < argc; ++i) {
    std::string job;
    if (!read_job(argv[i], job)) return 1;
    if (zp::PrintResult r = file.print_job(job); !r) return fail(r);
  }
  return 0;
}

int status(const char* queue) {
  const zp::QueueState state = zp::cups_status(queue);
  std::printf("%s\n", state == zp::QueueState::kReady ? "ready" : zp::queue_state_text(state).data());
  return 0;
}

int print_cups(const char* queue, const std::string& mode, const char* job_path) {
  std::string job;
  if (!read_job(job_path, job)) return 1;
  const zp::CupsFormat format = mode == "raw" ? zp::CupsFormat::kRaw : zp::CupsFormat::kPdf;
  if (zp::PrintResult r = zp::cups_print(queue, job, format, zp::system_paper(), "print_tool"); !r)
    return fail(r);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "pdf" && argc >= 3) return print_pdf(argc, argv);
  if (command == "status" && argc == 3) return status(argv[2]);
  if (command == "cups" && argc == 5) return print_cups(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: print_tool pdf OUT JOB... | status QUEUE | cups QUEUE pdf|raw JOB\n");
  return 2;
}
