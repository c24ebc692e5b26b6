// A PDF of 1,000 report pages, as a PDF destination makes it after a long
// report: the page model lays out the printed bytes (detail blocks of about
// 45 lines, CR LF between lines, a form feed between pages, the name struck
// twice) and the writer draws every page and gives the file's bytes; the
// second case also writes the file through its temporary file and rename.
// Goal: under 2 s. ZUL_BENCH_SMALL=1 makes 20 pages.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_sizes.h"
#include "platform/print/pdf_document.h"
#include "platform/print/pdf_file.h"

namespace {

using zp::bench::small_run;

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The bytes of `pages` detail report pages.
std::string report(int pages) {
  std::string out;
  for (int p = 0; p < pages; ++p) {
    const std::string name = padded("PERSON NUMBER " + std::to_string(p), 30);
    out += "\r\n Zulmark Pager - Detail Report 12/25/26\r\n\r\n";
    out += " Name: " + name + "\r Name: " + name + "\r\n";
    out += " From: HEADQUARTERS\r\n Pager Number: (555) 010-" + std::to_string(1000 + p % 9000) +
           " Delay: 12 seconds\r\n\r\n";
    out += " Address: 12 Main Street\r\n City   : Springfield\r\n State  : IL   Zip  : 62701-0000\r\n\r\n";
    for (int i = 0; i < 4; ++i)
      out += " Home phone 1  :    (555) 010-2000      Home phone 2  :    (555) 010-3000\r\n";
    out += "\r\n # Stat Page-date  Time   Send Phone            Sender's Name\r\n\r\n";
    for (int n = 1; n <= 9; ++n)
      out += " " + std::to_string(n) + "  0   12/25/26 10:00  (555) 010-4000        OPERATOR\r\n";
    out += "\r\n Groups belonged to:\r\n";
    for (int g = 0; g < 9; ++g)
      out += " " + padded("GROUP " + std::to_string(g * 2 + 1), 39) + "GROUP " + std::to_string(g * 2 + 2) + "\r\n";
    out += "\r\n Wake-up   Stat   Time\r\n";
    for (const char* day : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
      out += " " + padded(day, 10) + ": 1:  07:00\r\n";
    out += "\f\r";
  }
  return out;
}

int pages() { return small_run() ? 20 : 1000; }

void BM_PdfOfReportPages(benchmark::State& state) {
  zp::PdfDocument document(zp::Paper::kLetter);
  document.add_job(report(pages()));
  std::string pdf;
  for (auto _ : state) {
    if (!document.render(pdf)) state.SkipWithError("the PDF was not made");
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["pages"] = static_cast<double>(document.page_count());
  state.counters["MB"] = static_cast<double>(pdf.size()) / 1e6;
}

void BM_PdfFileOfReportPages(benchmark::State& state) {
  const std::string job = report(pages());
  const std::string path = (std::filesystem::temp_directory_path() / ("zul_bench_report_" + std::to_string(::getpid()) + ".pdf")).string();
  for (auto _ : state) {
    zp::PdfRunFiles run;
    zp::PdfFile file(path, zp::Paper::kLetter, run);
    if (!file.print_job(job)) state.SkipWithError("the PDF file was not written");
  }
  std::filesystem::remove(path);
  std::filesystem::remove(zp::pdf_backup_path(path));
}

BENCHMARK(BM_PdfOfReportPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfFileOfReportPages)->Unit(benchmark::kMillisecond);

}  // namespace
