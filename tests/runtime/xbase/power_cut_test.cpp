// Power cuts: each change of the table below runs with its writes, size
// changes, syncs and renames recorded (support/power_cut.h), and every state
// a power cut may have left is built from them: after each event, with any
// subset of the pages and sizes written since a file's last sync lost, and
// the directory as last synced (ordered) or with any prefix of the renames
// since (strict). Exhaustive where a cut has few states, a fixed-seed sample
// beyond. Every state must open; hold every change acknowledged before the
// cut (the table is the one of the last acknowledgement, or of the change
// under way); and have no index that a bare set_index takes and that does
// not match the table, by the engine's walk and by the independent checker.
// A refused index is Damaged, names its file, and is built again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>

#include "platform/files.h"
#include "runtime/xbase/ntx_checker.h"
#include "runtime/xbase/work_area.h"
#include "runtime/xbase/xbase_test_util.h"
#include "support/fakes.h"
#include "support/power_cut.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

constexpr const char* kTable = "P.DBF";
constexpr const char* kCopy = "S.DBF";     // what a restore puts in place of the table
constexpr const char* kSettings = "ZULMODEM.DAT";

std::string name_of(int i) { return "N" + std::to_string(1000 + (i * 37) % 1000); }

// The table: NAME C 40 (18 keys a page) and NOTE C 250 (two keys a page:
// nearly every insert splits), twelve records, three of them deleted; the
// index on `key`; the copy for a restore; a settings file.
void seed(const std::string& dir, const std::string& key, Clock& clock) {
  const std::vector<FieldDef> fields{{"NAME", 'C', 40, 0}, {"NOTE", 'C', 250, 0}};
  for (const char* t : {kTable, kCopy}) {
    ASSERT_TRUE(DbfTable::create(dir + "/" + t, fields, &clock).ok());
    WorkArea a(&clock);
    ASSERT_TRUE(a.use(dir + "/" + t, OpenMode::Exclusive).ok());
    const int n = t == kTable ? 12 : 9;
    for (int i = 0; i < n; ++i)
      ASSERT_TRUE(a.append_record({{"NAME", Value::text(name_of(i + (t == kTable ? 0 : 50)))},
                                   {"NOTE", Value::text(name_of(i) + " NOTE")}})
                      .ok());
    if (t == kTable)
      for (std::uint32_t r : {3u, 7u, 10u}) {
        ASSERT_TRUE(a.go_to(r).ok());
        ASSERT_TRUE(a.delete_record().ok());
      }
  }
  WorkArea a(&clock);
  ASSERT_TRUE(a.use(dir + "/" + kTable, OpenMode::Exclusive).ok());
  ASSERT_TRUE(a.create_index(dir + "/" + key + ".NTX", key).ok());
  ASSERT_TRUE(write_file(dir + "/" + kSettings, "SETTINGS OLD\r\n"));
}

std::vector<std::string> records_of(DbfTable& t) {
  std::vector<std::string> out;
  t.scan(1, [&](std::uint32_t, std::string_view rec) {
    out.emplace_back(rec);
    return true;
  });
  return out;
}

using Work = std::function<DbStatus(WorkArea&, const std::string& dir, const std::function<void()>& ack)>;

struct PowerCutCase {
  const char* name;
  const char* key;  // the index's field: NOTE splits on nearly every insert
  OpenMode mode;
  Work work;
  bool settings = false;  // the change is the save of the settings file
};

DbStatus change_key(WorkArea& a, std::uint32_t r, const std::string& field, const std::string& to) {
  ZP_TRY(a.go_to(r));
  ZP_TRY(a.lock_record());
  ZP_TRY(a.put(field, Value::text(to)));
  return a.commit();
}

