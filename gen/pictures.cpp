// Layout of the delivered pictures on the 80 x 50 unit grid of canvas.h
// (unit = 8 x 7 pixels of the 640 x 350 picture).
#include "pictures.h"

#include "canvas.h"

namespace zp::gen {

namespace {

// Colour numbers of the 16-colour palette (ega_palette order).
enum : std::uint8_t {
  kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6,
  kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
  kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15
};

constexpr int kUnitsW = 80, kUnitsH = 50;

Canvas new_canvas(std::uint8_t background) {
  return Canvas(kUnitsW, kUnitsH, kPictureWidth / kUnitsW, kPictureHeight / kUnitsH, ega_palette(),
                background);
}

// A pager seen from the front, in units x 1-34, y 5-39: a belt clip
// standing out at the top, the rounded body, the display with a return
// number, three buttons and the slots of the beeper.
void draw_pager(Canvas& c) {
  c.rounded(12, 5, 12, 6, 10, kLightGrey);  // clip
  c.fill(14, 6, 8, 3, kDarkGrey);
  c.rounded(1, 9, 34, 31, 28, kLightGrey);  // body with its rim
  c.rounded(2, 10, 32, 29, 20, kDarkGrey);
  c.fill(2, 13, 32, 11, kBlack);  // display
  c.fill(3, 14, 30, 9, kLightGreen);
  c.digits(4, 16, "5551234", kBlack);
  c.rounded(5, 27, 6, 4, 8, kLightRed);  // buttons
  c.rounded(15, 27, 6, 4, 8, kLightGrey);
  c.rounded(25, 27, 6, 4, 8, kLightGreen);
  for (int y = 34; y <= 37; y += 2) c.fill(8, y, 20, 1, kBlack);  // beeper slots
}

}  // namespace

IndexedImage logo_picture() {
  Canvas c = new_canvas(kBlue);
  draw_pager(c);
  c.text(36, 7, "ZUL", 2, 1, kYellow, kBlack);
  c.text(36, 24, "PAGE", 2, 1, kYellow, kBlack);
  c.text(36 + (Canvas::text_width("PAGE", 2, 1) - Canvas::text_width("V2.01S", 1, 1)) / 2, 41,
         "V2.01S", 1, 1, kLightCyan);
  c.frame(0, 0, kUnitsW, kUnitsH, kLightCyan);
  return c.image();
}

IndexedImage delete_picture() {
  Canvas c = new_canvas(kRed);
  auto centred = [](const char* s) { return (kUnitsW - Canvas::text_width(s, 2, 1)) / 2; };
  c.text(centred("DELETE"), 2, "DELETE", 2, 1, kWhite, kBlack);
  c.text(centred("PERSON?"), 18, "PERSON?", 2, 1, kWhite, kBlack);
  const int x = centred("Y/N");
  c.text(x, 34, "Y", 2, 1, kLightGreen, kBlack);
  c.text(x + 11, 34, "/N", 2, 1, kWhite, kBlack);
  c.frame(0, 0, kUnitsW, kUnitsH, kWhite);
  return c.image();
}

}  // namespace zp::gen
