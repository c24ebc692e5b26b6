// The data engine's soak test, run by hand before a release (not in CI):
//   xbase_soak kills DIR COUNT         COUNT stations killed at random moments
//                                      while they append, change keys, delete
//                                      and pack; after each kill the files are
//                                      checked and the next pack runs
//   xbase_soak edits DIR PROCS EDITS   PROCS stations each making EDITS locked
//                                      edits (a counter and the key) at once
//   xbase_soak powercuts DIR STATES    the kills' work of one station, its
//                                      writes, syncs and renames recorded, and
//                                      STATES states a power cut may leave
//                                      drawn from them under each model of the
//                                      directory (ordered, strict) and checked
// Prints the counts: wrong indexes (one the open check let through that does
// not match the table; and one a bare set_index takes), refused opens, lost
// acknowledged writes, temporary files left after the next pack, lost
// updates, tables that do not open. Every one but refused opens should be 0.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "../support/power_cut.h"
#include "platform/files.h"
#include "runtime/xbase/work_area.h"

namespace {

using zp::DbStatus;
using zp::OpenMode;
using zp::Value;
using zp::WorkArea;

struct Paths {
  std::string table, index;
  explicit Paths(const std::string& dir) : table(dir + "/SOAK.DBF"), index(dir + "/SOAK.NTX") {}
};

bool seed(const Paths& p, int records) {
  if (!zp::DbfTable::create(p.table, {{"NAME", 'C', 20, 0}, {"COUNT", 'N', 8, 0}}, nullptr, true).ok()) return false;
  WorkArea a;
  if (!a.use(p.table, OpenMode::Exclusive).ok()) return false;
  for (int i = 0; i < records; ++i)
    if (!a.append_record({{"NAME", Value::text("R" + std::to_string(1000 + i))}, {"COUNT", Value::number(0)}}).ok())
      return false;
  return a.create_index(p.index, "NAME").ok();
}

std::string name_in(WorkArea& a) { return zp::rtrim(a.get("NAME").str()); }

// An acknowledged write, sent to the parent: the name that must now be in
// the table, and the one it replaced (empty for an append). Before a change
// of an existing name the station says so (`intent`): a kill before the
// acknowledgement may take that name away or not.
struct Ack {
  bool intent;
  char now[21];
  char before[21];
};

void send(int fd, const std::string& now, const std::string& before, bool intent = false) {
  Ack k{};
  k.intent = intent;
  now.copy(k.now, 20);
  before.copy(k.before, 20);
  if (::write(fd, &k, sizeof k) != sizeof k) ::_exit(4);
}

using Report = std::function<void(const std::string& now, const std::string& before, bool intent)>;

// One step of a station's work: an append, a key change, a delete or a
// pack; false when the station cannot go on.
bool station_step(WorkArea& a, const Paths& p, std::mt19937& rng, unsigned seed_value, unsigned seq,
                  const Report& report) {
  const unsigned op = rng() % 100;
  const std::string fresh = "S" + std::to_string(seed_value) + "_" + std::to_string(seq);
  if (op < 45) {
    if (a.append_record({{"NAME", Value::text(fresh)}}).ok()) report(fresh, "", false);
    a.unlock();
  } else if (op < 97) {
    const std::uint32_t n = a.reccount();
    if (n == 0 || !a.go_to(1 + rng() % n).ok() || !a.lock_record().ok()) return true;
    if (a.deleted()) return true;  // only live records are counted
    const std::string before = name_in(a);
    report("", before, true);
    if (op < 90) {
      if (a.put("NAME", Value::text(fresh)).ok() && a.commit().ok()) report(fresh, before, false);
    } else if (a.delete_record().ok()) {
      report("", before, false);
    }
    a.unlock();
  } else {
    a.close();
    if (a.use(p.table, OpenMode::Exclusive).ok() && a.set_index({p.index}).ok()) a.pack();
    a.close();
    if (!a.use(p.table, OpenMode::Shared).ok() || !a.set_index({p.index}).ok()) return false;
  }
  return true;
}

// A station that works until it is killed.
[[noreturn]] void busy_station(const Paths& p, int fd, unsigned seed_value) {
  std::mt19937 rng(seed_value);
  WorkArea a;
  if (!a.use(p.table, OpenMode::Shared).ok() || !a.set_index({p.index}).ok()) ::_exit(2);
  const Report to_parent = [fd](const std::string& now, const std::string& before, bool intent) {
    send(fd, now, before, intent);
  };
  for (unsigned seq = 0;; ++seq)
    if (!station_step(a, p, rng, seed_value, seq, to_parent)) ::_exit(2);
}

int temporaries(const std::string& dir) { return static_cast<int>(zp::list_files(dir, "ZT*.TMP").size()); }

int kills(const std::string& dir, int count) {
  const Paths p(dir);
  if (!seed(p, 200)) return std::fprintf(stderr, "cannot make the table in %s\n", dir.c_str()), 1;
  std::mt19937 rng(12345);
  std::multiset<std::string> expected;
  for (int i = 0; i < 200; ++i) expected.insert("R" + std::to_string(1000 + i));
  int wrong = 0, bare_wrong = 0, refused = 0, lost = 0, left = 0, failed = 0;
  for (int k = 0; k < count; ++k) {
    int fds[2];
    if (::pipe(fds) != 0) return 1;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      busy_station(p, fds[1], static_cast<unsigned>(k + 1));
    }
    ::close(fds[1]);
    const timespec pause{0, static_cast<long>(rng() % 40'000'000)};
    ::nanosleep(&pause, nullptr);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::string in_flight;  // a name the station was changing when it died
    for (Ack a{}; ::read(fds[0], &a, sizeof a) == sizeof a;) {
      in_flight = a.intent ? a.before : "";
      if (a.intent) continue;
      if (a.before[0]) {
        auto it = expected.find(a.before);
        if (it != expected.end()) expected.erase(it);
      }
      if (a.now[0]) expected.insert(a.now);
    }
    ::close(fds[0]);

    WorkArea a;
    if (!a.use(p.table, OpenMode::Exclusive).ok() || !a.table().damage().ok()) {
      ++failed;
      continue;
    }
    std::multiset<std::string> present;
    a.table().scan(1, [&](std::uint32_t, std::string_view rec) {
      if (rec[0] != '*') present.insert(zp::rtrim(rec.substr(1, 20)));
      return true;
    });
    if (!in_flight.empty() && present.count(in_flight) < expected.count(in_flight))
      expected.erase(expected.find(in_flight));
    for (const auto& n : expected)
      if (present.count(n) < expected.count(n)) {
        ++lost;
        if (std::getenv("ZUL_SOAK_VERBOSE")) std::fprintf(stderr, "kill %d: %s is missing\n", k, n.c_str());
      }
    // A bare set_index first, then the open check.
    DbStatus s = a.set_index({p.index});
    if (s.ok() && !a.verify_indexes().ok()) ++bare_wrong;
    if (s.ok()) s = a.check_indexes();
    if (s.ok()) {
      if (!a.verify_indexes().ok()) ++wrong;
    } else {
      ++refused;
      a.clear_index();
      if (!zp::NtxIndex::build(p.index, "NAME", a.table()).ok()) ++failed;
    }
    if (!a.set_index({p.index}).ok() || !a.pack().ok()) ++failed;
    left += temporaries(dir);
    expected = present;  // what the table holds now is the base of the next round
  }
  std::printf("kills %d: wrong indexes %d, wrong indexes a bare set_index takes %d, refused opens %d, "
              "lost acknowledged writes %d, temporary files after the next pack %d, failures %d\n",
              count, wrong, bare_wrong, refused, lost, left, failed);
  return wrong || bare_wrong || lost || left || failed ? 1 : 0;
}

