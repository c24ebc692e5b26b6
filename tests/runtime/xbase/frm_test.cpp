// Report forms: the reader against byte fixtures laid out by hand from the
// file layout, the writer's bytes, the refusal of damaged files, and the
// printed pages of a form over a table.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/xbase/frm_form.h"
#include "runtime/xbase/frm_print.h"
#include "runtime/xbase/work_area.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

// A form file put together byte by byte, independent of the writer.
struct FrmBytes {
  // The expression lengths start at 4, their offsets at 114, the text area at 224, the column
  // blocks at 1664 and the page settings at 1964. The zero filling also gives each text put into
  // the area its closing NUL.
  std::string b = std::string(kFrmSize, '\0');
  std::uint16_t next = 0;   // next free expression slot
  std::uint16_t used = 0;   // bytes used in the area

  FrmBytes() {
    word(0, 2);
    word(1988, 2);
  }
  void word(std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
  }
  // Takes the next slot, notes the text's length with its NUL and its offset in the area, and
  // returns the slot number that columns and page settings refer to. After NAME and Name;Last,
  // slot 1 has length 10 and offset 5, and 15 bytes are used. The caller keeps within 55 slots and
  // 1440 bytes.
  std::uint16_t expr(const std::string& text) {
    const std::uint16_t k = next++;
    word(4 + 2 * k, static_cast<std::uint16_t>(text.size() + 1));
    word(114 + 2 * k, used);
    b.replace(224 + used, text.size(), text);
    used = static_cast<std::uint16_t>(used + text.size() + 1);
    word(2, used);
    return k;
  }
  // n counts from 1, because block 0 stays unused: column 1 is at 1664 + 12 = 1676 and column 2 at
  // 1688. content and heading are slot numbers from expr.
  void column(int n, std::uint16_t width, char total, std::uint16_t decimals, std::uint16_t content,
              std::uint16_t heading) {
    const std::size_t at = 1664 + 12 * static_cast<std::size_t>(n);
    word(at, width);
    b[at + 5] = total;
    word(at + 6, decimals);
    word(at + 8, content);
    word(at + 10, heading);
  }
  void params(std::uint16_t heading, std::uint16_t width, std::uint16_t lines, std::uint16_t left,
              std::uint16_t right, std::uint16_t columns, char options) {
    const std::size_t p = 1964;
    word(p, heading);
    // These four expression numbers are set to FFFF, which means none; a zero would point at slot
    // 0.
    for (std::size_t i = 2; i <= 8; i += 2) word(p + i, 0xFFFF);
    word(p + 10, width);
    word(p + 12, lines);
    word(p + 14, left);
    word(p + 16, right);
    word(p + 18, columns);
    b[p + 20] = 'N';
    b[p + 21] = 'N';
    b[p + 22] = 'N';
    b[p + 23] = options;
  }
};

FrmBytes two_column_fixture() {
  FrmBytes f;
  // The order of these calls fixes the slots: NAME is 0, Name;Last 1, AGE 2, Age 3 and the title
  // 4. The damage cases rely on slot 0 being the content of column 1.
  const auto name = f.expr("NAME");
  const auto name_h = f.expr("Name;Last");
  const auto age = f.expr("AGE");
  const auto age_h = f.expr("Age");
  const auto title = f.expr("PEOPLE;LIST");
  f.column(1, 12, 'N', 0, name, name_h);
  f.column(2, 5, 'Y', 1, age, age_h);
  f.params(title, 40, 20, 2, 1, 2, 5);
  return f;
}

TEST(ReportFormFile, ReadsAHandMadeFile) {
  ReportForm form;
  std::string error;
  ASSERT_TRUE(decode_frm(two_column_fixture().b, form, error)) << error;
  EXPECT_EQ(form.heading, "PEOPLE;LIST");
  EXPECT_EQ(form.group, "");
  EXPECT_EQ(form.page_width, 40);
  EXPECT_EQ(form.lines_per_page, 20);
  EXPECT_EQ(form.left_margin, 2);
  EXPECT_EQ(form.right_margin, 1);
  EXPECT_EQ(form.options, 5);
  ASSERT_EQ(form.columns.size(), 2u);
  EXPECT_EQ(form.columns[0].content, "NAME");
  EXPECT_EQ(form.columns[0].heading, "Name;Last");
  EXPECT_EQ(form.columns[0].width, 12);
  EXPECT_FALSE(form.columns[0].total);
  EXPECT_EQ(form.columns[1].content, "AGE");
  EXPECT_TRUE(form.columns[1].total);
  EXPECT_EQ(form.columns[1].decimals, 1);
}

