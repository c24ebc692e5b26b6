// A station killed in the middle of a change: for N = 1, 2, ... a forked
// child runs the change and dies by SIGKILL just before its N-th write
// reaches a file. Afterwards every index is whole and matches the table, or
// the open check refuses it (or, after a replacement, it is missing), and
// its file keeps the layout; no write the child saw acknowledged is lost;
// and the next pack leaves no temporary file behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/files.h"
#include "runtime/xbase/ntx_checker.h"
#include "runtime/xbase/work_area.h"
#include "runtime/xbase/xbase_test_util.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

class KillAtWrite : public WriteGate {
 public:
  explicit KillAtWrite(int n) : n_(n) {}
  bool allow_write() override {
    if (++seen_ == n_) ::raise(SIGKILL);
    return true;
  }

 private:
  int n_, seen_ = 0;
};

// An acknowledged write: record r holds this name.
struct Ack {
  std::uint32_t recno;
  char name[12];
};

// The copy that a replacement puts in place of the table, beside it.
constexpr const char* kCopyName = "S.DBF";

struct Files {
  test::TempDir dir;
  std::string table = dir / "C.DBF";
  std::vector<std::string> indexes{dir / "CN.NTX", dir / "CC.NTX"};
  std::string copy = dir / kCopyName;
  // The same files, as another set holds them.
  void copy_from(const Files& o) const {
    namespace fs = std::filesystem;
    fs::copy_file(o.table, table, fs::copy_options::overwrite_existing);
    fs::copy_file(o.copy, copy, fs::copy_options::overwrite_existing);
    for (std::size_t i = 0; i < indexes.size(); ++i)
      fs::copy_file(o.indexes[i], indexes[i], fs::copy_options::overwrite_existing);
  }
};

std::string name_of(int i) { return "N" + std::to_string(1000 + (i * 37) % 1000); }

// Twelve records, three of them deleted.
void fill(const std::string& path, Clock& clock) {
  ASSERT_TRUE(DbfTable::create(path, {{"NAME", 'C', 250, 0}, {"CITY", 'C', 10, 0}}, &clock).ok());
  WorkArea a(&clock);
  ASSERT_TRUE(a.use(path, OpenMode::Exclusive).ok());
  for (int i = 0; i < 12; ++i)
    ASSERT_TRUE(a.append_record({{"NAME", Value::text(name_of(i))}, {"CITY", Value::text(i % 2 ? "ROME" : "OSLO")}}).ok());
  for (std::uint32_t r : {3u, 7u, 10u}) {
    ASSERT_TRUE(a.go_to(r).ok());
    ASSERT_TRUE(a.delete_record().ok());
  }
}

// The table; an index on the wide NAME (two keys a page, so nearly every
// insert splits) and one on CITY; and a copy that differs from the table
// in the name of its last record only, so that the table's old NAME index
// would pass the open check beside it (same count, same first entry).
void seed(Files& f, Clock& clock) {
  fill(f.table, clock);
  fill(f.copy, clock);
  WorkArea a(&clock);
  ASSERT_TRUE(a.use(f.copy, OpenMode::Exclusive).ok());
  ASSERT_TRUE(a.go_to(12).ok());
  ASSERT_TRUE(a.put("NAME", Value::text("N1999")).ok());
  ASSERT_TRUE(a.use(f.table, OpenMode::Exclusive).ok());
  ASSERT_TRUE(NtxIndex::build(f.indexes[0], "NAME", a.table()).ok());
  ASSERT_TRUE(NtxIndex::build(f.indexes[1], "CITY", a.table()).ok());
}

using Change = std::function<DbStatus(WorkArea&, const std::function<void(const Ack&)>&)>;

struct CrashCase {
  const char* name;
  OpenMode mode;
  Change change;
  // A replacement removes the old indexes before the new table goes in:
  // an index may then be missing, which the opening sequence reports, and
  // the table is the old one or the copy, byte for byte.
  bool replaces = false;
  bool window = true;  // the files seen through windows in memory, as off NFS
};

Ack ack_named(std::uint32_t recno, const std::string& name) {
  Ack k{recno, {}};
  const std::string n = rtrim(name).substr(0, sizeof k.name - 1);
  std::copy(n.begin(), n.end(), k.name);
  return k;
}

Ack ack_of(WorkArea& a) { return ack_named(a.recno(), a.get("NAME").str()); }

DbStatus four_appends(WorkArea& a, const std::function<void(const Ack&)>& ack) {
  for (int i = 12; i < 16; ++i) {
    ZP_TRY(a.append_record({{"NAME", Value::text(name_of(i))}, {"CITY", Value::text("LIMA")}}));
    ack(ack_of(a));
  }
  return a.unlock();
}

