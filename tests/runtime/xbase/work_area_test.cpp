// The work-area API: fields, appends, deletes, pack and zap, locate, copies
// to and from tables and delimited text, and the areas by letter.
#include <gtest/gtest.h>

#include <functional>

#include "platform/files.h"
#include "runtime/xbase/locked_file.h"
#include "runtime/xbase/ntx_checker.h"
#include "runtime/xbase/work_areas.h"
#include "runtime/xbase/xbase_test_util.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

// Drives work areas over real files in a temporary directory and checks both what the calls return
// and the bytes left on disk. Most tests share a fixture that creates an empty table and opens it;
// a test adds records, acts, and reads back through the same area, a second area or the file
// itself. The fixture hides deleted records from moves, so a list of names shows the visible
// records in the active order. Exclusive use is its default because pack, zap, reindex and
// replacement refuse a shared table.
struct People {
  // The order of the members matters: table is built from dir, and a is given pointers to clock
  // and settings, so these come first. Destruction runs the other way, so the area goes before the
  // directory its files are in.
  test::TempDir dir;
  test::VirtualClock clock;
  RunSettings settings;
  std::string table = dir / "P.DBF";
  WorkArea a{&clock, &settings};
  explicit People(OpenMode mode = OpenMode::Exclusive) {
    settings.deleted = true;
    EXPECT_TRUE(DbfTable::create(table, test::people_fields(), &clock).ok());
    EXPECT_TRUE(a.use(table, mode).ok());
  }
  void add(const std::string& name, const std::string& city, int age, Date born = {}, bool ok = false) {
    EXPECT_TRUE(a.append_record({{"name", Value::text(name)},
                                 {"CITY", Value::text(city)},
                                 {"Age", Value::number(age)},
                                 {"BORN", Value::date(born)},
                                 {"OK", Value::logical(ok)}})
                    .ok());
  }
  // Walks the active index order, or record order without an index, and trims the field's padding.
  // The walk ends at eof, so a test that needs a certain record afterwards must go to it again.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (a.go_top(); !a.eof(); a.skip()) out.push_back(rtrim(a.get("NAME").str()));
    return out;
  }
};

TEST(WorkArea, FieldsByNameAndPosition) {
  People p;
  p.add("SMITH", "ROME", 42, Date::from_ymd(1980, 2, 29), true);
  WorkArea& a = p.a;
  EXPECT_EQ(a.get("name"), a.get(0));
  // Case and outer blanks of a name are ignored, but the value keeps the full field width: ROME
  // and six blanks make the 10 of CITY.
  EXPECT_EQ(a.get(" City "), Value::text("ROME      "));
  EXPECT_EQ(a.get("AGE").num(), 42);
  EXPECT_EQ(a.get("BORN").dat(), Date::from_ymd(1980, 2, 29));
  EXPECT_TRUE(a.get("OK").boolean());
  EXPECT_EQ(a.get("NOSUCH").type(), Value::Type::Undefined);
  EXPECT_EQ(a.put("NOSUCH", Value::text("x")).code, DbCode::NotFound);
  EXPECT_EQ(a.put("AGE", Value::text("x")).code, DbCode::BadArgument);
  ASSERT_TRUE(a.put(2, Value::number(43)).ok());
  ASSERT_TRUE(a.go_top().ok());  // the move writes the change back
  EXPECT_EQ(a.get("AGE").num(), 43);
  EXPECT_EQ(a.raw(2), " 43");
}

TEST(WorkArea, AppendBlankIsAllBlanksAndAppendWithValuesWritesThem) {
  People p;
  ASSERT_TRUE(p.a.append_blank().ok());
  ASSERT_TRUE(p.a.append_record({{"AGE", Value::number(0)}}).ok());
  p.a.close();
  const std::string f = test::file_bytes(p.table);
  // A record is 43 bytes: the deletion flag, then 20 + 10 + 3 + 8 + 1. Taking the end-of-file byte
  // and two records from the file size leaves h at the first record.
  const std::size_t h = f.size() - 1 - 2 * 43;
  // The number, date and logical fields are blank too, and the blank in the flag byte means not
  // deleted.
  EXPECT_EQ(f.substr(h, 43), std::string(43, ' '));
  // AGE starts after the flag, NAME and CITY: 1 + 20 + 10 = 31. A zero given as a value is written
  // as a digit, which keeps it apart from a number left blank.
  EXPECT_EQ(f.substr(h + 43 + 31, 3), "  0");
  EXPECT_EQ(f[4], 2);
}

