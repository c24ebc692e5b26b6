// The table layout byte for byte, the field text forms, and what the table
// driver does with damaged or half-written files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/field_codec.h"
#include "runtime/xbase/table_mend.h"
#include "runtime/xbase/ntx_checker.h"
#include "runtime/xbase/work_area.h"
#include "runtime/xbase/xbase_test_util.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

using test::hex;

std::vector<FieldDef> small_fields() {
  return {{"name", 'C', 10, 0}, {"Amount", 'N', 8, 2}, {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}};
}

TEST(DbfFormat, SmallTableBytesMatchTheLayout) {
  test::TempDir dir;
  test::VirtualClock clock;  // 2026-12-22
  const std::string path = dir / "SMALL.DBF";
  ASSERT_TRUE(DbfTable::create(path, small_fields(), &clock).ok());

  // The date is stored as year less 1900, month and day: 7E 0C 16 is 126, 12, 22. The header
  // length A2 is 162: 32 bytes, four field entries of 32, and the closing 0D 00. The record length
  // 1C is 28: one deletion mark and widths of 10, 8, 8 and 1.
  const std::string header =
      hex("03 7E 0C 16  00 00 00 00  A2 00  1C 00") + std::string(17, '\0') +
      hex("01 00 00");  // the language driver at offset 29: code page 437
  // Builds one 32-byte field entry. It starts zero-filled, so the bytes not set here are compared
  // as zeros too. The name must not reach offset 11, where the type goes.
  auto field = [](const char* name, char type, int width, int dec) {
    std::string f(32, '\0');
    std::memcpy(f.data(), name, std::strlen(name));
    f[11] = type;
    f[16] = static_cast<char>(width);
    f[17] = static_cast<char>(dec);
    return f;
  };
  const std::string fields = field("NAME", 'C', 10, 0) + field("AMOUNT", 'N', 8, 2) +
                             field("BORN", 'D', 8, 0) + field("OK", 'L', 1, 0) + hex("0D 00");
  EXPECT_EQ(test::file_bytes(path), header + fields + hex("1A"));

  WorkArea a(&clock);
  ASSERT_TRUE(a.use(path, OpenMode::Exclusive).ok());
  ASSERT_TRUE(a.append_record({{"NAME", Value::text("SMITH")},
                               {"AMOUNT", Value::number(-0.5, 2)},
                               {"BORN", Value::date(Date::from_ymd(1999, 12, 31))},
                               {"OK", Value::logical(true)}})
                  .ok());
  ASSERT_TRUE(a.close().ok());
  std::string with_count = header;
  // Byte 4 is the low byte of the record count. The date bytes stay equal because the work area
  // runs on the same clock as create.
  with_count[4] = 1;
  // The leading blank marks the record as not deleted. Then come SMITH filled to 10, -0.50 set
  // right in 8, the date as eight digits, and T. The record takes the place of the old end-of-file
  // byte, and a single 1A closes the file again.
  EXPECT_EQ(test::file_bytes(path),
            with_count + fields + std::string(" SMITH        -0.5019991231T") + hex("1A"));
}

TEST(DbfFormat, AnyLanguageDriverIsReadAndARewriteSetsCodePage437) {
  test::TempDir dir;
  test::VirtualClock clock;
  const std::string path = dir / "OTHER.DBF";
  ASSERT_TRUE(DbfTable::create(path, small_fields(), &clock).ok());
  {
    WorkArea a(&clock);
    ASSERT_TRUE(a.use(path, OpenMode::Exclusive).ok());
    ASSERT_TRUE(a.append_record({{"NAME", Value::text("KEEP")}}).ok());
    ASSERT_TRUE(a.append_record({{"NAME", Value::text("GONE")}}).ok());
    // The append leaves the new record current, so the deletion falls on GONE, and KEEP is the
    // record pack must retain.
    ASSERT_TRUE(a.delete_record().ok());
  }
  // Each pass works on the file the pass before packed. Its language byte is 1 by then, so a
  // foreign value is set again; only the first pass still has a deleted record to drop.
  for (const unsigned char foreign : {0x00, 0x57, 0xC8}) {
    std::string bytes = test::file_bytes(path);
    bytes[kDbfLanguageOffset] = static_cast<char>(foreign);
    test::write_bytes(path, bytes);
    WorkArea a(&clock);
    ASSERT_TRUE(a.use(path, OpenMode::Exclusive).ok()) << int(foreign);
    EXPECT_EQ(rtrim(a.get("NAME").str()), "KEEP");
    ASSERT_TRUE(a.pack().ok());
    ASSERT_TRUE(a.close().ok());
    EXPECT_EQ(test::file_bytes(path)[kDbfLanguageOffset], '\x01') << int(foreign);
  }
}

