// Several stations on one table: two opens in one process are two stations
// (open-file-description locks belong to the open, not the process), and
// forked processes for the concurrent and crash cases.
#include <cstdio>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "runtime/xbase/ntx_checker.h"
#include "runtime/xbase/work_area.h"
#include "runtime/xbase/xbase_test_util.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

// For forked stations: real time for the bounds, but a wait only yields.
class YieldingClock : public Clock {
 public:
  DateTime now() override { return {2026, 12, 22, 10, 0, 0, 0}; }
  std::int64_t steady_ms() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void sleep_us(std::int64_t) override { std::this_thread::yield(); }
  bool set(const DateTime&) override { return false; }
};

struct Shared {
  test::TempDir dir;
  test::VirtualClock clock;
  RunSettings settings;
  std::string table = dir / "P.DBF";
  std::string index = dir / "P.NTX";
  Shared() {
    settings.deleted = true;
    EXPECT_TRUE(DbfTable::create(table, test::people_fields(), &clock).ok());
    WorkArea a(&clock);
    EXPECT_TRUE(a.use(table, OpenMode::Exclusive).ok());
    EXPECT_TRUE(a.create_index(index, "NAME").ok());
  }
  // A station with the table open shared (and the index when asked).
  std::unique_ptr<WorkArea> station(bool with_index = true, OpenMode mode = OpenMode::Shared) {
    auto a = std::make_unique<WorkArea>(&clock, &settings);
    EXPECT_TRUE(a->use(table, mode).ok());
    if (with_index) {
      EXPECT_TRUE(a->set_index({index}).ok());
    }
    return a;
  }
};

TEST(MultiStation, SharedAndExclusiveOpensConflict) {
  Shared s;
  auto a = s.station();
  WorkArea b(&s.clock, &s.settings);
  DbStatus st = b.use(s.table, OpenMode::Exclusive);
  EXPECT_EQ(st.code, DbCode::SharingConflict);
  EXPECT_TRUE(b.net_error());
  EXPECT_TRUE(b.use(s.table, OpenMode::Shared).ok());
  EXPECT_FALSE(b.net_error());
  b.close();
  a->close();
  ASSERT_TRUE(b.use(s.table, OpenMode::Exclusive).ok());
  WorkArea c(&s.clock, &s.settings);
  EXPECT_EQ(c.use(s.table, OpenMode::Shared).code, DbCode::SharingConflict);
  EXPECT_TRUE(c.net_error());
  // The index file is guarded the same way.
  NtxIndex ix;
  NtxOptions o;
  ASSERT_TRUE(b.set_index({s.index}).ok());
  EXPECT_EQ(ix.open(s.index, o).code, DbCode::SharingConflict);
}

TEST(MultiStation, RecordAndFileLocks) {
  Shared s;
  auto a = s.station(false);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(a->append_blank().ok());
  ASSERT_TRUE(a->unlock().ok());
  auto b = s.station(false);

  ASSERT_TRUE(a->lock_record(1).ok());
  EXPECT_EQ(b->lock_record(1).code, DbCode::LockFailed);
  ASSERT_TRUE(b->lock_record(2).ok());
  // A new lock releases the station's other record locks, even when it fails.
  EXPECT_EQ(a->lock_record(2).code, DbCode::LockFailed);
  EXPECT_FALSE(a->is_locked(1));
  EXPECT_TRUE(b->lock_record(1).ok());  // also released b's lock on 2
  EXPECT_TRUE(a->lock_record(2).ok());
  // The file lock conflicts with any record lock of another station.
  EXPECT_EQ(a->lock_file().code, DbCode::LockFailed);
  ASSERT_TRUE(b->unlock().ok());
  ASSERT_TRUE(a->lock_file().ok());
  EXPECT_EQ(b->lock_record(3).code, DbCode::LockFailed);
  // Writing needs the lock.
  ASSERT_TRUE(b->go_to(3).ok());
  EXPECT_EQ(b->put("NAME", Value::text("X")).code, DbCode::NotLocked);
  ASSERT_TRUE(a->unlock().ok());
  EXPECT_TRUE(b->lock_record(3).ok());
}

