// Writes the station's own tables of the missed pages through their code,
// for the independent readers (test_station_tables_readers.py):
//   station_tables DIR   ZULSERV.DBF with one ended and one running
//                        service, ZULMISS.DBF with one row of each kind
//                        (the first decided SENT)
#include <cstdio>
#include <string>

#include "journal/missed_pages.h"
#include "journal/service_presence.h"
#include "platform/clock.h"

namespace {

// A clock standing at 12/22/2026 10:00:00, moved on by hand.
class FixedClock : public zp::Clock {
 public:
  zp::DateTime now() override {
    zp::DateTime t{2026, 12, 22, 10, 0, 0, 0};
    t.minute = static_cast<int>(ms_ / 60'000 % 60);
    t.second = static_cast<int>(ms_ / 1000 % 60);
    return t;
  }
  std::int64_t steady_ms() override { return ms_; }
  void sleep_us(std::int64_t us) override { ms_ += us / 1000; }
  bool set(const zp::DateTime&) override { return false; }
  std::int64_t ms_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: station_tables DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  FixedClock clock;
  zp::ServicePresence ended(dir, clock, {"desk1/pts/1", 4242});
  zp::ServicePresence running(dir, clock, {"desk2/-", 77});
  ended.started();
  running.started();
  clock.ms_ += 5 * 60'000 + 7'000;  // 10:05:07
  ended.ended();
  running.seen(true);

  zp::MissedList list(dir, clock);
  const zp::Date day = zp::Date::from_ymd(2026, 12, 22);
  std::vector<zp::MissedItem> items;
  const zp::MissedKind kinds[] = {zp::MissedKind::Entry, zp::MissedKind::WakeUp, zp::MissedKind::Group,
                                  zp::MissedKind::Retry, zp::MissedKind::Snpp};
  int n = 1;
  for (zp::MissedKind kind : kinds) {
    zp::MissedItem m;
    m.kind = kind;
    m.name = "Owner " + std::to_string(n);
    m.beep_phone = "555000" + std::to_string(n);
    m.entry = n;
    m.due_date = day;
    m.due_time = "09:0" + std::to_string(n);
    m.send_phone = "77" + std::to_string(n);
    items.push_back(m);
    ++n;
  }
  if (!list.add_new(items, "desk1/pts/1")) return 1;
  clock.ms_ += 60'000;  // 10:06:07
  if (!list.change_status(items[0], zp::MissedStatus::Waiting, zp::MissedStatus::Send)) return 1;
  if (!list.change_status(items[0], zp::MissedStatus::Send, zp::MissedStatus::Sent)) return 1;
  return 0;
}
