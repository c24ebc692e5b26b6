// A station on the fakes with a pager table open in the browse screen's
// way, for the screens that edit one record: fields set in the file as
// another station would set them, fields read back from the file as another
// station sees them, and whether another station could lock a record.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "store/store_fixture.h"

namespace zp::test {

struct RecordScreenFixture : StoreFixture {
  using Values = Fields;

  // Another station locks the record of this name, writes the fields and
  // lets go; the index follows.
  void set_fields(const std::string& record, const Values& values) {
    WorkArea other(&f.clock);
    ASSERT_TRUE(other.use(table(), OpenMode::Shared).ok());
    ASSERT_TRUE(other.set_index({index()}).ok());
    ASSERT_TRUE(move_to(other, record)) << record;
    ASSERT_TRUE(other.lock_record().ok()) << record;
    for (const auto& [field, value] : values) ASSERT_TRUE(other.put(field, value).ok()) << field;
    ASSERT_TRUE(other.unlock().ok());
  }

  // A field of the record of this name as the file holds it.
  Value stored(const std::string& record, const std::string& field) {
    WorkArea other(&f.clock);
    EXPECT_TRUE(other.use(table(), OpenMode::Shared).ok());
    EXPECT_TRUE(move_to(other, record)) << record;
    return other.get(field);
  }
  std::string stored_text(const std::string& record, const std::string& field) {
    return stored(record, field).str();
  }

  // Whether another station can lock record r now (so this one holds no lock on it).
  bool free_for_others(std::uint32_t r) {
    WorkArea other(&f.clock);
    return other.use(table(), OpenMode::Shared).ok() && other.lock_record(r).ok();
  }

 private:
  static bool move_to(WorkArea& a, const std::string& record) {
    for (a.go_top(); !a.eof(); a.skip())
      if (rtrim(a.get("NAME").str()) == record) return true;
    return false;
  }
};

}  // namespace zp::test