TEST(MultiStation, AppendLockThatCannotBeHadRaisesTheNetworkError) {
  Shared s;
  auto a = s.station();
  auto b = s.station();
  ASSERT_TRUE(b->table().locks().try_append());  // b is in the middle of an append
  const std::int64_t before = s.clock.steady_ms();
  const DbStatus st = a->append_blank();
  EXPECT_EQ(st.code, DbCode::LockFailed);
  EXPECT_TRUE(a->net_error());
  EXPECT_GE(s.clock.steady_ms() - before, 3000);  // waited the bound, on the virtual clock
  EXPECT_EQ(a->reccount(), 0u);
  b->table().locks().unlock_append();
  ASSERT_TRUE(a->append_blank().ok());
  EXPECT_FALSE(a->net_error());
  // The new record stays locked for its station.
  EXPECT_EQ(b->lock_record(1).code, DbCode::LockFailed);
}

TEST(MultiStation, AppendsAndChangesAreSeenByTheOtherStation) {
  Shared s;
  auto a = s.station();
  auto b = s.station();
  ASSERT_TRUE(a->append_record({{"NAME", Value::text("MIKE")}, {"AGE", Value::number(40)}}).ok());
  ASSERT_TRUE(a->unlock().ok());
  EXPECT_EQ(b->reccount(), 1u);
  ASSERT_TRUE(b->go_top().ok());
  EXPECT_EQ(b->recno(), 1u);
  EXPECT_EQ(rtrim(b->get("NAME").str()), "MIKE");

  ASSERT_TRUE(a->append_record({{"NAME", Value::text("ALICE")}}).ok());
  ASSERT_TRUE(a->unlock().ok());
  ASSERT_TRUE(b->go_top().ok());  // b's cached pages are stale: the counter tells
  EXPECT_EQ(rtrim(b->get("NAME").str()), "ALICE");
  ASSERT_TRUE(b->skip().ok());
  EXPECT_EQ(b->recno(), 1u);

  ASSERT_TRUE(a->go_to(1).ok());
  ASSERT_TRUE(a->lock_record().ok());
  ASSERT_TRUE(a->put("NAME", Value::text("ZED")).ok());
  ASSERT_TRUE(a->put("AGE", Value::number(41)).ok());
  ASSERT_TRUE(a->unlock().ok());
  ASSERT_TRUE(b->refresh().ok());
  EXPECT_EQ(b->get("AGE").num(), 41);
  ASSERT_TRUE(b->go_top().ok());
  EXPECT_EQ(b->recno(), 2u);
  ASSERT_TRUE(b->skip().ok());
  EXPECT_EQ(rtrim(b->get("NAME").str()), "ZED");
  // Locking re-reads the record, so b never writes over a's change.
  ASSERT_TRUE(a->go_to(2).ok());
  ASSERT_TRUE(a->lock_record().ok());
  ASSERT_TRUE(a->put("AGE", Value::number(7)).ok());
  ASSERT_TRUE(a->unlock().ok());
  ASSERT_TRUE(b->go_to(2).ok());
  ASSERT_TRUE(b->lock_record().ok());
  EXPECT_EQ(b->get("AGE").num(), 7);
}

// Two stations on one index of 100 keys, each with its own open of the
// file, straight at the index.
struct TwoIndexes {
  test::TempDir dir;
  test::VirtualClock clock;
  std::string table = dir / "T.DBF";
  std::string index = dir / "T.NTX";
  NtxIndex a, b;
  TwoIndexes() {
    EXPECT_TRUE(DbfTable::create(table, {{"NAME", 'C', 10, 0}}, &clock).ok());
    WorkArea w(&clock);
    EXPECT_TRUE(w.use(table, OpenMode::Exclusive).ok());
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(w.append_record({{"NAME", Value::text("P" + std::to_string(1000 + i))}}).ok());
    EXPECT_TRUE(NtxIndex::build(index, "NAME", w.table()).ok());
    NtxOptions o;
    o.clock = &clock;
    EXPECT_TRUE(a.open(index, o).ok());
    EXPECT_TRUE(b.open(index, o).ok());
  }
  // Where b finds the key (0 when it does not).
  std::uint32_t b_finds(const std::string& key) {
    NtxCursor c;
    EXPECT_TRUE(b.seek(c, key).ok());
    return c.valid && rtrim(c.key) == key ? c.recno : 0;
  }
};

