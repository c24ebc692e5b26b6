// The pager table's structure: the check value of the layout (97 fields, a
// header of 3,138 bytes, records of 990, an empty file of 3,139 bytes) and
// the field types every other part relies on.
#include <gtest/gtest.h>

#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/xbase_test_util.h"
#include "store/pager_fields.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

TEST(PagerFields, EmptyTableHasTheCheckValueLayout) {
  test::TempDir dir;
  const std::string path = dir / kPagerTable;
  ASSERT_TRUE(DbfTable::create(path, pager_fields()).ok());
  const std::string bytes = test::file_bytes(path);
  ASSERT_EQ(bytes.size(), 3139u);
  // Reads two bytes, low byte first. The casts keep bytes from 0x80 up from turning negative: the
  // record length is stored as DE 03, and 0xDE + 0x03 * 256 gives 222 + 768 = 990.
  auto word = [&](std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
  };
  EXPECT_EQ(word(8), 3138);   // header length
  EXPECT_EQ(word(10), 990);   // record length
  // 32 bytes of header and 97 field entries of 32 bytes make 3,136, so the mark that ends the
  // field list stands at that offset.
  EXPECT_EQ(bytes[3136], '\x0D');
  // With no records, the end-of-file mark follows the header directly and is the last of the 3,139
  // bytes.
  EXPECT_EQ(bytes[3138], '\x1A');

  DbfTable t;
  ASSERT_TRUE(t.open(path, {}).ok());
  EXPECT_EQ(t.fields().size(), 97u);
  EXPECT_EQ(pager_structure_fault(t.fields()), "");
}

TEST(PagerFields, TypesAndWidthsThatOtherPartsUse) {
  struct Case {
    const char* name;
    char type;
    int width;
  };
  const Case cases[] = {{"NAME", 'C', 40},        {"BEEP_PHONE", 'C', 22}, {"PDELAY", 'C', 9},
                        {"SECDELAY", 'C', 2},     {"ZIP", 'C', 10},        {"ALPHAPHONE", 'C', 14},
                        {"DIALED9", 'N', 1},      {"DATE2CALL1", 'D', 8},  {"TIME2CALL5", 'C', 5},
                        {"SENDPHONE9", 'C', 20},  {"SENDNAME1", 'C', 31},  {"WAKENUMB", 'C', 20},
                        {"WD7", 'N', 1},          {"WSUN", 'C', 5},        {"PAGE_TAG18", 'N', 1},
                        {"page_tag1", 'N', 1}};
  // The last case, "page_tag1", shows that the lookup ignores case.
  for (const Case& c : cases) {
    const FieldDef* f = find_pager_field(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->type, c.type) << c.name;
    EXPECT_EQ(f->width, c.width) << c.name;
  }
  // The numbered fields stop at 9 and 18; one number further finds nothing.
  EXPECT_EQ(find_pager_field("DIALED10"), nullptr);
  EXPECT_EQ(find_pager_field("PAGE_TAG19"), nullptr);
}

TEST(PagerFields, StructureFaultNamesTheFirstWrongField) {
  std::vector<FieldInfo> fields;
  for (const FieldDef& f : pager_fields()) fields.push_back({f.name, f.type, f.width, 0, 0});
  fields.erase(fields.begin() + 3);  // PDELAY
  EXPECT_EQ(pager_structure_fault(fields), "the field PDELAY is missing");
  // PDELAY returns at the front rather than in its old place. The next fault reported is WD3, so
  // the order of the fields is not itself a fault.
  fields.insert(fields.begin(), FieldInfo{"PDELAY", 'C', 9, 0, 0});
  for (FieldInfo& f : fields)
    if (f.name == "WD3") f.type = 'C';
  EXPECT_EQ(pager_structure_fault(fields), "the field WD3 is of type C, not N");
}

}  // namespace
}  // namespace zp