TEST(WorkArea, DeletePackAndZap) {
  People p;
  for (const char* n : {"A", "B", "C", "D"}) p.add(n, "X", 1);
  ASSERT_TRUE(p.a.create_index(p.dir / "P.NTX", "NAME").ok());
  ASSERT_TRUE(p.a.go_to(2).ok());
  ASSERT_TRUE(p.a.delete_record().ok());
  EXPECT_TRUE(p.a.deleted());
  ASSERT_TRUE(p.a.go_to(3).ok());
  // Record 3 is deleted and recalled, so B in record 2 is the one record still marked, and pack
  // must drop it alone.
  ASSERT_TRUE(p.a.delete_record().ok());
  ASSERT_TRUE(p.a.recall().ok());
  EXPECT_EQ(p.names(), (std::vector<std::string>{"A", "C", "D"}));
  ASSERT_TRUE(p.a.pack().ok());
  EXPECT_EQ(p.a.reccount(), 3u);
  EXPECT_EQ(p.names(), (std::vector<std::string>{"A", "C", "D"}));
  EXPECT_TRUE(p.a.verify_indexes().ok());
  const std::string f = test::file_bytes(p.table);
  EXPECT_EQ(f.size(), p.a.table().header_length() + 3u * 43 + 1);
  EXPECT_EQ(f[4], 3);
  EXPECT_EQ(f.back(), '\x1A');
  EXPECT_EQ(test::check_ntx_bytes(test::file_bytes(p.dir / "P.NTX")).items.size(), 3u);
  // No temporary files left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(p.dir.path()), {}), 2);
  ASSERT_TRUE(p.a.zap().ok());
  EXPECT_EQ(p.a.reccount(), 0u);
  EXPECT_TRUE(p.a.eof());
  EXPECT_EQ(test::file_bytes(p.table).size(), p.a.table().header_length() + 1u);
  // An NTX file is made of 1024-byte pages; with no keys there remain the header and one empty
  // root page.
  EXPECT_EQ(test::file_bytes(p.dir / "P.NTX").size(), 2048u);
}

// Shared mode refuses the calls that rewrite whole files, while building a new index is allowed.
// The copy offered to replace_from is a good table, so its refusal comes from the open mode.
TEST(WorkArea, PackZapAndReindexNeedExclusiveUse) {
  People p(OpenMode::Shared);
  p.add("A", "X", 1);
  EXPECT_EQ(p.a.pack().code, DbCode::NeedsExclusive);
  EXPECT_EQ(p.a.zap().code, DbCode::NeedsExclusive);
  ASSERT_TRUE(p.a.create_index(p.dir / "P.NTX", "NAME").ok());
  EXPECT_EQ(p.a.reindex().code, DbCode::NeedsExclusive);
  p.dir.write("COPY.DBF", p.dir.read("P.DBF"));
  EXPECT_EQ(p.a.replace_from(p.dir / "COPY.DBF").code, DbCode::NeedsExclusive);
  EXPECT_EQ(p.a.reccount(), 1u);
}

// A table of these names, one of them deleted, in a file of its own.
void make_copy(const std::string& path, const std::vector<FieldDef>& fields,
               const std::vector<std::string>& names, const std::string& deleted) {
  // A failed ASSERT ends this helper but not the test that calls it. The work area is local and
  // ends with the function, so its exclusive hold is gone when the caller hands the file to
  // replace_from.
  ASSERT_TRUE(DbfTable::create(path, fields).ok());
  WorkArea c;
  ASSERT_TRUE(c.use(path, OpenMode::Exclusive).ok());
  for (const std::string& n : names) {
    ASSERT_TRUE(c.append_record({{"NAME", Value::text(n)}}).ok());
    if (n == deleted) {
      ASSERT_TRUE(c.delete_record().ok());
    }
  }
}

