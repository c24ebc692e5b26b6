// A station with a dial journal in its program directory: rows written
// with the journal's own appender (each with the date, time and result the
// test gives), and the journal screen's screens read back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "journal/dial_journal.h"
#include "options/journal_screen.h"
#include "platform/files.h"
#include "runtime/values/colour.h"
#include "runtime/values/value.h"
#include "support/station_fixture.h"

namespace zp::test {

struct JournalFixture : ::testing::Test, StationFixture {
  JournalFixture() : StationFixture(kScreenStation) { ctx.st.VIDEO = 3; }

  std::string journal() const { return dir / kJournalTable; }

  // A row of the journal; the clock starts on 12/22/2026 10:00:00.
  static JournalRow row(const std::string& name, const std::string& result = "SENT",
                        const std::string& time = "09:00:00", Date date = Date::from_ymd(2026, 12, 22)) {
    JournalRow r;
    r.dial_date = date;
    r.dial_time = time;
    r.station = "desk1/pts/3";
    r.kind = "PAGE";
    r.name = name;
    r.entry = 1;
    r.beep_phone = "555-0101";
    r.dial_cmd = "ATDT555-0101,,,,123#";
    r.result = result;
    return r;
  }
  void add(const JournalRow& r) { EXPECT_EQ(append_journal_row(ctx, r), "") << r.name; }
  // Rows named R01 (oldest) to Rnn.
  void add_numbered(int n) {
    for (int i = 1; i <= n; ++i) add(row(numbered_name(i)));
  }
  static std::string numbered_name(int i) { return std::string(i < 10 ? "R0" : "R") + std::to_string(i); }

  // The name on a list row of a snapshot, and the name of the highlighted row.
  std::string name_at(const Cells& shot, int r) const { return rtrim(text(shot, r, 30, 20)); }
  std::string lit_name(const Cells& shot) const {
    for (int r = 5; r <= 19; ++r)
      if (shot.at(r, 1).attr == colour_attr("B/W")) return name_at(shot, r);
    return "<none>";
  }
};

}  // namespace zp::test
