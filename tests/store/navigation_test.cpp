// Stepping through the pager table in name order: the wrap at both ends
// with its tone, the empty table, records marked deleted, equal names; and
// the working copy of the record reached.
#include <gtest/gtest.h>

#include "store/store_fixture.h"

namespace zp {
namespace {

using test::kToneTicks5Ms;

struct PagerNavigation : test::StoreFixture {
  // Returns the pitches in the order played and checks each tone's length on the way, so every
  // test that compares pitches covers the length too.
  std::vector<int> tone_hz() const {
    std::vector<int> hz;
    for (const test::Tone& t : f.speaker.tones) {
      EXPECT_EQ(t.ms, kToneTicks5Ms);
      hz.push_back(t.hz);
    }
    return hz;
  }
};

TEST_F(PagerNavigation, EmptyTableBeepsAndStaysAtTheEnd) {
  make_table({});
  open();
  EXPECT_TRUE(ZULVIEW(ctx));
  EXPECT_TRUE(area().eof());
  EXPECT_TRUE(ZULBACKUP(ctx));
  EXPECT_TRUE(area().eof());
  // Moving forward past the end sounds 40 Hz and moving back past the start 100 Hz. The list grows
  // through a test, so later checks repeat the earlier tones.
  EXPECT_EQ(tone_hz(), (std::vector<int>{40, 100}));

  // Old values are planted so that the blanks and zeros below must come from MEMDEC. With no
  // current record it blanks each field to its full width.
  ctx.st.wc.MNAME = Value::text("OLD");
  ctx.st.wc.MDIALED[8] = Value::number(1);
  ctx.st.wc.D2CALL[0] = Value::date(Date::from_ymd(2026, 12, 22));
  EXPECT_TRUE(MEMDEC(ctx));
  const WorkingCopy& wc = ctx.st.wc;
  EXPECT_EQ(wc.MNAME, Value::text(std::string(40, ' ')));
  EXPECT_EQ(wc.MBEEP_PHON, Value::text(std::string(22, ' ')));
  EXPECT_EQ(wc.MZIP, Value::text(std::string(10, ' ')));
  for (int n = 0; n < kEntries; ++n) {
    EXPECT_EQ(wc.MDIALED[n], Value::number(0)) << n + 1;
    EXPECT_EQ(wc.D2CALL[n], Value::date(Date{})) << n + 1;
    EXPECT_EQ(wc.T2CALL[n], Value::text("     ")) << n + 1;
    EXPECT_EQ(wc.SP[n], Value::text(std::string(20, ' '))) << n + 1;
    EXPECT_EQ(wc.SN[n], Value::text(std::string(31, ' '))) << n + 1;
  }
}

TEST_F(PagerNavigation, WrapsAtBothEndsInNameOrder) {
  // The names are stored out of order, so the steps below can succeed only by following the index.
  make_table({"CLARK", "ADAMS", "BAKER"});
  open();
  EXPECT_EQ(name(), "ADAMS");
  EXPECT_FALSE(ZULVIEW(ctx));
  EXPECT_EQ(name(), "BAKER");
  EXPECT_FALSE(ZULVIEW(ctx));
  EXPECT_EQ(name(), "CLARK");
  EXPECT_TRUE(tone_hz().empty());
  // A true result means the move wrapped; plain steps return false and make no sound.
  EXPECT_TRUE(ZULVIEW(ctx));
  EXPECT_EQ(name(), "ADAMS");
  EXPECT_EQ(tone_hz(), (std::vector<int>{40}));

  EXPECT_TRUE(ZULBACKUP(ctx));
  EXPECT_EQ(name(), "CLARK");
  EXPECT_EQ(tone_hz(), (std::vector<int>{40, 100}));
  EXPECT_FALSE(ZULBACKUP(ctx));
  EXPECT_EQ(name(), "BAKER");
}

TEST_F(PagerNavigation, DeletedRecordsAreSkippedByEveryMove) {
  // The second list names the records marked deleted: the first in name order and one between two
  // visible records.
  make_table({"ADAMS", "BAKER", "CLARK", "DAVIS"}, {"ADAMS", "CLARK"});
  open();
  EXPECT_EQ(name(), "BAKER");  // the first visible record
  EXPECT_FALSE(ZULVIEW(ctx));
  EXPECT_EQ(name(), "DAVIS");
  EXPECT_TRUE(ZULVIEW(ctx));
  EXPECT_EQ(name(), "BAKER");
  // ADAMS lies before BAKER but is deleted, so stepping back from BAKER counts as a wrap and lands
  // on DAVIS.
  EXPECT_TRUE(ZULBACKUP(ctx));
  EXPECT_EQ(name(), "DAVIS");
  EXPECT_FALSE(ZULBACKUP(ctx));
  EXPECT_EQ(name(), "BAKER");
}

TEST_F(PagerNavigation, EqualNamesAreBothKeptInIndexOrder) {
  make_table({"SMITH", "JONES", "SMITH"});
  open();
  std::vector<std::pair<std::string, std::uint32_t>> seen;
  // Three reads and three steps: the last step leaves CLARK-like end positions aside and wraps
  // from record 3 to record 2, as checked at the end.
  for (int i = 0; i < 3; ++i) {
    seen.emplace_back(name(), area().recno());
    ZULVIEW(ctx);
  }
  // Equal names come in order of their record numbers, 1 before 3.
  const std::vector<std::pair<std::string, std::uint32_t>> want = {
      {"JONES", 2}, {"SMITH", 1}, {"SMITH", 3}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(area().recno(), 2u);  // wrapped
}

TEST_F(PagerNavigation, WorkingCopyAndDialLineComeFromTheCurrentRecord) {
  make_table({"ADAMS"});
  open();
  // The record is locked before its fields are changed and unlocked before MEMDEC reads them.
  ASSERT_TRUE(ZULRECLOCK(ctx, 2));
  ASSERT_TRUE(area().put("BEEP_PHONE", Value::text("5551212")).ok());
  ASSERT_TRUE(area().put("PDELAY", Value::text(",,,")).ok());
  ASSERT_TRUE(area().put("MODPHONE", Value::text("(555) 123-4567")).ok());
  ASSERT_TRUE(area().put("DIALED4", Value::number(1)).ok());
  ASSERT_TRUE(area().put("DATE2CALL4", Value::date(Date::from_ymd(2027, 1, 2))).ok());
  ASSERT_TRUE(area().put("SENDNAME9", Value::text("BOB")).ok());
  ASSERT_TRUE(area().unlock().ok());

  MEMDEC(ctx);
  const WorkingCopy& wc = ctx.st.wc;
  EXPECT_EQ(wc.MNAME, Value::text(pad_right("ADAMS", 40)));
  EXPECT_EQ(wc.MBEEP_PHON, Value::text(pad_right("5551212", 22)));
  EXPECT_EQ(wc.MMODPHONE, Value::text("(555) 123-4567"));
  // Field numbers start at 1 and the arrays at 0, so DIALED4 lands in index 3. Its neighbour,
  // index 2, must stay 0.
  EXPECT_EQ(wc.MDIALED[3], Value::number(1));
  EXPECT_EQ(wc.MDIALED[2], Value::number(0));
  EXPECT_EQ(wc.D2CALL[3], Value::date(Date::from_ymd(2027, 1, 2)));
  EXPECT_EQ(wc.SN[8], Value::text(pad_right("BOB", 31)));

  const PagerLine line = pager_line(ctx);
  EXPECT_EQ(line.beep_phone, pad_right("5551212", 22));
  EXPECT_EQ(line.pdelay, ",,,      ");  // the field's whole width: the call waits for all of it
}

TEST_F(PagerNavigation, NoRecordSelectedOnAnEmptyTableAtTheEndAndAfterAnotherStationDeleted) {
  make_table({"ANN", "BOB"});
  open();
  EXPECT_TRUE(has_current_record(ctx));
  EXPECT_TRUE(f.keys.empty()) << "a present record asks for no key";

  {  // another station marks ANN deleted after this one showed it
    // A separate work area on the same table stands in for the other station. It is closed before
    // this station looks again.
    WorkArea other(&f.clock);
    ASSERT_TRUE(other.use(table(), OpenMode::Shared).ok());
    ASSERT_TRUE(other.go_to(1).ok());
    ASSERT_TRUE(other.lock_record().ok());
    ASSERT_TRUE(other.delete_record().ok());
    ASSERT_TRUE(other.close().ok());
  }
  ASSERT_EQ(name(), "ANN") << "still the current record here";
  // The first key takes a snapshot while the message waits, and 'x' then ends the wait.
  f.keys.push({test::kSnapshotKey, 'x'});
  EXPECT_FALSE(has_current_record(ctx));
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(text(snapshots[0], 24, 0, 19), "No record selected ");

  go("BOB");
  // BOB is last in name order, so one step forward leaves the area at the end with no current
  // record.
  ASSERT_TRUE(area().skip().ok());
  ASSERT_TRUE(area().eof());
  f.keys.push('x');
  EXPECT_FALSE(has_current_record(ctx));
  EXPECT_TRUE(f.keys.empty());
}

}  // namespace
}  // namespace zp