// Replacement swaps the table under an open area and builds the index again from the key NAME. In
// the second structure NAME has another position and is 30 wide instead of 20, so neither the old
// field positions nor the old key length can be carried over.
TEST(WorkArea, ReplaceFromPutsTheCopyInPlaceWithItsIndexAndKeepsTheHold) {
  const struct {
    const char* what;
    std::vector<FieldDef> fields;
  } copies[] = {
      {"a copy of the same structure", test::people_fields()},
      {"a copy of another structure", {{"CODE", 'N', 4, 0}, {"NAME", 'C', 30, 0}}},
  };
  for (const auto& c : copies) {
    SCOPED_TRACE(c.what);
    People p;
    for (const char* n : {"OLD1", "OLD2", "OLD3"}) p.add(n, "X", 1);
    ASSERT_TRUE(p.a.create_index(p.dir / "P.NTX", "NAME").ok());
    // As many records as the table: the old index would pass the open check.
    make_copy(p.dir / "COPY.DBF", c.fields, {"ZED", "AMY", "BOB"}, "BOB");
    ASSERT_TRUE(p.a.replace_from(p.dir / "COPY.DBF").ok());
    // Equal bytes mean that the record marked deleted comes over as well. This is why reccount()
    // and the index items are 3 while names() lists two: BOB is hidden but still has a key.
    EXPECT_EQ(p.dir.read("P.DBF"), p.dir.read("COPY.DBF")) << "the table is the copy";
    EXPECT_EQ(p.a.reccount(), 3u);
    EXPECT_EQ(p.a.fields().size(), c.fields.size());
    EXPECT_EQ(p.names(), (std::vector<std::string>{"AMY", "ZED"})) << "in the order of the new index";
    EXPECT_TRUE(p.a.verify_indexes().ok());
    EXPECT_EQ(test::check_ntx_bytes(test::file_bytes(p.dir / "P.NTX")).items.size(), 3u);
    EXPECT_TRUE(list_files(p.dir.path(), "ZT*.TMP").empty());
    // The hold goes on with the new files: no other station opens them.
    WorkArea other(&p.clock, &p.settings);
    EXPECT_EQ(other.use(p.table, OpenMode::Shared).code, DbCode::SharingConflict);
    NtxIndex ix;
    EXPECT_EQ(ix.open(p.dir / "P.NTX", NtxOptions{}).code, DbCode::SharingConflict);
    // Changes go to the new table and its index.
    ASSERT_TRUE(p.a.append_record({{"NAME", Value::text("CY")}}).ok());
    EXPECT_EQ(p.names(), (std::vector<std::string>{"AMY", "CY", "ZED"}));
    // Closing ends the hold, so the second area can now open both files and check what was really
    // written.
    ASSERT_TRUE(p.a.close().ok());
    ASSERT_TRUE(other.use(p.table, OpenMode::Shared).ok());
    ASSERT_TRUE(other.set_index({p.dir / "P.NTX"}).ok());
    EXPECT_TRUE(other.check_indexes().ok());
    EXPECT_TRUE(other.verify_indexes().ok());
  }
}

// The copies fail for different reasons: no file, bytes that are no table, and a good table on
// which the key NAME cannot be worked out. After each refusal both files must be as before and the
// area must still be usable.
TEST(WorkArea, ReplaceFromACopyItCannotUseChangesNothing) {
  const struct {
    const char* what;
    std::function<void(test::TempDir&)> make;
    DbCode code;
  } copies[] = {
      {"no copy", [](test::TempDir&) {}, DbCode::NotFound},
      {"a damaged copy", [](test::TempDir& d) { d.write("COPY.DBF", std::string(40, '\x03')); }, DbCode::Damaged},
      {"a copy without the key's field",
       [](test::TempDir& d) { ASSERT_TRUE(DbfTable::create(d / "COPY.DBF", {{"CITY", 'C', 5, 0}}).ok()); },
       DbCode::BadArgument},
  };
  for (const auto& c : copies) {
    SCOPED_TRACE(c.what);
    People p;
    p.add("OLD", "X", 1);
    ASSERT_TRUE(p.a.create_index(p.dir / "P.NTX", "NAME").ok());
    const std::string table = p.dir.read("P.DBF"), index = p.dir.read("P.NTX");
    c.make(p.dir);
    EXPECT_EQ(p.a.replace_from(p.dir / "COPY.DBF").code, c.code);
    EXPECT_EQ(p.dir.read("P.DBF"), table);
    EXPECT_EQ(p.dir.read("P.NTX"), index);
    EXPECT_TRUE(list_files(p.dir.path(), "ZT*.TMP").empty());
    EXPECT_EQ(p.names(), (std::vector<std::string>{"OLD"}));
  }
}