TEST(ReportFormFile, WrittenBytesFollowTheLayoutAndReadBack) {
  ReportForm form;
  form.heading = "TITLE";
  form.page_width = 80;
  form.lines_per_page = 58;
  form.left_margin = 4;
  form.options = kFrmNoEjectBefore;
  form.columns = {{30, false, 0, "NAME", "Name"}, {22, true, 2, "BEEP_PHONE", "Pager #"}};
  std::string bytes, error;
  ASSERT_TRUE(encode_frm(form, bytes, error)) << error;
  ASSERT_EQ(bytes.size(), kFrmSize);
  // Goes through unsigned char because a plain char may be signed, and FFFF would then come out as
  // -1.
  auto word = [&](std::size_t at) {
    return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                            (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  // Follows a slot to its text, so the checks hold in whatever order the writer numbers the
  // expressions.
  auto text = [&](int k) { return std::string(bytes.c_str() + 224 + word(114 + 2 * k)); };
  EXPECT_EQ(word(0), 2);
  EXPECT_EQ(word(1988), 2);
  EXPECT_EQ(word(1964 + 10), 80);
  EXPECT_EQ(word(1964 + 12), 58);
  EXPECT_EQ(word(1964 + 14), 4);
  EXPECT_EQ(word(1964 + 16), 0);
  EXPECT_EQ(word(1964 + 18), 2);
  EXPECT_EQ(bytes[1964 + 23], 1);
  EXPECT_EQ(word(1964 + 2), 0xFFFF);  // no group
  EXPECT_EQ(text(word(1964)), "TITLE");
  EXPECT_EQ(word(1664), 0);  // block 0 unused
  EXPECT_EQ(word(1676), 30);
  EXPECT_EQ(bytes[1676 + 5], 'N');
  EXPECT_EQ(text(word(1676 + 8)), "NAME");
  EXPECT_EQ(text(word(1676 + 10)), "Name");
  EXPECT_EQ(word(1688), 22);
  EXPECT_EQ(bytes[1688 + 5], 'Y');
  EXPECT_EQ(word(1688 + 6), 2);
  const int k = word(1688 + 8);
  EXPECT_EQ(word(4 + 2 * k), 11);  // "BEEP_PHONE" and its NUL
  // Each text counts with its NUL: 5 + 5 + 11 + 8 + 6 = 35.
  int used = 0;
  for (const char* t : {"NAME", "Name", "BEEP_PHONE", "Pager #", "TITLE"}) {
    used += static_cast<int>(std::string(t).size()) + 1;
  }
  EXPECT_EQ(word(2), used);

  ReportForm back;
  ASSERT_TRUE(decode_frm(bytes, back, error)) << error;
  EXPECT_EQ(back.heading, form.heading);
  ASSERT_EQ(back.columns.size(), 2u);
  EXPECT_EQ(back.columns[1].content, "BEEP_PHONE");
  EXPECT_EQ(back.columns[1].decimals, 2);
  EXPECT_TRUE(back.columns[1].total);
}

TEST(ReportFormFile, DamagedFilesAreRefused) {
  struct Case {
    const char* what;
    void (*damage)(FrmBytes&);
  };
  // The limits follow from the layout: slots 0 to 54, an area of 1440 bytes and, with block 0
  // unused, 24 columns. A column must have a content, though a group may be missing. A left margin
  // of 39 and the fixture's right margin of 1 use up the page width of 40.
  const Case cases[] = {
      {"one byte short", [](FrmBytes& f) { f.b.pop_back(); }},
      {"one byte long", [](FrmBytes& f) { f.b.push_back('\0'); }},
      {"first signature", [](FrmBytes& f) { f.word(0, 3); }},
      {"last signature", [](FrmBytes& f) { f.word(1988, 0); }},
      {"area over-full", [](FrmBytes& f) { f.word(2, 1441); }},
      {"expression number 55", [](FrmBytes& f) { f.word(1676 + 8, 55); }},
      {"missing content", [](FrmBytes& f) { f.word(1676 + 8, 0xFFFF); }},
      {"offset past the area", [](FrmBytes& f) { f.word(114, 1440); }},
      {"text without NUL", [](FrmBytes& f) {
         // Moves slot 0 to the last ten bytes of the area, 1430 to 1439, and fills them, so that a
         // search for the NUL would run on into the column blocks.
         f.word(114, 1430);
         f.b.replace(224 + 1430, 10, "XXXXXXXXXX");
       }},
      {"25 columns", [](FrmBytes& f) { f.word(1964 + 18, 25); }},
      {"column width 0", [](FrmBytes& f) { f.word(1676, 0); }},
      {"decimals as wide as the column", [](FrmBytes& f) { f.word(1688 + 6, 5); }},
      {"page width 0", [](FrmBytes& f) { f.word(1964 + 10, 0); }},
      {"no lines per page", [](FrmBytes& f) { f.word(1964 + 12, 0); }},
      {"margins fill the page", [](FrmBytes& f) { f.word(1964 + 14, 39); }},
  };
  for (const Case& c : cases) {
    FrmBytes f = two_column_fixture();
    c.damage(f);
    ReportForm form;
    // A refused file must leave the caller's form alone, so decode_frm may fill it only once the
    // file has passed.
    form.heading = "untouched";
    std::string error;
    EXPECT_FALSE(decode_frm(f.b, form, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(form.heading, "untouched") << c.what;
  }
  // Every single byte flipped: refused or read, never a read outside.
  const std::string good = two_column_fixture().b;
  // The result is not compared, since a flip may still leave a readable form. The loop can only
  // show a crash, or a stray read when run under a memory checker.
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0xFF);
    ReportForm form;
    std::string error;
    decode_frm(bad, form, error);
  }
}

// The lines and ejects a printed form gives.
struct Recorder : ReportOutput {
  std::vector<std::string> out;
  void line(std::string_view text) override { out.emplace_back(text); }
  // Goes into the same list as the lines, so one comparison covers both the text and the place of
  // the page breaks.
  void eject() override { out.emplace_back("<FF>"); }
};

// The order of the members matters: clock and settings must exist before area takes their
// addresses, and area is destroyed before dir.
struct People {
  test::TempDir dir;
  test::VirtualClock clock;
  RunSettings settings;
  WorkArea area{&clock, &settings};
  explicit People(const std::vector<std::pair<std::string, int>>& rows) {
    settings.deleted = true;
    const std::string path = dir / "P.DBF";
    EXPECT_TRUE(DbfTable::create(path, {{"NAME", 'C', 20, 0}, {"AGE", 'N', 3, 0}}, &clock).ok());
    EXPECT_TRUE(area.use(path, OpenMode::Shared).ok());
    for (const auto& [name, age] : rows) {
      // A star before the name asks for a deleted record: the star is taken off, the record
      // appended and then marked. With settings.deleted on, the report must pass over it.
      const bool del = name[0] == '*';
      EXPECT_TRUE(area.append_record({{"NAME", Value::text(del ? name.substr(1) : name)},
                                      {"AGE", Value::number(age)}}).ok());
      if (del) {
        EXPECT_TRUE(area.delete_record().ok());
      }
    }
  }
};

ReportForm small_form(int lines_per_page, int options) {
  ReportForm f;
  f.heading = "PEOPLE";
  f.page_width = 30;
  f.left_margin = 2;
  f.right_margin = 0;
  f.lines_per_page = lines_per_page;
  f.options = options;
  // The content age is in small letters while the field is AGE, so the lookup must not depend on
  // case. With a left margin of 2 and one blank between the columns, a line ends at 2 + 8 + 1 + 4
  // = 15.
  f.columns = {{8, false, 0, "NAME", "Name"}, {4, true, 0, "age", "Age"}};
  return f;
}

TEST(ReportFormPrint, PagesWrapsAndTotals) {
  People t({{"ANN", 30}, {"BARTHOLOMEWS", 4}, {"*GONE", 99}, {"CY", 7}});
  struct Case {
    const char* what;
    int lines_per_page;
    int options;
    std::vector<std::string> want;
  };
  const std::vector<std::string> head = {"  Page No.     1", "  12/22/2026", "             PEOPLE", "",
                                         "  Name      Age", "", ""};
  // The number is set right in six places, so more digits mean fewer blanks before it.
  auto page = [&](int n) {
    std::vector<std::string> h = head;
    h[0] = "  Page No." + std::string(6 - std::to_string(n).size(), ' ') + std::to_string(n);
    return h;
  };
  auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // The page heading takes 7 lines, so a page of 9 has room for 2. ANN uses one; BARTHOLOMEWS
  // wraps into 8 and 4 letters and needs two, so it moves to page 2 whole. CY goes to page 3,
  // where the two total lines no longer fit, so they go to page 4. The total is 30 + 4 + 7 = 41,
  // without the deleted 99.
  const Case cases[] = {
      {"one page, eject before", 58, 0,
       join({{"<FF>"}, page(1),
             {"  ANN        30", "  BARTHOLO    4", "  MEWS", "  CY          7", "  *** Total ***",
              "             41"}})},
      {"a record that does not fit goes to the next page", 9, kFrmNoEjectBefore,
       join({page(1), {"  ANN        30"}, {"<FF>"}, page(2), {"  BARTHOLO    4", "  MEWS"}, {"<FF>"},
             page(3), {"  CY          7"}, {"<FF>"}, page(4), {"  *** Total ***", "             41"}})},
      {"plain, eject after", 9, kFrmNoEjectBefore | kFrmPlain | kFrmEjectAfter,
       {"  ANN        30", "  BARTHOLO    4", "  MEWS", "  CY          7", "  *** Total ***",
        "             41", "<FF>"}},
  };
  for (const Case& c : cases) {
    Recorder r;
    const DbStatus s = print_report_form(t.area, small_form(c.lines_per_page, c.options), "12/22/2026",
                                         true, r);
    ASSERT_TRUE(s.ok()) << c.what << ": " << s.message;
    EXPECT_EQ(r.out, c.want) << c.what;
  }
}

TEST(ReportFormPrint, AnExpressionThatIsNoFieldStopsTheReport) {
  People t({{"ANN", 30}});
  ReportForm f = small_form(58, kFrmNoEjectBefore);
  f.columns[1].content = "AGE*2";
  Recorder r;
  const DbStatus s = print_report_form(t.area, f, "12/22/2026", true, r);
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message.find("AGE*2"), std::string::npos);
  // The bad column is found before the first line goes out, so no half report is printed.
  EXPECT_TRUE(r.out.empty());
}

// The caller's rows: those it leaves out are neither printed nor summed,
// and a field prints what the caller shows for it.
TEST(ReportFormPrint, TheCallersFilterAndShownValues) {
  People t({{"ANN", 30}, {"BOB", 4}, {"*GONE", 99}, {"CY", 7}});
  ReportRows rows;
  // The name is trimmed before comparing because the field is stored filled with blanks to its
  // width of 20.
  rows.keep = [](const WorkArea& a) { return rtrim(a.get("NAME").str()) != "BOB"; };
  rows.shown = [](const WorkArea& a, int index, const Value& stored) {
    return index == 0 && rtrim(stored.str()) == "CY" ? Value::text("CYRIL") : stored;
  };
  Recorder r;
  ASSERT_TRUE(print_report_form(t.area, small_form(58, kFrmNoEjectBefore | kFrmPlain), "12/22/2026", true, r,
                                rows)
                  .ok());
  // 30 + 7 = 37: BOB's 4 is left out by the filter and GONE's 99 by its deletion mark.
  const std::vector<std::string> want = {"  ANN        30", "  CYRIL       7", "  *** Total ***",
                                         "             37"};
  EXPECT_EQ(r.out, want);
}

TEST(ReportFormPrint, GroupsPrintHeadingsAndSubtotals) {
  People t({{"A", 1}, {"A", 2}, {"B", 5}});
  ReportForm f = small_form(58, kFrmNoEjectBefore | kFrmPlain);
  f.group = "NAME";
  f.group_heading = "Who";
  Recorder r;
  ASSERT_TRUE(print_report_form(t.area, f, "12/22/2026", true, r).ok());
  // The last group gets its subtotal before the total is printed: 1 + 2 = 3 for A, 5 for B, 8
  // overall.
  const std::vector<std::string> want = {
      "  ** Who A", "  A           1", "  A           2", "  ** Subtotal **", "              3",
      "  ** Who B", "  B           5", "  ** Subtotal **", "              5", "  *** Total ***",
      "              8"};
  EXPECT_EQ(r.out, want);
}

}  // namespace
}  // namespace zp
