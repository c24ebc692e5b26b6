// The dial journal on one station and beside others in the same process
// (two opens are two stations: their locks are open-file locks): the empty
// table's bytes, a dial's row from its append to its result, the texts made
// safe, the backlog, a damaged journal left alone, rotation, the rows of a
// dead station marked, and the reader.
#include "journal/dial_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/process.h"
#include "runtime/values/value.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

// Reads the bytes unchanged, blanks and line ends included. A file that cannot be opened gives an
// empty string, so the tests compare sizes or contents that are not empty.
std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Low byte first. The casts keep bytes above 0x7F from turning negative: E2 01 gives 226 + 256 =
// 482. The caller must make sure that `at + 1` lies within the string.
int le16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

// Date, time and result are left at their defaults, so a test sees what the journal itself fills
// in.
JournalRow page_row(const std::string& name, int entry = 1) {
  JournalRow row;
  row.station = "desk1/pts/3";
  row.kind = "PAGE";
  row.name = name;
  row.entry = entry;
  row.beep_phone = "555-0101";
  row.dial_cmd = "ATDT555-0101,,,,123#";
  return row;
}

struct Journal : ::testing::Test, test::StationFixture {
  std::string path() const { return resolve(dir.path(), kJournalTable); }

  // Only date, name and result are copied; the other members of the returned rows keep their
  // defaults and say nothing about the file.
  std::vector<JournalRow> rows(const std::string& file = kJournalTable) {
    std::vector<JournalRow> out;
    WorkArea a(&f.clock);
    EXPECT_TRUE(a.use(resolve(dir.path(), file), OpenMode::Shared).ok()) << file;
    // The reader reads the journal's own name only: rotated files are read here.
    for (DbStatus s = a.go_top(); s.ok() && !a.eof(); s = a.skip(1)) {
      JournalRow r;
      r.dial_date = a.get("DIALDATE").dat();
      r.name = rtrim(a.get("NAME").str());
      r.result = rtrim(a.get("RESULT").str());
      out.push_back(r);
    }
    return out;
  }
  // A row without a result keeps the separating blank, as in "THIRD ".
  std::vector<std::string> names(const std::string& file = kJournalTable) {
    std::vector<std::string> out;
    for (const JournalRow& r : rows(file)) out.push_back(r.name + " " + r.result);
    return out;
  }
  // A whole dial: the constructor appends the row, `finish` writes the result, and the object is
  // gone on return. Nothing of it keeps the journal open afterwards, which the rotation tests
  // depend on.
  void dial(const std::string& name, const std::string& result = "SENT") {
    JournalDial d(ctx, page_row(name));
    d.finish(result, "");
  }
};

TEST_F(Journal, AnEmptyJournalHasTheLayoutOtherToolsRead) {
  ASSERT_TRUE(create_journal_table(path()).ok());
  const std::string b = bytes_of(path());
  // The header takes 482 bytes and the end mark 1A one more. The field list closes with 0D at
  // offset 480, after 32 bytes of fixed header and 14 field entries of 32 bytes each. Offsets 8
  // and 10 hold the header and record lengths, so each row adds 305 bytes.
  ASSERT_EQ(b.size(), 483u);
  EXPECT_EQ(b[0], '\x03');
  EXPECT_EQ(le16(b, 8), 482);
  EXPECT_EQ(le16(b, 10), 305);
  EXPECT_EQ(b[480], '\x0D');
  EXPECT_EQ(b[482], '\x1A');
  EXPECT_FALSE(create_journal_table(path()).ok()) << "an existing journal is never replaced";
}

