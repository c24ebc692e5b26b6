// Damaged files from random byte changes: opening, walking, seeking and
// writing never crash; every call ends in success or a named error.
#include <gtest/gtest.h>

#include <random>

#include "runtime/xbase/work_area.h"
#include "runtime/xbase/xbase_test_util.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

// Runs reading, seeking and writing on an area that may be damaged. Most results are ignored on
// purpose, since a named error is as good as success here; the test is that every call returns.
void exercise(WorkArea& a) {
  // The limit ends the walk if damage makes it go round in circles or gives a far too large record
  // count. The undamaged table has 120 records.
  int steps = 0;
  for (a.go_top(); !a.eof() && steps < 500; ++steps)
    if (!a.skip().ok()) break;
  a.go_bottom();
  a.skip(-3);
  a.seek("B");
  a.locate_text("A");
  // The change is tried only after a successful append, so that it applies to the new record.
  if (a.append_record({{"NAME", Value::text("NEW")}}).ok()) {
    a.put("AGE", Value::number(5));
    a.commit();
  }
  a.close();
}

TEST(Robustness, RandomlyDamagedTablesAndIndexes) {
  test::TempDir dir;
  test::VirtualClock clock;
  RunSettings settings;
  settings.deleted = true;
  const std::string table = dir / "T.DBF", index = dir / "T.NTX";
  ASSERT_TRUE(DbfTable::create(table, test::people_fields(), &clock).ok());
  {
    WorkArea a(&clock);
    ASSERT_TRUE(a.use(table, OpenMode::Exclusive).ok());
    // Fixed seeds make the damage the same on every run, so a failing round can be repeated.
    std::mt19937 rng(1);
    for (int i = 0; i < 120; ++i)
      ASSERT_TRUE(a.append_record({{"NAME", Value::text(std::string(1, static_cast<char>('A' + rng() % 26)) +
                                                        std::to_string(rng() % 1000))}})
                      .ok());
    ASSERT_TRUE(a.create_index(index, "NAME").ok());
  }
  // Read after the block above has ended and its area is gone, so these are the finished files.
  // Every round starts from these copies.
  const std::string good_table = test::file_bytes(table), good_index = test::file_bytes(index);
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    std::string t = good_table, x = good_index;
    // Every third round damages the table, the others the index.
    std::string& victim = round % 3 == 0 ? t : x;
    const int changes = 1 + static_cast<int>(rng() % 6);
    for (int k = 0; k < changes; ++k) {
      // Mostly the structural bytes: headers and the start of pages.
      const std::size_t span = (rng() % 2) ? std::min<std::size_t>(victim.size(), 64) : victim.size();
      // For the index, about half the changes start from a random page, where the count and slots
      // are; otherwise they count from the start of the file. The min on the next line keeps a
      // change near the end inside the file.
      const std::size_t base = (&victim == &x && rng() % 2) ? 1024 * (rng() % (x.size() / 1024)) : 0;
      victim[std::min(victim.size() - 1, base + rng() % span)] = static_cast<char>(rng());
    }
    // About one round in eight also cuts the file short, possibly to nothing.
    if (rng() % 8 == 0) victim.resize(rng() % victim.size());
    // Both files are written each round, because the round before may have changed either.
    dir.write("T.DBF", t);
    dir.write("T.NTX", x);
    WorkArea a(&clock, &settings);
    TableOptions o;
    o.mode = OpenMode::Shared;
    // Even rounds accept a damaged table, so more of them get past opening and into exercise.
    o.allow_damaged = round % 2 == 0;
    if (!a.use(table, o).ok()) continue;
    // The result is ignored: if the index is refused, the calls still run on the table.
    a.set_index({index});
    exercise(a);
  }
}

TEST(Robustness, RandomDelimitedText) {
  test::TempDir dir;
  test::VirtualClock clock;
  const std::string table = dir / "T.DBF";
  ASSERT_TRUE(DbfTable::create(table, test::people_fields(), &clock).ok());
  WorkArea a(&clock);
  ASSERT_TRUE(a.use(table, OpenMode::Exclusive).ok());
  std::mt19937 rng(5);
  // Three characters in four come from this list of quotes, separators, line ends and control
  // characters, so that the text often comes close to real rows. The rest are random bytes.
  const std::string alphabet = "\",\r\n\x1A\x01 AZ09.-*";
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const std::size_t n = rng() % 300;
    for (std::size_t i = 0; i < n; ++i)
      text.push_back(rng() % 4 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng()));
    dir.write("IN.TXT", text);
    // Any text at all must be accepted, with the quote as delimiter in odd rounds and 0 in even
    // ones.
    ASSERT_TRUE(a.append_from_delimited(dir / "IN.TXT", round % 2 ? '"' : 0).ok());
    // Empties the table, so rows do not pile up and the last import starts from no records.
    ASSERT_TRUE(a.zap().ok());
  }
  // No control character reaches a record.
  dir.write("IN.TXT", "\"A\x1B[2J\x07" "B\",\"\tC\"\r\n");
  ASSERT_TRUE(a.append_from_delimited(dir / "IN.TXT").ok());
  // The escape and bell bytes are dropped, while the printable "[2J" after the escape stays.
  // Reading without moving first relies on the import leaving its record current.
  EXPECT_EQ(rtrim(a.get("NAME").str()), "A[2JB");
  EXPECT_EQ(rtrim(a.get("CITY").str()), "C");
}

}  // namespace
}  // namespace zp
