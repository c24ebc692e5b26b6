// ZULDELETE on a text display: Yes locks, marks and moves on; No (or Esc)
// leaves the record; both say so and end on the next record, wrapping to the
// first after the last.
#include <gtest/gtest.h>

#include "store/other_station.h"
#include "store/store_fixture.h"

namespace zp {
namespace {

using test::kSnapshotKey;
using key::kEnter;
using key::kEsc;

// The names are in index order as well as record order, so BAKER has a neighbour on both sides and
// CLARK is the one whose next record wraps.
struct PagerDelete : test::StoreFixture {
  PagerDelete() {
    make_table({"ADAMS", "BAKER", "CLARK"});
    open();
  }
  // Reads the mark through a second work area, so it sees what the table file holds, not this
  // station's view. Its own lock attempt also proves that ZULDELETE let go of the record. A name
  // that is not found adds a failure, so the false returned then does not pass for "unmarked".
  bool marked(const std::string& n) {
    WorkArea other(&f.clock);  // sees the file, deleted records included
    EXPECT_TRUE(other.use(table(), OpenMode::Shared).ok());
    for (; !other.eof(); other.skip())
      if (rtrim(other.get("NAME").str()) == n) {
        EXPECT_TRUE(other.lock_record().ok()) << n << " is still locked";
        return other.deleted();
      }
    ADD_FAILURE() << n << " is not in the table";
    return false;
  }
};

TEST_F(PagerDelete, AnswersAndTheirResults) {
  struct Case {
    const char* on;
    std::vector<int> answer;
    bool deleted;
    const char* said;
    const char* next;
    bool wraps;
  };
  // The order matters, as the cases share one table: BAKER is deleted first, which is why the next
  // record after ADAMS is CLARK.
  const Case cases[] = {
      {"BAKER", {kEnter}, true, "RECORD DELETED", "CLARK", false},
      {"ADAMS", {'N'}, false, "NOT DELETED", "CLARK", false},
      {"ADAMS", {kEsc}, false, "NOT DELETED", "CLARK", false},
      {"CLARK", {'Y'}, true, "RECORD DELETED", "ADAMS", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.on) + " " + c.said);
    go(c.on);
    f.speaker.tones.clear();
    snapshots.clear();
    const std::string before = f.dump();
    // The first snapshot key is read while the question waits, the second while the result message
    // waits for its Enter.
    f.keys.push(kSnapshotKey);
    for (int k : c.answer) f.keys.push(k);
    f.keys.push({kSnapshotKey, kEnter});
    EXPECT_TRUE(ZULDELETE(ctx, 2));

    ASSERT_EQ(snapshots.size(), 2u);
    const Cells& ask = snapshots[0];
    EXPECT_EQ(text(ask, 10, 29, 6), "DELETE");
    EXPECT_EQ(text(ask, 12, 30, 5), " Yes ");
    EXPECT_EQ(text(ask, 14, 30, 5), " No  ");
    EXPECT_EQ(ask.at(10, 25).ch, 201);  // double frame
    const Cells& told = snapshots[1];
    EXPECT_EQ(text(told, 10, 12, std::string(c.said).size()), c.said);
    EXPECT_EQ(text(told, 10, 28, 4), " OK ");
    EXPECT_EQ(told.at(8, 10).ch, 218);  // single frame

    EXPECT_EQ(marked(c.on), c.deleted);
    EXPECT_EQ(name(), c.next);
    // Only the wrap to the first record sounds a tone.
    EXPECT_EQ(f.speaker.tones.size(), c.wraps ? 1u : 0u);
    EXPECT_EQ(f.dump(), before);
  }
}

TEST_F(PagerDelete, RecordHeldByAnotherStationIsNotDeleted) {
  go("BAKER");
  test::OtherStation other = test::OtherStation::locking(table(), area().recno());
  // Enter answers Yes, Q quits the busy dialog, and the last two keys capture and close the
  // message.
  f.keys.push({kEnter, 'Q', kSnapshotKey, kEnter});
  EXPECT_TRUE(ZULDELETE(ctx, 2));
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(text(snapshots[0], 10, 12, 11), "NOT DELETED");
  // Must come before marked(), whose own lock on BAKER would fail otherwise.
  other.release();
  EXPECT_FALSE(marked("BAKER"));
  EXPECT_EQ(name(), "CLARK");
}

}  // namespace
}  // namespace zp
