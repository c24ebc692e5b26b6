// Pages of the page model as a PDF document, drawn with cairo's PDF surface
// in a monospaced face loaded through FreeType (DejaVu Sans Mono of the
// Debian package fonts-dejavu-core; bold cells in its bold face). The 80 x 66
// character grid is 8 x 11 inches at 10 characters and 6 lines an inch,
// centred on the paper. Characters are CP437 and become their Unicode
// counterparts, box drawing included, and every glyph carries its character,
// so text extraction (pdftotext) gives the printed text back.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/print/page_model.h"
#include "platform/print/paper.h"
#include "platform/print/print_result.h"

namespace zp {

struct PdfFonts {
  std::string regular;
  std::string bold;
};

// The faces of fonts-dejavu-core.
PdfFonts default_pdf_fonts();

// One document, written page by page into memory.
class PdfWriter {
 public:
  explicit PdfWriter(Paper paper, const PdfFonts& fonts = default_pdf_fonts());
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // Draws the page as the document's next one.
  void add_page(const PrintedPage& page);
  std::size_t pages() const;
  // Ends the document and gives its bytes. A document without pages gets
  // one blank page, so it is still a valid file. A font that cannot be read
  // or a failure of the drawing gives an error and no bytes.
  PrintResult finish(std::string& pdf);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zp