TEST_F(Journal, ADialAppendsItsRowLockedAndFinishWritesTheResult) {
  ctx.journal_backlog.clear();
  {
    JournalRow row = page_row("SMITH JOHN", 3);
    // Left empty so that the journal must supply both: the station from `station_id()`, cut to the
    // field's 20 characters, and the time from the virtual clock.
    row.station.clear();
    row.dial_time.clear();
    JournalDial d(ctx, row);
    EXPECT_EQ(d.fault(), "");
    // Opened while the dial holds its row: reading needs no record lock, so a screen can show
    // DIALING.
    JournalReader reader(&f.clock);
    ASSERT_TRUE(reader.open(dir.path()).ok());
    ASSERT_EQ(reader.count(), 1u);
    JournalRow seen;
    ASSERT_TRUE(reader.read(1, seen).ok());
    EXPECT_EQ(seen.result, "DIALING");
    EXPECT_EQ(seen.dial_date, Date::from_ymd(2026, 12, 22));
    EXPECT_EQ(seen.dial_time, "10:00:00");
    EXPECT_EQ(seen.station, station_id().substr(0, 20));
    // A second open counts as another station even in this process, because the locks belong to
    // the open file. The same area tries row 1 again after `finish`, so the two answers differ
    // only by the dial's lock.
    WorkArea other(&f.clock);
    ASSERT_TRUE(other.use(path(), OpenMode::Shared).ok());
    EXPECT_FALSE(other.lock_record(1).ok()) << "the row stays locked for the dial";
    d.finish("BUSY", "ATDT555|BUSY|", Date::from_ymd(2026, 12, 22), "10:02");
    EXPECT_TRUE(other.lock_record(1).ok()) << "unlocked after the result";
    // The reader was opened before `finish` and still sees the new result. The checks below also
    // show that `finish` leaves the fields written at the append as they were.
    ASSERT_TRUE(reader.read(1, seen).ok());
    EXPECT_EQ(seen.result, "BUSY");
    EXPECT_EQ(seen.answer, "ATDT555|BUSY|");
    EXPECT_EQ(seen.next_date, Date::from_ymd(2026, 12, 22));
    EXPECT_EQ(seen.next_time, "10:02");
    EXPECT_EQ(seen.kind, "PAGE");
    EXPECT_EQ(seen.name, "SMITH JOHN");
    EXPECT_EQ(seen.entry, 3);
    EXPECT_EQ(seen.dial_cmd, "ATDT555-0101,,,,123#");
  }
  // One row longer than the empty table: the end mark moves behind the row and is not written
  // twice.
  EXPECT_EQ(bytes_of(path()).size(), 483u + 305u);
}

TEST_F(Journal, TextsLoseControlCharactersAndAreCutToTheirFields) {
  // Control characters are dropped, not replaced by blanks, so "SMITH\rJOHN" closes up to
  // "SMITHJOHN". Bytes above 0x7F are letters in CP437 and stay. `field` points to the one member
  // that a case checks.
  const struct {
    const char* what;
    JournalRow row;
    std::string JournalRow::*field;
    std::string want;
  } cases[] = {
      {"name with a carriage return", [] { JournalRow r = page_row("SMITH\rJOHN\x7f"); return r; }(),
       &JournalRow::name, "SMITHJOHN"},
      {"CP437 kept", [] { JournalRow r = page_row("M\x81LLER"); return r; }(), &JournalRow::name, "M\x81LLER"},
      {"note cut at 30", [] { JournalRow r = page_row("A"); r.note = std::string(35, 'n'); return r; }(),
       &JournalRow::note, std::string(30, 'n')},
      {"command cut at 100", [] { JournalRow r = page_row("A"); r.dial_cmd = std::string(120, '9'); return r; }(),
       &JournalRow::dial_cmd, std::string(100, '9')},
      {"station cut at 20", [] { JournalRow r = page_row("A"); r.station = "a-very-long-host/pts/12345"; return r; }(),
       &JournalRow::station, "a-very-long-host/pts"},
      {"phone with a line feed", [] { JournalRow r = page_row("A"); r.beep_phone = "555\n0101"; return r; }(),
       &JournalRow::beep_phone, "5550101"},
  };
  // All cases write to the same journal, one row each, so case n is read back as row n.
  std::uint32_t n = 0;
  for (const auto& c : cases) {
    {
      JournalDial d(ctx, c.row);
      d.finish("SENT", "OK\x01|");
    }
    JournalReader reader(&f.clock);
    ASSERT_TRUE(reader.open(dir.path()).ok());
    JournalRow seen;
    ASSERT_TRUE(reader.read(++n, seen).ok()) << c.what;
    EXPECT_EQ(seen.*c.field, c.want) << c.what;
    EXPECT_EQ(seen.answer, "OK|") << c.what;
  }
}

