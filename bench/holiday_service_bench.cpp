// One pass of the automatic service over a large pager table on a holiday,
// with 2,000 holidays and 10,000 records with a wake-up rule of their own,
// against the same pass over the same table without the holiday tables, in
// the same run (counter with_over_without, goal: within 1.02). Every record
// has a wake-up call on the day, which the default rule Move holds, so each
// record's rule is looked up in the due list and at its wake-up check; the
// day before is a holiday too. Arguments: the number of records (100,000;
// ZUL_BENCH_SMALL=1 runs 2,000 for CI, bench_sizes.h). Beside them, one
// reading of the two tables into memory (tables_read_ms), which a pass makes
// at its start.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_sizes.h"
#include "journal/holidays.h"
#include "modem/settings_file.h"
#include "service_rig.h"

namespace {

constexpr int kHolidays = 2000;
constexpr int kOwnRules = 10'000;

// Every record gets a Tuesday call at 09:00, a minute the pass never reaches
// (its clock runs from 10:00), so nothing is dialed in either pass.
void give_wake_up_calls(const std::string& dir) {
  zp::WorkArea a;
  a.use(dir + "/" + zp::kPagerTable, zp::OpenMode::Exclusive);
  for (a.go_top(); !a.eof(); a.skip()) {
    a.put("WD2", zp::Value::number(1));
    a.put("WTUE", zp::Value::text("09:00"));
  }
  a.commit();
  a.close();
}

// 12/22/2026 (the rig's day) and the day before among 2,000 holidays, and
// 10,000 own rules.
void write_holiday_tables(const std::string& dir, int records) {
  const std::string holidays = dir + "/" + zp::kHolidayTable;
  zp::create_holiday_table(holidays);
  zp::WorkArea a;
  a.use(holidays, zp::OpenMode::Exclusive);
  const zp::Date first = zp::Date::from_ymd(2026, 12, 21);
  for (int i = 0; i < kHolidays; ++i)
    a.append_record({{"HDATE", zp::Value::date(zp::Date{first.jdn + (i < 2 ? i : i * 3)})},
                     {"HNAME", zp::Value::text("Holiday " + std::to_string(i))},
                     {"EVERYYEAR", zp::Value::number(i % 10 == 0 ? 1 : 0)}});
  a.close();
  const std::string rules = dir + "/" + zp::kWakeRuleTable;
  zp::create_wake_rule_table(rules);
  a.use(rules, zp::OpenMode::Exclusive);
  for (int i = 0; i < kOwnRules; ++i)
    a.append_record({{"NAME", zp::Value::text("Owner " + std::to_string(i % records))},
                     {"HOLIDAY", zp::Value::number(1 + i % 2)}});
  a.close();
}

void remove_holiday_tables(const std::string& dir) {
  std::filesystem::remove(dir + "/" + zp::kHolidayTable);
  std::filesystem::remove(dir + "/" + zp::kWakeRuleTable);
}

void BM_ServicePassOnAHoliday(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = table_dir(n, "zul-holiday-bench-");
  give_wake_up_calls(dir);
  {
    zp::VarStore vars;
    zp::ModemSettings mo;
    mo.MOWAKEHOL = 2;
    zp::bind_modem_settings(vars, mo);
    vars.save(dir, zp::kModemSettingsFile, "MO*");
  }
  // A first pass lists the missed wake-up calls of the week and leaves the
  // service's presence, so that neither measured pass has a missed-pages
  // window to look at.
  one_pass(dir, nullptr);
  for (auto _ : state) {
    remove_holiday_tables(dir);
    const double without = one_pass(dir, nullptr);
    write_holiday_tables(dir, n);
    const double with = one_pass(dir, nullptr);
    const double read_start = real_ms();
    zp::HolidayCalendar calendar(dir);
    zp::WakeRules rules(dir);
    calendar.refresh();
    rules.refresh();
    state.counters["tables_read_ms"] = real_ms() - read_start;
    state.counters["without_ms"] = without;
    state.counters["with_ms"] = with;
    state.counters["with_over_without"] = without > 0 ? with / without : 0;
  }
  state.SetLabel(std::to_string(n) + " records");
  std::filesystem::remove_all(dir);
}
void sizes(benchmark::internal::Benchmark* b) {
  zp::bench::each_record_count(b, {100'000});
  b->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ServicePassOnAHoliday)->Apply(sizes);

}  // namespace
