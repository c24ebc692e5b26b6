// A picture kit that shows nothing and records what it was asked: the files
// it was to show and, at each show and at the return to text mode, the text
// screen of the console as it stood, so a test can tell that the text screen
// behind the picture came back exactly.
#pragma once

#include <string>
#include <vector>

#include "platform/cells.h"
#include "platform/picture_screen.h"
#include "runtime/console.h"

namespace zp::test {

class RecordingPictures : public PictureScreen {
 public:
  explicit RecordingPictures(const Console& con) : con_(con) {}

  bool show(const std::string& path) override {
    shown.push_back(path);
    if (!decodes) return false;
    showing = true;
    behind = con_.cells();
    return true;
  }
  void text_mode() override {
    showing = false;
    ++text_modes;
    back = con_.cells();
  }

  bool decodes = true;  // false: every file counts as damaged
  bool showing = false;
  std::vector<std::string> shown;
  int text_modes = 0;
  Cells behind;  // the text screen when the picture came up
  Cells back;    // the text screen when text mode came back

 private:
  const Console& con_;
};

}  // namespace zp::test
