// The paper a document is laid out on: US Letter, or A4 when the machine's
// paper setting says so. The setting follows libpaper's convention: the
// PAPERSIZE environment variable, else the file that PAPERCONF names, else
// /etc/papersize; a file holds the paper name as the first word of its first
// line that is not empty or a "#" comment. Sizes are in PostScript points
// (1/72 inch).
#pragma once

#include <string_view>

namespace zp {

enum class Paper { kLetter, kA4 };

struct PaperSize {
  double width;
  double height;
};

PaperSize paper_size(Paper paper);
// The paper a libpaper setting names: A4 for "a4" in any case, else Letter.
// `text` is a paper name or the whole text of a paper size file.
Paper paper_from_setting(std::string_view text);
// This machine's paper by libpaper's convention.
Paper system_paper();

}  // namespace zp
