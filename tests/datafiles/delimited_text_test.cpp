// The delimited lines as the export writes them and the import reads them,
// as tables of cases.
#include "datafiles/delimited_text.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zp {
namespace {

// The line of the values as the export makes it, and its values with commas.
std::string export_line(const std::vector<std::string_view>& values, char quote,
                        std::size_t* with_commas = nullptr) {
  std::string line = "kept";  // the line goes after what the buffer holds
  const std::size_t commas = append_export_line(line, values, quote);
  if (with_commas) *with_commas = commas;
  EXPECT_EQ(line.substr(0, 4), "kept");
  return line.substr(4);
}

// The values of a line as the import puts them into fields of their length.
std::vector<std::string> import_values(std::string_view line, char quote) {
  std::vector<std::string_view> pieces = {"stale"};
  split_import_line(line, quote, pieces);
  std::vector<std::string> values;
  for (std::string_view p : pieces) {
    std::string v(p.size(), '?');
    put_import_value(p, v.data(), v.size());
    values.push_back(v);
  }
  return values;
}

// The seven stored values of a record (the state 2 and the zip 10 wide).
std::vector<std::string_view> record(std::string_view from, std::string_view name) {
  static std::vector<std::string> keep;
  keep = {std::string(from), std::string(name), "1 MAIN ST   ", "SPRINGFIELD ", "IL",
          "62701     ", "(217) 555-0100   "};
  return {keep.begin(), keep.end()};
}

TEST(DelimitedExportLine, ValuesAsTheLineCarriesThem) {
  const struct {
    std::string_view from, name;
    char quote;
    std::string line;
    std::size_t commas;
  } cases[] = {
      {"ACME   ", "SMITH  ", '"',
       "\"ACME\",\"SMITH\",\"1 MAIN ST\",\"SPRINGFIELD\",\"IL\",\"62701     \",\"(217) 555-0100\"", 0},
      {"ACME   ", "SMITH  ", '\0', "ACME,SMITH,1 MAIN ST,SPRINGFIELD,IL,62701     ,(217) 555-0100", 0},
      {"ACME, INC ", "A\tB\r\n ", '\0',
       "ACME, INC,A B,1 MAIN ST,SPRINGFIELD,IL,62701     ,(217) 555-0100", 1},
      {"A,B", "SMITH, JR", '"',
       "\"A,B\",\"SMITH, JR\",\"1 MAIN ST\",\"SPRINGFIELD\",\"IL\",\"62701     \",\"(217) 555-0100\"", 2},
      {"", "", '"', "\"\",\"\",\"1 MAIN ST\",\"SPRINGFIELD\",\"IL\",\"62701     \",\"(217) 555-0100\"", 0},
  };
  for (const auto& c : cases) {
    std::size_t commas = 99;
    EXPECT_EQ(export_line(record(c.from, c.name), c.quote, &commas), c.line) << c.line;
    EXPECT_EQ(commas, c.commas) << c.line;
  }
}

TEST(ParseImportLine, QuotedCommasShortAndLongLines) {
  using V = std::vector<std::string>;
  const struct {
    std::string_view line;
    char quote;
    V values;
  } cases[] = {
      {"\"ACME, INC\",\"SMITH\"", '"', {"ACME, INC", "SMITH"}},
      {"\"SAY \"HI\" NOW\",X", '"', {"SAY \"HI\" NOW", "X"}},  // a quote inside stays
      {"\"OPEN", '"', {"OPEN"}},
      {"A,,C,", '"', {"A", "", "C", ""}},
      {"\"A\",B,\"C\"", '"', {"A", "B", "C"}},
      {"\"A\",\"B\"", '\0', {"\"A\"", "\"B\""}},  // without a delimiter the quotes are values
      {"A\tB,C", '\0', {"A B", "C"}},
      {"1,2,3,4,5,6,7,8,9", '\0', {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"", '"', {""}},
      {"\"\"", '"', {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(import_values(c.line, c.quote), c.values) << c.line;
}

TEST(DelimitedRoundTrip, QuotedLinesReadBackAsWritten) {
  // Values with commas, quotes, blanks and bytes above 127: with the double
  // quote every one reads back (trailing blanks removed but in state and zip).
  const std::vector<std::vector<std::string>> records = {
      {"ACME, INC", "O\"NEIL", " LEAD", "A,B,C", "IL", "62701-1234", "(555) 0100"},
      {"", "", "", "", "  ", "          ", ""},
      {"\x8E\x99", "\"QUOTED\"", "X", "Y", "ZZ", "1", "2"},
  };
  for (const auto& r : records) {
    const std::vector<std::string_view> values(r.begin(), r.end());
    const std::string line = export_line(values, '"');
    EXPECT_EQ(import_values(line, '"'), r) << line;
  }
}

TEST(PutImportValue, CutToTheFieldPaddedAndWithoutControls) {
  const struct {
    std::string_view value;
    std::size_t width;
    std::string field;
  } cases[] = {
      {"SMITH", 8, "SMITH   "}, {"SMITHSON", 5, "SMITH"}, {"", 3, "   "},
      {"A\tB\x1A", 5, "A B  "}, {"\x8E\x99", 2, "\x8E\x99"},
  };
  for (const auto& c : cases) {
    std::string field(c.width, '?');
    put_import_value(c.value, field.data(), field.size());
    EXPECT_EQ(field, c.field) << c.value;
  }
}

TEST(NextImportLine, EmptyLinesAndTheEndOfFileByteAreSkipped) {
  using L = std::vector<std::string>;
  const struct {
    std::string text;
    L lines;
  } cases[] = {
      {"\r\nA,B\r\n\r\nC\nD\r\n\x1A", {"A,B", "C", "D"}},
      {"", {}},
      {"\r\n", {}},
      {"\x1A", {}},
      {"LAST", {"LAST"}},
      {"LAST\r", {"LAST"}},
      {"LAST\x1A", {"LAST"}},
      {"LAST\r\x1A", {"LAST"}},
      {"LAST\x1A\r", {"LAST\x1A"}},        // not the closing byte: a byte of its line
      {"A\x1A\r\nB\r\n", {"A\x1A", "B"}},
      {"A\r\r\nB", {"A\r", "B"}},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    dir.write("IN.TXT", c.text);
    LineReader in;
    ASSERT_TRUE(in.open(dir / "IN.TXT"));
    L lines;
    std::string_view line;
    while (next_import_line(in, line)) lines.emplace_back(line);
    EXPECT_TRUE(in.status());
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

}  // namespace
}  // namespace zp
