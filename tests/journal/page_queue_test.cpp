// The page queue: rows appended into a queue made on first use, and the
// clean-up at the gateway's start that removes done rows older than seven
// days, only when no other process has the queue open.
#include <gtest/gtest.h>

#include "journal/page_queue.h"
#include "platform/files.h"
#include "runtime/values/value.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

struct PageQueue : ::testing::Test {
  test::VirtualClock clock;  // 2026-12-22
  test::TempDir dir;
  std::string path() const { return dir / kPageQueueTable; }

  // Appends a page the normal way, then sets STATE and DONEDATE straight in the table, so a test
  // can have rows finished on any day. The first call also creates the queue.
  void add(const std::string& number, int state, Date done) {
    QueuedPage p;
    p.kind = QueuedPage::Kind::Number;
    p.beep_phone = number;
    p.due_date = Date::from_ymd(2026, 12, 1);
    p.due_time = "10:00";
    ASSERT_TRUE(append_queued_page(dir.path(), p, clock).ok());
    WorkArea a(&clock);
    ASSERT_TRUE(a.use(path(), OpenMode::Exclusive).ok());
    // A new record goes to the end of the table, so the last record is the one just appended.
    ASSERT_TRUE(a.go_bottom().ok());
    ASSERT_TRUE(a.put("STATE", Value::number(state)).ok());
    ASSERT_TRUE(a.put("DONEDATE", Value::date(done)).ok());
    ASSERT_TRUE(a.commit().ok());
  }
  // Walks the table from the top and gives the pager numbers in stored order, which shows both
  // which rows are left and that their order was kept.
  std::vector<std::string> numbers() {
    std::vector<std::string> out;
    WorkArea a(&clock);
    EXPECT_TRUE(a.use(path(), OpenMode::Shared).ok());
    for (DbStatus s = a.go_top(); s.ok() && !a.eof(); s = a.skip(1)) out.push_back(queued_page_of(a).beep_phone);
    return out;
  }
};

TEST_F(PageQueue, DoneRowsOlderThanSevenDaysGoWaitingOnesStay) {
  const Date today = Date::from_ymd(2026, 12, 22);
  // The 8-day-old row goes and the one exactly 7 days old stays. Row 3 has no done date and is
  // kept for its waiting state. With the 30-day-old row that makes two removed.
  add("1", kQueueDone, Date{today.jdn - 8});
  add("2", kQueueDone, Date{today.jdn - 7});
  add("3", kQueueWaiting, Date{});
  add("4", kQueueDone, Date{today.jdn - 30});
  EXPECT_EQ(remove_old_queue_rows(dir.path(), today, clock), 2);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"2", "3"}));
}

TEST_F(PageQueue, NothingIsRemovedWhileAnotherProcessHasItOpen) {
  const Date today = Date::from_ymd(2026, 12, 22);
  add("1", kQueueDone, Date{today.jdn - 9});
  // A second work area with the table open in shared mode stands in for the other process. It is
  // enough to keep the clean-up from having the table to itself, and the result is 0 rows, not an
  // error.
  WorkArea other(&clock);
  ASSERT_TRUE(other.use(path(), OpenMode::Shared).ok());
  EXPECT_EQ(remove_old_queue_rows(dir.path(), today, clock), 0);
  other.close();
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1"}));
}

TEST_F(PageQueue, TheQueueIsMadeAtTheFirstAppendWithItsFields) {
  EXPECT_FALSE(file_exists(path()));
  add("5550000", kQueueWaiting, Date{});
  WorkArea a(&clock);
  ASSERT_TRUE(a.use(path(), OpenMode::Shared).ok());
  // Strings together name, type letter and width of the fields in table order, so a field that is
  // renamed, moved, resized or added changes the text and fails the comparison.
  std::string layout;
  for (const FieldInfo& f : a.fields()) layout += f.name + " " + f.type + std::to_string(f.width) + ",";
  EXPECT_EQ(layout,
            "QDATE D8,QTIME C8,KIND C6,NAME C40,BEEP_PHONE C22,ENTRY N1,PDELAY C9,SENDPHONE C20,SENDNAME C31,"
            "DUEDATE D8,DUETIME C5,STATE N1,DONEDATE D8,DONETIME C8,STATION C20,SOURCE C40,RECNO N10,");
  EXPECT_EQ(rtrim(a.get("KIND").str()), "NUMBER");
}

}  // namespace
}  // namespace zp
