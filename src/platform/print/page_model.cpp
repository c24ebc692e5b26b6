// The page model: bytes to pages as a line printer lays them out.

#include "platform/print/page_model.h"

#include <algorithm>

namespace zp {

namespace {

// Each byte either moves a head position or strikes a character into the one page being built.
// When the head leaves that page, by form feed, by running past the last line or by a flush, the
// page goes to the callback if it is inked, and an empty one takes its place. Position and page
// persist between calls to feed, so a stream may be split anywhere, but the last page comes out
// only through flush.
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr int kTabWidth = 8;

bool prints_nothing(std::uint8_t byte) { return byte == ' ' || byte == 0xFF; }

}  // namespace

PrintedCell PrintedPage::at(int row, int column) const {
  if (row < 0 || row >= kPageLines || column < 0) return {};
  const auto& cells = lines_[row];
  return static_cast<std::size_t>(column) < cells.size() ? cells[column] : PrintedCell{};
}

std::string PrintedPage::text(int row) const {
  std::string out;
  if (row < 0 || row >= kPageLines) return out;
  for (const PrintedCell& cell : lines_[row]) out += cell.byte ? static_cast<char>(cell.byte) : ' ';
  return out;
}

// The caller keeps row and column within the page. A line grows only as far as a struck column, so
// its last cell is always a printed one, and cells skipped on the way hold byte 0.
void PrintedPage::strike(int row, int column, std::uint8_t byte) {
  auto& cells = lines_[row];
  if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(column + 1);
  PrintedCell& cell = cells[column];
  if (cell.byte == byte) {
    cell.bold = true;
  } else {
    cell = {byte, false};
  }
  inked_ = true;
}

void PageModel::feed(std::string_view bytes, const PageDone& done) {
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    switch (byte) {
      case kFormFeed:
        new_page(done);
        row_ = 0;
        column_ = 0;
        break;
      case kCarriageReturn:
        column_ = 0;
        break;
      case kLineFeed:
        next_line(done);
        break;
      case kBackspace:
        if (column_ > 0) --column_;
        break;
      case kTab:
        // From column 3 the head goes to 8, from 77 to 80. The cap keeps it at 80, where the next
        // character wraps.
        column_ = std::min(kPageColumns, (column_ / kTabWidth + 1) * kTabWidth);
        break;
      default:
        if (byte < 32) break;
        // The wrap waits for the next character: after exactly 80 of them the head rests at column
        // 80, and a carriage return and line feed then go to the next line without leaving an
        // empty one.
        if (column_ >= kPageColumns) {
          column_ = 0;
          next_line(done);
        }
        if (!prints_nothing(byte)) page_.strike(row_, column_, byte);
        ++column_;
        break;
    }
  }
}

void PageModel::flush(const PageDone& done) { new_page(done); }

void PageModel::next_line(const PageDone& done) {
  if (++row_ < kPageLines) return;
  new_page(done);
  row_ = 0;
}

void PageModel::new_page(const PageDone& done) {
  // The callback gets a reference to the page that is reset right after, so it has to copy
  // whatever it wants to keep.
  if (!page_.blank()) done(page_);
  page_ = PrintedPage{};
}

std::vector<PrintedPage> print_pages(std::string_view bytes) {
  std::vector<PrintedPage> pages;
  PageModel model;
  const auto keep = [&pages](const PrintedPage& page) { pages.push_back(page); };
  model.feed(bytes, keep);
  model.flush(keep);
  return pages;
}

}  // namespace zp
