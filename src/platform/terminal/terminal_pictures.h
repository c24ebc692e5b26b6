// The picture kit on a terminal: a PCX file drawn over the whole display
// with half-block characters in the terminal's colours, and "graphics mode
// off" as a full repaint of the text screen from the cell buffer (which the
// picture never touched). While the picture stands, the display draws
// nothing over it: the picture covers all 25 rows until text mode.
#pragma once

#include "platform/picture_screen.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_session.h"

namespace zp {

class TerminalPictures : public PictureScreen {
 public:
  TerminalPictures(TerminalSession& session, TerminalDisplay& display)
      : session_(session), display_(display) {}
  bool show(const std::string& path) override;
  void text_mode() override;

 private:
  TerminalSession& session_;
  TerminalDisplay& display_;
};

}  // namespace zp
