// The holidays away from the service:
// - drawing the month calendar's day grid with its holiday cells marked,
//   the table of 2,000 holidays read once and looked at again (its stamp)
//   at every draw (goal: under 1 ms);
// - reading a file of 10,000 holiday lines for the import, beside
//   `LC_ALL=C grep -c` over the same file (goal: within 3x).
// ZUL_BENCH_SMALL=1 runs the import on 2,000 lines (bench_sizes.h).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_sizes.h"
#include "bench_station.h"
#include "idle_rig.h"
#include "journal/holiday_edit.h"
#include "options/holiday_import.h"
#include "platform/files.h"
#include "shell/calendar.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHolidays = 2000;

// A keyboard nobody types on: the day grid draws without waiting.
class NoKeys : public zp::KeySource {
 public:
  int read_key(int) override { return 0; }
  int poll_key() override { return 0; }
  void hold_one() override {}
  void clear() override {}
};

struct ScratchDir {
  ScratchDir() {
    char name[] = "/tmp/zulholbench.XXXXXX";
    path = ::mkdtemp(name) ? name : "/tmp";
  }
  ~ScratchDir() {
    std::error_code ec;
    if (path != "/tmp") fs::remove_all(path, ec);
  }
  std::string path;
};

// The day `i` days after January 1, 2000, as YYYYMMDD.
std::string day_text(int i) {
  const zp::Date d{zp::Date::from_ymd(2000, 1, 1).jdn + i};
  return zp::date_dtos(d);
}

// A holiday table of kHolidays rows, one every few days, Christmas among them.
void make_holidays(const std::string& dir) {
  std::vector<zp::Holiday> rows;
  for (int i = 0; i < kHolidays; ++i)
    rows.push_back({zp::date_from_dtos(day_text(i * 5)), "Holiday " + std::to_string(i), i % 7 == 0});
  rows.push_back({zp::Date::from_ymd(2026, 12, 25), "Christmas Day", true});
  zp::HolidayTable table(dir, nullptr);
  if (!table.open().ok()) std::abort();
  zp::HolidayImportCounts counts;
  std::string error;
  if (table.import(rows, counts, error) != zp::HolidayEdit::Done) std::abort();
  table.close();
}

void BM_CalendarDayGridWithHolidays(benchmark::State& state) {
  ScratchDir dir;
  make_holidays(dir.path);
  zp::bench::NullDisplay display;
  zp::bench::NoWaitClock clock;
  NoKeys keys;
  zp::bench::BenchStation station(display, keys, clock, zp::DeviceMap(), dir.path);
  zp::CalendarState cal;
  cal.U_MONTH = 12;
  cal.U_YEAR = 2026;
  cal.holidays = std::make_unique<zp::HolidayCalendar>(dir.path, &clock);
  zp::CALCYEAR(station.ctx, cal);  // the first draw reads the table
  for (auto _ : state) benchmark::DoNotOptimize(zp::DISPDAYS(station.ctx, cal));
  state.SetLabel(std::to_string(kHolidays) + " holidays");
}
BENCHMARK(BM_CalendarDayGridWithHolidays)->Unit(benchmark::kMicrosecond);

int import_lines() { return zp::bench::small_run() ? 2000 : 10000; }

// A file of holiday lines in the three date forms and both separators.
std::string make_import_file(const std::string& dir) {
  std::string text = "date,name,every year\r\n";
  for (int i = 0; i < import_lines(); ++i) {
    const std::string d = day_text(i);
    const std::string date = i % 3 == 0   ? d
                             : i % 3 == 1 ? d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2)
                                          : d.substr(4, 2) + "/" + d.substr(6, 2) + "/" + d.substr(0, 4);
    text += date + (i % 2 ? ";" : ",") + "\"Holiday number " + std::to_string(i) + "\"" + (i % 2 ? ";N" : ",Y") +
            "\r\n";
  }
  const std::string path = dir + "/HOLIDAYS.TXT";
  if (!zp::write_file(path, text)) std::abort();
  return path;
}

void BM_HolidayImportRead(benchmark::State& state) {
  ScratchDir dir;
  const std::string path = make_import_file(dir.path);
  for (auto _ : state) {
    const zp::HolidayFile file = zp::read_holiday_file(path);
    if (static_cast<int>(file.holidays.size()) != import_lines()) std::abort();
    benchmark::DoNotOptimize(file.holidays.data());
  }
  state.SetLabel(std::to_string(import_lines()) + " lines");
}
BENCHMARK(BM_HolidayImportRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: grep counting the same file's lines, started as a process.
void BM_HolidayImportReadGrepBaseline(benchmark::State& state) {
  ScratchDir dir;
  const std::string path = make_import_file(dir.path);
  const std::string cmd = "LC_ALL=C grep -c '' " + path + " >" + path + ".count; true";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) std::abort();
  state.SetLabel(std::to_string(import_lines()) + " lines");
}
BENCHMARK(BM_HolidayImportReadGrepBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