// The names a table holds that are not marked deleted.
std::multiset<std::string> live_names(WorkArea& a) {
  std::multiset<std::string> present;
  a.table().scan(1, [&](std::uint32_t, std::string_view rec) {
    if (rec[0] != '*') present.insert(zp::rtrim(rec.substr(1, 20)));
    return true;
  });
  return present;
}

int powercuts(const std::string& dir, int states) {
  const std::string work = dir + "/work", look = dir + "/look";
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);
  const Paths p(work);
  if (!seed(p, 200)) return std::fprintf(stderr, "cannot make the table in %s\n", work.c_str()), 1;
  struct Logged {
    std::size_t event;
    bool intent;
    std::string now, before;
  };
  std::vector<Logged> log;
  std::multiset<std::string> seeded;
  for (int i = 0; i < 200; ++i) seeded.insert("R" + std::to_string(1000 + i));
  constexpr unsigned kSteps = 400;
  zp::test::PowerCutRecorder recorder(work);
  {
    std::mt19937 rng(777);
    WorkArea a;
    if (!a.use(p.table, OpenMode::Shared).ok() || !a.set_index({p.index}).ok()) return 1;
    const Report record = [&](const std::string& now, const std::string& before, bool intent) {
      log.push_back({recorder.events(), intent, now, before});
    };
    for (unsigned seq = 0; seq < kSteps; ++seq)
      if (!station_step(a, p, rng, 1, seq, record)) return std::fprintf(stderr, "the station stopped\n"), 1;
    a.close();
  }
  recorder.stop();
  int status = 0;
  for (zp::test::RenameModel model : {zp::test::RenameModel::Ordered, zp::test::RenameModel::Strict}) {
    std::mt19937_64 rng(20270104);
    int unreadable = 0, lost = 0, bare_wrong = 0, wrong = 0, refused = 0, failed = 0;
    for (int k = 0; k < states; ++k) {
      std::size_t cut = 0;
      zp::test::materialize(recorder.random_state(model, rng, cut), look);
      // What must be there: the acknowledged changes before the cut; the
      // name a change under way was replacing may be gone or not.
      std::multiset<std::string> expected = seeded;
      std::string in_flight;
      for (const Logged& l : log) {
        if (l.event > cut) break;
        in_flight = l.intent ? l.before : "";
        if (l.intent) continue;
        if (!l.before.empty())
          if (auto it = expected.find(l.before); it != expected.end()) expected.erase(it);
        if (!l.now.empty()) expected.insert(l.now);
      }
      WorkArea a;
      const Paths q(look);
      if (!a.use(q.table, OpenMode::Exclusive).ok() || !a.table().damage().ok()) {
        ++unreadable;
        continue;
      }
      const std::multiset<std::string> present = live_names(a);
      if (!in_flight.empty() && present.count(in_flight) < expected.count(in_flight))
        expected.erase(expected.find(in_flight));
      for (const auto& n : expected)
        if (present.count(n) < expected.count(n)) ++lost;
      DbStatus s = a.set_index({q.index});
      if (s.ok() && !a.verify_indexes().ok()) ++bare_wrong;
      if (s.ok()) s = a.check_indexes();
      if (s.ok() && !a.verify_indexes().ok()) ++wrong;
      if (!s.ok()) {
        ++refused;
        a.clear_index();
        if (s.code != zp::DbCode::Damaged || !a.create_index(q.index, "NAME").ok() || !a.verify_indexes().ok()) ++failed;
      }
    }
    std::printf("power cuts, %s model, %zu events recorded, %d states: tables that do not open %d, "
                "lost acknowledged writes %d, wrong indexes a bare set_index takes %d, wrong indexes %d, "
                "refused and rebuilt %d, failures %d\n",
                model == zp::test::RenameModel::Ordered ? "ordered" : "strict", recorder.events(), states,
                unreadable, lost, bare_wrong, wrong, refused, failed);
    if (unreadable || lost || bare_wrong || wrong || failed) status = 1;
  }
  return status;
}