const PowerCutCase kCases[] = {
    {"append", "NAME", OpenMode::Shared,
     [](WorkArea& a, const std::string&, const std::function<void()>& ack) {
       ZP_TRY(a.append_record({{"NAME", Value::text("N1500")}, {"NOTE", Value::text("APPENDED")}}));
       ack();
       return a.unlock();
     }},
    {"append with a split", "NOTE", OpenMode::Shared,
     [](WorkArea& a, const std::string&, const std::function<void()>& ack) {
       ZP_TRY(a.append_record({{"NAME", Value::text("N1500")}, {"NOTE", Value::text("N1037 SPLIT")}}));
       ack();
       return a.unlock();
     }},
    {"bulk append with a split", "NOTE", OpenMode::Shared,
     [](WorkArea& a, const std::string&, const std::function<void()>& ack) {
       // As an import appends: the file locked, one bulk, the record in a
       // batch, synced once at the bulk's end. (A batch of several records
       // may keep a part of them after a cut, as whole records: not one of
       // the two tables this check takes.)
       ZP_TRY(a.lock_file());
       a.begin_bulk();
       RecordBatch batch(a);
       batch.add_blank();
       ZP_TRY(batch.set(0, Value::text("N1500")));
       ZP_TRY(batch.set(1, Value::text("N1037 BULK")));
       const DbStatus appended = a.append_records(batch);
       const DbStatus synced = a.end_bulk();
       ZP_TRY(appended);
       ZP_TRY(synced);
       ack();
       return a.unlock();
     }},
    {"key change in one leaf", "NAME", OpenMode::Shared,
     [](WorkArea& a, const std::string&, const std::function<void()>& ack) {
       ZP_TRY(change_key(a, 5, "NAME", "N1149"));  // beside its old place: the same leaf
       ack();
       return a.unlock();
     }},
    {"key change across leaves with a split", "NOTE", OpenMode::Shared,
     [](WorkArea& a, const std::string&, const std::function<void()>& ack) {
       ZP_TRY(change_key(a, 1, "NOTE", "N1999 MOVED"));
       ack();
       return a.unlock();
     }},
    {"delete", "NAME", OpenMode::Shared,
     [](WorkArea& a, const std::string&, const std::function<void()>& ack) {
       ZP_TRY(a.go_to(4));
       ZP_TRY(a.lock_record());
       ZP_TRY(a.delete_record());
       ack();
       return a.unlock();
     }},
    {"pack", "NAME", OpenMode::Exclusive,
     [](WorkArea& a, const std::string&, const std::function<void()>& ack) {
       ZP_TRY(a.pack());
       ack();
       return DbStatus::success();
     }},
    {"reindex", "NOTE", OpenMode::Exclusive,
     [](WorkArea& a, const std::string&, const std::function<void()>& ack) {
       ZP_TRY(a.reindex());
       ack();
       return DbStatus::success();
     }},
    {"restore", "NAME", OpenMode::Exclusive,
     [](WorkArea& a, const std::string& dir, const std::function<void()>& ack) {
       ZP_TRY(a.replace_from(dir + "/" + kCopy));
       ack();
       return DbStatus::success();
     }},
    {"settings file save", "NAME", OpenMode::Shared,
     [](WorkArea&, const std::string& dir, const std::function<void()>& ack) {
       if (!write_file(dir + "/" + kSettings, "SETTINGS NEW, LONGER THAN THE OLD ONE\r\n"))
         return DbStatus::fail(DbCode::IoError, "settings not saved");
       ack();
       return DbStatus::success();
     },
     true},
};

struct Tally {
  std::uint64_t states = 0, unreadable = 0, lost = 0, wrong_accepted = 0, refused = 0, rebuild_failed = 0;
};

