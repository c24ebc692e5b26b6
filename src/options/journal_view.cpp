/*
 * Moves a page and a highlight over journal rows held as record numbers, with 0 for no row. Steps
 * come down to older() and newer(), which walk the numbers one by one and ask visible() whether
 * the filter shows a row; visible() reads through row(), which keeps what it read in rows_. The
 * count taken by refresh() bounds these walks, so until refresh() has run no row is found. After a
 * step, a page or a select(), keep_on_page() brings the highlight back among the rows shown.
 */
#include "options/journal_view.h"

#include "options/journal_rows.h"

namespace zp {

DbStatus JournalView::refresh() {
  std::uint32_t was_newest = 0;
  // The old newest row is worked out while count_ and rows_ still hold the last refresh; later
  // there would be no telling whether the view stood at its top. An empty view has 0 on both sides
  // and counts as standing there.
  if (counted_) ZP_TRY(newest(was_newest));
  const bool at_top = !counted_ || top_ == was_newest;
  const bool sel_at_top = !counted_ || sel_ == was_newest;
  rows_.clear();
  count_ = 0;
  if (!reader_.is_open()) {
    const DbStatus s = reader_.open(dir_);
    if (!s.ok() && s.code != DbCode::NotFound) return s;
  }
  if (reader_.is_open()) count_ = reader_.count();
  counted_ = true;
  // A file now shorter than either number drops both, and the lines below put them on the newest
  // row.
  if (top_ > count_ || sel_ > count_) top_ = sel_ = 0;
  std::uint32_t now_newest = 0;
  ZP_TRY(newest(now_newest));
  if (at_top || top_ == 0) top_ = now_newest;
  if (sel_at_top || sel_ == 0) sel_ = now_newest;
  return keep_on_page();
}

DbStatus JournalView::set_failures_only(bool on) {
  failures_ = on;
  rows_.clear();
  return home();
}

DbStatus JournalView::row(std::uint32_t recno, const JournalRow*& out) {
  auto it = rows_.find(recno);
  if (it == rows_.end()) {
    JournalRow r;
    ZP_TRY(reader_.read(recno, r));
    // A map keeps its entries in place as others are added, so the pointer given out holds until
    // rows_ is cleared, by refresh() or set_failures_only().
    it = rows_.emplace(recno, std::move(r)).first;
  }
  out = &it->second;
  return DbStatus::success();
}

std::string JournalView::shown(const JournalRow& row) {
  const DateTime now = clock_.now();
  return shown_result(row, now);
}

DbStatus JournalView::visible(std::uint32_t recno, bool& yes) {
  yes = recno >= 1 && recno <= count_;
  if (!yes || !failures_) return DbStatus::success();
  const JournalRow* r = nullptr;
  ZP_TRY(row(recno, r));
  yes = is_failure_result(shown(*r));
  return DbStatus::success();
}

DbStatus JournalView::older(std::uint32_t from, std::uint32_t& out) {
  out = 0;
  // With 10 rows and `from` at 50, the walk starts from 11 and tries row 10 first.
  for (std::uint32_t r = std::min(from, count_ + 1); r > 1;) {
    --r;
    bool yes = false;
    ZP_TRY(visible(r, yes));
    if (yes) {
      out = r;
      break;
    }
  }
  return DbStatus::success();
}

DbStatus JournalView::newer(std::uint32_t from, std::uint32_t& out) {
  out = 0;
  for (std::uint32_t r = from; r < count_;) {
    ++r;
    bool yes = false;
    ZP_TRY(visible(r, yes));
    if (yes) {
      out = r;
      break;
    }
  }
  return DbStatus::success();
}

DbStatus JournalView::newest(std::uint32_t& out) { return older(count_ + 1, out); }
DbStatus JournalView::oldest(std::uint32_t& out) { return newer(0, out); }

DbStatus JournalView::steps_newer(std::uint32_t from, int k, std::uint32_t& out) {
  out = from;
  for (int i = 0; i < k; ++i) {
    std::uint32_t next = 0;
    ZP_TRY(newer(out, next));
    if (next == 0) break;
    out = next;
  }
  return DbStatus::success();
}

DbStatus JournalView::steps_older(std::uint32_t from, int k, std::uint32_t& out) {
  out = from;
  for (int i = 0; i < k; ++i) {
    std::uint32_t next = 0;
    ZP_TRY(older(out, next));
    if (next == 0) break;
    out = next;
  }
  return DbStatus::success();
}

DbStatus JournalView::keep_on_page() {
  if (sel_ == 0) return DbStatus::success();
  if (sel_ > top_) {
    top_ = sel_;
    return DbStatus::success();
  }
  std::uint32_t bottom = 0;
  ZP_TRY(steps_older(top_, kPageRows - 1, bottom));
  // Unfiltered, a top of 100 puts the bottom at 86; a highlight on 85 moves the top to 99, with 85
  // on the last line.
  if (sel_ < bottom) ZP_TRY(steps_newer(sel_, kPageRows - 1, top_));
  return DbStatus::success();
}

DbStatus JournalView::page(std::vector<std::uint32_t>& rows) {
  rows.clear();
  for (std::uint32_t r = top_; r != 0 && static_cast<int>(rows.size()) < kPageRows;) {
    rows.push_back(r);
    ZP_TRY(older(r, r));
  }
  return DbStatus::success();
}

DbStatus JournalView::up() {
  if (sel_ == 0) return DbStatus::success();
  std::uint32_t r = 0;
  ZP_TRY(newer(sel_, r));
  if (r != 0) sel_ = r;
  return keep_on_page();
}

DbStatus JournalView::down() {
  if (sel_ == 0) return DbStatus::success();
  std::uint32_t r = 0;
  ZP_TRY(older(sel_, r));
  if (r != 0) sel_ = r;
  return keep_on_page();
}

// A page up or down moves the page and the highlight by fifteen rows, the
// page stopping at the newest row, or where the oldest stands at its foot.
DbStatus JournalView::page_up() {
  if (sel_ == 0) return DbStatus::success();
  ZP_TRY(steps_newer(sel_, kPageRows, sel_));
  ZP_TRY(steps_newer(top_, kPageRows, top_));
  return keep_on_page();
}

DbStatus JournalView::page_down() {
  if (sel_ == 0) return DbStatus::success();
  std::uint32_t last = 0, last_top = 0;
  ZP_TRY(oldest(last));
  ZP_TRY(steps_newer(last, kPageRows - 1, last_top));
  ZP_TRY(steps_older(sel_, kPageRows, sel_));
  std::uint32_t top = 0;
  ZP_TRY(steps_older(top_, kPageRows, top));
  // Unfiltered, from top 20: fifteen older is 5, but last_top is 15, so the page shows 15 to 1.
  // The min keeps a page down from ever moving the top to a newer row.
  top_ = std::min(top_, std::max(top, last_top));
  return keep_on_page();
}

DbStatus JournalView::home() {
  ZP_TRY(newest(sel_));
  top_ = sel_;
  return DbStatus::success();
}

DbStatus JournalView::end() {
  ZP_TRY(oldest(sel_));
  ZP_TRY(steps_newer(sel_, kPageRows - 1, top_));
  return DbStatus::success();
}

DbStatus JournalView::select(std::uint32_t recno) {
  sel_ = recno;
  return keep_on_page();
}

}  // namespace zp