TEST(WorkArea, ExclusiveHoldersClearTheTemporaryFilesNobodyHolds) {
  using Step = std::function<DbStatus(WorkArea&)>;
  const std::pair<const char*, Step> holders[] = {
      {"pack", [](WorkArea& a) { return a.pack(); }},
      {"reindex", [](WorkArea& a) { return a.reindex(); }},
      {"zap", [](WorkArea& a) { return a.zap(); }},
      {"replace", [](WorkArea& a) { return a.replace_from(directory_of(a.table().path()) + "/COPY.DBF"); }},
  };
  for (const auto& [name, step] : holders) {
    SCOPED_TRACE(name);
    People p(OpenMode::Shared);
    p.add("SMITH", "ROME", 42);
    // An append in shared use leaves the new record locked, so the lock is given up before the
    // file is read outside the area.
    ASSERT_TRUE(p.a.unlock().ok());
    p.dir.write("COPY.DBF", p.dir.read("P.DBF"));
    ASSERT_TRUE(p.a.create_index(p.dir / "P.NTX", "NAME").ok());
    // Two left by dead stations, one in use by a live one.
    p.dir.write("ZT123450.TMP", "left by a crash");
    p.dir.write("zt999991.tmp", "left by a crash");
    TemporaryFile in_use;
    ASSERT_TRUE(in_use.create(p.table, nullptr).ok());
    // A shared station deletes nothing.
    ASSERT_TRUE(p.a.reindex().code == DbCode::NeedsExclusive);
    EXPECT_EQ(list_files(p.dir.path(), "ZT*.TMP").size(), 3u);
    // Opening again turns the shared use into an exclusive one. The index is then set anew, so
    // that the step has an index to work on too.
    ASSERT_TRUE(p.a.use(p.table, OpenMode::Exclusive).ok());
    ASSERT_TRUE(p.a.set_index({p.dir / "P.NTX"}).ok());
    ASSERT_TRUE(step(p.a).ok());
    const std::vector<std::string> left = list_files(p.dir.path(), "ZT*.TMP");
    // The file still held open is the one survivor. The check covers the step's own temporary
    // files as well as the two left behind.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(p.dir / left[0], in_use.path());
  }
}

TEST(WorkArea, LocateByConditionAndByText) {
  People p;
  p.add("ZED", "ROME", 30, Date::from_ymd(2026, 3, 4));
  p.add("AMY", "PARIS", 25);
  p.add("BOB", "ROME", 40);
  WorkArea& a = p.a;
  // Records 1 and 3 are in ROME, and each continue_locate goes on after the last match. The search
  // that finds nothing more still returns ok; found() is what tells the difference.
  ASSERT_TRUE(a.locate([](WorkArea& w) { return rtrim(w.get("CITY").str()) == "ROME"; }).ok());
  EXPECT_TRUE(a.found());
  EXPECT_EQ(a.recno(), 1u);
  ASSERT_TRUE(a.continue_locate().ok());
  EXPECT_EQ(a.recno(), 3u);
  ASSERT_TRUE(a.continue_locate().ok());
  EXPECT_FALSE(a.found());
  EXPECT_TRUE(a.eof());

  struct Case {
    const char* needle;
    bool indexed;
    std::uint32_t want;  // 0: not found
  };
  // Record order is ZED, AMY, BOB and index order AMY, BOB, ZED, so ROME is first met in record 1
  // or in record 3. AMY's empty date is searched as blanks and slashes, which gives record 2. An
  // empty text matches the first record of the order, again 2.
  const Case cases[] = {
      {"ROME", false, 1}, {"ROME", true, 3},  // index order finds BOB first
      {"rome", false, 0},                      // case-sensitive
      {"ZEDROME", false, 0},                   // a hit across two fields does not count
      {"03/04/2026", false, 1}, {"4/2026", false, 1}, {"20260304", false, 0},  // dates as shown
      {"  /  /", false, 2}, {"", true, 2}, {"PARIS", true, 2},
  };
  for (const auto& c : cases) {
    if (c.indexed)
      ASSERT_TRUE(a.create_index(p.dir / "P.NTX", "NAME").ok());
    else
      a.clear_index();
    ASSERT_TRUE(a.locate_text(c.needle).ok());
    EXPECT_EQ(a.found(), c.want != 0) << c.needle;
    if (c.want) {
      EXPECT_EQ(a.recno(), c.want) << c.needle;
    }
  }
  // Limited to chosen fields.
  a.clear_index();
  TextScan only_city;
  only_city.fields = {a.field_index("CITY")};
  ASSERT_TRUE(a.locate_text("ZED", only_city).ok());
  EXPECT_FALSE(a.found());
}