// One state as the station would find it after the power came back.
void check_state(const PowerCutCase& c, const test::DiskState& state, std::size_t cut, const std::string& dir,
                 const std::vector<std::size_t>& ack_events, const std::vector<std::vector<std::string>>& tables,
                 Clock& clock, Tally& t) {
  ++t.states;
  test::materialize(state, dir);
  std::size_t j = 0;  // the last acknowledgement the cut comes after
  while (j < ack_events.size() && ack_events[j] <= cut) ++j;
  if (c.settings) {
    std::string now;
    const bool read = static_cast<bool>(read_file(dir + "/" + kSettings, now));
    const bool old_one = now == "SETTINGS OLD\r\n", new_one = now.rfind("SETTINGS NEW", 0) == 0 && now.size() == 39;
    if (!read || !(j > 0 ? new_one : old_one || new_one)) ++t.lost;
    return;
  }
  WorkArea a(&clock);
  const std::string table = dir + "/" + kTable, index = dir + "/" + c.key + ".NTX";
  if (!a.use(table, OpenMode::Exclusive).ok() || !a.table().damage().ok()) {
    ++t.unreadable;
    return;
  }
  // tables[j] is the table of the last acknowledgement (or the seeded one),
  // tables[j + 1] that of the change under way.
  const std::vector<std::string> now = records_of(a.table());
  if (now != tables[j] && !(j + 1 < tables.size() && now == tables[j + 1])) {
    ++t.lost;
    if (std::getenv("ZUL_POWER_CUT_VERBOSE"))
      std::fprintf(stderr, "cut %zu (ack %zu): %zu records, want %zu or %zu; lost tail %zu\n", cut, j, now.size(),
                   tables[j].size(), j + 1 < tables.size() ? tables[j + 1].size() : 0, a.lost_tail_records());
  }
  if (!file_exists(index)) {
    ++t.refused;
  } else {
    const DbStatus bare = a.set_index({index});
    if (bare.ok()) {
      // Taken: it must match, by the engine's walk and by the checker.
      const test::NtxCheck check = test::check_ntx_bytes(test::file_bytes(index));
      const int field = a.field_index(c.key);
      std::vector<std::pair<std::string, std::uint32_t>> want;
      for (std::uint32_t r = 1; r <= now.size(); ++r)
        want.emplace_back(now[r - 1].substr(static_cast<std::size_t>(a.fields()[static_cast<std::size_t>(field)].offset),
                                            static_cast<std::size_t>(a.fields()[static_cast<std::size_t>(field)].width)),
                          r);
      std::sort(want.begin(), want.end());
      if (!a.verify_indexes().ok() || !check.error.empty() || check.items != want) ++t.wrong_accepted;
      return;
    }
    ++t.refused;
    if (bare.code != DbCode::Damaged || bare.message.find(index) == std::string::npos) {
      ++t.rebuild_failed;
      if (std::getenv("ZUL_POWER_CUT_VERBOSE")) std::fprintf(stderr, "cut %zu: refused with %s\n", cut, bare.message.c_str());
    }
  }
  if (!a.create_index(index, c.key).ok() || !a.verify_indexes().ok()) ++t.rebuild_failed;
}

class PowerCut : public ::testing::TestWithParam<PowerCutCase> {};

