// The dial journal between processes: stations appending at once lose and
// duplicate no row; a station killed at any write of its dial leaves the
// table whole with its row absent, "DIALING" or complete, and the next
// start marks its "DIALING" row; other xBase readers read the journal and a
// rotated one field by field.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "journal/dial_journal.h"
#include "platform/db_file.h"
#include "platform/file_events.h"
#include "platform/files.h"
#include "runtime/values/value.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

// For forked stations: real time for the bounds of the waits, but a wait
// only yields.
class YieldingClock : public Clock {
 public:
  // The date and time stand still, so the rows of forked stations carry a known DIALDATE and
  // DIALTIME, while steady_ms runs on real time and lets the bounds of the waits expire.
  DateTime now() override { return {2026, 12, 22, 10, 0, 0, 0}; }
  std::int64_t steady_ms() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void sleep_us(std::int64_t) override { std::this_thread::yield(); }
  bool set(const DateTime&) override { return false; }
};

// Kills this process just after the n-th write, size change, sync,
// creation or rename of the file seams.
class KillAt : public FileEvents {
 public:
  // n counts from 1: KillAt(1) ends the process at its first event, and KillAt(3) lets two events
  // pass and kills at the third.
  explicit KillAt(int n) : left_(n) {}
  void created(int, const std::string&) override { tick(); }
  void wrote(int, std::uint64_t, std::string_view) override { tick(); }
  void resized(int, std::uint64_t) override { tick(); }
  void synced(int) override { tick(); }
  void renamed(const std::string&, const std::string&) override { tick(); }
  void removed(const std::string&) override { tick(); }
  void synced_directory(const std::string&) override { tick(); }

 private:
  void tick() {
    // SIGKILL cannot be caught, so no destructor or exit handler gets to tidy up the table. What
    // the next reader finds is what the dial had written up to this event.
    if (--left_ <= 0) ::raise(SIGKILL);
  }
  int left_;
};

// A row with fixed values in the fields the tests compare later. The caller's name and entry tell
// rows apart, and the first test uses entry to carry the station's number.
JournalRow row_named(const std::string& name, int entry = 1) {
  JournalRow row;
  row.station = "desk1/pts/3";
  row.kind = "PAGE";
  row.name = name;
  row.entry = entry;
  row.beep_phone = "555-0101";
  row.dial_cmd = "ATDT555-0101,,,,123#";
  row.note = "call 1 of 2";
  return row;
}

// Reads the record count straight from bytes 4 to 7 of the xBase header, low byte first, without
// going through JournalReader. For 40000 rows the bytes are 40 9C 00 00 in hex. A file under 8
// bytes gives "?", which equals no count.
std::string le32_count(const std::string& path) {
  std::string b;
  read_file(path, b);
  if (b.size() < 8) return "?";
  // The step through unsigned char matters: a byte such as 9C in a signed char would be negative
  // and would fill the upper bits of the sum.
  const auto u = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])); };
  return std::to_string(u(4) | u(5) << 8 | u(6) << 16 | u(7) << 24);
}

struct JournalStations : ::testing::Test, test::StationFixture {
  std::string path() const { return resolve(dir.path(), kJournalTable); }

  // A station in a process of its own, on the real time of the waits.
  template <typename F>
  pid_t station(F body) {
    // The child gets a copy of the fixture and builds its own Runtime and Context on the same
    // directory, so the stations share the files but no memory. It leaves through _exit, which
    // keeps it from running the parent's test teardown. Exit code 3 means that rows were still
    // waiting in its backlog.
    const pid_t child = ::fork();
    if (child == 0) {
      YieldingClock clock;
      Runtime rt(f.console, f.keys, clock, f.speaker);
      Context other(rt, serial, printer, DeviceMap(), dir.path());
      body(other);
      ::_exit(other.journal_backlog.empty() ? 0 : 3);
    }
    return child;
  }
};

