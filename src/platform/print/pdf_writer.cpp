// The PDF writer: cairo's PDF surface into a string, FreeType faces, one
// text run per stretch of equally bold characters of a line.

#include "platform/print/pdf_writer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <array>
#include <vector>

#include "platform/terminal/cp437.h"

namespace zp {

namespace {

// Each page is drawn as glyphs placed on a fixed grid, while cairo streams the PDF into a string
// that the state object owns. Construction loads both faces and opens the surface; the first
// failure is stored as text, after which pages are ignored and finish returns that error. Pages
// have to be added before finish, which closes the surface and moves the bytes out. Font faces are
// shared with cairo by reference counts, since cairo may keep them longer than the writer lives.
constexpr const char* kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kDejaVuMonoBold = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

constexpr double kPointsPerInch = 72.0;
constexpr double kColumnWidth = kPointsPerInch / 10.0;  // 10 characters an inch
constexpr double kLineHeight = kPointsPerInch / 6.0;    // 6 lines an inch

// Only the address of this key matters: it identifies the owner record attached to a cairo font
// face.
cairo_user_data_key_t kFaceKey;

// Each record stands for one open face and one counted reference to the library.
struct FaceOwner {
  FT_Library library;
  FT_Face face;
};

// Called by cairo when it drops the last reference to the font face, which
// may be after the writer is gone: the face and its hold on the library go.
void release_face(void* data) {
  auto* owner = static_cast<FaceOwner*>(data);
  // The face is closed first, because dropping the last library reference destroys the faces that
  // still belong to it.
  FT_Done_Face(owner->face);
  FT_Done_FreeType(owner->library);
  delete owner;
}

// The branches give one to four bytes by the size of the code point: U+00E9 becomes C3 A9, and the
// box line U+2500 becomes E2 94 80.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// One face ready to draw: cairo's scaled font and the glyph of each CP437
// byte with its UTF-8 text.
struct Face {
  cairo_scaled_font_t* font = nullptr;
  std::array<unsigned long, 256> glyph{};
  std::array<std::string, 256> text;
  double baseline = 0;  // from the top of a line
};

}  // namespace

PdfFonts default_pdf_fonts() { return {kDejaVuMono, kDejaVuMonoBold}; }

struct PdfWriter::State {
  std::string error;
  std::string bytes;
  FT_Library library = nullptr;
  std::array<Face, 2> faces;  // regular, bold
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  double left = 0;
  double top = 0;
  std::size_t pages = 0;

  State(Paper paper, const PdfFonts& fonts) {
    if (FT_Init_FreeType(&library) != 0) {
      // A null library tells the destructor that there is nothing to release.
      library = nullptr;
      error = "The font library cannot start";
      return;
    }
    const PaperSize size = paper_size(paper);
    // On Letter the 576 by 792 point grid leaves margins of 18 points at the sides and 0 at the
    // top; on A4 they are about 9.6 and 24.9.
    left = (size.width - kPageColumns * kColumnWidth) / 2;
    top = (size.height - kPageLines * kLineHeight) / 2;
    // Returning here leaves the surface and context null, so the methods that draw have to check
    // `error` first.
    if (!load(faces[0], fonts.regular) || !load(faces[1], fonts.bold)) return;
    surface = cairo_pdf_surface_create_for_stream(append_bytes, &bytes, size.width, size.height);
    cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
      error = std::string("The PDF document cannot be made: ") + cairo_status_to_string(cairo_status(cr));
      return;
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Zulmark paging station");
    cairo_set_source_rgb(cr, 0, 0, 0);
  }

  // Destroying a surface that was never finished still writes its remaining output to `bytes`,
  // which exists until this body ends. The last line drops only the writer's own library
  // reference; faces that cairo still holds keep theirs.
  ~State() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
    for (Face& f : faces)
      if (f.font) cairo_scaled_font_destroy(f.font);
    if (library) FT_Done_FreeType(library);
  }

