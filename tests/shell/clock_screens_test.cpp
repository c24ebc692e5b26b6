// The screens that show a running clock wake only when their screen can
// change: at the clock's whole seconds and at a key, not at every poll of a
// few milliseconds; and what they show is the same as before, each second
// once. The screen lock, which nothing but a key changes, sleeps until one.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "shell/clock_check.h"
#include "shell/idle_screens.h"
#include "shell/main_menu.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

using test::kRecordingStation;
using test::StationFixture;

struct ClockScreen {
  const char* name;
  std::function<void(Context&)> run;
  int row, col;  // where the time "HH:MM:SS" stands
  int key;       // the key that ends it
};

const ClockScreen kScreens[] = {
    {"clock check", [](Context& ctx) { CHKDATE(ctx, 2); }, 10, 15, 'y'},
    {"clock window", [](Context& ctx) { ZULTIME24(ctx); }, 7, 18, 'x'},
};

// The clock starts this far into its second; the key comes this long after
// the screen's first look.
struct Timing {
  std::int64_t start_ms, key_after_ms;
};

const Timing kTimings[] = {{0, 3500}, {370, 2500}, {0, 2000}, {990, 5}, {500, 61000}};

std::string time_of(std::int64_t ms) {
  const std::int64_t s = ms / 1000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "10:%02d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60));
  return buf;
}

TEST(ClockScreens, WakeAtTheSecondsAndAtTheKeyAndShowEachSecondOnce) {
  for (const ClockScreen& screen : kScreens) {
    for (const Timing& t : kTimings) {
      SCOPED_TRACE(std::string(screen.name) + ", start +" + std::to_string(t.start_ms) + " ms, key after " +
                   std::to_string(t.key_after_ms) + " ms");
      StationFixture s{kRecordingStation};  // the clock stands at 10:00:00 + its steady time
      s.f.clock.advance_ms(t.start_ms);
      s.keys().push_after_ms(t.key_after_ms, screen.key);
      screen.run(s.ctx);

      const std::vector<std::int64_t>& looks = s.keys().timed_polls;
      ASSERT_FALSE(looks.empty());
      const std::int64_t first = looks.front(), key_at = first + t.key_after_ms;
      // The first look, then one at each whole second up to the key (a key
      // just as the second turns is read after that second is drawn).
      std::vector<std::int64_t> expected{first};
      for (std::int64_t ms = (first / 1000 + 1) * 1000; ms <= key_at; ms += 1000) expected.push_back(ms);
      EXPECT_EQ(looks, expected);
      EXPECT_EQ(s.keys().empty_polls, static_cast<int>(expected.size()) - 1) << "no 10 ms polls";
      EXPECT_EQ(s.now_ms(), key_at) << "the key is read as it comes";

      std::vector<std::string> shown, every_second;
      for (std::size_t i = 0; i < s.frames().size(); ++i) {
        const std::string time = s.frame_row(i, screen.row).substr(screen.col, 8);
        if (time[2] == ':' && (shown.empty() || shown.back() != time)) shown.push_back(time);
      }
      for (std::int64_t ms = first / 1000 * 1000; ms <= key_at; ms += 1000) every_second.push_back(time_of(ms));
      EXPECT_EQ(shown, every_second);
    }
  }
}

TEST(ClockScreens, TheLockSleepsUntilAKey) {
  StationFixture s;
  s.keys().push_text("abc");
  s.keys().push(key::kEnter);
  s.keys().push_after_ms(60000, 'q');  // thrown away
  s.keys().push_after_ms(60000, key::kEsc);
  s.keys().push_text("abc");
  s.keys().push(key::kEnter);
  EXPECT_TRUE(ZULPROGCOP(s.ctx));
  EXPECT_EQ(s.keys().timed_polls, (std::vector<std::int64_t>{0, 60000}))
      << "one look for each key, none between";
  EXPECT_EQ(s.keys().empty_polls, 0);
  EXPECT_EQ(s.now_ms(), 120000);
}

}  // namespace
}  // namespace zp