TEST(DbfFormat, PagerSizedStructureGivesTheCheckValue) {
  // 97 fields of total width 989: header 3,138 bytes, record 990, empty file 3,139.
  std::vector<FieldDef> defs;
  int width = 0;
  for (int i = 0; i < 97; ++i) {
    // The first field takes what the 96 fields of 10 leave: 989 - 960 = 29.
    const int w = i == 0 ? 989 - 96 * 10 : 10;
    defs.push_back({"F" + std::to_string(i), 'C', w, 0});
    width += w;
  }
  ASSERT_EQ(width, 989);
  test::TempDir dir;
  ASSERT_TRUE(DbfTable::create(dir / "P.DBF", defs).ok());
  DbfTable t;
  ASSERT_TRUE(t.open(dir / "P.DBF", {}).ok());
  // 32 + 97 * 32 + 2 = 3138. The record adds a deletion mark to the 989, and the empty file adds
  // an end-of-file byte to the header.
  EXPECT_EQ(t.header_length(), 3138);
  EXPECT_EQ(t.record_length(), 990);
  EXPECT_EQ(test::file_bytes(dir / "P.DBF").size(), 3139u);
}

TEST(DbfFormat, FieldTextForms) {
  struct Case {
    FieldInfo f;
    Value v;
    const char* stored;
  };
  // Numbers are set right and rounded to the field's decimals. 123456.789 would become 123456.79,
  // nine characters for a width of 8, so the field is filled with asterisks. -0.001 rounds to zero
  // and loses its sign. Text is filled with blanks or cut at the width.
  const Case cases[] = {
      {{"N", 'N', 8, 2, 0}, Value::number(1234.5, 2), " 1234.50"},
      {{"N", 'N', 8, 2, 0}, Value::number(-0.5, 2), "   -0.50"},
      {{"N", 'N', 8, 2, 0}, Value::number(0.25, 2), "    0.25"},
      {{"N", 'N', 8, 2, 0}, Value::number(-0.001, 2), "    0.00"},
      {{"N", 'N', 8, 2, 0}, Value::number(123456.789, 2), "********"},
      {{"N", 'N', 3, 0, 0}, Value::number(7), "  7"},
      {{"N", 'N', 3, 0, 0}, Value::number(-12), "-12"},
      {{"N", 'N', 3, 0, 0}, Value::number(1000), "***"},
      {{"N", 'N', 1, 0, 0}, Value::number(0), "0"},
      {{"C", 'C', 5, 0, 0}, Value::text("AB"), "AB   "},
      {{"C", 'C', 5, 0, 0}, Value::text("ABCDEFG"), "ABCDE"},
      {{"D", 'D', 8, 0, 0}, Value::date(Date::from_ymd(2026, 1, 2)), "20260102"},
      {{"D", 'D', 8, 0, 0}, Value::date(Date{}), "        "},
      {{"L", 'L', 1, 0, 0}, Value::logical(true), "T"},
      {{"L", 'L', 1, 0, 0}, Value::logical(false), "F"},
  };
  for (const auto& c : cases) {
    // Filled with question marks, so that a padding byte encode_field left unset would show in the
    // comparison.
    std::string out(static_cast<std::size_t>(c.f.width), '?');
    ASSERT_TRUE(encode_field(c.f, c.v, out.data()).ok()) << c.stored;
    EXPECT_EQ(out, c.stored);
    // Read back: text as stored, other values as written (unless cut or rounded).
    const Value back = c.f.type == 'C' ? Value::text(c.stored) : c.v;
    // Asterisks hold no number to read back, and -0.001 was stored as zero, so these rows are
    // checked for their stored text only.
    if (std::string(c.stored).find('*') == std::string::npos && c.v.num() != -0.001) {
      EXPECT_EQ(decode_field(c.f, out), back) << c.stored;
    }
  }
  // A number into a date field is refused; anything goes into text.
  std::string buf(8, ' ');
  EXPECT_EQ(encode_field({"D", 'D', 8, 0, 0}, Value::number(3), buf.data()).code, DbCode::BadArgument);
}

