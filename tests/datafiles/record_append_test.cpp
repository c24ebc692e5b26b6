// Appending the records of another table to the pager table by field name:
// text cut or padded to the pager's widths, numbers and dates written again
// in the pager's form, fields of another type or missing left blank (0 in
// numeric ones), deleted records left out, the index kept; a record without
// a delay gets the record editor's default, and text from outside that is
// valid UTF-8 goes in as CP437, its control bytes as blanks.
#include "datafiles/record_append.h"

#include <gtest/gtest.h>

#include "datafiles/datafiles_fixture.h"

namespace zp {
namespace {

struct RecordAppendTest : test::DataFilesFixture {
  RecordAppendTest() { make_table({"MILLER"}); }
  std::string source() const { return dir / "OTHER.DBF"; }
  // The stored bytes of a field of a pager record.
  std::string raw(std::uint32_t r, const char* field) {
    WorkArea a(&f.clock);
    EXPECT_TRUE(a.use(table(), OpenMode::Shared, true).ok());
    EXPECT_TRUE(a.go_to(r).ok());
    return std::string(a.raw(a.field_index(field)));
  }
};

TEST_F(RecordAppendTest, FieldsByNameInThePagerTablesForm) {
  // The source: another table with some of the pager's fields in other
  // widths and types, and one of its own.
  ASSERT_TRUE(DbfTable::create(source(),
                               {{"NAME", 'C', 5, 0},
                                {"CITY", 'C', 30, 0},
                                {"DIALED1", 'N', 3, 0},
                                {"WD2", 'N', 5, 2},
                                {"WAKEDATE", 'D', 8, 0},
                                {"ZIP", 'N', 5, 0},
                                {"PAGE_TAG1", 'C', 1, 0},
                                {"EXTRA", 'C', 10, 0}},
                               &f.clock)
                  .ok());
  {
    WorkArea a(&f.clock);
    ASSERT_TRUE(a.use(source(), OpenMode::Exclusive).ok());
    ASSERT_TRUE(a.append_record({{"NAME", Value::text("GONE")}}).ok());
    ASSERT_TRUE(a.delete_record().ok());
    ASSERT_TRUE(a.append_record({{"NAME", Value::text("ADAMS")},
                                 {"CITY", Value::text(std::string(30, 'X'))},
                                 {"DIALED1", Value::number(7)},
                                 {"WD2", Value::number(3)},
                                 {"WAKEDATE", Value::date(date_from_dtos("20261224"))},
                                 {"ZIP", Value::number(12345)},
                                 {"PAGE_TAG1", Value::text("Y")},
                                 {"EXTRA", Value::text("IGNORED")}})
                    .ok());
  }
  std::uint32_t added = 0;
  ASSERT_TRUE(append_to_pager_table(ctx, source(), "busy", SourceText::Cp437, &added));
  EXPECT_EQ(added, 1u) << "the deleted record is left out";
  EXPECT_EQ(names_by_index(), (std::vector<std::string>{"ADAMS", "MILLER"}));
  const struct {
    const char* field;
    std::string bytes;
  } cases[] = {
      {"NAME", "ADAMS" + std::string(35, ' ')},
      {"CITY", std::string(25, 'X')},
      {"DIALED1", "7"},
      {"WD2", "3"},
      {"WAKEDATE", "20261224"},
      {"ZIP", std::string(10, ' ')},  // a number there: another type, left blank
      {"PAGE_TAG1", "0"},             // text there: another type, 0
      {"DIALED2", "0"},               // not in the source
      {"FROM", std::string(raw(2, "FROM").size(), ' ')},
  };
  ASSERT_EQ(column(table(), "NAME").size(), 2u);
  for (const auto& c : cases) EXPECT_EQ(raw(2, c.field), c.bytes) << c.field;
}

TEST_F(RecordAppendTest, ARecordWithoutADelayGetsTheDefaultOne) {
  ASSERT_TRUE(DbfTable::create(source(),
                               {{"NAME", 'C', 10, 0}, {"PDELAY", 'C', 10, 0}, {"SECDELAY", 'C', 2, 0}},
                               &f.clock)
                  .ok());
  {
    WorkArea a(&f.clock);
    ASSERT_TRUE(a.use(source(), OpenMode::Exclusive).ok());
    ASSERT_TRUE(a.append_record({{"NAME", Value::text("NONE")}}).ok());
    ASSERT_TRUE(a.append_record({{"NAME", Value::text("HELD")},
                                 {"PDELAY", Value::text(",,,,,")},
                                 {"SECDELAY", Value::text("10")}})
                    .ok());
  }
  ASSERT_TRUE(append_to_pager_table(ctx, source(), "busy", SourceText::Outside));
  EXPECT_EQ(rtrim(raw(2, "PDELAY")), ",,");
  EXPECT_EQ(raw(2, "SECDELAY"), " 4");
  EXPECT_EQ(rtrim(raw(3, "PDELAY")), ",,,,,") << "the source's own delay is kept";
  EXPECT_EQ(raw(3, "SECDELAY"), "10");
}

TEST_F(RecordAppendTest, TextOfAnOutsideSourceGoesInAsTheImportPutsIt) {
  ASSERT_TRUE(DbfTable::create(source(), {{"NAME", 'C', 20, 0}}, &f.clock).ok());
  const struct {
    std::string stored;  // the source's bytes
    std::string outside, own;  // the pager's bytes from an outside source, from one of ours
  } cases[] = {
      {"M\xC3\xBCller", "M\x81ller", "M\xC3\xBCller"},         // UTF-8 "Müller"
      {"M\x81ller", "M\x81ller", "M\x81ller"},                 // CP437 already
      {"\xE2\x82\xAC 5", "? 5", "\xE2\x82\xAC 5"},            // the euro sign: none in CP437
      {"\xE2\x98\xBA", "?", "\xE2\x98\xBA"},                  // a smiley would be byte 1
      {"AB\rCD\x1B", "AB CD", "AB\rCD\x1B"},                    // control bytes from outside blanked
  };
  {
    WorkArea a(&f.clock);
    ASSERT_TRUE(a.use(source(), OpenMode::Exclusive).ok());
    for (const auto& c : cases) ASSERT_TRUE(a.append_record({{"NAME", Value::text(c.stored)}}).ok());
  }
  ASSERT_TRUE(append_to_pager_table(ctx, source(), "busy", SourceText::Outside));
  ASSERT_TRUE(append_to_pager_table(ctx, source(), "busy", SourceText::Cp437));
  const std::uint32_t n = std::size(cases);
  for (std::uint32_t i = 0; i < n; ++i) {
    EXPECT_EQ(rtrim(raw(2 + i, "NAME")), cases[i].outside) << i;
    EXPECT_EQ(rtrim(raw(2 + n + i, "NAME")), cases[i].own) << i;
  }
}

}  // namespace
}  // namespace zp
