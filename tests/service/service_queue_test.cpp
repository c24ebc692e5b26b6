// The service dialing the rows of the page queue that the network gateway
// appends: an armed entry through its row, a bare number, and the rows it
// must leave alone or only close.
#include <gtest/gtest.h>

#include "journal/dial_journal.h"
#include "journal/page_queue.h"
#include "journal/service_presence.h"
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
  QueuedPage number_row(const std::string& phone) {
    QueuedPage p;
    p.kind = QueuedPage::Kind::Number;
    p.beep_phone = phone;
    p.pdelay = ",,,,";
    p.send_phone = "42";
    p.send_name = "SNPP nagios";
    p.due_date = today();
    p.due_time = "10:00";
    return p;
  }
  // Each journal row as "KIND RESULT retry NOTE".
  std::vector<std::string> journal() {
    std::vector<std::string> out;
    JournalReader reader(&f.clock);
    if (!reader.open(ctx.dir).ok()) return out;
    for (std::uint32_t i = 1; i <= reader.count(); ++i) {
      JournalRow row;
      EXPECT_TRUE(reader.read(i, row).ok()) << i;
      out.push_back(rtrim(row.kind) + " " + rtrim(row.result) + " " + std::to_string(row.retry) + " " +
                    rtrim(row.note));
    }
    return out;
  }
  // The modem answers every dial command with `reply` three seconds after
  // it, and OK to every other command; modem answers read, two retries.
  void modem_answers(const std::string& reply) {
    ctx.st.mo.MOANSWERS = 1;
    ctx.st.mo.MORETRIES = 2;
    ctx.st.mo.MORETRYGAP = 2;
    serial.rules.clear();
    serial.rules.push_back({"ATDT", reply, 3000});
    serial.rules.push_back({"", "\r\nOK\r\n", 100});
    // A service ran until now, so nothing is missed.
    ServicePresence earlier(ctx.dir, f.clock, {"desk9/pts/9", 1});
    earlier.started();
    earlier.ended();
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
  queue(number_row("5550000"));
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

// Each dial of a row writes its journal row; a busy line is dialed again as
// the service's own pages are, a NUMBER row from the row's number, delay and
// return number since it has no record to read them from.
struct QueueDialCase {
  const char* name;
  bool entry;                        // an ENTRY row of Bert's entry 4, else a NUMBER row
  const char* reply;                 // the modem's answer to every dial
  std::vector<std::string> journal;  // "KIND RESULT retry NOTE"
};

const QueueDialCase kQueueDials[] = {
    {"AnEntryRowIsJournaledViaSnpp", true, "\r\nOK\r\n", {"ENTRY OK 0 via SNPP"}},
    {"ANumberRowIsJournaledWithItsSender", false, "\r\nOK\r\n", {"SNPP OK 0 SNPP nagios"}},
    {"ABusyEntryRowIsRetried", true, "\r\nBUSY\r\n",
     {"ENTRY BUSY 0 via SNPP", "ENTRY BUSY 1 via SNPP", "ENTRY BUSY 2 via SNPP"}},
    {"ABusyNumberRowRedialsTheQueuedNumber", false, "\r\nBUSY\r\n",
     {"SNPP BUSY 0 SNPP nagios", "SNPP BUSY 1 SNPP nagios", "SNPP BUSY 2 SNPP nagios"}},
};

struct QueueDials : ServiceQueue, ::testing::WithParamInterface<QueueDialCase> {};

TEST_P(QueueDials, WriteTheirRowsAndRetryABusyLine) {
  const QueueDialCase& c = GetParam();
  make_table({"Anna", "Bert"});
  pager("Bert", "5550002");
  modem_answers(c.reply);
  if (c.entry) {
    arm("Bert", 4, today(), "10:00");
    queue(entry_row("Bert", "5550002", 4, 2, today(), "10:00"));
  } else {
    queue(number_row("5550000"));
  }
  run_for(12 * 60'000);
  EXPECT_EQ(journal(), c.journal) << f.dump();
  const auto sent = dials();
  ASSERT_EQ(sent.size(), c.journal.size());
  for (const auto& d : sent)
    EXPECT_EQ(d.data, c.entry ? "ATDT5550002,,       5557777#\r\r" : "ATDT5550000,,,,     42#\r\r");
  EXPECT_EQ(rows().at(0).first, kQueueDone) << "a retry is the service's, not the row's";
  if (c.entry) EXPECT_EQ(field("Bert", "DIALED4").num(), 0) << "never armed again";
}

INSTANTIATE_TEST_SUITE_P(Rows, QueueDials, ::testing::ValuesIn(kQueueDials),
                         [](const auto& info) { return std::string(info.param.name); });

// A queued number has no record whose visit could send a dropped retry
// late: when the service ends before the retry, the row waits again with
// its own due moment, the missed-pages scan lists it from the queue (not as
// a retry of the journal), and the next service dials it.
TEST_F(ServiceQueue, ARetryOfANumberLeftAtTheEndPutsItsRowBackToWaiting) {
  make_table({"Anna"});
  modem_answers("\r\nBUSY\r\n");
  queue(number_row("5550000"));
  run_for(60'000);  // ended in the gap before the first retry
  EXPECT_EQ(journal(), (std::vector<std::string>{"SNPP BUSY 0 SNPP nagios",
                                                 "SNPP DROPPED 1 service ended before retry"}));
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows().at(0), (std::pair<int, std::string>{kQueueWaiting, ""}));
  const std::vector<QueuedPage> waiting = waiting_queued_pages(ctx.dir, f.clock);
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].due_time, "10:00") << "its due moment kept";

  f.clock.advance_ms(5 * 60'000);
  serial.rules.front().reply = "\r\nOK\r\n";
  const std::size_t before = dials().size();
  ctx.st.NONSTOP = 1;  // unattended: the scan's policy sends it late
  run_for(60'000);
  EXPECT_EQ(dials().size(), before + 1) << f.dump();
  EXPECT_EQ(rows().at(0).first, kQueueDone);
  std::vector<MissedItem> listed;
  MissedList(ctx.dir, f.clock).read_all(listed);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].kind, MissedKind::Snpp) << "listed from the queue, not as a retry only a record could send";
  EXPECT_EQ(listed[0].beep_phone, "5550000");
  const std::vector<std::string> rows_now = journal();
  ASSERT_EQ(rows_now.size(), 3u);
  EXPECT_EQ(rows_now[2].rfind("SNPP OK 0 late by", 0), 0u) << rows_now[2];
}

}  // namespace
}  // namespace zp
