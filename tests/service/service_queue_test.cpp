// The service dialing the rows of the page queue that the network gateway
// appends: an armed entry through its row, a bare number, and the rows it
// must leave alone or only close.
#include <gtest/gtest.h>

#include "journal/page_queue.h"
#include "service_fixture.h"

namespace zp {
namespace {

using test::ServiceFixture;

struct ServiceQueue : ServiceFixture {
  QueuedPage entry_row(const std::string& name, const std::string& phone, int entry, std::uint32_t recno,
                       Date date, const std::string& time) {
    QueuedPage p;
    p.kind = QueuedPage::Kind::Entry;
    p.name = name;
    p.beep_phone = phone;
    p.entry = entry;
    p.send_phone = "5557777";
    p.send_name = "SNPP ops";
    p.due_date = date;
    p.due_time = time;
    p.source = "127.0.0.1 ops";
    p.recno = recno;
    return p;
  }
  void queue(const QueuedPage& p) { ASSERT_TRUE(append_queued_page(ctx.dir, p, f.clock).ok()); }
  // STATE and STATION of every row, in order.
  std::vector<std::pair<int, std::string>> rows() {
    std::vector<std::pair<int, std::string>> out;
    WorkArea a(&f.clock);
    EXPECT_TRUE(a.use(ctx.dir + "/" + kPageQueueTable, OpenMode::Shared).ok());
    for (DbStatus s = a.go_top(); s.ok() && !a.eof(); s = a.skip(1))
      out.push_back({static_cast<int>(a.get("STATE").num()), rtrim(a.get("STATION").str())});
    return out;
  }
  bool shown_anywhere(int row, std::string_view text) const {
    for (const auto& frame : frames())
      if (frame.cells.row_text(row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ServiceQueue, AQueuedEntryIsPagedThroughItsRowAndBothAreClosed) {
  make_table({"Anna", "Bert"});
  pager("Bert", "5550002");
  arm("Bert", 4, today(), "10:00");
  set("Bert", {{"SENDNAME4", Value::text("SNPP ops")}});
  queue(entry_row("Bert", "5550002", 4, 2, today(), "10:00"));
  run_for(30'000);
  const auto sent = dials();
  ASSERT_EQ(sent.size(), 1u) << f.dump();
  EXPECT_EQ(sent[0].data.rfind("ATDT5550002,,", 0), 0u) << sent[0].data;
  EXPECT_NE(sent[0].data.find("5557777#"), std::string::npos);
  EXPECT_EQ(field("Bert", "DIALED4").num(), 0);
  const auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].first, kQueueDone);
  EXPECT_FALSE(r[0].second.empty()) << "the station that dialed it";
  EXPECT_TRUE(shown_anywhere(17, "Ready to call: Bert, from: SNPP ops"));
  EXPECT_EQ(f.speaker.tones.size(), 1u);
}

TEST_F(ServiceQueue, ABareNumberIsDialedWithTheRowsDelay) {
  make_table({"Anna"});
  QueuedPage p;
  p.kind = QueuedPage::Kind::Number;
  p.beep_phone = "5550000";
  p.pdelay = ",,,,";
  p.send_phone = "42";
  p.send_name = "SNPP nagios";
  p.due_date = today();
  p.due_time = "10:00";
  queue(p);
  run_for(30'000);
  const auto sent = dials();
  ASSERT_EQ(sent.size(), 1u) << f.dump();
  EXPECT_EQ(sent[0].data.rfind("ATDT5550000,,,,", 0), 0u) << sent[0].data;
  EXPECT_NE(sent[0].data.find("42#"), std::string::npos);
  EXPECT_EQ(rows().at(0).first, kQueueDone);
  EXPECT_TRUE(shown_anywhere(17, "Ready to call: 5550000, from: SNPP nagios"));
}

TEST_F(ServiceQueue, ARenamedRecordClosesTheRowWithoutADial) {
  make_table({"Anne"});
  pager("Anne", "5550001");
  queue(entry_row("Anna", "5550001", 1, 1, today(), "10:00"));
  run_for(5'000);
  EXPECT_TRUE(dials().empty());
  EXPECT_EQ(rows().at(0).first, kQueueDone);
  EXPECT_TRUE(shown_anywhere(18, "record changed")) << f.dump();
}

TEST_F(ServiceQueue, AnEntryDisarmedOrChangedSinceIsNotPaged) {
  make_table({"Anna", "Bert"});
  pager("Anna", "5550001");
  pager("Bert", "5550002");
  queue(entry_row("Anna", "5550001", 1, 1, today(), "10:00"));  // an operator disarmed it
  arm("Bert", 2, day(1), "10:00");                              // moved to tomorrow
  queue(entry_row("Bert", "5550002", 2, 2, today(), "10:00"));
  run_for(5'000);
  EXPECT_TRUE(dials().empty());
  EXPECT_EQ(rows().at(0).first, kQueueDone);
  EXPECT_EQ(rows().at(1).first, kQueueDone);
  EXPECT_EQ(field("Bert", "DIALED2").num(), 1) << "tomorrow's page stays";
}

TEST_F(ServiceQueue, ARowNotYetDueOrHeldElsewhereWaits) {
  make_table({"Anna"});
  pager("Anna", "5550001");
  QueuedPage later = entry_row("Anna", "5550001", 1, 1, today(), "11:00");
  queue(later);
  queue(entry_row("Anna", "5550001", 2, 1, today(), "10:00"));
  WorkArea other(&f.clock);  // another service is dialing the second row
  ASSERT_TRUE(other.use(ctx.dir + "/" + kPageQueueTable, OpenMode::Shared).ok());
  ASSERT_TRUE(other.go_to(2).ok());
  ASSERT_TRUE(other.lock_record().ok());
  run_for(5'000);
  EXPECT_TRUE(dials().empty());
  other.close();
  EXPECT_EQ(rows().at(0).first, kQueueWaiting);
  EXPECT_EQ(rows().at(1).first, kQueueWaiting);
}

}  // namespace
}  // namespace zp
