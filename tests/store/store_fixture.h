// The suite's station with the run-time settings of start-up and F10
// snapshots, and a pager table in its program directory made with the data
// engine.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/keys.h"
#include "runtime/values/value.h"
#include "shell/startup.h"
#include "store/pager_store.h"
#include "support/station_fixture.h"

namespace zp::test {

struct StoreFixture : ::testing::Test, StationFixture {
  explicit StoreFixture(StationOptions options = kScreenStation) : StationFixture(options) {}

  std::string table() const { return dir / kPagerTable; }
  std::string index() const { return dir / kPagerIndex; }

  // The fields of one record, by name; the fields not named stay blank.
  using Fields = std::vector<std::pair<std::string, Value>>;

  // A pager table holding these names in record order (empty names make
  // blank records), those in `deleted` marked, and its index.
  void make_table(const std::vector<std::string>& names, const std::vector<std::string>& deleted = {}) {
    std::vector<Fields> records;
    for (const std::string& n : names) records.push_back({{"NAME", Value::text(n)}});
    make_table_of(records, deleted);
  }

  // A pager table holding these records in record order, each with the
  // values of its fields, those whose NAME is in `deleted` marked, and its
  // index:
  //     make_table_of({{{"NAME", Value::text("ADAMS")}, {"BEEP_PHONE", Value::text("5551212")}},
  //                    {{"NAME", Value::text("BAKER")}}});
  void make_table_of(const std::vector<Fields>& records, const std::vector<std::string>& deleted = {}) {
    ASSERT_TRUE(DbfTable::create(table(), pager_fields(), &f.clock).ok());
    WorkArea a(&f.clock);
    ASSERT_TRUE(a.use(table(), OpenMode::Exclusive).ok());
    for (const Fields& record : records) {
      ASSERT_TRUE(a.append_record(record).ok()) << (record.empty() ? "" : record.front().second.str());
      const std::string n = rtrim(a.get("NAME").str());
      for (const std::string& d : deleted)
        if (d == n) {
          ASSERT_TRUE(a.delete_record().ok());
        }
    }
    ASSERT_TRUE(a.create_index(index(), kPagerKey).ok());
  }

  void open() { ASSERT_EQ(open_pager_table(ctx), PagerOpen::Ready) << f.dump(); }

  WorkArea& area() { return ctx.areas.current(); }
  std::string name() { return rtrim(area().get("NAME").str()); }
  // Moves to the visible record of this name.
  void go(const std::string& n) {
    ASSERT_TRUE(area().go_top().ok());
    while (!area().eof() && name() != n) ASSERT_TRUE(area().skip().ok());
    ASSERT_FALSE(area().eof()) << n;
  }

};

inline constexpr int kToneTicks5Ms = 275;  // 5 clock ticks of 1/18.2 s

}  // namespace zp::test