TEST(DbfFormat, DateOrLogicalFieldOfAnotherWidthIsNotWritten) {
  // Another writer's table may hold such fields; the value's text does not
  // fill them, so nothing is written and the bytes stay as they were.
  const std::pair<FieldInfo, Value> cases[] = {
      {{"D", 'D', 20, 0, 0}, Value::date(Date::from_ymd(2026, 12, 25))},
      {{"D", 'D', 4, 0, 0}, Value::date(Date::from_ymd(2026, 12, 25))},
      {{"L", 'L', 20, 0, 0}, Value::logical(true)},
  };
  // A date gives eight characters and a logical value one, so 20 is too wide for both and 4 too
  // narrow for the date. The question marks must survive, which rules out a partial copy or blank
  // filling before the refusal.
  for (const auto& [f, v] : cases) {
    std::string out(static_cast<std::size_t>(f.width), '?');
    EXPECT_EQ(encode_field(f, v, out.data()).code, DbCode::BadArgument) << f.type << f.width;
    EXPECT_EQ(out, std::string(static_cast<std::size_t>(f.width), '?'));
  }
}

TEST(DbfFormat, FieldsReadAsOtherWritersStoreThem) {
  // The field has two decimals, but the stored text need not: -3 reads as -3, not as -0.03, and
  // blanks on either side are skipped.
  const FieldInfo n{"N", 'N', 6, 2, 0}, l{"L", 'L', 1, 0, 0}, d{"D", 'D', 8, 0, 0};
  EXPECT_EQ(decode_field(n, "      ").num(), 0);
  EXPECT_EQ(decode_field(n, " 12.5 ").num(), 12.5);
  EXPECT_EQ(decode_field(n, "-3    ").num(), -3);
  for (const char* t : {"T", "t", "Y", "y"}) EXPECT_TRUE(decode_field(l, t).boolean()) << t;
  for (const char* f : {"F", "f", "N", " ", "?"}) EXPECT_FALSE(decode_field(l, f).boolean()) << f;
  EXPECT_TRUE(decode_field(d, "        ").dat().empty());
  // A date that cannot be read gives the empty date, just as a blank field does, and no error.
  EXPECT_TRUE(decode_field(d, "2026XX01").dat().empty());
}

TEST(DbfFormat, StructureIsCheckedOnCreate) {
  test::TempDir dir;
  // Each entry breaks one rule: no fields, a digit first, a name of 12 characters, width 0, a text
  // width of 255, a number width of 20, four decimals in a width of 5 (no digit fits before the
  // point), an unknown type, and two names that differ only in case.
  const std::vector<std::vector<FieldDef>> bad = {
      {},
      {{"1ABC", 'C', 5, 0}},
      {{"TOOLONGNAME1", 'C', 5, 0}},
      {{"A", 'C', 0, 0}},
      {{"A", 'C', 255, 0}},
      {{"A", 'N', 20, 0}},
      {{"A", 'N', 5, 4}},
      {{"A", 'X', 5, 0}},
      {{"A", 'C', 5, 0}, {"a", 'N', 2, 0}},
  };
  for (std::size_t i = 0; i < bad.size(); ++i)
    EXPECT_EQ(DbfTable::create(dir / "T.DBF", bad[i]).code, DbCode::BadArgument) << "case " << i;
  EXPECT_FALSE(test::file_bytes(dir / "T.DBF").size());
}

// A table with two records, and the offsets of its header fields.
struct TwoRecords {
  test::TempDir dir;
  test::VirtualClock clock;
  std::string path = dir / "T.DBF";
  std::uint16_t header = 0, record = 0;
  // Uses EXPECT_TRUE because gtest's ASSERT macros return from the function and cannot be used in
  // a constructor. Both lengths are taken from the open table, so the offsets worked out from them
  // follow any change in people_fields.
  TwoRecords() {
    EXPECT_TRUE(DbfTable::create(path, test::people_fields(), &clock).ok());
    WorkArea a(&clock);
    EXPECT_TRUE(a.use(path, OpenMode::Exclusive).ok());
    EXPECT_TRUE(a.append_record({{"NAME", Value::text("ONE")}}).ok());
    EXPECT_TRUE(a.append_record({{"NAME", Value::text("TWO")}}).ok());
    header = a.table().header_length();
    record = a.table().record_length();
  }
  std::string bytes() const { return test::file_bytes(path); }
  // Replaces the file behind path, so call it while no work area has the table open.
  void rewrite(const std::string& b) const { dir.write("T.DBF", b); }
};

