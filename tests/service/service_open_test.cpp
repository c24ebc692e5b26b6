// How the service opens the pager table: a refused index rebuilt at once
// when the table is free, waited for (note row, a try each minute, no key)
// while another station is in the table, a damaged table under NON-STOP
// waited for the same way, a retry planned before a failure kept through the
// opening again, and a key that ends such a wait and the run.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "journal/dial_journal.h"
#include "runtime/xbase/xbase_test_util.h"
#include "service/note_row.h"
#include "service_fixture.h"
#include "store/other_station.h"

namespace zp {
namespace {

using test::OtherStation;

constexpr const char* kRebuiltElsewhere = "Index being rebuilt elsewhere; waiting";

struct ServiceOpen : test::ServiceFixture {
  // Anna has an entry due since yesterday: the first records pass pages it.
  void anna_due() {
    make_table({"Anna"});
    pager("Anna", "5550001");
    set("Anna", {{"DIALED1", Value::number(1)},
                 {"DATE2CALL1", Value::date(day(-1))},
                 {"TIME2CALL1", Value::text("09:00")},
                 {"SENDPHONE1", Value::text("5557777")}});
  }
  // Runs `act` once, at the first look at the keyboard `after_ms` or more
  // from now.
  void later(std::int64_t after_ms, std::function<void()> act) {
    const std::int64_t due = now_ms() + after_ms;
    keys().on_look = [this, due, act = std::move(act), done = false]() mutable {
      if (!done && now_ms() >= due) {
        done = true;
        act();
      }
    };
  }
};

TEST_F(ServiceOpen, ARefusedIndexIsRebuiltHereOrWaitedForAndTheServiceGoesOn) {
  struct Case {
    const char* what;
    bool non_stop;
    bool open_elsewhere;      // another station is in the table for the first two minutes
    bool damaged_table;       // the table is refused as damaged for the first two minutes
    std::int64_t first_dial;  // the first dial comes in the minute from here
    const char* note;         // what the note row said meanwhile
  };
  const Case cases[] = {
      {"table free, from the menu", false, false, false, 0, nullptr},
      {"table free, NON-STOP", true, false, false, 0, nullptr},
      {"another station in the table, from the menu", false, true, false, 180'000, kRebuiltElsewhere},
      {"another station in the table, NON-STOP", true, true, false, 180'000, kRebuiltElsewhere},
      {"damaged table, NON-STOP", true, false, true, 180'000, "ZULPAGER.NGA is damaged: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(table());
    std::filesystem::remove(index());
    serial.events.clear();
    f.display.frames.clear();
    anna_due();
    ASSERT_TRUE(std::filesystem::remove(index()));
    std::optional<OtherStation> other;
    if (c.open_elsewhere) other.emplace(OtherStation::sharing(table()));
    const std::string good_table = test::file_bytes(table());
    if (c.damaged_table) dir.write(kPagerTable, std::string(20, '\x03'));
    // Mended at the first look after 100 s: as the wait that starts at 120 s
    // begins, so the try at 180 s finds the table free.
    later(100'000, [&] {
      other.reset();
      if (c.damaged_table) dir.write(kPagerTable, good_table);
    });
    ctx.st.NONSTOP = c.non_stop ? 1 : 0;
    const std::int64_t start = now_ms();

    keys().push_after_ms(250'000, 'x');
    EXPECT_TRUE(PAGESERVIC(ctx));
    keys().on_look = nullptr;

    const auto sent = dials();
    ASSERT_FALSE(sent.empty()) << f.dump();
    EXPECT_GE(sent[0].at_ms - start, c.first_dial);
    EXPECT_LT(sent[0].at_ms - start, c.first_dial + 60'000);
    EXPECT_EQ(field("Anna", "DIALED1").num(), 0);
    EXPECT_TRUE(shown_at(1, 1, "Indexing"));
    if (c.note)
      EXPECT_TRUE(shown_at(kServiceNoteRow, 0, c.note));
    else
      EXPECT_FALSE(shown_at(kServiceNoteRow, 0, kRebuiltElsewhere));
    EXPECT_FALSE(shown("Index missing")) << "the service never sends anyone to the clean-up";
    EXPECT_TRUE(keys().empty()) << "only the key that ended the run was read";
    EXPECT_FALSE(ctx.areas.current().used());
  }
}

// A table that fails under a NON-STOP run (here its index is overwritten by
// another program) ends the pass, not the service: the fault waits a minute
// on the note row, the table is opened again (the index rebuilt), and the
// entry due later is paged, with no key read.
TEST_F(ServiceOpen, ATableThatFailsInAnUnattendedRunIsOpenedAgainAfterAMinute) {
  anna_due();
  set("Anna", {{"DATE2CALL1", Value::date(day(0))}, {"TIME2CALL1", Value::text("23:59")}});
  const std::int64_t start = now_ms();
  later(1'000, [&] { dir.write(kPagerIndex, std::string(2048, '\x03')); });
  ctx.st.NONSTOP = 1;
  keys().push_after_ms(200'000, 'x');
  EXPECT_TRUE(PAGESERVIC(ctx));
  keys().on_look = nullptr;
  EXPECT_TRUE(shown_at(kServiceNoteRow, 0, "index damaged")) << f.dump();
  EXPECT_TRUE(shown_at(1, 1, "Indexing")) << "the index was built again";
  EXPECT_FALSE(shown("Press any key"));
  EXPECT_GE(now_ms() - start, 200'000) << "only the last key ended the run";
  EXPECT_TRUE(keys().empty());
  EXPECT_FALSE(ctx.areas.current().used());
}

// A retry planned before the table failed is still planned after it is
// opened again: dialed at its minute, and no DROPPED row.
TEST_F(ServiceOpen, ARetryPlannedBeforeTheTableFailedIsDialedAfterItIsOpenedAgain) {
  anna_due();
  ctx.st.mo.MOANSWERS = 1;
  ctx.st.mo.MORETRIES = 1;
  ctx.st.mo.MORETRYGAP = 3;
  serial.rules = {{"ATDT", "\r\nBUSY\r\n", 1000}, {"", "\r\nOK\r\n", 100}};
  later(30'000, [&] {  // after the first call
    dir.write(kPagerIndex, std::string(2048, '\x03'));
    serial.rules = {{"ATDT", "", 1000}, {"", "\r\nOK\r\n", 100}};
  });
  ctx.st.NONSTOP = 1;
  keys().push_after_ms(6 * 60'000, 'x');
  EXPECT_TRUE(PAGESERVIC(ctx));
  keys().on_look = nullptr;
  EXPECT_TRUE(shown_at(kServiceNoteRow, 0, "index damaged")) << f.dump();
  ASSERT_EQ(dials().size(), 2u) << f.dump();
  EXPECT_GE(dials()[1].at_ms - dials()[0].at_ms, 2 * 60'000);
  JournalReader reader(&f.clock);
  ASSERT_TRUE(reader.open(ctx.dir).ok());
  ASSERT_EQ(reader.count(), 2u);
  JournalRow row;
  ASSERT_TRUE(reader.read(2, row).ok());
  EXPECT_EQ(rtrim(row.result), "DIALED");
  EXPECT_EQ(row.retry, 1);
}

TEST_F(ServiceOpen, AKeyEndsTheWaitAndTheRun) {
  anna_due();
  ASSERT_TRUE(std::filesystem::remove(index()));
  OtherStation other = OtherStation::sharing(table());
  ctx.st.NONSTOP = 1;
  keys().push_after_ms(90'000, 'x');
  EXPECT_TRUE(PAGESERVIC(ctx));
  EXPECT_EQ(now_ms(), 90'000 + 0) << "the key ended the second wait at once";
  EXPECT_TRUE(dials().empty());
  EXPECT_EQ(ctx.st.LOOPER, 1) << "the program goes on at the main menu";
  EXPECT_FALSE(ctx.areas.current().used());
  EXPECT_EQ(f.console.cells().row_text(kServiceNoteRow), std::string(80, ' '));
  EXPECT_FALSE(std::filesystem::exists(index())) << "left to the station in the table";
}

}  // namespace
}  // namespace zp
