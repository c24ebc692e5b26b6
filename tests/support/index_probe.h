// Another station beside a station on the fakes, in the same process, with
// the table and its index open. At every moment the watched station waits
// or sends (its clock sleeps, its keys are looked at, its printer is
// written, its port is sent to) the probe tries the index's update lock,
// which the station refuses while a walk holds the read lock over the
// wait. Once, at a wait of the test's choosing, the probe can also change
// the table, as another station's operator would meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "runtime/xbase/work_area.h"
#include "support/station_fixture.h"

namespace zp::test {

class IndexProbe {
 public:
  IndexProbe(StationFixture& station, const std::string& table, const std::string& index)
      : station_(station) {
    EXPECT_TRUE(area_.use(table, OpenMode::Shared).ok());
    EXPECT_TRUE(area_.set_index({index}).ok());
    auto look = [this] { look_now(); };
    station_.f.clock.on_sleep = look;
    station_.f.keys.on_look = look;
    station_.printer.on_write = look;
    station_.serial.on_send = look;
  }
  ~IndexProbe() {
    station_.f.clock.on_sleep = nullptr;
    station_.f.keys.on_look = nullptr;
    station_.printer.on_write = nullptr;
    station_.serial.on_send = nullptr;
  }
  IndexProbe(const IndexProbe&) = delete;
  IndexProbe& operator=(const IndexProbe&) = delete;

  // The change is made at the first wait, from now on, at which `when`
  // holds; its record locks are let go afterwards.
  void change_when(std::function<bool()> when, std::function<void(WorkArea&)> change) {
    when_ = std::move(when);
    change_ = std::move(change);
  }
  bool changed() const { return !change_; }

  int looks = 0;    // waits seen
  int refused = 0;  // of them, waits over which the update lock was refused

 private:
  void look_now() {
    if (looking_) return;
    looking_ = true;
    ++looks;
    NtxIndex* ix = area_.controlling();
    const bool free = ix && ix->hold(true).ok();
    if (free) ix->release();
    if (!free) ++refused;
    if (free && change_ && when_()) {
      change_(area_);
      EXPECT_TRUE(area_.unlock().ok());
      change_ = nullptr;
    }
    looking_ = false;
  }

  StationFixture& station_;
  // Its own clock: its lock waits move neither the station's time nor its hooks.
  VirtualClock clock_;
  WorkArea area_{&clock_};
  std::function<bool()> when_;
  std::function<void(WorkArea&)> change_;
  bool looking_ = false;
};

}  // namespace zp::test