TEST_F(Journal, AJournalThatCannotBeOpenedKeepsTheRowsAndWritesThemInOrderBeforeTheNext) {
  dial("FIRST");
  {
    // An exclusive hold makes every other open fail for as long as this block lasts.
    WorkArea holder(&f.clock);
    ASSERT_TRUE(holder.use(path(), OpenMode::Exclusive).ok());
    const std::int64_t before = now_ms();
    JournalDial d(ctx, page_row("SECOND"));
    EXPECT_LE(now_ms() - before, 1000) << "a bounded wait";
    EXPECT_EQ(d.fault().rfind("Journal not written: ", 0), 0u) << d.fault();
    // `finish` must work even though the append failed: the kept row carries its result and is
    // later written as "SECOND SENT".
    d.finish("SENT", "");
    // This row goes to the journal without a JournalDial, so it has no result and later reads
    // "THIRD ".
    EXPECT_EQ(append_journal_row(ctx, page_row("THIRD")).rfind("Journal not written: ", 0), 0u);
    EXPECT_EQ(ctx.journal_backlog.size(), 2u);
  }
  // The holder is closed now. The kept rows go in ahead of this dial's own row, so the file keeps
  // the order in which things happened.
  dial("FOURTH");
  EXPECT_TRUE(ctx.journal_backlog.empty());
  const std::vector<std::string> want = {"FIRST SENT", "SECOND SENT", "THIRD ", "FOURTH SENT"};
  EXPECT_EQ(names(), want);
}

TEST_F(Journal, TheBacklogKeepsTheNewestHundredRows) {
  // A directory under the journal's name can be neither opened as a table nor replaced by one, so
  // all 105 dials fail and go to the backlog.
  ASSERT_TRUE(make_directory(path()).ok) << "a journal that cannot be made";
  for (int i = 1; i <= 105; ++i) dial("R" + std::to_string(i));
  ASSERT_EQ(ctx.journal_backlog.size(), 100u);
  // 105 rows for 100 places: the five oldest, R1 to R5, are dropped from the front.
  EXPECT_EQ(ctx.journal_backlog.front().name, "R6");
  EXPECT_EQ(ctx.journal_backlog.back().name, "R105");
  EXPECT_EQ(ctx.journal_backlog.back().result, "SENT");
}

TEST_F(Journal, ADamagedJournalIsNeverWritten) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not a table", std::string(600, 'x')},
      {"another table's fields", [this] {
         const std::string other = dir / "OTHER.DBF";
         EXPECT_TRUE(DbfTable::create(other, {{"NAME", 'C', 40, 0}}).ok());
         return bytes_of(other);
       }()},
      {"cut in its header", [this] {
         const std::string whole = dir / "WHOLE.DBF";
         EXPECT_TRUE(create_journal_table(whole).ok());
         return bytes_of(whole).substr(0, 300);
       }()},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so the size of 1 checked below is this case's own row.
    ctx.journal_backlog.clear();
    ASSERT_TRUE(write_file(path(), c.bytes).ok);
    JournalDial d(ctx, page_row("A"));
    EXPECT_NE(d.fault().find("Journal not written: "), std::string::npos) << c.what;
    d.finish("SENT", "");
    // Compared byte for byte: the row waits in the backlog and the file is neither mended nor
    // replaced.
    EXPECT_EQ(bytes_of(path()), c.bytes) << c.what;
    EXPECT_EQ(ctx.journal_backlog.size(), 1u) << c.what;
    JournalReader reader(&f.clock);
    EXPECT_EQ(reader.open(dir.path()).code, DbCode::Damaged) << c.what;
  }
}

TEST_F(Journal, RotationByCountAndThenByYear) {
  // The count is checked before an append: A and B fill the journal, and C finds two rows and
  // moves them away first.
  ctx.st.mo.MOJRNMAX = 2;
  dial("A");
  dial("B");
  dial("C");  // the journal held two: it goes to ZULJ2601.DBF first
  EXPECT_EQ(names("ZULJ2601.DBF"), (std::vector<std::string>{"A SENT", "B SENT"}));
  EXPECT_EQ(names(), (std::vector<std::string>{"C SENT"}));
  ctx.st.mo.MOJRNMAX = 0;
  // Ten days after 22 December is 1 January 2027. The journal then holds just C's row of 2026, and
  // the rotated file is named for that year with the next number, 02, not for the year of the new
  // dial.
  f.clock.advance_ms(10LL * 24 * 3600 * 1000);  // into 2027
  dial("D");
  EXPECT_EQ(names("ZULJ2602.DBF"), (std::vector<std::string>{"C SENT"}));
  EXPECT_EQ(names(), (std::vector<std::string>{"D SENT"}));
  EXPECT_EQ(bytes_of(dir / "ZULJ2602.DBF").size(), 483u + 305u);
}