// The scan in natural order searches whole blocks of records at once: a
// hit that runs from one record into the next, or lies in a deleted record,
// is passed over, and a hit past the first block names its own record.
TEST(WorkArea, LocateTextInNaturalOrderPassesOverHitsThatAreNoMatch) {
  People p;
  WorkArea& a = p.a;
  p.add("ZED", "ROME", 30, {}, false);  // the record ends in the logical's "F"
  p.add("AMY", "PARIS", 25);
  ASSERT_TRUE(a.go_to(2).ok());
  ASSERT_TRUE(a.delete_record().ok());
  p.add("BOB", "AMY", 40);
  // These bytes do stand side by side in the file: the F of OK ends record 1, and the * is the
  // deletion flag in front of AMY in record 2.
  ASSERT_TRUE(a.locate_text("F*AMY").ok());  // the end of one record and the start of a deleted one
  EXPECT_FALSE(a.found());
  ASSERT_TRUE(a.locate_text("AMY").ok());
  ASSERT_TRUE(a.found());
  EXPECT_EQ(a.recno(), 3u);
  const std::uint32_t rl = a.table().record_length();
  // With 43-byte records 262144 / 43 gives 6096, so the table is filled to 6101 records and LAST
  // becomes record 6102, which starts beyond the first 256 KB.
  const std::uint32_t past_first_block = 256 * 1024 / rl + 5;
  while (a.reccount() < past_first_block) p.add("NOBODY", "NOWHERE", 1);
  p.add("LAST", "QUITO", 2);
  ASSERT_TRUE(a.locate_text("QUITO").ok());
  ASSERT_TRUE(a.found());
  EXPECT_EQ(a.recno(), a.reccount());
  EXPECT_EQ(rtrim(a.get("NAME").str()), "LAST");
}

// The journal's scan: from a record toward record 1, then from the last
// record down, across blocks, case ignored when asked, deleted records and
// records the caller refuses passed over.
TEST(WorkArea, TextScanBackwardOnceRound) {
  People p;
  WorkArea& a = p.a;
  p.add("Amy", "PARIS", 25);  // 1
  p.add("BOB", "ROME", 40);   // 2
  const std::uint32_t rl = a.table().record_length();
  const std::uint32_t past_first_block = 256 * 1024 / rl + 5;
  while (a.reccount() < past_first_block) p.add("NOBODY", "NOWHERE", 1);
  p.add("LAST", "rome", 2);  // past_first_block + 1
  p.add("GONE", "OSLO", 3);
  ASSERT_TRUE(a.go_to(a.reccount()).ok());
  ASSERT_TRUE(a.delete_record().ok());
  const std::uint32_t last = a.reccount() - 1;
  TextScan cased, any_case;
  any_case.ignore_case = true;
  const auto refuse_last = [&](std::string_view rec) { return rec.find("LAST") == std::string_view::npos; };
  const struct {
    const char* needle;
    std::uint32_t from;
    bool ignore_case, refuse;
    std::uint32_t want;
  } cases[] = {
      {"AMY", last, false, false, 0},   // case counts
      {"AMY", last, true, false, 1},    // through a whole block to the first record
      {"ROME", 1, false, false, 2},     // from record 1 round to the newest match
      {"ROME", 1, true, false, last},
      {"ROME", 1, true, true, 2},       // the caller refuses the newest
      {"ROME", 2, true, false, 2},      // the record it starts on comes first
      {"OSLO", last, false, false, 0},  // only in a deleted record
      {"NOWHERE", 2, false, false, past_first_block},
  };
  for (const auto& c : cases) {
    const TextMatcher m(a.fields(), c.needle, c.ignore_case ? any_case : cased);
    std::uint32_t hit = 99;
    ASSERT_TRUE(find_text_backward_round(a.table(), c.from, m, hit,
                                         c.refuse ? std::function<bool(std::string_view)>(refuse_last) : nullptr)
                    .ok());
    EXPECT_EQ(hit, c.want) << c.needle << " from " << c.from;
  }
}