TEST(DbfFormat, DamagedHeadersAreReportedNeverCrash) {
  TwoRecords t;
  const std::string good = t.bytes();
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Overwrites in place and keeps the length, so that a patched case differs only in the bytes
  // named.
  auto patch = [&](std::size_t at, std::string with) {
    std::string b = good;
    b.replace(at, with.size(), with);
    return b;
  };
  // Offset 4 holds the record count, 8 the header length and 10 the record length. The first field
  // entry starts at 32, with its type at 32 + 11 and its width at 32 + 16. A header length of 41
  // hex is 65, room for one field entry and its end mark.
  const Case cases[] = {
      {"empty file", ""},
      {"header cut short", good.substr(0, 20)},
      {"header longer than the file", good.substr(0, 100)},
      {"field list past the header length", patch(8, hex("41 00"))},
      {"zero-width field", patch(32 + 16, hex("00"))},
      {"record length not the fields'", patch(10, hex("05 00"))},
      {"zero record length", patch(10, hex("00 00"))},
      {"unknown field type", patch(32 + 11, "X")},
      {"control character in a field name", patch(32, hex("01"))},
      {"field name starting with a digit", patch(32, "1")},
      {"blank inside a field name", patch(32 + 1, " ")},
      {"not a table", patch(0, hex("FF"))},
      {"huge record count", patch(4, hex("FF FF FF FF"))},
  };
  for (const auto& c : cases) {
    t.rewrite(c.bytes);
    DbfTable table;
    TableOptions o;
    // Exclusive mode is used for the refusal, and the byte comparison below shows that a refused
    // open repairs nothing.
    o.mode = OpenMode::Exclusive;
    const DbStatus s = table.open(t.path, o);
    EXPECT_EQ(s.code, DbCode::Damaged) << c.what << ": " << s.message;
    EXPECT_EQ(test::file_bytes(t.path), c.bytes) << c.what;
  }
}

// What a power cut may leave at the end of a table: the header counting
// records whose bytes or size never reached the disk, room of zero bytes,
// a partial record. The table opens with its whole records, says how many
// the header counted beyond them, refuses its index until it is built
// again, and the next write mends the file to what a clean append leaves.
TEST(DbfFormat, TailLeftByAPowerCutOpensWithTheWholeRecords) {
  struct Case {
    const char* what;
    // Gets the clean file and the record length, and returns the bytes to put in the file's place.
    std::function<std::string(const std::string& good, std::size_t record)> spoil;
    std::size_t lost;
  };
  const Case cases[] = {
      {"header counts three records more", [](const std::string& g, std::size_t) {
         std::string b = g;
         b[4] = 5;
         return b;
       }, 3},
      {"a record of zeros the header counts", [](const std::string& g, std::size_t rl) {
         // Drops the end-of-file byte and adds a whole record of zeros. The size would allow three
         // records, but zeros are not taken as one, so a count of 3 leaves one lost.
         std::string b = g.substr(0, g.size() - 1) + std::string(rl, '\0');
         b[4] = 3;
         return b;
       }, 1},
      {"a record of zeros the header does not count", [](const std::string& g, std::size_t rl) {
         return g.substr(0, g.size() - 1) + std::string(rl, '\0') + "\x1A";
       }, 0},
      {"a partial record", [](const std::string& g, std::size_t rl) {
         return g.substr(0, g.size() - 1) + std::string(rl / 2, 'Z');
       }, 0},
  };
  for (const Case& c : cases) {
    for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
      SCOPED_TRACE(std::string(c.what) + (mode == OpenMode::Shared ? ", shared" : ", exclusive"));
      TwoRecords t;
      const std::string index = t.dir / "T.NTX";
      {
        WorkArea a(&t.clock);
        ASSERT_TRUE(a.use(t.path, OpenMode::Exclusive).ok());
        ASSERT_TRUE(a.create_index(index, "NAME").ok());
      }
      const std::string good = t.bytes();
      t.rewrite(c.spoil(good, t.record));
      WorkArea a(&t.clock);
      ASSERT_TRUE(a.use(t.path, mode).ok());
      EXPECT_EQ(a.reccount(), 2u);
      EXPECT_EQ(a.lost_tail_records(), c.lost);
      const DbStatus ix = a.set_index({index});
      // The index is refused when records are lost or the tail is zeros, even uncounted ones; only
      // the partial record leaves it in use. The condition looks for the word zeros in the case's
      // name, so rewording a case can change the branch it takes.
      if (c.lost > 0 || std::string(c.what).find("zeros") != std::string::npos) {
        EXPECT_EQ(ix.code, DbCode::Damaged) << ix.message;
        EXPECT_NE(ix.message.find(index), std::string::npos) << ix.message;
        // Built again from the table, it is taken.
        ASSERT_TRUE(NtxIndex::build(index, "NAME", a.table()).ok());
        ASSERT_TRUE(a.set_index({index}).ok());
      } else {
        ASSERT_TRUE(ix.ok()) << ix.message;
      }
      // The new record gets number 3, in the place of the spoiled tail. In the first case the
      // header count therefore has to fall from 5 to 3.
      ASSERT_TRUE(a.append_record({{"NAME", Value::text("THREE")}}).ok());
      EXPECT_EQ(a.recno(), 3u);
      EXPECT_TRUE(a.verify_indexes().ok());
      a.close();
      const std::string now = t.bytes();
      ASSERT_EQ(now.size(), t.header + 3u * t.record + 1) << "mended to three whole records";
      EXPECT_EQ(now[4], 3);
      EXPECT_EQ(now.back(), '\x1A');
    }
  }
}