  bool load(Face& face, const std::string& path) {
    FT_Face ft = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &ft) != 0) {
      error = "The printer font " + path + " cannot be read (it comes with fonts-dejavu-core)";
      return false;
    }
    // This reference belongs to the owner record and is given back by release_face, so the library
    // outlives the face even when cairo drops it late.
    FT_Reference_Library(library);
    auto* owner = new FaceOwner{library, ft};
    cairo_font_face_t* cairo_face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    // Once this succeeds, cairo calls release_face itself. If it fails, the owner must be released
    // by hand, after the cairo face that uses the FreeType face.
    if (cairo_font_face_set_user_data(cairo_face, &kFaceKey, owner, release_face) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(cairo_face);
      release_face(owner);
      error = "The printer font " + path + " cannot be used";
      return false;
    }
    // The size at which one character is exactly one column wide.
    const FT_UInt zero = FT_Get_Char_Index(ft, '0');
    // Six tenths of the em is the assumed width when the font has no usable "0".
    FT_Pos advance = ft->units_per_EM * 6 / 10;
    if (zero && FT_Load_Glyph(ft, zero, FT_LOAD_NO_SCALE) == 0 && ft->glyph->advance.x > 0)
      advance = ft->glyph->advance.x;
    // With 1000 units to the em and an advance of 600, the size is 7.2 * 1000 / 600 = 12 points.
    const double em = kColumnWidth * ft->units_per_EM / advance;
    const double ascent = em * ft->ascender / ft->units_per_EM;
    // FreeType gives the descender as a negative number below the baseline, hence the sign.
    const double descent = -em * ft->descender / ft->units_per_EM;
    // The spare height is split evenly above and below: an ascent of 9 and a descent of 2 in a
    // 12-point line put the baseline at 0.5 + 9 = 9.5.
    face.baseline = (kLineHeight - ascent - descent) / 2 + ascent;

    cairo_matrix_t matrix;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&matrix, em, em);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinted metrics would be rounded to whole units, and 7.2-point columns need fractions.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    face.font = cairo_scaled_font_create(cairo_face, &matrix, &identity, options);
    cairo_font_options_destroy(options);
    // The scaled font holds its own reference to the face, so `ft` stays open for the lookups
    // below.
    cairo_font_face_destroy(cairo_face);
    if (cairo_scaled_font_status(face.font) != CAIRO_STATUS_SUCCESS) {
      error = "The printer font " + path + " cannot be used";
      return false;
    }
    const FT_UInt question = FT_Get_Char_Index(ft, '?');
    for (int b = 0; b < 256; ++b) {
      const char32_t c = cp437_to_unicode(static_cast<std::uint8_t>(b));
      const FT_UInt g = FT_Get_Char_Index(ft, c);
      // A character missing from the font is drawn as "?", but its text stays the real character,
      // so extraction still finds it.
      face.glyph[b] = g ? g : question;
      append_utf8(face.text[b], c);
    }
    return true;
  }

  // Draws the cells from `from` up to but not including `to`, which must all be printed and
  // equally bold. Each glyph is placed by its column, so rounding does not add up along the line.
  void draw_run(const Face& face, const std::vector<PrintedCell>& cells, int from, int to, double y) {
    std::string text;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    glyphs.reserve(to - from);
    clusters.reserve(to - from);
    for (int col = from; col < to; ++col) {
      const std::uint8_t b = cells[col].byte;
      glyphs.push_back({face.glyph[b], left + col * kColumnWidth, y});
      // One cluster ties one glyph to the one to four bytes of its character. Cairo rejects the
      // run if the cluster sizes do not add up to the whole text and all glyphs.
      clusters.push_back({static_cast<int>(face.text[b].size()), 1});
      text += face.text[b];
    }
    cairo_set_scaled_font(cr, face.font);
    cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), glyphs.data(),
                           static_cast<int>(glyphs.size()), clusters.data(),
                           static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
  }

  void draw(const PrintedPage& page) {
    for (int row = 0; row < kPageLines; ++row) {
      const std::vector<PrintedCell>& cells = page.line(row);
      const int width = static_cast<int>(cells.size());
      int col = 0;
      while (col < width) {
        if (!cells[col].byte) {
          ++col;
          continue;
        }
        const bool bold = cells[col].bold;
        // A run ends at an empty cell or a change of weight: plain A and B, bold C, a gap and
        // plain D give the column ranges 0-2, 2-3 and 4-5, ends excluded.
        int end = col + 1;
        while (end < width && cells[end].byte && cells[end].bold == bold) ++end;
        const Face& face = faces[bold ? 1 : 0];
        draw_run(face, cells, col, end, top + row * kLineHeight + face.baseline);
        col = end;
      }
    }
    cairo_show_page(cr);
    ++pages;
  }
};

PdfWriter::PdfWriter(Paper paper, const PdfFonts& fonts)
    : state_(std::make_unique<State>(paper, fonts)) {}

PdfWriter::~PdfWriter() = default;

void PdfWriter::add_page(const PrintedPage& page) {
  if (state_->error.empty()) state_->draw(page);
}

std::size_t PdfWriter::pages() const { return state_->pages; }

PrintResult PdfWriter::finish(std::string& pdf) {
  pdf.clear();
  State& s = *state_;
  if (s.error.empty() && s.pages == 0) cairo_show_page(s.cr);
  if (s.error.empty()) {
    // Finishing makes cairo write the rest of the file, so the bytes are complete, and the status
    // final, only after this call.
    cairo_surface_finish(s.surface);
    if (cairo_surface_status(s.surface) != CAIRO_STATUS_SUCCESS)
      s.error = std::string("The PDF document cannot be made: ") +
                cairo_status_to_string(cairo_surface_status(s.surface));
  }
  if (!s.error.empty()) return PrintResult::failure(s.error);
  pdf = std::move(s.bytes);
  s.bytes.clear();
  return PrintResult::success();
}

}  // namespace zp
