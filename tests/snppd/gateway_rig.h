// The gateway on the fake network and the virtual clock, over a real pager
// table in a temporary directory: clients are scripted, the gateway serves
// them until the script runs out, and the test reads the replies, the log,
// the table and the queue.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "journal/page_queue.h"
#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/work_area.h"
#include "snppd/gateway.h"
#include "snppd/table_desk.h"
#include "store/pager_fields.h"
#include "support/fake_network.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp::test {

using Fields = std::vector<std::pair<std::string, Value>>;

inline Fields person(const std::string& name, const std::string& phone) {
  return {{"NAME", Value::text(name)}, {"BEEP_PHONE", Value::text(phone)}, {"PDELAY", Value::text(",,,")}};
}

// The records most cases page: ANN by name and number, two records whose
// names differ only in case, two that share a number, one without a number,
// one deleted, one whose nine entries are all armed, and one whose first
// two entries an operator kept (a date, a number) unarmed.
inline std::vector<Fields> standard_records() {
  std::vector<Fields> r = {
      person("Ann Example", "555-1212"), person("Carl Dup", "5553000"), person("CARL DUP", "5553001"),
      person("Eve Share", "5554000"),    person("Dora Share", "5554000"), person("No Number", ""),
      person("Gone Person", "5559999"),  person("Full Nine", "5556000"),  person("Kept Entries", "5557000"),
  };
  for (int n = 1; n <= kEntries; ++n) {
    r[7].push_back({numbered("DIALED", n), Value::number(1)});
    r[7].push_back({numbered("DATE2CALL", n), Value::date(Date::from_ymd(2026, 12, 23))});
    r[7].push_back({numbered("SENDPHONE", n), Value::text("1")});
  }
  r[8].push_back({"DATE2CALL1", Value::date(Date::from_ymd(2027, 1, 4))});
  r[8].push_back({"SENDPHONE2", Value::text("5550123")});
  return r;
}

struct GatewayRig {
  VirtualClock clock;
  TempDir dir;
  SnppSettings settings;
  FakeNetwork net{clock};
  std::vector<std::string> log;
  std::unique_ptr<TableDesk> desk;
  std::unique_ptr<Gateway> gateway;

  std::string table() const { return dir / kPagerTable; }
  std::string login_file() const { return dir / "ZULSNPP.PWD"; }

  void make_table(const std::vector<Fields>& records, const std::vector<std::string>& deleted = {"Gone Person"}) {
    ASSERT_TRUE(DbfTable::create(table(), pager_fields(), &clock).ok());
    WorkArea a(&clock);
    ASSERT_TRUE(a.use(table(), OpenMode::Exclusive).ok());
    for (const Fields& record : records) {
      ASSERT_TRUE(a.append_record(record).ok());
      for (const std::string& d : deleted)
        if (rtrim(a.get("NAME").str()) == d) {
          ASSERT_TRUE(a.delete_record().ok());
        }
    }
    ASSERT_TRUE(a.create_index(dir / kPagerIndex, kPagerKey).ok());
  }

  // The gateway, listening; made at the first use so a case can set its
  // settings first.
  Gateway& start() {
    if (!gateway) {
      desk = std::make_unique<TableDesk>(dir.path(), settings, clock);
      gateway = std::make_unique<Gateway>(settings, net, clock, *desk, login_file(),
                                          [this](const std::string& l) { log.push_back(l); });
      std::string error;
      EXPECT_TRUE(gateway->listen(error)) << error;
    }
    return *gateway;
  }
  // Serves until the script runs out (the fake then asks for the stop).
  void run() { start().run(); }
  // Serves until the program time reaches `ms`.
  void run_until(std::int64_t ms) {
    start();
    while (clock.steady_ms() < ms) gateway->step(static_cast<int>(ms - clock.steady_ms()));
  }

  // One client from 127.0.0.1 sending these lines at once; its replies
  // after the greeting.
  std::vector<std::string> session(const std::vector<std::string>& lines) {
    const int c = net.connect("127.0.0.1", clock.steady_ms());
    net.send_lines(c, clock.steady_ms(), lines);
    run();
    std::vector<std::string> replies = net.reply_lines(c);
    EXPECT_FALSE(replies.empty());
    if (!replies.empty()) {
      EXPECT_EQ(replies.front(), "220 Zulpage SNPP Gateway Ready");
      replies.erase(replies.begin());
    }
    return replies;
  }

  // The entry's fields of the record of this name.
  struct Entry {
    int dialed = 0;
    std::string date, time, phone, sender;
  };
  Entry entry(const std::string& name, int n) {
    WorkArea a(&clock);
    EXPECT_TRUE(a.use(table(), OpenMode::Shared, true).ok());
    for (DbStatus s = a.go_top(); s.ok() && !a.eof(); s = a.skip(1)) {
      if (rtrim(a.get("NAME").str()) != name) continue;
      return {static_cast<int>(a.get(numbered("DIALED", n)).num()), date_dtos(a.get(numbered("DATE2CALL", n)).dat()),
              rtrim(a.get(numbered("TIME2CALL", n)).str()), rtrim(a.get(numbered("SENDPHONE", n)).str()),
              rtrim(a.get(numbered("SENDNAME", n)).str())};
    }
    ADD_FAILURE() << "no record " << name;
    return {};
  }
  // The rows of the queue, oldest first.
  std::vector<QueuedPage> queue() {
    std::vector<QueuedPage> rows;
    if (!file_exists(dir / kPageQueueTable)) return rows;
    WorkArea a(&clock);
    EXPECT_TRUE(a.use(dir / kPageQueueTable, OpenMode::Shared, true).ok());
    for (DbStatus s = a.go_top(); s.ok() && !a.eof(); s = a.skip(1)) rows.push_back(queued_page_of(a));
    return rows;
  }
};

}  // namespace zp::test