// The clean-up's mending: the states a power cut leaves become the table a
// clean append leaves; anything else is refused with the engine's reason
// and left as it was.
TEST(DbfFormat, MendingTheTailAPowerCutLeftAndNothingElse) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string& good, std::size_t record)> spoil;
    DbCode code;
    std::size_t lost;
  };
  const Case cases[] = {
      {"header counts three records more", [](const std::string& g, std::size_t) {
         std::string b = g;
         b[4] = 5;
         return b;
       }, DbCode::Ok, 3},
      {"a partial record", [](const std::string& g, std::size_t rl) {
         return g.substr(0, g.size() - 1) + std::string(rl / 2, 'Z');
       }, DbCode::Ok, 0},
      {"a record of zeros", [](const std::string& g, std::size_t rl) {
         return g.substr(0, g.size() - 1) + std::string(rl, '\0');
       }, DbCode::Ok, 0},
      {"nothing to mend", [](const std::string& g, std::size_t) { return g; }, DbCode::Ok, 0},
      {"header longer than the file", [](const std::string& g, std::size_t) {
         std::string b = g;
         b[8] = b[9] = '\x7F';
         return b;
       }, DbCode::Damaged, 0},
      {"not a table", [](const std::string& g, std::size_t) { return std::string(1, '\xFF') + g.substr(1); },
       DbCode::Damaged, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoRecords t;
    const std::string good = t.bytes();
    const std::string spoiled = c.spoil(good, t.record);
    t.rewrite(spoiled);
    // No case expects 99, so a success that fails to set lost is noticed even where 0 is the right
    // answer.
    std::size_t lost = 99;
    const DbStatus s = mend_table_header(t.path, &lost, &t.clock);
    EXPECT_EQ(s.code, c.code) << s.message;
    if (c.code == DbCode::Ok) {
      EXPECT_EQ(lost, c.lost);
      // The date bytes have to match as well, which they can because the fixture's clock has not
      // moved.
      EXPECT_EQ(t.bytes(), good);
    } else {
      EXPECT_NE(s.message.find(t.path), std::string::npos) << s.message;
      EXPECT_EQ(t.bytes(), spoiled) << "left as it was";
    }
  }
  test::TempDir empty;
  EXPECT_EQ(mend_table_header(empty / "NONE.DBF").code, DbCode::NotFound);
}