TEST(MultiStation, AnInsertIntoALeafWithRoomRewritesThatPageAloneAndIsSeen) {
  TwoIndexes s;
  ASSERT_EQ(s.b_finds("P1050"), 51u);  // b now holds the path in its cache
  const std::string before = test::file_bytes(s.index);
  ASSERT_TRUE(s.a.insert("P1050X", 101).ok());
  const std::string after = test::file_bytes(s.index);
  ASSERT_EQ(after.size(), before.size());
  int pages_changed = 0;
  for (std::size_t at = 1024; at < after.size(); at += 1024)
    pages_changed += after.compare(at, 1024, before, at, 1024) != 0;
  EXPECT_EQ(pages_changed, 1);
  EXPECT_EQ(after.substr(4, 8), before.substr(4, 8));  // the root and the free list head
  const test::NtxCheck c = test::check_ntx_bytes(after);
  EXPECT_TRUE(c.error.empty()) << c.error;
  EXPECT_EQ(c.items.size(), 101u);
  EXPECT_EQ(c.counter, static_cast<std::uint16_t>(test::check_ntx_bytes(before).counter + 1));
  EXPECT_EQ(s.b_finds("P1050X"), 101u);
}

TEST(MultiStation, CachedPagesAreReadAgainWhenTheCounterHasComeRound) {
  TwoIndexes s;
  ASSERT_EQ(s.b_finds("P1050"), 51u);
  const std::uint16_t counter = test::check_ntx_bytes(test::file_bytes(s.index)).counter;
  // 65,536 changes of one leaf, which leave two keys more in it: the
  // counter and the root read as they did.
  ASSERT_TRUE(s.a.insert("P1050Y", 102).ok());
  for (int i = 0; i < 32767; ++i) {
    ASSERT_TRUE(s.a.remove("P1050Y", 102).ok());
    ASSERT_TRUE(s.a.insert("P1050Y", 102).ok());
  }
  ASSERT_TRUE(s.a.insert("P1050X", 101).ok());
  ASSERT_EQ(test::check_ntx_bytes(test::file_bytes(s.index)).counter, counter);
  s.clock.advance_ms(1000);  // what those changes take at the least
  EXPECT_EQ(s.b_finds("P1050X"), 101u);
  EXPECT_EQ(s.b_finds("P1050Y"), 102u);
}

