#include "platform/terminal/terminal_pictures.h"

#include <unistd.h>

#include <cerrno>

#include "platform/picture/pcx.h"
#include "platform/picture/picture_view.h"

namespace zp {

namespace {
TerminalColours colours_of(ColourDepth depth) {
  return depth == ColourDepth::sixteen ? TerminalColours::k256 : TerminalColours::kEight;
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part of the bytes; the next round sends the rest.
    done += static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

bool TerminalPictures::show(const std::string& path) {
  if (display_.depth() == ColourDepth::mono) return false;
  const PictureResult picture = load_pcx(path);
  if (!picture.ok()) return false;
  const PictureView view(picture.image);
  // Covered before the image is written: the text screen's pending changes
  // are never drawn over it, and a write cut short still ends in a repaint.
  display_.cover();
  if (write_all(session_.out_fd(), view.escape_output(colours_of(display_.depth())))) return true;
  display_.uncover();
  return false;
}

void TerminalPictures::text_mode() { display_.uncover(); }

}  // namespace zp
