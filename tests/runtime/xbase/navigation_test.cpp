// Navigation in natural and index order with deleted records shown and
// hidden: the whole state (record, bof, eof, found) after every step.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/xbase/work_area.h"
#include "runtime/xbase/xbase_test_util.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

// The whole position after a step. In every eof state expected below, recno is one past the last
// record, so a table of three records gives 4. Comparing all four members together makes a flag
// left set by an earlier step fail the test.
struct State {
  std::uint32_t recno;
  bool bof, eof, found;
  bool operator==(const State&) const = default;
};

// Lets a failed EXPECT_EQ print readable states. A flag is named when set, so "{recno 4, eof}"
// means bof and found are false.
std::ostream& operator<<(std::ostream& o, const State& s) {
  return o << "{recno " << s.recno << (s.bof ? ", bof" : "") << (s.eof ? ", eof" : "")
           << (s.found ? ", found" : "") << "}";
}

// One operation and the state expected right after it. The steps of a list share one work area, so
// each starts where the one before it ended and their order matters.
struct Step {
  const char* what;
  std::function<DbStatus(WorkArea&)> op;
  State want;
};

const auto top = [](WorkArea& a) { return a.go_top(); };
const auto bottom = [](WorkArea& a) { return a.go_bottom(); };
const auto next = [](WorkArea& a) { return a.skip(1); };
const auto back = [](WorkArea& a) { return a.skip(-1); };
auto go(std::uint32_t r) {
  return [r](WorkArea& a) { return a.go_to(r); };
}
// The key is captured by value because the lambda is stored in a Step and runs after this function
// has returned.
auto seek(std::string key, bool soft = false) {
  return [key, soft](WorkArea& a) { return a.seek(key, soft); };
}

// A table with these names (a leading '*' marks the record deleted),
// optionally with an index on NAME, and the "deleted" setting.
struct Fixture {
  test::TempDir dir;
  test::VirtualClock clock;
  RunSettings settings;
  // The area is given pointers to clock and settings, so it is declared after them: members are
  // destroyed in reverse order, and the area goes first, while both pointers and the directory
  // still exist.
  WorkArea area{&clock, &settings};

  Fixture(const std::vector<std::string>& names, bool indexed, bool hide_deleted) {
    settings.deleted = hide_deleted;
    const std::string path = dir / "T.DBF";
    EXPECT_TRUE(DbfTable::create(path, test::people_fields(), &clock).ok());
    EXPECT_TRUE(area.use(path, OpenMode::Shared).ok());
    for (const auto& n : names) {
      // The star is a mark for the fixture and is not stored: "*ABLE" is appended as "ABLE" and
      // then deleted. The empty() test keeps n[0] from being read on an empty name.
      const bool del = !n.empty() && n[0] == '*';
      EXPECT_TRUE(area.append_record({{"NAME", Value::text(del ? n.substr(1) : n)}}).ok());
      if (del) {
        // No record is named here, so the deletion relies on append_record leaving the new record
        // current.
        EXPECT_TRUE(area.delete_record().ok());
      }
    }
    // The index is built after the appends and deletions, from a table that already holds deleted
    // records.
    if (indexed) {
      EXPECT_TRUE(area.create_index(dir / "T.NTX", "name").ok());
    }
    EXPECT_TRUE(area.unlock().ok());
  }

  void run(const std::vector<Step>& steps) {
    for (const auto& s : steps) {
      // A failed operation ends the list, since later states build on it. A wrong state is
      // reported and the list goes on.
      ASSERT_TRUE(s.op(area).ok()) << s.what;
      const State got{area.recno(), area.bof(), area.eof(), area.found()};
      EXPECT_EQ(got, s.want) << "after " << s.what;
    }
  }
};

TEST(TableNavigation, EmptyTable) {
  // With no records the end position is record 1. Top, bottom and both skips set bof and eof
  // together, while "goto 1" sets eof alone.
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "natural");
    Fixture f({}, indexed, true);
    std::vector<Step> steps = {
        {"top", top, {1, true, true, false}},      {"bottom", bottom, {1, true, true, false}},
        {"skip", next, {1, true, true, false}},    {"skip -1", back, {1, true, true, false}},
        {"goto 1", go(1), {1, false, true, false}}, {"top", top, {1, true, true, false}},
    };
    // Seeking needs an index, so the natural-order pass leaves this step out.
    if (indexed) steps.push_back({"seek", seek("A"), {1, false, true, false}});
    f.run(steps);
  }
}

TEST(TableNavigation, NaturalOrderDeletedShown) {
  // Three records, the deleted one included, so the end position is 4. A further skip stays there,
  // and "goto 9" lands there too. Skipping back from record 1 stays on record 1 and raises bof,
  // which the next skip clears.
  Fixture f({"BAKER", "*ABLE", "CHARLIE"}, false, false);
  f.run({
      {"top", top, {1, false, false, false}},      {"skip", next, {2, false, false, false}},
      {"skip", next, {3, false, false, false}},    {"skip", next, {4, false, true, false}},
      {"skip at end", next, {4, false, true, false}}, {"skip -1 from end", back, {3, false, false, false}},
      {"skip -1", back, {2, false, false, false}}, {"skip -1", back, {1, false, false, false}},
      {"skip -1 at first", back, {1, true, false, false}}, {"skip", next, {2, false, false, false}},
      {"bottom", bottom, {3, false, false, false}}, {"goto 9", go(9), {4, false, true, false}},
  });
}