TEST_F(Journal, RotationWaitsWhileAnotherStationHasTheJournalOpen) {
  ctx.st.mo.MOJRNMAX = 1;
  dial("A");
  {
    JournalReader screen(&f.clock);
    ASSERT_TRUE(screen.open(dir.path()).ok());
    // At a limit of 1 this dial would rotate, but the reader has the file open. The row is
    // appended past the limit rather than held back, and the next dial with the journal to itself
    // moves both rows.
    dial("B");
    EXPECT_FALSE(file_exists(dir / "ZULJ2601.DBF"));
    EXPECT_EQ(screen.count(), 2u) << "the open reader sees the new row";
  }
  dial("C");
  EXPECT_EQ(names("ZULJ2601.DBF"), (std::vector<std::string>{"A SENT", "B SENT"}));
  EXPECT_EQ(names(), (std::vector<std::string>{"C SENT"}));
}

TEST_F(Journal, AtStartTheDialsOfDeadStationsBecomeInterrupted) {
  dial("DONE");
  { JournalDial dead(ctx, page_row("DEAD")); }  // closed without a result: its station died
  // Both rows say DIALING at this point. What tells them apart is the row lock: `live` still holds
  // its own, while the dead dial's went when it was closed. `live` must therefore outlast the
  // marking.
  JournalDial live(ctx, page_row("LIVE"));      // another station, still dialing
  mark_interrupted_dials(ctx);
  const std::vector<std::string> want = {"DONE SENT", "DEAD INTERRUPTED", "LIVE DIALING"};
  EXPECT_EQ(names(), want);
  live.finish("SENT", "");
}

TEST_F(Journal, OnlyTheLastThousandRowsAreLookedAt) {
  { JournalDial dead(ctx, page_row("OLD")); }
  // These make 1001 rows, so OLD is the one row outside the last thousand. It keeps DIALING
  // although nobody holds its lock any more.
  for (int i = 0; i < 1000; ++i) dial("R");
  mark_interrupted_dials(ctx);
  EXPECT_EQ(rows().front().result, "DIALING");
}

TEST_F(Journal, ADialingRowOlderThanTenMinutesShowsInterrupted) {
  JournalRow row = page_row("A");
  row.dial_date = Date::from_ymd(2026, 12, 22);
  // Exactly ten minutes before the first case's 10:00:00, which still shows DIALING; one second
  // more shows INTERRUPTED. The case at 09:55 the next day is five minutes later by time of day
  // alone, so the date has to count. Other results do not change with age, and padding blanks are
  // trimmed.
  row.dial_time = "09:50:00";
  const struct {
    std::string result;
    DateTime now;
    std::string shown;
  } cases[] = {
      {"DIALING", {2026, 12, 22, 10, 0, 0}, "DIALING"},
      {"DIALING", {2026, 12, 22, 10, 0, 1}, "INTERRUPTED"},
      {"DIALING", {2026, 12, 23, 9, 55, 0}, "INTERRUPTED"},
      {"BUSY", {2026, 12, 23, 9, 55, 0}, "BUSY"},
      {"SENT        ", {2026, 12, 22, 10, 0, 0}, "SENT"},
  };
  for (const auto& c : cases) {
    row.result = c.result;
    EXPECT_EQ(shown_result(row, c.now), c.shown) << c.result << " " << c.now.day << " " << c.now.hour;
  }
}

TEST_F(Journal, TheReaderCountsRowsAppendedSinceItOpened) {
  JournalReader reader(&f.clock);
  // A missing journal is reported as NotFound, not Damaged, and the same reader can be opened
  // again once a dial has made the file.
  EXPECT_EQ(reader.open(dir.path()).code, DbCode::NotFound);
  dial("A");
  ASSERT_TRUE(reader.open(dir.path()).ok());
  EXPECT_EQ(reader.count(), 1u);
  dial("B");
  dial("C");
  // The count is taken from the file anew, so it goes from 1 to 3 without reopening. Rows are
  // numbered from 1, which makes 4 the first number past the end.
  EXPECT_EQ(reader.count(), 3u);
  JournalRow row;
  ASSERT_TRUE(reader.read(3, row).ok());
  EXPECT_EQ(row.name, "C");
  EXPECT_EQ(reader.read(4, row).code, DbCode::NotFound);
}

}  // namespace
}  // namespace zp
