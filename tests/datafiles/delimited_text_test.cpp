// The delimited lines as the export writes them and the import reads them,
// as tables of cases.
#include "datafiles/delimited_text.h"

#include <gtest/gtest.h>

namespace zp {
namespace {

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
    bool comma;
  } cases[] = {
      {"ACME   ", "SMITH  ", '"',
       "\"ACME\",\"SMITH\",\"1 MAIN ST\",\"SPRINGFIELD\",\"IL\",\"62701     \",\"(217) 555-0100\"", false},
      {"ACME   ", "SMITH  ", '\0', "ACME,SMITH,1 MAIN ST,SPRINGFIELD,IL,62701     ,(217) 555-0100",
       false},
      {"ACME, INC ", "A\tB\r\n ", '\0',
       "ACME, INC,A B,1 MAIN ST,SPRINGFIELD,IL,62701     ,(217) 555-0100", true},
      {"", "", '"', "\"\",\"\",\"1 MAIN ST\",\"SPRINGFIELD\",\"IL\",\"62701     \",\"(217) 555-0100\"",
       false},
  };
  for (const auto& c : cases) {
    bool comma = false;
    EXPECT_EQ(delimited_export_line(record(c.from, c.name), c.quote, comma), c.line) << c.line;
    EXPECT_EQ(comma, c.comma) << c.line;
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
  };
  for (const auto& c : cases) EXPECT_EQ(parse_import_line(c.line, c.quote), c.values) << c.line;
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
    bool comma = false;
    const std::string line = delimited_export_line(values, '"', comma);
    EXPECT_EQ(parse_import_line(line, '"'), r) << line;
  }
}

TEST(TextLines, EmptyLinesAndTheEndOfFileByteAreSkipped) {
  using L = std::vector<std::string_view>;
  EXPECT_EQ(text_lines("\r\nA,B\r\n\r\nC\nD\r\n\x1A"), (L{"A,B", "C", "D"}));
  EXPECT_EQ(text_lines(""), L{});
  EXPECT_EQ(text_lines("\r\n"), L{});
  EXPECT_EQ(text_lines("LAST"), L{"LAST"});
}

}  // namespace
}  // namespace zp