TEST(TableNavigation, NaturalOrderDeletedHidden) {
  // Records 2 and 4 are the visible ones. The end position still counts hidden records: skipping
  // past 4 gives 6, not 5. A goto ignores the setting and stops on hidden record 3, from which a
  // skip moves to the next visible record, 4.
  Fixture f({"*FIRST", "BAKER", "*ABLE", "CHARLIE", "*LAST"}, false, true);
  f.run({
      {"top", top, {2, false, false, false}},      {"skip", next, {4, false, false, false}},
      {"skip", next, {6, false, true, false}},     {"skip -1", back, {4, false, false, false}},
      {"skip -1", back, {2, false, false, false}}, {"skip -1 at first", back, {2, true, false, false}},
      {"bottom", bottom, {4, false, false, false}}, {"goto a hidden one", go(3), {3, false, false, false}},
      {"skip from it", next, {4, false, false, false}},
  });
}

TEST(TableNavigation, IndexOrderDeletedShownAndHidden) {
  {
    // Key order is ABLE 2, BAKER 1, BAKER 4, CHARLIE 3; equal keys follow record number. "BZ"
    // falls between BAKER and CHARLIE, so a plain seek goes to the end at 5, while a soft seek
    // stops on CHARLIE with found still false. An empty key matches as a prefix of the first key,
    // giving record 2 with found set.
    Fixture f({"BAKER", "*ABLE", "CHARLIE", "BAKER"}, true, false);
    f.run({
        {"top", top, {2, false, false, false}},       {"skip", next, {1, false, false, false}},
        {"skip (equal key, next record)", next, {4, false, false, false}},
        {"skip", next, {3, false, false, false}},     {"skip", next, {5, false, true, false}},
        {"skip -1 from end", back, {3, false, false, false}},
        {"bottom", bottom, {3, false, false, false}}, {"goto 1", go(1), {1, false, false, false}},
        {"skip -1 from a goto", back, {2, false, false, false}},
        {"skip -1 at first", back, {2, true, false, false}},
        {"seek exact", seek("BAKER"), {1, false, false, true}},
        {"seek prefix", seek("CH"), {3, false, false, true}},
        {"seek missing", seek("BZ"), {5, false, true, false}},
        {"soft seek missing", seek("BZ", true), {3, false, false, false}},
        {"soft seek past all", seek("ZZ", true), {5, false, true, false}},
        {"seek empty key", seek(""), {2, false, false, true}},
    });
  }
  {
    // ABLE (record 2) and DOG (record 4) are hidden at the two ends of the key order. Seeking
    // either gives the end position, 5, as if the key did not exist. The soft seek for ABLE moves
    // on to the next visible key, BAKER in record 1, without setting found.
    Fixture f({"BAKER", "*ABLE", "CHARLIE", "*DOG"}, true, true);
    f.run({
        {"top", top, {1, false, false, false}},       {"skip", next, {3, false, false, false}},
        {"skip", next, {5, false, true, false}},      {"bottom", bottom, {3, false, false, false}},
        {"skip -1", back, {1, false, false, false}},  {"skip -1 at first", back, {1, true, false, false}},
        {"seek a hidden key", seek("ABLE"), {5, false, true, false}},
        {"soft seek a hidden key", seek("ABLE", true), {1, false, false, false}},
        {"seek last hidden", seek("DOG"), {5, false, true, false}},
    });
  }
}

TEST(TableNavigation, EverythingHidden) {
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "natural");
    // Both records exist but neither is visible. The flags match those of an empty table, yet the
    // record number is 3, one past the two stored records.
    Fixture f({"*A", "*B"}, indexed, true);
    f.run({
        {"top", top, {3, true, true, false}},
        {"bottom", bottom, {3, true, true, false}},
        {"skip -1", back, {3, true, true, false}},
    });
  }
}

TEST(TableNavigation, KeyChangeMovesTheRecordInIndexOrder) {
  // Changing record 1 from ALPHA to DELTA turns the key order 1, 2, 3 into BRAVO 2, CHARLIE 3,
  // DELTA 1.
  Fixture f({"ALPHA", "BRAVO", "CHARLIE"}, true, true);
  WorkArea& a = f.area;
  ASSERT_TRUE(a.go_top().ok());
  // The fixture opened the table shared, so the record is locked before it is changed.
  ASSERT_TRUE(a.lock_record().ok());
  ASSERT_TRUE(a.put("NAME", Value::text("DELTA")).ok());
  ASSERT_TRUE(a.commit().ok());
  // The commit moves the key, not the position: record 1 stays current.
  EXPECT_EQ(a.recno(), 1u);
  // The skip has to start from the new place of the key. DELTA is now last, so it reaches the end
  // at 4; starting from the old place of ALPHA would give record 2.
  f.run({{"skip after moving to the end", next, {4, false, true, false}},
         {"top", top, {2, false, false, false}},
         {"bottom", bottom, {1, false, false, false}}});
  // Blank buffer at the end: every field reads empty.
  ASSERT_TRUE(a.skip().ok());
  // The blank NAME keeps its full width of 20 spaces and is not an empty string.
  EXPECT_EQ(a.get("NAME").str(), std::string(20, ' '));
  EXPECT_EQ(a.get("AGE").num(), 0);
  EXPECT_TRUE(a.get("BORN").dat().empty());
}

}  // namespace
}  // namespace zp
