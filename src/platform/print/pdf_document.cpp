// The PDF document: the page model feeding the writer page by page.

#include "platform/print/pdf_document.h"

#include "platform/print/page_model.h"

namespace zp {

std::size_t PdfDocument::page_count() const {
  std::size_t pages = 0;
  const auto count = [&pages](const PrintedPage&) { ++pages; };
  PageModel model;
  model.feed(stream_, count);
  model.flush(count);
  return pages;
}

PrintResult PdfDocument::render(std::string& pdf) const {
  PdfWriter writer(paper_, fonts_);
  const auto draw = [&writer](const PrintedPage& page) { writer.add_page(page); };
  PageModel model;
  model.feed(stream_, draw);
  model.flush(draw);
  return writer.finish(pdf);
}

}  // namespace zp
