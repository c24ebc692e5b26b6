// The service's walks over the table hold no index lock while they wait:
// another station can take the index's update lock at every pacing step,
// key look, pause, tone and call of the records pass, the group pass and
// auto paging, and a record it adds meanwhile is paged in the same walk.
#include <gtest/gtest.h>

#include "service/service.h"
#include "service_fixture.h"
#include "support/index_probe.h"

namespace zp {
namespace {

using test::IndexProbe;
using test::ServiceFixture;

struct ServiceWalk : ServiceFixture {
  // An entry armed and due since yesterday.
  static Fields overdue(int entry, const std::string& send_phone) {
    return {{numbered("DIALED", entry), Value::number(1)},
            {numbered("DATE2CALL", entry), Value::date(Date::from_ymd(2026, 12, 21))},
            {numbered("TIME2CALL", entry), Value::text("09:00")},
            {numbered("SENDPHONE", entry), Value::text(send_phone)}};
  }
  // Another station adds a pageable record of this name with an overdue entry 1.
  static void add_paged(WorkArea& a, const std::string& name, const std::string& pager) {
    Fields fields = overdue(1, "31");
    fields.push_back({"NAME", Value::text(name)});
    fields.push_back({"BEEP_PHONE", Value::text(pager)});
    fields.push_back({"PDELAY", Value::text(",,")});
    ASSERT_TRUE(a.append_record(fields).ok());
  }
  // Whether the station's table is open on the record of this name.
  bool on(const std::string& record) { return area().used() && !area().eof() && name() == record; }
  std::vector<std::string> dialed() const {
    std::vector<std::string> r;
    for (const auto& e : dials()) r.push_back(e.data);
    return r;
  }
};

TEST_F(ServiceWalk, NoIndexLockOverAWaitAndARecordAddedMeanwhileIsPaged) {
  make_table({"Anna", "Bert", "Carl"});
  pager("Anna", "5550001");
  pager("Carl", "5550003");
  set("Anna", overdue(2, "21"));
  set("Carl", {{"PAGE_TAG3", Value::number(1)}});
  write_settings_elsewhere([&](ModemSettings& mo) { arm_group(mo, 2, "777", today(), "09:00"); });
  ASSERT_TRUE(read_modem_settings(ctx));
  ctx.st.mo.MOAUTOSPED = 100;  // pacing steps that sleep
  IndexProbe probe(*this, table(), index());
  // While the records pass is on Anna, another station adds Ben after her.
  probe.change_when([&] { return on("Anna"); }, [](WorkArea& a) { add_paged(a, "Ben", "5550002"); });
  run_for(300'000);
  EXPECT_TRUE(probe.changed());
  EXPECT_GT(probe.looks, 100);
  EXPECT_EQ(probe.refused, 0) << "an index lock was held over a wait";
  const std::vector<std::string> want = {
      "ATDT5550001,,       21#\r\r",   // Anna's entry
      "ATDT5550002,,       31#\r\r",   // Ben's, added during the pass
      "ATDT5550003,,       777#\r\r",  // the group pass: Carl
  };
  EXPECT_EQ(dialed(), want) << f.dump();
  ctx.close_tables();
  EXPECT_EQ(field("Ben", "DIALED1").num(), 0);
}

TEST_F(ServiceWalk, AutoPagingHoldsNoIndexLockOverItsWaitsAndPagesARecordAddedMeanwhile) {
  std::vector<std::string> names = {"Anna", "Bert", "Dora"};
  for (int i = 0; i < 300; ++i) names.push_back("Filler " + std::to_string(100 + i));
  make_table(names);
  pager("Bert", "5550002");
  set("Bert", overdue(1, "41"));
  open();
  go("Anna");
  keys().push({'x', 'x'});  // "Press any key to continue..." for Bert and Cleo
  IndexProbe probe(*this, table(), index());
  // While auto paging waits for the key on Bert, another station adds Cleo.
  probe.change_when([&] { return on("Bert"); }, [](WorkArea& a) { add_paged(a, "Cleo", "5550003"); });
  EXPECT_TRUE(AUTOPAGES(ctx));
  EXPECT_TRUE(probe.changed());
  EXPECT_GT(probe.looks, 0);
  EXPECT_EQ(probe.refused, 0) << "an index lock was held over a wait";
  const std::vector<std::string> want = {"ATDT5550002,,       41#\r\r", "ATDT5550003,,       31#\r\r"};
  EXPECT_EQ(dialed(), want) << f.dump();
  EXPECT_EQ(name(), "Anna") << "back on the remembered record";
}

}  // namespace
}  // namespace zp
