// The PDF writer and the PDF file destination on real files: the document
// grows job by job, the old file is kept once a run as PATH~, and a failure
// leaves the file as it was.
#include "platform/print/pdf_file.h"

#include <gtest/gtest.h>

#include <filesystem>
// GCC 12 warns of members "maybe used uninitialized" deep inside the
// library's regex compiler when optimising: a known false positive.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <string>

#include "platform/print/pdf_writer.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

using test::TempDir;

// The page count of a PDF file's bytes, or -1 when they are no PDF.
int pdf_pages(const std::string& bytes) {
  if (bytes.rfind("%PDF-", 0) != 0 || bytes.find("%%EOF") == std::string::npos) return -1;
  std::smatch m;
  static const std::regex count(R"(/Type\s*/Pages[^>]*/Count\s+(\d+))");
  return std::regex_search(bytes, m, count) ? std::stoi(m[1]) : -1;
}

const std::string kOnePage = "DETAIL REPORT\r\n\r\nName: SMITH\f\r";
const std::string kTwoPages = "PAGE ONE\f\rPAGE TWO\f\r";

TEST(PdfWriter, DrawsEveryPageAndOneBlankPageForNothing) {
  PdfDocument document(Paper::kLetter);
  std::string pdf;
  ASSERT_TRUE(document.render(pdf));
  EXPECT_EQ(pdf_pages(pdf), 1) << "an empty document is one blank page";
  document.add_job(kTwoPages);
  document.add_job("\xC9\xCD\xBB\r\n\xC8\xCD\xBC");
  EXPECT_EQ(document.page_count(), 3u);
  ASSERT_TRUE(document.render(pdf));
  EXPECT_EQ(pdf_pages(pdf), 3);
}

TEST(PdfWriter, AFontThatCannotBeReadIsNamed) {
  TempDir dir;
  const std::string broken = dir.write("broken.ttf", "not a font");
  for (const PdfFonts& fonts : {PdfFonts{dir / "missing.ttf", default_pdf_fonts().bold},
                                PdfFonts{default_pdf_fonts().regular, broken}}) {
    PdfWriter writer(Paper::kA4, fonts);
    writer.add_page(print_pages("X")[0]);
    std::string pdf = "old";
    const PrintResult r = writer.finish(pdf);
    EXPECT_FALSE(r);
    EXPECT_TRUE(pdf.empty());
    EXPECT_NE(r.message.find("fonts-dejavu-core"), std::string::npos) << r.message;
    const std::string& named = fonts.regular == default_pdf_fonts().regular ? fonts.bold : fonts.regular;
    EXPECT_NE(r.message.find(named), std::string::npos) << r.message;
  }
}

TEST(PdfFile, HoldsEveryJobSinceItWasSetAndKeepsTheOldFileOnceARun) {
  TempDir dir;
  const std::string path = dir.write("REPORT.PDF", "the file from before");
  PdfRunFiles run;
  PdfFile file(path, Paper::kLetter, run);
  ASSERT_TRUE(file.print_job(kOnePage));
  EXPECT_EQ(dir.read("REPORT.PDF~"), "the file from before");
  EXPECT_EQ(pdf_pages(dir.read("REPORT.PDF")), 1);

  ASSERT_TRUE(file.print_job(kTwoPages));
  EXPECT_EQ(pdf_pages(dir.read("REPORT.PDF")), 3) << "every page since the destination was set";
  EXPECT_EQ(dir.read("REPORT.PDF~"), "the file from before") << "kept only by the first job";

  PdfFile set_again(path, Paper::kLetter, run);
  ASSERT_TRUE(set_again.print_job(kOnePage));
  EXPECT_EQ(pdf_pages(dir.read("REPORT.PDF")), 1) << "set again, the file starts anew";
  EXPECT_EQ(dir.read("REPORT.PDF~"), "the file from before");

  const std::string last_run = dir.read("REPORT.PDF");
  PdfRunFiles next_run;
  PdfFile tomorrow(dir / "report.pdf", Paper::kLetter, next_run);
  EXPECT_EQ(tomorrow.path(), path) << "found without regard to case";
  ASSERT_TRUE(tomorrow.print_job(kTwoPages));
  EXPECT_EQ(dir.read("REPORT.PDF~"), last_run) << "the next run keeps this run's file";
}

TEST(PdfFile, ANewFileGetsNoCopy) {
  TempDir dir;
  PdfRunFiles run;
  PdfFile file(dir / "NEW.PDF", Paper::kA4, run);
  ASSERT_TRUE(file.ready());
  ASSERT_TRUE(file.print_job(kOnePage));
  EXPECT_EQ(pdf_pages(dir.read("NEW.PDF")), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "NEW.PDF~"));
  EXPECT_EQ(std::filesystem::directory_iterator(dir.path())->path().filename(), "NEW.PDF")
      << "no trial or temporary file is left";
}

TEST(PdfFile, AFailedJobLeavesTheFileAndIsNotPrintedLater) {
  TempDir dir;
  PdfRunFiles run;
  PdfFile nowhere(dir / "GONE/OUT.PDF", Paper::kLetter, run);
  const PrintResult not_ready = nowhere.ready();
  EXPECT_FALSE(not_ready);
  EXPECT_NE(not_ready.message.find("GONE"), std::string::npos) << not_ready.message;
  EXPECT_FALSE(nowhere.print_job(kTwoPages));
  std::filesystem::create_directory(dir / "GONE");
  ASSERT_TRUE(nowhere.print_job(kOnePage));
  EXPECT_EQ(pdf_pages(dir.read("GONE/OUT.PDF")), 1) << "the failed job is not brought along";

  // The old file cannot be kept (its copy's name is taken by a directory):
  // the job fails and the old file stays.
  const std::string old = dir.write("KEEP.PDF", "precious");
  std::filesystem::create_directory(dir / "KEEP.PDF~");
  PdfFile keep(old, Paper::kLetter, run);
  const PrintResult r = keep.print_job(kOnePage);
  EXPECT_FALSE(r);
  EXPECT_NE(r.message.find("cannot be kept"), std::string::npos) << r.message;
  EXPECT_EQ(dir.read("KEEP.PDF"), "precious");

  std::filesystem::create_directory(dir / "DIR.PDF");
  PdfFile directory(dir / "DIR.PDF", Paper::kLetter, run);
  EXPECT_FALSE(directory.ready());
}

}  // namespace
}  // namespace zp