TEST(WorkArea, CopyToAndAppendFromByFieldNames) {
  People p;
  p.add("SMITH", "ROME", 42, Date::from_ymd(2001, 5, 6), true);
  p.add("JONES", "OSLO", 7);
  ASSERT_TRUE(p.a.go_to(2).ok());
  ASSERT_TRUE(p.a.delete_record().ok());
  // A table of some of the fields, in another order, plus one of its own.
  ASSERT_TRUE(p.a.copy_to(p.dir / "OUT.DBF", {"CITY", "NAME"}).ok());
  WorkArea out(&p.clock, &p.settings);
  ASSERT_TRUE(out.use(p.dir / "OUT.DBF", OpenMode::Exclusive).ok());
  EXPECT_EQ(out.reccount(), 1u);  // the deleted one stays behind
  EXPECT_EQ(out.fields()[0].name, "CITY");
  EXPECT_EQ(rtrim(out.get("NAME").str()), "SMITH");
  out.close();
  p.a.close();  // the source of an append is opened shared

  // One append meets three cases here: NAME shrinks from 20 to 5, AGE goes from number to text,
  // and EXTRA has no counterpart in the source.
  ASSERT_TRUE(DbfTable::create(p.dir / "L.DBF", {{"NAME", 'C', 5, 0}, {"AGE", 'C', 4, 0}, {"EXTRA", 'N', 2, 0}}).ok());
  WorkArea l(&p.clock, &p.settings);
  ASSERT_TRUE(l.use(p.dir / "L.DBF", OpenMode::Exclusive).ok());
  ASSERT_TRUE(l.append_from(p.table).ok());
  ASSERT_EQ(l.reccount(), 1u);
  ASSERT_TRUE(l.go_top().ok());
  EXPECT_EQ(l.get("NAME").str(), "SMITH");  // cut to the width
  EXPECT_EQ(l.get("AGE").str(), "42  ");    // a number into text
  EXPECT_EQ(l.raw(2), "  ");                // not in the source: blank
  // And back: text into a number.
  l.close();
  ASSERT_TRUE(p.a.use(p.table, OpenMode::Shared).ok());
  ASSERT_TRUE(p.a.append_from(p.dir / "L.DBF").ok());
  EXPECT_EQ(p.a.get("AGE").num(), 42);
}