TEST_F(JournalStations, EightStationsAppendingAtOnceLoseAndDuplicateNoRow) {
  constexpr int kStations = 8, kRows = 5000;
  // The table is made before the first fork, so the stations compete over appending and not over
  // who creates it.
  ASSERT_TRUE(create_journal_table(path()).ok());
  std::vector<pid_t> children;
  for (int s = 0; s < kStations; ++s)
    children.push_back(station([s](Context& ctx) {
      // The syncs are not what this is about: the locks are.
      set_db_syncs(false);
      // The test counts all 40000 rows in one file, so the journal must not be rotated while the
      // stations write. The last test sets 1 here to get a rotation.
      ctx.st.mo.MOJRNMAX = 0;
      for (int i = 0; i < kRows; ++i) {
        JournalDial d(ctx, row_named("S" + std::to_string(s) + "-" + std::to_string(i), s));
        d.finish("SENT", "OK|");
      }
    }));
  for (pid_t c : children) {
    // waitpid must name the child it was asked for. A station that was killed fails the WIFEXITED
    // half of the check, and one that kept rows back fails on its exit code.
    int status = 0;
    ASSERT_EQ(::waitpid(c, &status, 0), c);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a station kept rows back";
  }
  JournalReader reader(&f.clock);
  ASSERT_TRUE(reader.open(dir.path()).ok());
  ASSERT_EQ(reader.count(), static_cast<std::uint32_t>(kStations * kRows));
  EXPECT_EQ(le32_count(path()), std::to_string(kStations * kRows)) << "the header's count";
  std::string bytes;
  read_file(path(), bytes);
  // The size must be exact: 483 bytes and 305 for each of 40000 rows make 12,200,483. A torn or
  // doubled append would show here even if the count in the header were right.
  EXPECT_EQ(bytes.size(), 483u + 305u * kStations * kRows);
  std::set<std::string> seen;
  std::map<int, int> last_of_station;
  for (std::uint32_t r = 1; r <= reader.count(); ++r) {
    JournalRow row;
    ASSERT_TRUE(reader.read(r, row).ok());
    ASSERT_EQ(row.result, "SENT") << r;
    ASSERT_EQ(row.answer, "OK|") << r;
    ASSERT_EQ(row.dial_cmd, "ATDT555-0101,,,,123#") << r;
    // insert gives false in second when the name is already in the set, so a duplicate stops the
    // test at its first repeat.
    ASSERT_TRUE(seen.insert(row.name).second) << "twice: " << row.name;
    // One station's rows stand in its order.
    const int n = std::stoi(row.name.substr(row.name.find('-') + 1));
    // The last number starts at -1, so a station's row 0 passes the comparison. Names such as
    // "S3-17" give 17, which must be above the number last seen for entry 3. Rows of different
    // stations may mix freely.
    auto [it, fresh] = last_of_station.try_emplace(row.entry, -1);
    ASSERT_LT(it->second, n) << row.name;
    it->second = n;
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kStations * kRows));
}

TEST_F(JournalStations, AStationKilledAtAnyWriteOfItsDialLeavesTheTableWhole) {
  const std::string start = dir / "START.DBF";
  {
    JournalDial a(ctx, row_named("BEFORE1"));
    a.finish("SENT", "");
    // This row is appended in one step with its final result, without a JournalDial. The starting
    // table thus holds two rows, neither of them "DIALING", and both must outlive each kill.
    append_journal_row(ctx, [] { JournalRow r = row_named("BEFORE2"); r.result = "DROPPED"; return r; }());
    ASSERT_TRUE(copy_file(path(), start).ok);
  }
  std::set<std::string> outcomes;
  bool ran_through = false;
  // Each pass kills the dial one event later than the last, until a dial gets to its end. The
  // limit of 60 keeps the loop finite if that never happens, and ran_through then fails the test.
  for (int point = 1; point <= 60 && !ran_through; ++point) {
    // Every pass starts from the saved two-row table, so a row left by the kill before cannot be
    // taken for this one's.
    ASSERT_TRUE(copy_file(start, path()).ok);
    const pid_t child = station([point](Context& other) {
      KillAt killer(point);
      // The killer is set after the station's Context has been built, so the count begins with the
      // dial's own events.
      set_file_events(&killer);
      JournalDial d(other, row_named("KILLED", 4));
      d.finish("BUSY", "BUSY|", Date::from_ymd(2026, 12, 22), "10:02");
      // The killer is a local of this body, so it is taken out before it goes out of scope.
      set_file_events(nullptr);
    });
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by SIGKILL has not exited in the sense of WIFEXITED, so this turns true at the
    // first point beyond the dial's last event. That pass is still checked below, and its row must
    // be complete.
    ran_through = WIFEXITED(status);
    JournalReader reader(&f.clock);
    ASSERT_TRUE(reader.open(dir.path()).ok()) << "killed at event " << point;
    const std::uint32_t n = reader.count();
    // Two rows mean the kill came before the new row was in the file, three that it came after.
    // Any other count would be a lost or doubled row.
    ASSERT_TRUE(n == 2 || n == 3) << point;
    JournalRow row;
    ASSERT_TRUE(reader.read(2, row).ok());
    EXPECT_EQ(row.name, "BEFORE2");
    if (n == 2) {
      outcomes.insert("absent");
      continue;
    }
    ASSERT_TRUE(reader.read(3, row).ok());
    EXPECT_EQ(row.name, "KILLED");
    EXPECT_EQ(row.dial_cmd, "ATDT555-0101,,,,123#");
    EXPECT_EQ(row.note, "call 1 of 2");
    EXPECT_EQ(row.entry, 4);
    if (row.result == "DIALING") {
      outcomes.insert("dialing");
      EXPECT_EQ(row.answer, "");
      // The reader is closed before the marking and opened again after it, so row 3 is read from
      // the file as marked.
      reader.close();
      mark_interrupted_dials(ctx);
      ASSERT_TRUE(reader.open(dir.path()).ok());
      ASSERT_TRUE(reader.read(3, row).ok());
      EXPECT_EQ(row.result, "INTERRUPTED") << "killed at event " << point;
    } else {
      outcomes.insert("complete");
      EXPECT_EQ(row.result, "BUSY") << point;
      EXPECT_EQ(row.answer, "BUSY|");
      EXPECT_EQ(row.next_time, "10:02");
    }
    ASSERT_TRUE(reader.read(1, row).ok());
    EXPECT_EQ(row.result, "SENT") << "a finished row is never marked";
  }
  EXPECT_TRUE(ran_through) << "the dial has more than 60 writes";
  // The seam tells of a write once it is made, and the row goes in with one
  // write: a kill before it is a dial that never began (absent above).
  EXPECT_EQ(outcomes, (std::set<std::string>{"dialing", "complete"}));
}

