// A station with a pager table for the group screens: records made with
// their fields, group names and numbers in memory, the fields of a record
// read from the file by a second opening (what another station would see).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/store_fixture.h"

namespace zp::test {

struct Person {
  std::string name;
  std::string beep_phone;
  std::vector<int> groups;  // PAGE_TAGn = 1 for these
  bool deleted = false;
};

struct GroupsFixture : StoreFixture {
  // A pager table of these people in record order, with its index, open.
  void make_people(const std::vector<Person>& people) {
    ASSERT_TRUE(DbfTable::create(table(), pager_fields(), &f.clock).ok());
    {
      WorkArea a(&f.clock);
      ASSERT_TRUE(a.use(table(), OpenMode::Exclusive).ok());
      for (const Person& p : people) {
        std::vector<std::pair<std::string, Value>> fields = {
            {"NAME", Value::text(p.name)},
            {"BEEP_PHONE", Value::text(p.beep_phone)},
            {"PDELAY", Value::text(",,")}};
        for (int g : p.groups) fields.push_back({numbered("PAGE_TAG", g), Value::number(1)});
        ASSERT_TRUE(a.append_record(fields).ok());
        if (p.deleted) {
          ASSERT_TRUE(a.delete_record().ok());
        }
      }
      ASSERT_TRUE(a.create_index(index(), kPagerKey).ok());
    }
    open();
  }

  void name_group(int n, const std::string& name, const std::string& number) {
    ctx.st.mo.MOTAGNAM[static_cast<std::size_t>(n - 1)] = pad_right(name, 25);
    ctx.st.mo.MOTAG[static_cast<std::size_t>(n - 1)] = pad_right(number, 20);
  }

  // A field of the record of this name, read from the file by another opening.
  Value on_file(const std::string& person, const std::string& field) {
    WorkArea other(&f.clock);
    EXPECT_TRUE(other.use(table(), OpenMode::Shared).ok());
    EXPECT_TRUE(other.go_top().ok());
    while (!other.eof()) {
      if (rtrim(other.get("NAME").str()) == person) return other.get(field);
      EXPECT_TRUE(other.skip().ok());
    }
    ADD_FAILURE() << "no " << person;
    return {};
  }

  // Whether another opening can lock the record now.
  bool free_for_others(std::uint32_t r) {
    WorkArea other(&f.clock);
    return other.use(table(), OpenMode::Shared).ok() && other.lock_record(r).ok();
  }

  // The dial commands that reached the port, in order.
  std::vector<std::string> dialed() const {
    std::vector<std::string> r;
    for (const auto& e : serial.sends())
      if (e.data.rfind("ATDT", 0) == 0) r.push_back(e.data);
    return r;
  }
};

}  // namespace zp::test