int edits(const std::string& dir, int procs, int each) {
  const Paths p(dir);
  constexpr int kRecords = 100;
  if (!seed(p, kRecords)) return std::fprintf(stderr, "cannot make the table in %s\n", dir.c_str()), 1;
  timespec t0{}, t1{};
  clock_gettime(CLOCK_MONOTONIC, &t0);
  for (int i = 0; i < procs; ++i) {
    if (::fork() != 0) continue;
    std::mt19937 rng(static_cast<unsigned>(i + 1));
    WorkArea a;
    if (!a.use(p.table, OpenMode::Shared).ok() || !a.set_index({p.index}).ok()) ::_exit(2);
    for (int done = 0; done < each;) {
      if (!a.go_to(1 + rng() % kRecords).ok() || !a.lock_record().ok()) continue;
      const std::string name = name_in(a);
      const std::string moved = name.substr(0, 5) + (name.size() > 5 ? "" : "X");  // the key moves too
      if (a.put("COUNT", Value::number(a.get("COUNT").num() + 1)).ok() &&
          a.put("NAME", Value::text(moved)).ok() && a.commit().ok())
        ++done;
      a.unlock();
    }
    ::_exit(a.close().ok() ? 0 : 3);
  }
  int bad_exits = 0;
  for (int i = 0; i < procs; ++i) {
    int status = 0;
    ::wait(&status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++bad_exits;
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  WorkArea a;
  double sum = 0;
  int wrong = 1;
  if (a.use(p.table, OpenMode::Exclusive).ok()) {
    for (std::uint32_t r = 1; r <= a.reccount(); ++r)
      if (a.go_to(r).ok()) sum += a.get("COUNT").num();
    wrong = a.set_index({p.index}).ok() && a.check_indexes().ok() && a.verify_indexes().ok() ? 0 : 1;
  }
  const double secs = static_cast<double>(t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9;
  const long total = static_cast<long>(procs) * each;
  std::printf("edits %d x %d: lost updates %ld, wrong index %d, failed stations %d, %.0f edits/s\n", procs, each,
              total - static_cast<long>(sum), wrong, bad_exits, static_cast<double>(total) / secs);
  return total != static_cast<long>(sum) || wrong || bad_exits ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "kills" && argc == 4) return kills(argv[2], std::atoi(argv[3]));
  if (mode == "edits" && argc == 5) return edits(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (mode == "powercuts" && argc == 4) return powercuts(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr, "usage: xbase_soak kills DIR COUNT | xbase_soak edits DIR PROCS EDITS | "
                       "xbase_soak powercuts DIR STATES\n");
  return 2;
}
