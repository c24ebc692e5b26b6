// The rig of a service pass in the benchmarks: a clock whose pauses take no
// time (its steady time is the real one), a display that notes the group
// pass, a key source that ends the service after its first pass, and a pager
// table of n blank records with names and its index.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "bench_station.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "runtime/console.h"
#include "service/service.h"
#include "state/context.h"
#include "store/pager_store.h"

namespace {

double real_ms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Pauses move only this clock's date and time on.
class InstantClock : public zp::Clock {
 public:
  zp::DateTime now() override {
    zp::DateTime t{2026, 12, 22, 10, 0, 0, 0};
    const std::int64_t s = us_ / 1'000'000;
    t.hour += static_cast<int>(s / 3600 % 14);
    t.minute = static_cast<int>(s / 60 % 60);
    t.second = static_cast<int>(s % 60);
    return t;
  }
  std::int64_t steady_ms() override { return static_cast<std::int64_t>(real_ms()); }
  void sleep_us(std::int64_t us) override { us_ += us; }
  bool sleeps_take_time() const override { return false; }
  bool set(const zp::DateTime&) override { return false; }

 private:
  std::int64_t us_ = 0;
};

// Passes every screen on, and notes when the group pass has begun.
class WatchingDisplay : public zp::Display {
 public:
  explicit WatchingDisplay(zp::Display* inner) : inner_(inner) {}
  void present(const zp::Cells& cells, const zp::CursorState& cursor) override {
    if (cells.row_text(24).rfind("Groups", 0) == 0) group_pass_seen = true;
    if (inner_) inner_->present(cells, cursor);
  }
  int adapter_class() const override { return 3; }
  bool group_pass_seen = false;

 private:
  zp::Display* inner_;
};

// Never blocks; gives a key once the group pass has been seen, so the
// service ends after its first pass.
class EndAfterOnePass : public zp::KeySource {
 public:
  explicit EndAfterOnePass(const WatchingDisplay& d) : display_(d) {}
  int read_key(int) override { return display_.group_pass_seen ? 'x' : 0; }
  int poll_key() override { return read_key(0); }
  void hold_one() override {}
  void clear() override {}

 private:
  const WatchingDisplay& display_;
};

// A pager table of n blank records with names, and its index.
std::string table_dir(int n, const std::string& prefix = "zul-service-bench-") {
  const std::string dir =
      (std::filesystem::temp_directory_path() / (prefix + std::to_string(n))).string();
  const std::string table = dir + "/" + zp::kPagerTable;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  zp::DbfTable::create(table, zp::pager_fields(), nullptr, true);
  zp::WorkArea a;
  a.use(table, zp::OpenMode::Exclusive);
  for (int i = 0; i < n; ++i) {
    // The names scattered over the index: 7919 is prime, so each name comes
    // once when it does not divide n. The product is taken in 64 bits, as it
    // passes 2^31 from 271,000 records on.
    const std::int64_t scattered = static_cast<std::int64_t>(i) * 7919 % n;
    a.append_record({{"NAME", zp::Value::text("Owner " + std::to_string(scattered))}});
  }
  a.create_index(dir + "/" + zp::kPagerIndex, zp::kPagerKey);
  a.close();
  return dir;
}

// The milliseconds of one pass, drawn on `screen` (nullptr: the cell buffer alone).
double one_pass(const std::string& dir, zp::Display* screen) {
  InstantClock clock;
  WatchingDisplay display(screen);
  EndAfterOnePass keys(display);
  zp::bench::BenchStation station(display, keys, clock, zp::DeviceMap(), dir);
  zp::Context& ctx = station.ctx;
  ctx.st.mo.MOAUTOSPED = 0;
  const double start = real_ms();
  zp::PAGESERVIC(ctx);
  return real_ms() - start;
}

}  // namespace
