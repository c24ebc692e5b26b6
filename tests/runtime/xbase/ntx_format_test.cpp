// The index layout byte for byte, hand-made index files (slot tables in any
// order), and damage detection.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/xbase/ntx_checker.h"
#include "runtime/xbase/ntx_index.h"
#include "runtime/xbase/work_area.h"
#include "runtime/xbase/xbase_test_util.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

// Checks the index file format from two sides: files the engine writes are compared with bytes
// built here by hand, and files built here are given to the engine to read, change or refuse. The
// put helpers write little-endian numbers into a zero-filled page, and the header and page
// builders use them to make 1024-byte pages that are joined into a whole file, with the root
// usually at offset 1024. Each test makes its own table in a temporary directory, and closes the
// work area before it reads back an index the engine had open.
void put16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
// Writes the lowest byte first, so 1024 (0x400) becomes 00 04 00 00. The string must already reach
// at + 4, since indexing does not grow it.
void put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A header page for key size 40 written from the layout table.
std::string header40(std::uint32_t root, std::uint32_t free_page = 0) {
  std::string b(1024, '\0');
  put16(b, 0, 6);
  put32(b, 4, root);
  put32(b, 8, free_page);
  // An item is a 4-byte child, a 4-byte record number and the key: 8 + 40 = 48.
  put16(b, 12, 48);
  put16(b, 14, 40);
  // At most 18 keys a page, and below it the half, 9.
  put16(b, 18, 18);
  put16(b, 20, 9);
  std::memcpy(&b[22], "name", 4);
  return b;
}

// A key page for key size 40: items (child, record, key) put at the item
// positions given by `positions`, the slot table pointing at them in order.
std::string page40(const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string>>& items,
                   std::uint32_t right, const std::vector<int>& positions) {
  std::string b(1024, '\0');
  put16(b, 0, static_cast<unsigned>(items.size()));
  // A page has 19 slots, one more than its 18 keys, because the slot after the last key leads to
  // the right child. Unused slots must point at items too, or the table would be no permutation.
  for (int i = 0; i <= 18; ++i) {
    const int pos = positions[static_cast<std::size_t>(i)];
    // Items start at 40, after the 2-byte count and 19 slots of 2 bytes. Position 2 gives 40 + 2 *
    // 48 = 136.
    put16(b, 2 + 2 * static_cast<std::size_t>(i), static_cast<unsigned>(40 + pos * 48));
    const std::size_t at = static_cast<std::size_t>(40 + pos * 48);
    if (i < static_cast<int>(items.size())) {
      const auto& [child, rec, key] = items[static_cast<std::size_t>(i)];
      put32(b, at, child);
      put32(b, at + 4, rec);
      std::memcpy(&b[at + 8], pad_right(key, 40).data(), 40);
    } else if (i == static_cast<int>(items.size())) {
      put32(b, at, right);
    }
  }
  return b;
}

// Slot i on item i, for all 19 slots of a key size 40 page.
std::vector<int> identity() {
  std::vector<int> p(19);
  for (int i = 0; i < 19; ++i) p[static_cast<std::size_t>(i)] = i;
  return p;
}

// The path members are built from dir, so dir must stay declared before them. Names become records
// 1, 2, 3 in the order given.
struct NameTable {
  test::TempDir dir;
  test::VirtualClock clock;
  std::string table = dir / "P.DBF";
  std::string index = dir / "P.NTX";
  explicit NameTable(const std::vector<std::string>& names = {}) {
    EXPECT_TRUE(DbfTable::create(table, {{"NAME", 'C', 40, 0}, {"N", 'N', 3, 0}}, &clock).ok());
    // Local to the constructor, so that the exclusive hold is gone before a test opens the table
    // itself.
    WorkArea a(&clock);
    EXPECT_TRUE(a.use(table, OpenMode::Exclusive).ok());
    for (const auto& n : names) EXPECT_TRUE(a.append_record({{"NAME", Value::text(n)}}).ok());
  }
};

TEST(NtxFormat, EmptyIndexOfKeySize40) {
  NameTable t;
  WorkArea a(&t.clock);
  ASSERT_TRUE(a.use(t.table, OpenMode::Exclusive).ok());
  ASSERT_TRUE(a.create_index(t.index, "name").ok());
  a.close();
  const std::string f = test::file_bytes(t.index);
  ASSERT_EQ(f.size(), 2048u);
  // The published header, and in the bytes it leaves zero the station's
  // account: whole ('W' at 538), 0 entries (540), of update counter 0 (544).
  std::string header = header40(1024);
  header[538] = 'W';
  EXPECT_EQ(f.substr(0, 1024), header);
  EXPECT_EQ(f.substr(1024), page40({}, 0, identity()));
  // Slot i of the empty root points at 2 + 2 * 19 + i * 48.
  EXPECT_EQ(test::hex("00 00 28 00 58 00 88 00"), f.substr(1024, 8));
}

