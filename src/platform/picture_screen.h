// The picture kit as the program sees it: switch the display to a picture
// and back to the text screen. The terminal implementation draws a PCX file
// with half-block characters; "graphics mode off" repaints the text screen
// exactly as the cell buffer holds it.
#pragma once

#include <string>

namespace zp {

class PictureScreen {
 public:
  virtual ~PictureScreen() = default;
  // Shows the picture file over the whole display; false when it cannot be
  // read or decoded (the text screen then stays as it was).
  virtual bool show(const std::string& path) = 0;
  // Back to the text screen.
  virtual void text_mode() = 0;
};

}  // namespace zp