TEST_P(PowerCut, EveryStateOpensKeepsWhatWasAcknowledgedAndTakesNoWrongIndex) {
  const PowerCutCase& c = GetParam();
  test::VirtualClock clock;
  RunSettings settings;
  test::TempDir work;
  // The states are looked at where syncs cost nothing, when there is such a place.
  test::TempDir look(std::filesystem::exists("/dev/shm") ? "/dev/shm" : "");
  seed(work.path(), c.key, clock);
  std::vector<std::size_t> ack_events;
  std::vector<std::vector<std::string>> tables;
  {
    DbfTable seeded;
    ASSERT_TRUE(seeded.open(work / kTable, TableOptions{}).ok());
    tables.push_back(records_of(seeded));
  }
  test::PowerCutRecorder recorder(work.path());
  {
    WorkArea a(&clock, &settings);
    TableOptions o;
    o.mode = c.mode;
    o.clock = &clock;
    ASSERT_TRUE(a.use(work / kTable, o).ok());
    ASSERT_TRUE(a.set_index({work / (std::string(c.key) + ".NTX")}).ok());
    const DbStatus s = c.work(a, work.path(), [&] {
      ack_events.push_back(recorder.events());
      tables.push_back(c.settings ? tables.back() : records_of(a.table()));
    });
    ASSERT_TRUE(s.ok()) << s.message;
    ASSERT_TRUE(a.close().ok());
  }
  recorder.stop();
  ASSERT_EQ(ack_events.size(), 1u);
  for (test::RenameModel model : {test::RenameModel::Ordered, test::RenameModel::Strict}) {
    Tally t;
    recorder.for_each_state(model, 256, 24, 20270104u, [&](const test::DiskState& state, std::size_t cut) {
      check_state(c, state, cut, look.path(), ack_events, tables, clock, t);
    });
    const char* m = model == test::RenameModel::Ordered ? "ordered" : "strict";
    std::printf("[ power cut ] %-38s %-7s %zu events: %6llu states, %llu unreadable, %llu lost, %llu wrong accepted, "
                "%llu refused and rebuilt\n",
                c.name, m, recorder.events(), static_cast<unsigned long long>(t.states),
                static_cast<unsigned long long>(t.unreadable), static_cast<unsigned long long>(t.lost),
                static_cast<unsigned long long>(t.wrong_accepted), static_cast<unsigned long long>(t.refused));
    EXPECT_GT(t.states, recorder.events()) << m;
    EXPECT_EQ(t.unreadable, 0u) << m;
    EXPECT_EQ(t.lost, 0u) << m;
    EXPECT_EQ(t.wrong_accepted, 0u) << m;
    EXPECT_EQ(t.rebuild_failed, 0u) << m;
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, PowerCut, ::testing::ValuesIn(kCases), test::CaseName());

}  // namespace
}  // namespace zp

namespace zp {
namespace {

// Counts the syncs of files and directories while it lives.
class SyncCounter : public FileEvents {
 public:
  SyncCounter() { set_file_events(this); }
  ~SyncCounter() override { set_file_events(nullptr); }
  void created(int, const std::string&) override {}
  void wrote(int, std::uint64_t, std::string_view) override {}
  void resized(int, std::uint64_t) override {}
  void synced(int) override { ++syncs; }
  void renamed(const std::string&, const std::string&) override {}
  void removed(const std::string&) override {}
  void synced_directory(const std::string&) override { ++syncs; }
  int syncs = 0;
};

// The syncs one edit waits for, in shared use with one index open: three
// for a change that moves a key (the index marked in doubt, the table, the
// index), one for a change that moves none, none for a log row's append to
// a table without an index (its sync was started, and close waits for it).
TEST(Durability, AnEditWaitsForFewSyncs) {
  struct Case {
    const char* what;
    bool with_index;
    std::function<DbStatus(WorkArea&)> edit;
    int syncs;
  };
  const Case cases[] = {
      {"key change", true, [](WorkArea& a) { return change_key(a, 5, "NAME", "N1999"); }, 3},
      {"append", true,
       [](WorkArea& a) { return a.append_record({{"NAME", Value::text("N1500")}}); }, 3},
      {"change of no key", true, [](WorkArea& a) { return change_key(a, 5, "NOTE", "OTHER"); }, 1},
      {"delete", true,
       [](WorkArea& a) {
         ZP_TRY(a.go_to(4));
         ZP_TRY(a.lock_record());
         return a.delete_record();
       },
       1},
      {"log row", false,
       [](WorkArea& a) { return a.append_record({{"NAME", Value::text("N1500")}}, Durability::LogRow); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::VirtualClock clock;
    test::TempDir dir;
    seed(dir.path(), "NAME", clock);
    WorkArea a(&clock);
    ASSERT_TRUE(a.use(dir / kTable, OpenMode::Shared).ok());
    if (c.with_index) ASSERT_TRUE(a.set_index({dir / "NAME.NTX"}).ok());
    SyncCounter counter;
    ASSERT_TRUE(c.edit(a).ok());
    EXPECT_EQ(counter.syncs, c.syncs);
    ASSERT_TRUE(a.close().ok());
    EXPECT_LE(counter.syncs, c.syncs + 3) << "close waits for what was left";
  }
}

}  // namespace
}  // namespace zp