TEST(NtxFormat, GeometryFollowsTheKeySize) {
  for (int key : {1, 8, 10, 20, 40, 64, 100, 200, 250}) {
    const NtxGeometry g = NtxGeometry::for_key_size(key);
    // Each key costs its item (key + 8) and a 2-byte slot out of the 1022 bytes after the count;
    // one place is kept for the right child, and the result is rounded down to even. For 40: 1022
    // / 50 = 20, less 1 is 19, rounded to 18.
    int max = 1022 / (key + 10) - 1;
    max -= max % 2;
    EXPECT_EQ(g.max_keys, max) << key;
    EXPECT_EQ(g.half, max / 2) << key;
    EXPECT_EQ(g.item_size, key + 8) << key;
    EXPECT_LE(g.items_start + (g.max_keys + 1) * g.item_size, 1024) << key;
  }
  EXPECT_EQ(NtxGeometry::for_key_size(40).max_keys, 18);
}

TEST(NtxFormat, HandMadeIndexWithPermutedSlotsIsFollowed) {
  NameTable t({"CHARLIE", "ALPHA", "BRAVO"});
  // Leaf root; item positions scrambled against slot order.
  std::vector<int> scrambled = {7, 2, 11, 0, 1, 3, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18};
  // ALPHA lies at 40 + 7 * 48 = 376 and BRAVO before it at 136, so a reader that took items in
  // file order would get the keys wrong.
  t.dir.write("P.NTX", header40(1024) + page40({{0, 2, "ALPHA"}, {0, 3, "BRAVO"}, {0, 1, "CHARLIE"}}, 0, scrambled));
  ASSERT_TRUE(test::check_ntx_bytes(test::file_bytes(t.index)).error.empty());
  WorkArea a(&t.clock);
  ASSERT_TRUE(a.use(t.table, OpenMode::Shared).ok());
  ASSERT_TRUE(a.set_index({t.index}).ok());
  std::vector<std::uint32_t> order;
  for (; !a.eof(); a.skip()) order.push_back(a.recno());
  EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 3, 1}));
  // Changing it keeps the checker's rules (slots may be re-laid).
  ASSERT_TRUE(a.append_record({{"NAME", Value::text("BETA")}}).ok());
  a.close();
  const auto c = test::check_ntx_bytes(test::file_bytes(t.index));
  ASSERT_TRUE(c.error.empty()) << c.error;
  ASSERT_EQ(c.items.size(), 4u);
  // BETA, record 4, sorts between ALPHA and BRAVO.
  EXPECT_EQ(c.items[1].second, 4u);
}

TEST(NtxFormat, DamageIsReportedAndNothingIsWritten) {
  const std::string leaf = page40({{0, 1, "ALPHA"}}, 0, identity());
  std::string bad_slots = leaf;
  // Offset 4 is slot 1; 40 is where slot 0 already points.
  put16(bad_slots, 4, 40);  // two slots on one item
  std::string over_max = leaf;
  put16(over_max, 0, 19);
  std::string bad_sig = header40(1024);
  put16(bad_sig, 0, 0x0106);
  std::string bad_size = header40(1024);
  put16(bad_size, 12, 50);
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"signature", bad_sig + leaf},
      {"item size not of the key size", bad_size + leaf},
      {"root not a multiple of 1024", header40(1000) + leaf},
      {"root outside the file", header40(4096) + leaf},
      {"free page outside the file", header40(1024, 8192) + leaf},
      {"key count above the maximum", header40(1024) + over_max},
      {"slot table no permutation", header40(1024) + bad_slots},
      {"child outside the file", header40(1024) + page40({{5120, 1, "ALPHA"}}, 2048, identity()) + leaf},
      {"cycle", header40(1024) + page40({{1024, 1, "ALPHA"}}, 1024, identity())},
      {"cut short", header40(1024)},
  };
  for (const auto& c : cases) {
    NameTable t({"ALPHA"});
    t.dir.write("P.NTX", c.file);
    WorkArea a(&t.clock);
    ASSERT_TRUE(a.use(t.table, OpenMode::Shared).ok());
    DbStatus s = a.set_index({t.index});
    // The damage may be reported on opening or only at the first change, so either step may give
    // the code.
    if (s.ok()) s = a.append_record({{"NAME", Value::text("ZULU")}});
    EXPECT_EQ(s.code, DbCode::Damaged) << c.what << ": " << s.message;
    a.close();
    // Only the index is compared; the table is not looked at.
    EXPECT_EQ(test::file_bytes(t.index), c.file) << c.what;
  }
}

TEST(NtxFormat, KeyOfAnotherFieldWidthIsRefused) {
  NameTable t({"ALPHA"});
  std::string h = header40(1024);
  // The header agrees with itself, so the refusal has to come from the 40-wide NAME field.
  put16(h, 14, 30);  // key size 30: item 38, max 24, half 12
  put16(h, 12, 38);
  put16(h, 18, 24);
  put16(h, 20, 12);
  std::string root(1024, '\0');
  // 25 slots, so items start at 2 + 2 * 25 = 52.
  for (int i = 0; i <= 24; ++i) put16(root, 2 + 2 * static_cast<std::size_t>(i), static_cast<unsigned>(52 + i * 38));
  t.dir.write("P.NTX", h + root);
  WorkArea a(&t.clock);
  ASSERT_TRUE(a.use(t.table, OpenMode::Shared).ok());
  EXPECT_EQ(a.set_index({t.index}).code, DbCode::Damaged);
  EXPECT_EQ(a.index_count(), 0u);
}

}  // namespace
}  // namespace zp
