// ZULRECLOCK against a record that another process holds locked: the busy
// dialog, RE-TRY's ten counted attempts, QUIT leaving the dialog standing,
// and the "CLEAR ! TRY NOW !" window once the other station lets go.
#include <gtest/gtest.h>

#include <optional>

#include "store/other_station.h"
#include "store/store_fixture.h"

namespace zp {
namespace {

using test::kSnapshotKey;
using key::kEnter;
using key::kEsc;
using test::OtherStation;

constexpr int kReleaseKey = -8;  // F9: the other station lets go

struct PagerRecordLock : test::StoreFixture {
  PagerRecordLock() {
    make_table({"ADAMS", "BAKER"});
    open();
    go("BAKER");
    f.console.say(12, 0, std::string(80, '.'));
    before = f.dump();
  }

  void expect_busy_dialog(const Cells& s) {
    EXPECT_EQ(text(s, 12, 12, 7), "BUSY !:");
    EXPECT_EQ(text(s, 12, 19, 8), " RE-TRY ");
    EXPECT_EQ(text(s, 12, 27, 6), " QUIT ");
    EXPECT_EQ(text(s, 12, 34, 6), "TRIES:");
    EXPECT_EQ(s.at(10, 10).ch, 218);  // single frame
    EXPECT_EQ(s.at(14, 56).ch, 217);
    EXPECT_EQ(s.at(11, 11).ch, 176);
  }

  // Whether a second station can lock the record (so this one does not hold it).
  bool free_for_others(std::uint32_t r) {
    WorkArea other(&f.clock);
    return other.use(table(), OpenMode::Shared).ok() && other.lock_record(r).ok();
  }

  std::string before;
};

TEST_F(PagerRecordLock, FreeRecordLocksAtOnceWithoutADialog) {
  const std::uint32_t baker = area().recno();
  EXPECT_TRUE(ZULRECLOCK(ctx, 2));
  EXPECT_EQ(f.dump(), before);
  EXPECT_EQ(now_ms(), 0);
  EXPECT_FALSE(free_for_others(baker));
  // A lock on another record releases this one.
  go("ADAMS");
  ASSERT_TRUE(ZULRECLOCK(ctx, 2));
  EXPECT_TRUE(free_for_others(baker));
}

TEST_F(PagerRecordLock, RetryCountsTenAttemptsThenQuitLeavesTheDialog) {
  OtherStation other = OtherStation::locking(table(), area().recno());
  f.display.keep_frames = true;
  f.keys.push({kSnapshotKey, kEnter, kSnapshotKey, 'Q'});
  EXPECT_FALSE(ZULRECLOCK(ctx, 2));

  ASSERT_EQ(snapshots.size(), 2u);
  expect_busy_dialog(snapshots[0]);
  EXPECT_EQ(f.text(24, 0, 39), " IGNORE CHANGES - RETURN OF MAIN SCREEN");
  // The count stood at 10 when the dialog came back, then the window was
  // drawn again over it.
  bool counted_ten = false;
  for (const auto& frame : f.display.frames)
    counted_ten = counted_ten || text(frame.cells, 12, 40, 10) == "        10";
  EXPECT_TRUE(counted_ten);
  expect_busy_dialog(snapshots[1]);
  EXPECT_EQ(text(snapshots[1], 24, 0, 27), " TRY TO WRITE RECORD AGAIN ");
  // QUIT: the dialog stays on the screen for the caller to redraw.
  expect_busy_dialog(f.console.cells());
  EXPECT_EQ(f.text(12, 0, 10), "..........");
  EXPECT_TRUE(f.keys.empty());
}

TEST_F(PagerRecordLock, EscapeGivesUpLikeQuit) {
  OtherStation other = OtherStation::locking(table(), area().recno());
  f.keys.push(kEsc);
  EXPECT_FALSE(ZULRECLOCK(ctx, 2));
  expect_busy_dialog(f.console.cells());
}

TEST_F(PagerRecordLock, RetrySucceedsOnceTheOtherStationLetsGo) {
  std::optional<OtherStation> other = OtherStation::locking(table(), area().recno());
  f.rt.bind_key(kReleaseKey, [&](const std::string&, int, const std::string&) { other->release(); });
  f.keys.push({kReleaseKey, kEnter, kSnapshotKey, kEnter});
  EXPECT_TRUE(ZULRECLOCK(ctx, 2));

  ASSERT_EQ(snapshots.size(), 1u);
  const Cells& ok = snapshots[0];
  EXPECT_EQ(text(ok, 12, 12, 17), "CLEAR ! TRY NOW !");
  EXPECT_EQ(text(ok, 12, 29, 2), "OK");
  EXPECT_EQ(ok.at(10, 10).ch, 218);
  EXPECT_EQ(ok.at(14, 34).ch, 217);
  EXPECT_EQ(text(ok, 12, 0, 10), "..........") << "the screen under the busy dialog came back first";
  EXPECT_EQ(f.dump(), before);
  EXPECT_FALSE(free_for_others(area().recno()));
  EXPECT_EQ(name(), "BAKER");
}

TEST_F(PagerRecordLock, NothingToLockAtTheEndOfTheTable) {
  ASSERT_TRUE(area().go_to(99).ok());
  EXPECT_FALSE(ZULRECLOCK(ctx, 2));
  EXPECT_EQ(f.dump(), before);
}

}  // namespace
}  // namespace zp