pid_t fork_station(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

int wait_exit(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(MultiStation, LocksHoldAcrossProcesses) {
  Shared s;
  {
    auto a = s.station(false);
    ASSERT_TRUE(a->append_blank().ok());
  }
  int to_child[2], to_parent[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(to_parent), 0);
  // The child takes a lock, tells the parent, and holds it until told.
  auto hold = [&](const std::function<bool(WorkArea&)>& take) {
    return fork_station([&, take]() {
      WorkArea a;
      char c = take(a) ? 'y' : 'n';
      if (::write(to_parent[1], &c, 1) != 1) return 2;
      return ::read(to_child[0], &c, 1) == 1 ? 0 : 3;
    });
  };
  auto handshake = [&]() {
    char c = 0;
    return ::read(to_parent[0], &c, 1) == 1 && c == 'y';
  };
  auto release = [&](pid_t pid) {
    const char c = 'x';
    EXPECT_EQ(::write(to_child[1], &c, 1), 1);
    EXPECT_EQ(wait_exit(pid), 0);
  };

  pid_t pid = hold([&](WorkArea& a) { return a.use(s.table, OpenMode::Exclusive).ok(); });
  ASSERT_TRUE(handshake());
  WorkArea b(&s.clock, &s.settings);
  EXPECT_EQ(b.use(s.table, OpenMode::Shared).code, DbCode::SharingConflict);
  release(pid);

  pid = hold([&](WorkArea& a) { return a.use(s.table, OpenMode::Shared).ok() && a.lock_record(1).ok(); });
  ASSERT_TRUE(handshake());
  ASSERT_TRUE(b.use(s.table, OpenMode::Shared).ok());
  EXPECT_EQ(b.lock_record(1).code, DbCode::LockFailed);
  EXPECT_EQ(b.lock_file().code, DbCode::LockFailed);
  release(pid);
  EXPECT_TRUE(b.lock_record(1).ok());  // the lock died with its process
}

TEST(MultiStation, TwoProcessesAppendConcurrentlyWithTheIndexOpen) {
  Shared s;
  constexpr int kEach = 250;
  auto appender = [&](char tag) {
    return [&s, tag]() {
      YieldingClock clock;
      RunSettings settings;
      WorkArea a(&clock, &settings);
      DbStatus opened = a.use(s.table, OpenMode::Shared);
      if (opened.ok()) opened = a.set_index({s.index});
      if (!opened.ok()) {
        std::fprintf(stderr, "open while the other appends: %s\n", opened.message.c_str());
        return 2;
      }
      for (int i = 0; i < kEach; ++i) {
        const std::string name = std::string(1, tag) + std::to_string(1000 + (i * 7919) % 1000);
        if (!a.append_record({{"NAME", Value::text(name)}, {"AGE", Value::number(i % 100)}}).ok()) return 3;
      }
      return a.close().ok() ? 0 : 4;
    };
  };
  const pid_t p1 = fork_station(appender('A'));
  const pid_t p2 = fork_station(appender('B'));
  ASSERT_EQ(wait_exit(p1), 0);
  ASSERT_EQ(wait_exit(p2), 0);

  auto a = s.station();
  EXPECT_EQ(a->reccount(), 2u * kEach);
  EXPECT_TRUE(a->verify_indexes().ok());
  const test::NtxCheck c = test::check_ntx_bytes(test::file_bytes(s.index));
  ASSERT_TRUE(c.error.empty()) << c.error;
  ASSERT_EQ(c.items.size(), 2u * kEach);
  const std::string bytes = test::file_bytes(s.table);
  EXPECT_EQ(bytes.back(), '\x1A');
  EXPECT_EQ(bytes.size(), a->table().header_length() + 2u * kEach * a->table().record_length() + 1);
}

TEST(MultiStation, KilledWhileAppendingLosesNoFinishedAppend) {
  Shared s;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = fork_station([&]() {
    ::close(fds[0]);
    YieldingClock clock;
    WorkArea a(&clock);
    if (!a.use(s.table, OpenMode::Shared).ok() || !a.set_index({s.index}).ok()) return 2;
    for (std::uint32_t i = 1;; ++i) {
      const std::string name = "R" + std::to_string(i);
      if (!a.append_record({{"NAME", Value::text(name)}, {"AGE", Value::number(i % 1000)}}).ok()) return 3;
      const std::uint32_t r = a.recno();
      if (::write(fds[1], &r, sizeof r) != sizeof r) return 4;
    }
  });
  ::close(fds[1]);
  std::vector<std::uint32_t> done;
  std::uint32_t r = 0;
  while (done.size() < 300 && ::read(fds[0], &r, sizeof r) == sizeof r) done.push_back(r);
  ::kill(pid, SIGKILL);
  EXPECT_EQ(wait_exit(pid), 128 + SIGKILL);
  ::close(fds[0]);
  ASSERT_EQ(done.size(), 300u);

  auto a = s.station(false);
  ASSERT_GE(a->reccount(), done.size());
  ASSERT_TRUE(a->table().damage().ok());
  for (std::uint32_t rec : done) {
    ASSERT_TRUE(a->go_to(rec).ok());
    EXPECT_EQ(rtrim(a->get("NAME").str()), "R" + std::to_string(rec)) << rec;
  }
  // The index matches, or it is refused (the append it was taking never
  // finished) and a rebuild mends it.
  a->close();
  a = s.station(false, OpenMode::Exclusive);
  const DbStatus open = a->set_index({s.index});
  if (open.ok()) {
    EXPECT_TRUE(a->verify_indexes().ok());
  } else {
    EXPECT_EQ(open.code, DbCode::Damaged) << open.message;
    ASSERT_TRUE(a->create_index(s.index, "NAME").ok());
    EXPECT_TRUE(a->verify_indexes().ok());
  }
  // And the table takes appends again.
  ASSERT_TRUE(a->append_blank().ok());
}

}  // namespace
}  // namespace zp
