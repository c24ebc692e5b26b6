// Appending the records of another table to the pager table by field name:
// text cut or padded to the pager's widths, numbers and dates written again
// in the pager's form, fields of another type or missing left blank (0 in
// numeric ones), deleted records left out, the index kept.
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
  ASSERT_TRUE(append_to_pager_table(ctx, source(), "busy"));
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

}  // namespace
}  // namespace zp
