// A small station for the format tests: writes a table with every field
// type through the data engine, or lists every field of every record of a
// table written by another program.
//   dbf_tool write PATH   the sample table (see test_readers.py)
//   dbf_tool dump PATH    one line per record: recno, mark, then FIELD=value
#include <cstdio>
#include <string>

#include "runtime/xbase/work_area.h"

namespace {

// One status runs through all the steps: each step is tried only while the earlier ones succeeded,
// so the first failure is the one reported, with exit status 1.
int write_sample(const std::string& path) {
  using zp::Value;
  const std::vector<zp::FieldDef> fields = {{"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 8, 2},
                                            {"COUNT", 'N', 5, 0}, {"BORN", 'D', 8, 0},
                                            {"OK", 'L', 1, 0}};
  zp::DbStatus s = zp::DbfTable::create(path, fields, nullptr, true);
  zp::WorkArea a;
  if (s.ok()) s = a.use(path, zp::OpenMode::Exclusive);
  struct Row {
    const char* name;
    double amount;
    int count;
    zp::Date born;
    bool ok;
  };
  // The rows cover a quote and a comma inside a text, a fraction below zero, a zero and a negative
  // count, a default date and both logical values.
  const Row rows[] = {{"SMITH", 1234.5, 42, zp::Date::from_ymd(1999, 12, 31), true},
                      {"O'NEIL, ANNE", -0.5, 0, zp::Date{}, false},
                      {"DELETED ONE", 0.25, -7, zp::Date::from_ymd(2026, 2, 28), true}};
  for (const auto& r : rows) {
    if (!s.ok()) break;
    s = a.append_record({{"NAME", Value::text(r.name)},
                         {"AMOUNT", Value::number(r.amount, 2)},
                         {"COUNT", Value::number(r.count)},
                         {"BORN", Value::date(r.born)},
                         {"OK", Value::logical(r.ok)}});
  }
  // The record appended last is still the current one, so the mark falls on DELETED ONE.
  if (s.ok()) s = a.delete_record();
  // The close is checked too, so a failure at that point does not pass as a written table.
  if (s.ok()) s = a.close();
  if (!s.ok()) {
    std::fprintf(stderr, "dbf_tool: %s\n", s.message.c_str());
    return 1;
  }
  return 0;
}

int dump(const std::string& path) {
  zp::WorkArea a;
  zp::DbStatus s = a.use(path, zp::OpenMode::Shared, true);
  if (!s.ok()) {
    std::fprintf(stderr, "dbf_tool: %s\n", s.message.c_str());
    return 1;
  }
  // Deleted records are listed like the others, with * in the second column instead of a blank.
  for (; !a.eof(); a.skip()) {
    std::printf("%u\t%c", a.recno(), a.deleted() ? '*' : ' ');
    for (std::size_t i = 0; i < a.fields().size(); ++i) {
      const zp::FieldInfo& f = a.fields()[i];
      const zp::Value v = a.get(static_cast<int>(i));
      std::string text;
      switch (f.type) {
        case 'N': {
          char buf[64];
          // The field's own decimals set the form: 1234.5 in AMOUNT prints as 1234.50, and 42 in
          // COUNT as 42.
          std::snprintf(buf, sizeof buf, "%.*f", f.decimals, v.num());
          text = buf;
          break;
        }
        // A date prints as year, month and day without separators, such as 19991231; trimming
        // leaves nothing after the = when the text is all blanks.
        case 'D': text = zp::rtrim(zp::date_dtos(v.dat())); break;
        case 'L': text = v.boolean() ? "T" : "F"; break;
        // Character fields and types without a case of their own print as text, without the blanks
        // that pad them to the field width.
        default: text = zp::rtrim(v.str());
      }
      std::printf("\t%s=%s", f.name.c_str(), text.c_str());
    }
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The count is tested first, so argv[1] and argv[2] are read only when both were given; wrong
  // usage ends with 2, apart from the 1 of a table error.
  if (argc == 3 && std::string(argv[1]) == "write") return write_sample(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "dump") return dump(argv[2]);
  std::fprintf(stderr, "usage: dbf_tool write|dump PATH\n");
  return 2;
}
