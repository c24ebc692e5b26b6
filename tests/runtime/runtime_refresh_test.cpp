/*
 * Counts the draws on the virtual clock: calls that do not block are rate limited, calls that
 * block draw first.
 */
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace zp {
namespace {

TEST(RuntimeRefresh, BusyPollsAndEmptyStepsDrawAtMostSixtyTimesASecond) {
  test::FakeRuntime f;
  for (int i = 0; i < 1000; ++i) {  // 10 s of polls: 10 ms each on the virtual clock
    f.console.say(0, 0, std::to_string(i));
    f.rt.inkey(0);
    f.rt.idle_steps(0);
    f.rt.pause_ms(0);
  }
  // 601 leaves room for one draw at the very start; the lower bound fails a limiter that hardly
  // draws.
  EXPECT_LE(f.display.presents, 10 * 60 + 1);
  EXPECT_GE(f.display.presents, 10 * 50);
  EXPECT_EQ(f.row(0).substr(0, 3), "999") << "the cell buffer took every write";
}

TEST(RuntimeRefresh, AWaitThatBlocksAlwaysShowsTheScreenFirst) {
  test::FakeRuntime f;
  f.rt.inkey(0);
  const int before = f.display.presents;
  f.console.say(0, 0, "a");
  f.rt.pause_ms(1);
  f.console.say(0, 0, "b");
  f.rt.idle_steps(1);
  f.console.say(0, 0, "c");
  // The key is already queued, yet wait_key still has to draw.
  f.keys.push('x');
  f.rt.wait_key();
  EXPECT_EQ(f.display.presents, before + 3);
  EXPECT_EQ(f.display.last.row_text(0).substr(0, 1), "c");
}

}  // namespace
}  // namespace zp