// Runs a reader on `file` and gives what it printed.
std::string run_reader(const std::string& command) {
  // Collects the command's standard output in blocks until its end. A pipe that cannot be opened
  // gives an empty string, and the exit status is not looked at, so callers judge by the text
  // alone.
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

TEST_F(JournalStations, OtherReadersReadTheJournalAndARotatedOneFieldByField) {
  const std::string python = "/usr/bin/python3";
  // A trial import decides whether the test can run: anything but "1" and a line end means no
  // usable dbfread, and the test is skipped instead of failed.
  if (!file_exists(python) || run_reader(python + " -c 'import dbfread; print(1)' 2>/dev/null") != "1\n")
    GTEST_SKIP() << "python3-dbfread is not installed";
  ctx.st.mo.MOJRNMAX = 1;
  // Byte 81 is the u with diaeresis in code page 437. The script decodes with that code page, so
  // the expected output has the same letter as the UTF-8 bytes C3 BC.
  JournalRow first = row_named("M\x81LLER ANNA", 9);
  first.kind = "TELBUG";
  {
    JournalDial d(ctx, first);
    d.finish("NO DIALTONE", "ATDT555|NO DIALTONE|", Date::from_ymd(2026, 12, 22), "10:02");
  }
  JournalRow second = row_named("", 0);
  second.kind = "MANUAL";
  second.retry = 2;
  second.note = "";
  { JournalDial d(ctx, second); }  // left DIALING: rotates the first away
  // Prints the fields joined with bars. ANSWER holds bars of its own, so "ATDT555|NO DIALTONE|" is
  // followed by a second bar in the expected line. A blank NEXTDATE comes out as None, a blank
  // text as nothing.
  const std::string script =
      "import dbfread,sys\n"
      "for r in dbfread.DBF(sys.argv[1], encoding='cp437', char_decode_errors='strict'):\n"
      "  print('|'.join(str(r[f]) for f in ('DIALDATE','DIALTIME','STATION','KIND','NAME','ENTRY',"
      "'BEEP_PHONE','DIALCMD','RESULT','RETRY','ANSWER','NEXTDATE','NEXTTIME','NOTE')))\n";
  ASSERT_TRUE(write_file(dir / "read.py", script).ok);
  const std::string rotated = run_reader(python + " " + (dir / "read.py") + " " + (dir / "ZULJ2601.DBF"));
  EXPECT_EQ(rotated,
            "2026-12-22|10:00:00|desk1/pts/3|TELBUG|M\xC3\xBCLLER ANNA|9|555-0101|ATDT555-0101,,,,123#|"
            "NO DIALTONE|0|ATDT555|NO DIALTONE||2026-12-22|10:02|call 1 of 2\n");
  const std::string current = run_reader(python + " " + (dir / "read.py") + " " + path());
  EXPECT_EQ(current, "2026-12-22|10:00:00|desk1/pts/3|MANUAL||0|555-0101|ATDT555-0101,,,,123#|DIALING|2||None||\n");
  if (!file_exists("/usr/bin/dbview")) GTEST_SKIP() << "dbview is not installed";
  // The layout of dbview's listing is not compared, just that the values appear in it. The date is
  // sought as 20261222, the way an xBase date field stores it.
  const std::string listed = run_reader("/usr/bin/dbview " + (dir / "ZULJ2601.DBF"));
  for (const char* text : {"TELBUG", "NO DIALTONE", "ATDT555-0101,,,,123#", "call 1 of 2", "10:02", "20261222"})
    EXPECT_NE(listed.find(text), std::string::npos) << text << " in\n" << listed;
}

}  // namespace
}  // namespace zp
