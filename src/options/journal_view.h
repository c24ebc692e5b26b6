// The journal as the screen pages through it: the rows newest first, all of
// them or the failures only, a page of fifteen and the highlighted row, held
// as record numbers so that rows other stations append never move them.
// Rows are read one at a time through the journal's reader, only those a
// page or a step needs; the count is taken again at every refresh.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "journal/dial_journal.h"

namespace zp {

class JournalView {
 public:
  static constexpr int kPageRows = 15;

  // The journal of the program directory `dir`, read through `reader`.
  JournalView(JournalReader& reader, Clock& clock, std::string dir)
      : reader_(reader), clock_(clock), dir_(std::move(dir)) {}

  // Opens the journal when it is not open yet (none there yet: no rows, and
  // it is looked for again at the next refresh; a damaged one: the
  // failure). Takes the count again and forgets the rows read (another station may
  // have finished them since). A view that showed the newest row at its top
  // shows the newest again, its highlight staying on the newest when it was
  // there; otherwise it keeps its rows.
  DbStatus refresh();

  bool failures_only() const { return failures_; }
  // Switches the filter and goes to the newest row it shows.
  DbStatus set_failures_only(bool on);

  // The rows of the page, newest first (record numbers).
  DbStatus page(std::vector<std::uint32_t>& rows);
  std::uint32_t selected() const { return sel_; }
  // Row `recno` as read for this refresh.
  DbStatus row(std::uint32_t recno, const JournalRow*& out);
  // What a row's RESULT shows (an old DIALING as INTERRUPTED).
  std::string shown(const JournalRow& row);
  // Whether a row passes the filter.
  DbStatus visible(std::uint32_t recno, bool& yes);

  DbStatus up();
  DbStatus down();
  DbStatus page_up();
  DbStatus page_down();
  DbStatus home();
  DbStatus end();
  // Highlights `recno` (a row the filter shows) and brings it onto the page.
  DbStatus select(std::uint32_t recno);

 private:
  // The nearest shown row older (lower number) or newer than `from`; 0 when
  // none. `from` may lie outside 1..count.
  DbStatus older(std::uint32_t from, std::uint32_t& out);
  DbStatus newer(std::uint32_t from, std::uint32_t& out);
  DbStatus newest(std::uint32_t& out);
  DbStatus oldest(std::uint32_t& out);
  // Up to `k` shown rows on from `from` in one direction; stops at the last.
  DbStatus steps_newer(std::uint32_t from, int k, std::uint32_t& out);
  DbStatus steps_older(std::uint32_t from, int k, std::uint32_t& out);
  // Moves the top so that the highlight stands on the page.
  DbStatus keep_on_page();

  JournalReader& reader_;
  Clock& clock_;
  std::string dir_;
  std::map<std::uint32_t, JournalRow> rows_;
  std::uint32_t count_ = 0;
  std::uint32_t top_ = 0, sel_ = 0;  // 0: no row
  bool failures_ = false;
  bool counted_ = false;
};

}  // namespace zp