// A count a few records too high is taken as a lost tail, as in the tests above. One of
// 2,139,062,143, from 7F in all four bytes, is damage, and a plain open is refused.
TEST(DbfFormat, ACountAboveWhatAnAppendCouldWriteIsDamage) {
  TwoRecords t;
  std::string b = t.bytes();
  b[4] = b[5] = b[6] = b[7] = '\x7F';  // far past the bytes a table may have
  t.rewrite(b);
  WorkArea a(&t.clock);
  TableOptions o;
  o.mode = OpenMode::Shared;
  EXPECT_EQ(a.use(t.path, o).code, DbCode::Damaged);
  // With allow_damaged the table opens for reading, and the two records are counted from the file
  // and not from the header.
  o.allow_damaged = true;
  ASSERT_TRUE(a.use(t.path, o).ok());
  EXPECT_EQ(a.reccount(), 2u);
  EXPECT_EQ(a.get("NAME").str().substr(0, 3), "ONE");
  // Locked first, so that the refusal of put comes from the damage and not from a missing lock in
  // shared mode.
  ASSERT_TRUE(a.lock_record().ok());
  EXPECT_EQ(a.put("NAME", Value::text("X")).code, DbCode::Damaged);
  EXPECT_EQ(a.append_blank().code, DbCode::Damaged);
  a.close();
  EXPECT_EQ(t.bytes(), b);
}

TEST(DbfFormat, LaggingCountIsCorrectedByTheNextAppend) {
  TwoRecords t;
  std::string b = t.bytes();
  b[4] = 1;  // a station stopped after writing record 2 but before the header
  t.rewrite(b);
  t.clock.advance_ms(10LL * 24 * 3600 * 1000);  // ten days later
  WorkArea a(&t.clock);
  ASSERT_TRUE(a.use(t.path, OpenMode::Shared).ok());
  // The file holds two whole records, and that outweighs the header's 1. Trusting the header would
  // let the append overwrite record 2.
  EXPECT_EQ(a.reccount(), 2u);
  ASSERT_TRUE(a.append_blank().ok());
  EXPECT_EQ(a.recno(), 3u);
  a.close();
  // This covers the three date bytes and the low byte of the count, which goes from 1 straight to
  // 3. The year byte 7F is 127, for 2027.
  EXPECT_EQ(t.bytes().substr(1, 4), hex("7F 01 01 03"));  // 2027-01-01, count 3
}

TEST(DbfFormat, PartialRecordIsIgnoredAndOverwritten) {
  TwoRecords t;
  std::string b = t.bytes();
  b.resize(t.header + 2u * t.record);
  b += " HALF A REC";  // a record cut short, no end-of-file byte
  t.rewrite(b);
  WorkArea a(&t.clock);
  ASSERT_TRUE(a.use(t.path, OpenMode::Shared).ok());
  EXPECT_EQ(a.reccount(), 2u);
  ASSERT_TRUE(a.append_record({{"NAME", Value::text("THREE")}}).ok());
  a.close();
  const std::string after = t.bytes();
  ASSERT_EQ(after.size(), t.header + 3u * t.record + 1u);
  // Record 3 starts after the header and two records; its first byte is the blank deletion mark,
  // then comes the name.
  EXPECT_EQ(after.substr(t.header + 2u * t.record, 6), " THREE");
  EXPECT_EQ(after.back(), '\x1A');
  EXPECT_EQ(after[4], 3);
}

TEST(DbfFormat, TableOfAnotherWriterIsReadFromItsOwnHeader) {
  // Memo flag, a longer header than needed, and no end-of-file byte.
  std::string h = hex("83 7A 01 02  01 00 00 00") + hex("64 01") + hex("08 00") + std::string(20, '\0');
  std::string f(32, '\0');
  std::memcpy(f.data(), "code", 4);  // a lower-case name from a lax writer
  f[11] = 'C';
  f[16] = 7;
  h += f + hex("0D");
  // Only 32 + 32 + 1 = 65 bytes are in use, but the header claims 164 hex, or 356. Records have to
  // be found by that stored length, not by one worked out from the number of fields.
  h.resize(0x164, '\0');
  const std::string file = h + " ABCDEFG";
  test::TempDir dir;
  dir.write("OTHER.DBF", file);
  WorkArea a;
  // The file was written as OTHER.DBF and is opened in small letters, so it must be found without
  // regard to case.
  ASSERT_TRUE(a.use(dir / "other.dbf", OpenMode::Shared, true).ok());
  EXPECT_EQ(a.reccount(), 1u);
  EXPECT_EQ(a.fields()[0].name, "CODE");
  EXPECT_EQ(a.get("Code").str(), "ABCDEFG");
}

}  // namespace
}  // namespace zp
