// The list of missed pages: rows added once however often a page is found,
// a status changed only from the one the changer saw, old decided rows
// removed at a start with the table to itself, and the holds of the services
// read again only when the file changed.
#include "journal/missed_pages.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/work_area.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

using test::TempDir;
using test::VirtualClock;

const Date kToday = Date::from_ymd(2026, 12, 22);

// A waiting page for an entry, with its name, date and time left to the caller. The tests vary
// these to make the same page again or a different one.
MissedItem entry(const std::string& name, Date due, const std::string& time = "09:00") {
  MissedItem m;
  m.kind = MissedKind::Entry;
  m.name = name;
  m.beep_phone = "5550001";
  m.entry = 2;
  m.due_date = due;
  m.due_time = time;
  return m;
}

// The list is built from dir and clock, and members are built in the order they are declared, so
// it has to stay below them.
struct List : ::testing::Test {
  TempDir dir;
  VirtualClock clock;
  MissedList list{dir.path(), clock};

  // Gives name and status in the order of the table, read from the file at each call, so it shows
  // what has been stored and not what the test holds.
  std::vector<std::string> rows() {
    std::vector<MissedItem> all;
    EXPECT_TRUE(list.read_all(all));
    std::vector<std::string> out;
    for (const MissedItem& m : all) out.push_back(m.name + " " + missed_status_text(m.status));
    return out;
  }
  // Takes the items by value and hands them back, because add_new writes the row number it gave
  // into each item.
  std::vector<MissedItem> add(std::vector<MissedItem> items) {
    EXPECT_TRUE(list.add_new(items, "desk1/pts/1"));
    return items;
  }
};

TEST_F(List, APageIsAddedOnceAndItsRowNumbered) {
  const auto first = add({entry("Anna", kToday), entry("Bert", kToday)});
  EXPECT_EQ(first[0].row, 1u);
  EXPECT_EQ(first[1].row, 2u);
  // The list already has Anna at 09:00, so that item gets row 0 and nothing is written. Anna at
  // 09:01 goes in as row 3, which shows that the repeat used up no number.
  const auto again = add({entry("Anna", kToday), entry("Anna", kToday, "09:01")});
  EXPECT_EQ(again[0].row, 0u) << "listed already";
  EXPECT_EQ(again[1].row, 3u) << "another moment is another page";
  EXPECT_EQ(rows(), (std::vector<std::string>{"Anna WAITING", "Bert WAITING", "Anna WAITING"}));
}

TEST_F(List, AStatusChangesOnlyFromTheOneItWasSeenIn) {
  const auto added = add({entry("Anna", kToday)});
  // The change names the status it expects to find. The row is then SEND, so the next call, still
  // expecting WAITING, is refused and changes nothing. The move to SENT also stamps the date and
  // time of the clock.
  EXPECT_TRUE(list.change_status(added[0], MissedStatus::Waiting, MissedStatus::Send));
  EXPECT_FALSE(list.change_status(added[0], MissedStatus::Waiting, MissedStatus::Skipped))
      << "another station decided first";
  EXPECT_TRUE(list.change_status(added[0], MissedStatus::Send, MissedStatus::Sent));
  std::vector<MissedItem> all;
  ASSERT_TRUE(list.read_all(all));
  EXPECT_EQ(all[0].status, MissedStatus::Sent);
  EXPECT_EQ(all[0].done_date, kToday);
  EXPECT_EQ(all[0].done_time, "10:00:00");
}

TEST_F(List, OldDecidedRowsGoAtAStartWithTheTableToItself) {
  // The due dates do double duty: the loop below copies them into DONEDATE, giving one row decided
  // 31 days ago and one 30 days ago.
  const auto added = add({entry("Old sent", Date{kToday.jdn - 31}), entry("Old waiting", Date{kToday.jdn - 40}),
                          entry("Recent sent", Date{kToday.jdn - 30})});
  // Decided 31 and 30 days ago.
  for (const MissedItem& m : {added[0], added[2]}) {
    // Written to the table directly, since change_status would stamp today's date. The exclusive
    // area ends with each turn of the loop, or the next turn could not open the table.
    WorkArea a(&clock);
    ASSERT_TRUE(a.use(resolve(dir.path(), kMissedTable), OpenMode::Exclusive).ok());
    ASSERT_TRUE(a.go_to(m.row).ok());
    ASSERT_TRUE(a.put("STATUS", Value::text("SENT")).ok());
    ASSERT_TRUE(a.put("DONEDATE", Value::date(m.due_date)).ok());
    ASSERT_TRUE(a.commit().ok());
  }
  {
    WorkArea other(&clock);  // another station has the list open
    ASSERT_TRUE(other.use(resolve(dir.path(), kMissedTable), OpenMode::Shared).ok());
    // With the table open elsewhere, prune leaves all three rows and waits for a later start.
    list.prune(kToday);
    EXPECT_EQ(rows().size(), 3u);
  }
  list.prune(kToday);
  // The limit lies between 30 and 31 days. The waiting row is the oldest at 40 days and stays,
  // because age counts for decided rows alone.
  EXPECT_EQ(rows(), (std::vector<std::string>{"Old waiting WAITING", "Recent sent SENT"}));
}

TEST_F(List, TheHoldsFollowTheFileAsOtherStationsChangeIt) {
  MissedHolds holds(dir.path(), clock);
  const MissedItem page = entry("Anna", kToday);
  EXPECT_FALSE(holds.held(page)) << "no list: nothing held";
  const auto added = add({page});
  EXPECT_TRUE(holds.held(page));
  MissedItem moved = page;
  moved.due_time = "09:30";
  EXPECT_FALSE(holds.held(moved)) << "an entry moved since is not held";
  ASSERT_TRUE(list.change_status(added[0], MissedStatus::Waiting, MissedStatus::Send));
  // Once decided as SEND the page is no longer held back, and it turns up in to_send instead.
  EXPECT_FALSE(holds.held(page));
  ASSERT_EQ(holds.to_send().size(), 1u);
  EXPECT_EQ(holds.to_send()[0].name, "Anna");
}

TEST_F(List, ADamagedListHoldsNothingAndIsToldOnce) {
  ASSERT_TRUE(write_file(resolve(dir.path(), kMissedTable), "garbage"));
  MissedHolds holds(dir.path(), clock);
  // held is what reads the file and finds the damage, so it has to run before take_fault. Taking
  // the fault clears it, and the second call gives an empty text.
  EXPECT_FALSE(holds.held(entry("Anna", kToday)));
  const std::string fault = holds.take_fault();
  EXPECT_EQ(fault.rfind("Missed-pages list damaged: ", 0), 0u) << fault;
  EXPECT_EQ(holds.take_fault(), "");
  std::vector<MissedItem> items = {entry("Anna", kToday)};
  // Nothing is added to a list that cannot be read, and the caller is told by the false.
  EXPECT_FALSE(list.add_new(items, "desk1/pts/1"));
}

}  // namespace
}  // namespace zp