const CrashCase kCases[] = {
    {"appends", OpenMode::Shared, four_appends},
    {"appends by system calls", OpenMode::Shared, four_appends, /*replaces=*/false, /*window=*/false},
    {"batch appends", OpenMode::Shared,
     [](WorkArea& a, const std::function<void(const Ack&)>& ack) {
       RecordBatch batch(a);
       for (int first : {12, 15}) {
         batch.clear();
         for (int i = first; i < first + 3; ++i) {
           batch.add_blank();
           ZP_TRY(batch.set(a.field_index("NAME"), Value::text(name_of(i))));
           ZP_TRY(batch.set(a.field_index("CITY"), Value::text("LIMA")));
         }
         ZP_TRY(a.append_records(batch));
         for (int i = 0; i < 3; ++i) ack(ack_named(a.recno() - 2 + static_cast<std::uint32_t>(i), name_of(first + i)));
       }
       return a.unlock();
     }},
    {"key changes", OpenMode::Shared,
     [](WorkArea& a, const std::function<void(const Ack&)>& ack) {
       for (std::uint32_t r : {1u, 9u, 12u}) {
         ZP_TRY(a.go_to(r));
         ZP_TRY(a.lock_record());
         ZP_TRY(a.put("NAME", Value::text("M" + std::to_string(r))));
         ZP_TRY(a.put("CITY", Value::text("BERN")));
         ZP_TRY(a.commit());
         ack(ack_of(a));
       }
       return a.unlock();
     }},
    {"pack", OpenMode::Exclusive, [](WorkArea& a, const std::function<void(const Ack&)>&) { return a.pack(); }},
    {"reindex", OpenMode::Exclusive,
     [](WorkArea& a, const std::function<void(const Ack&)>&) { return a.reindex(); }},
    {"zap", OpenMode::Exclusive, [](WorkArea& a, const std::function<void(const Ack&)>&) { return a.zap(); }},
    {"replace", OpenMode::Exclusive,
     [](WorkArea& a, const std::function<void(const Ack&)>&) {
       return a.replace_from(directory_of(a.table().path()) + "/" + kCopyName);
     },
     true},
};

// Runs the change in a child that dies before its n-th write. Gives the
// child's acknowledgements; `finished` when it got through without dying.
std::vector<Ack> run_child(const Files& f, const CrashCase& c, int n, bool& finished) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    test::VirtualClock clock;
    RunSettings settings;
    KillAtWrite gate(n);
    TableOptions o;
    o.mode = c.mode;
    o.clock = &clock;
    o.gate = &gate;
    o.window = c.window;
    WorkArea a(&clock, &settings);
    DbStatus s = a.use(f.table, o);
    if (s.ok()) s = a.set_index(f.indexes);
    if (s.ok()) s = c.change(a, [&](const Ack& k) {
      if (::write(fds[1], &k, sizeof k) != sizeof k) ::_exit(4);
    });
    if (s.ok()) s = a.close();
    if (!s.ok()) std::fprintf(stderr, "%s: %s\n", c.name, s.message.c_str());
    ::_exit(s.ok() ? 0 : 3);
  }
  ::close(fds[1]);
  std::vector<Ack> acks;
  Ack k{};
  while (::read(fds[0], &k, sizeof k) == sizeof k) acks.push_back(k);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  EXPECT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << "child status " << status;
  return acks;
}

int temporaries_in(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("ZT", 0) == 0) ++n;
  return n;
}

class Crash : public ::testing::TestWithParam<CrashCase> {};

TEST_P(Crash, EveryKillLeavesAMatchingIndexOrOneTheOpenRefuses) {
  const CrashCase& c = GetParam();
  test::VirtualClock clock;
  RunSettings settings;
  int refused = 0, whole = 0;
  Files seeded;
  seed(seeded, clock);
  for (int n = 1;; ++n) {
    SCOPED_TRACE(std::string(c.name) + ", killed before write " + std::to_string(n));
    Files f;
    f.copy_from(seeded);
    bool finished = false;
    const std::vector<Ack> acks = run_child(f, c, n, finished);
    if (finished) {
      ASSERT_GT(n, 3);
      break;
    }
    if (c.replaces) {
      const std::string now = test::file_bytes(f.table);
      EXPECT_TRUE(now == test::file_bytes(seeded.table) || now == test::file_bytes(seeded.copy));
    }
    WorkArea a(&clock, &settings);
    ASSERT_TRUE(a.use(f.table, OpenMode::Exclusive).ok());
    ASSERT_TRUE(a.table().damage().ok());
    for (const Ack& k : acks) {
      ASSERT_TRUE(a.go_to(k.recno).ok());
      EXPECT_EQ(rtrim(a.get("NAME").str()), k.name) << "record " << k.recno;
    }
    for (std::size_t i = 0; i < f.indexes.size(); ++i) {
      if (c.replaces && !file_exists(f.indexes[i])) {
        ++refused;
        ASSERT_TRUE(NtxIndex::build(f.indexes[i], i ? "CITY" : "NAME", a.table()).ok());
        continue;
      }
      // Whatever the moment, the file keeps the layout: pages are written
      // outside the tree before one header write takes them in.
      EXPECT_EQ(test::check_ntx_bytes(test::file_bytes(f.indexes[i])).error, "") << "index " << i;
      DbStatus s = a.set_index({f.indexes[i]});
      if (s.ok()) s = a.check_indexes();
      if (s.ok()) {
        ++whole;
        EXPECT_TRUE(a.verify_indexes().ok()) << "index " << i << " passed the open check but is wrong";
      } else {
        ++refused;
        EXPECT_EQ(s.code, DbCode::Damaged) << s.message;
        a.clear_index();
        ASSERT_TRUE(NtxIndex::build(f.indexes[i], i ? "CITY" : "NAME", a.table()).ok());
      }
    }
    // The next pack clears what a dead pack, reindex or zap left behind
    // (appends and key changes leave nothing).
    if (c.mode == OpenMode::Exclusive) {
      ASSERT_TRUE(a.set_index(f.indexes).ok());
      ASSERT_TRUE(a.pack().ok());
      EXPECT_TRUE(a.verify_indexes().ok());
    }
    EXPECT_EQ(temporaries_in(f.dir.path()), 0);
  }
  // A reindex is one rename: it never leaves a pair to refuse. The others
  // have a moment where the table and an index disagree.
  if (std::string(c.name) != "reindex") {
    EXPECT_GT(refused, 0);
  }
  EXPECT_GT(whole, 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, Crash, ::testing::ValuesIn(kCases), test::CaseName());

}  // namespace
}  // namespace zp