TEST(WorkArea, DelimitedTextBothWays) {
  People p;
  p.add("O'NEIL, A", "ROME", 42, Date::from_ymd(2001, 5, 6), true);
  p.add("JONES", "", 0);
  ASSERT_TRUE(p.a.copy_to_delimited(p.dir / "OUT.TXT").ok());
  EXPECT_EQ(p.dir.read("OUT.TXT"),
            "\"O'NEIL, A\",\"ROME\",42,20010506,T\r\n\"JONES\",\"\",0,,F\r\n");
  // A delimiter of 0 writes text without quotes. The comma inside the name then looks like any
  // separator, so this form cannot be read back reliably.
  ASSERT_TRUE(p.a.copy_to_delimited(p.dir / "BARE.TXT", 0).ok());
  EXPECT_EQ(p.dir.read("BARE.TXT").substr(0, 20), "O'NEIL, A,ROME,42,20");

  // Import: quotes, CR LF or LF, an empty line, control characters, the
  // end-of-file byte, too few and too many values.
  p.dir.write("IN.TXT", "\r\n\"AL\x07" "BERT\",\"PA\x1B" "RIS\",7,20200102,Y\r\n\"BO\",\"X\"\n"
                        "\"CY\",\"Y\",1,bad,F,extra\r\n\x1A\"NOT\",\"READ\"");
  ASSERT_TRUE(p.a.zap().ok());
  // The name is asked for in lower case and still finds IN.TXT. The empty first line adds nothing,
  // BO brings two values, CY one too many, and what follows the 0x1A is not read, which leaves
  // three records.
  ASSERT_TRUE(p.a.append_from_delimited(p.dir / "in.txt").ok());
  EXPECT_EQ(p.a.reccount(), 3u);
  ASSERT_TRUE(p.a.go_to(1).ok());
  EXPECT_EQ(rtrim(p.a.get("NAME").str()), "ALBERT");
  EXPECT_EQ(rtrim(p.a.get("CITY").str()), "PARIS");
  EXPECT_EQ(p.a.get("AGE").num(), 7);
  EXPECT_EQ(p.a.get("BORN").dat(), Date::from_ymd(2020, 1, 2));
  EXPECT_TRUE(p.a.get("OK").boolean());
  ASSERT_TRUE(p.a.go_to(3).ok());
  EXPECT_TRUE(p.a.get("BORN").dat().empty());
  // The round trip gives the same records.
  ASSERT_TRUE(p.a.copy_to_delimited(p.dir / "A.TXT").ok());
  // The table is emptied so that the second export holds only what was read from A.TXT; equal
  // files then show that reading lost nothing.
  ASSERT_TRUE(p.a.zap().ok());
  ASSERT_TRUE(p.a.append_from_delimited(p.dir / "A.TXT").ok());
  ASSERT_TRUE(p.a.copy_to_delimited(p.dir / "B.TXT").ok());
  EXPECT_EQ(p.dir.read("A.TXT"), p.dir.read("B.TXT"));
  EXPECT_EQ(p.a.append_from_delimited(p.dir / "MISSING.TXT").code, DbCode::NotFound);
}

TEST(WorkArea, AreasByLetter) {
  test::TempDir dir;
  ASSERT_TRUE(DbfTable::create(dir / "A.DBF", test::people_fields()).ok());
  WorkAreas areas;
  EXPECT_EQ(areas.selected(), 'A');
  ASSERT_TRUE(areas.current().use(dir / "A.DBF", OpenMode::Shared).ok());
  EXPECT_TRUE(areas.select('c'));
  EXPECT_EQ(areas.selected(), 'C');
  EXPECT_FALSE(areas.current().used());
  EXPECT_FALSE(areas.select('1'));
  EXPECT_EQ(areas.selected(), 'C');
  EXPECT_TRUE(areas.select_number(1));
  EXPECT_TRUE(areas.current().used());
  EXPECT_EQ(areas.area('!'), nullptr);
  ASSERT_TRUE(areas.area('J')->use(dir / "A.DBF", OpenMode::Shared).ok());
  ASSERT_TRUE(areas.area('J')->append_blank().ok());
  // The append left record 1 locked for J. Both areas have the same file open in one program, yet
  // each is a holder of its own, so A is refused until unlock_all.
  EXPECT_EQ(areas.current().lock_record(1).code, DbCode::LockFailed);  // J holds it
  ASSERT_TRUE(areas.unlock_all().ok());
  EXPECT_TRUE(areas.current().lock_record(1).ok());
  ASSERT_TRUE(areas.close('A').ok());
  EXPECT_FALSE(areas.area('A')->used());
  EXPECT_TRUE(areas.area('J')->used());
  ASSERT_TRUE(areas.close_all().ok());
  EXPECT_FALSE(areas.area('J')->used());
  EXPECT_EQ(areas.current().go_top().code, DbCode::NotOpen);
}

}  // namespace
}  // namespace zp
