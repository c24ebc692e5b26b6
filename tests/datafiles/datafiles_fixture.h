// The station of the data-file tests: the pager table of the store tests,
// every screen shown kept (the progress lines stand only between two
// pauses), a diskette in drive A: (an empty directory of its own) and a
// look at what a table holds, read with the engine apart from the station.
#pragma once

#include <string>
#include <vector>

#include "datafiles/label_tables.h"
#include "platform/files.h"
#include "store/store_fixture.h"
#include "support/temp_dir.h"

namespace zp::test {

inline constexpr StationOptions kDataFilesStation{true, true, Frames::Keep};
// A key that arrives only after the five tries of an open or a lock, which
// wait a second each and take any key that comes meanwhile.
inline constexpr std::int64_t kAfterTheRetriesMs = 10000;

struct DataFilesFixture : StoreFixture {
  DataFilesFixture() : StoreFixture(kDataFilesStation) {
    ctx.devices = DeviceMap::parse("A:=" + drive_a.path() + "\n");
  }

  TempDir drive_a;

  // Row 24 as the next key wait shows it: the note an action left there.
  std::string note() {
    f.keys.push({kSnapshotKey, 'x'});
    f.rt.wait_key();
    return rtrim(snapshots.back().row_text(24));
  }

  // The names of a table in record order, a deleted record as "*" + name.
  std::vector<std::string> names_in(const std::string& path) {
    std::vector<std::string> names;
    WorkArea a(&f.clock);
    EXPECT_TRUE(a.use(path, OpenMode::Shared, true).ok()) << path;
    for (std::uint32_t r = 1; r <= a.reccount(); ++r) {
      EXPECT_TRUE(a.go_to(r).ok());
      names.push_back((a.deleted() ? "*" : "") + rtrim(a.get("NAME").str()));
    }
    return names;
  }
  // The names of the pager table in the order of its index, after the
  // engine has checked the index against the table.
  std::vector<std::string> names_by_index() {
    std::vector<std::string> names;
    WorkArea a(&f.clock);
    EXPECT_TRUE(a.use(table(), OpenMode::Shared, true).ok());
    EXPECT_TRUE(a.set_index({index()}).ok());
    EXPECT_TRUE(a.verify_indexes().ok());
    EXPECT_TRUE(a.go_top().ok());
    while (!a.eof()) {
      names.push_back((a.deleted() ? "*" : "") + rtrim(a.get("NAME").str()));
      if (!a.skip().ok()) break;
    }
    return names;
  }
  // A person of the pager table, all seven values of the exports.
  struct Person {
    std::string from, name, address, city, state, zip, phone;
    bool deleted = false;
  };
  // The pager table of these people in record order, and its index.
  void make_people(const std::vector<Person>& people) {
    make_table({});
    WorkArea a(&f.clock);
    ASSERT_TRUE(a.use(table(), OpenMode::Exclusive).ok());
    ASSERT_TRUE(a.set_index({index()}).ok());
    for (const Person& p : people) {
      ASSERT_TRUE(a.append_record({{"FROM", Value::text(p.from)},
                                   {"NAME", Value::text(p.name)},
                                   {"ADDRESS", Value::text(p.address)},
                                   {"CITY", Value::text(p.city)},
                                   {"STATE", Value::text(p.state)},
                                   {"ZIP", Value::text(p.zip)},
                                   {"BEEP_PHONE", Value::text(p.phone)}})
                      .ok());
      if (p.deleted) {
        ASSERT_TRUE(a.delete_record().ok());
      }
    }
  }
  // The values of a field of a table in record order, trailing blanks removed.
  std::vector<std::string> column(const std::string& path, const char* field) {
    std::vector<std::string> values;
    WorkArea a(&f.clock);
    EXPECT_TRUE(a.use(path, OpenMode::Shared, true).ok()) << path;
    for (std::uint32_t r = 1; r <= a.reccount(); ++r) {
      EXPECT_TRUE(a.go_to(r).ok());
      values.push_back(rtrim(a.get(field).str()));
    }
    return values;
  }
  // An empty table of these pager fields in the program directory.
  void make_table_of(const char* file, const std::vector<const char*>& fields) {
    ASSERT_TRUE(DbfTable::create(dir / file, fields_of_pager(fields), &f.clock, true).ok());
  }

  // A pager table of these names in another directory, made as the station's
  // own would be.
  void make_copy(const std::string& path, const std::vector<std::string>& names) {
    ASSERT_TRUE(DbfTable::create(path, pager_fields(), &f.clock, true).ok());
    WorkArea a(&f.clock);
    ASSERT_TRUE(a.use(path, OpenMode::Exclusive).ok());
    for (const std::string& n : names) ASSERT_TRUE(a.append_record({{"NAME", Value::text(n)}}).ok());
  }
};

}  // namespace zp::test
