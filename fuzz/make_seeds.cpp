// Writes the starting corpora of the fuzz targets, made by the engine's own
// writers: `zul_fuzz_seeds DIR` fills DIR/dbf, DIR/ntx, DIR/mem, DIR/frm and
// DIR/keys (each made when missing). The index seeds are built over the
// same table the index target opens.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_files.h"
#include "runtime/xbase/frm_form.h"
#include "runtime/xbase/mem_file.h"
#include "runtime/xbase/work_area.h"

namespace {

using namespace zp;
namespace fs = std::filesystem;

void put(const fs::path& dir, const std::string& name, const std::string& bytes) {
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool check(const DbStatus& s, const char* what) {
  if (!s.ok()) std::fprintf(stderr, "%s: %s\n", what, s.message.c_str());
  return s.ok();
}

// Tables: every field type, live and deleted records, a header count left
// low as a stopped station leaves it, an empty table, the keyed table.
bool dbf_seeds(const fs::path& out, const fs::path& work) {
  const std::string path = (work / "typed.dbf").string();
  const std::vector<FieldDef> fields = {{"NAME", 'C', 20, 0}, {"PIN", 'N', 7, 2},
                                        {"BORN", 'D', 8, 0},  {"OK", 'L', 1, 0},
                                        {"CITY", 'C', 12, 0}};
  if (!check(DbfTable::create(path, fields, nullptr, true), "create")) return false;
  put(out, "empty.dbf", bytes_of(path));
  {
    WorkArea area;
    if (!check(area.use(path, OpenMode::Exclusive), "use")) return false;
    for (int i = 0; i < 6; ++i) {
      if (!check(area.append_record({{"NAME", Value::text("Pager " + std::to_string(i))},
                                     {"PIN", Value::number(i * 12.25 - 20, 2)},
                                     {"BORN", Value::date(Date::from_ymd(1990 + i, 1 + i, 3 * i + 1))},
                                     {"OK", Value::logical(i % 2)},
                                     {"CITY", Value::text(i % 3 ? "Zurich" : "")}}),
                 "append"))
        return false;
      if (i % 3 == 1 && !check(area.delete_record(), "delete")) return false;
    }
    if (!check(area.close(), "close")) return false;
  }
  std::string typed = bytes_of(path);
  put(out, "typed.dbf", typed);
  typed[4] = 2;  // the header counts fewer records than the file holds
  put(out, "count_low.dbf", typed);
  if (!fuzz::make_keyed_table(work.string(), 12)) return false;
  put(out, "keyed.dbf", bytes_of(work / fuzz::kKeyedTable));
  return true;
}

// Indexes over the index target's table: as built, and after changes that
// leave pages split, slots permuted and pages on the free list.
bool ntx_seeds(const fs::path& out, const fs::path& work) {
  if (!fuzz::make_keyed_table(work.string(), fuzz::kKeyedRecords)) return false;
  const std::string table_path = (work / fuzz::kKeyedTable).string();
  const std::string index_path = (work / "keyed.ntx").string();
  DbfTable table;
  if (!check(table.open(table_path, TableOptions{}), "open table")) return false;
  if (!check(NtxIndex::build(index_path, fuzz::kKeyExpr, table), "build")) return false;
  put(out, "built.ntx", bytes_of(index_path));
  NtxIndex ix;
  NtxOptions o;
  o.mode = OpenMode::Exclusive;
  if (!check(ix.open(index_path, o), "open index")) return false;
  for (std::uint32_t r = 1; r <= 120; r += 2)
    if (!check(ix.remove(fuzz::keyed_name(static_cast<int>(r) - 1), r), "remove")) return false;
  for (std::uint32_t r = 400; r < 460; ++r)
    if (!check(ix.insert("Clark" + std::to_string(r % 9), r), "insert")) return false;
  ix.close();
  put(out, "changed.ntx", bytes_of(index_path));
  return true;
}

// Variable files: each type, a long text, an empty one.
bool mem_seeds(const fs::path& out) {
  const std::vector<std::vector<MemVar>> sets = {
      {},
      {{"PORT", Value::text("/dev/ttyS0")}, {"BAUD", Value::number(9600)},
       {"RATE", Value::number(-1.25, 2)}, {"SINCE", Value::date(Date::from_ymd(2026, 12, 22))},
       {"NODATE", Value::date(Date{})}, {"SPEAK", Value::logical(true)}, {"QUIET", Value{}}},
      {{"LONGTEXT", Value::text(std::string(300, 'A'))}, {"EMPTY", Value::text("")}},
  };
  for (std::size_t i = 0; i < sets.size(); ++i) {
    std::string bytes;
    if (!check(encode_mem(sets[i], bytes), "encode mem")) return false;
    put(out, "vars" + std::to_string(i) + ".mem", bytes);
  }
  return true;
}

// Report forms over the keyed table: plain, with totals and groups.
bool frm_seeds(const fs::path& out) {
  ReportForm plain;
  plain.heading = "Pagers;of the station";
  plain.columns = {{10, false, 0, "NAME", "Name"}, {6, false, 0, "NOTE", "Note;line"}};
  ReportForm grouped = plain;
  grouped.group = "NAME";
  grouped.group_heading = "Name";
  grouped.subgroup = "NOTE";
  grouped.subgroup_heading = "Note";
  grouped.columns.push_back({7, true, 1, "AMOUNT", "Amount"});
  grouped.double_space = true;
  grouped.options = kFrmEjectAfter | kFrmPlain;
  grouped.lines_per_page = 9;
  ReportForm summary = grouped;
  summary.summary_only = true;
  summary.eject_after_group = true;
  summary.page_width = 40;
  summary.left_margin = 0;
  const ReportForm forms[] = {plain, grouped, summary};
  int n = 0;
  for (const ReportForm& form : forms) {
    std::string bytes, error;
    if (!encode_frm(form, bytes, error)) {
      std::fprintf(stderr, "encode form: %s\n", error.c_str());
      return false;
    }
    put(out, "form" + std::to_string(n++) + ".frm", bytes);
  }
  return true;
}

// Terminal input: cursor, editing and function keys in their several
// forms, modifiers, Alt+letter, UTF-8, a mouse event, a cursor report. The
// first byte of each seed is the target's choice of UTF-8 and final.
bool key_seeds(const fs::path& out) {
  const std::vector<std::string> inputs = {
      "\x1b[A\x1b[B\x1b[C\x1b[D", "\x1bOA\x1bOP\x1bOQ\x1bOR\x1bOS", "\x1b[1;5C\x1b[1;2D\x1b[5;5~",
      "\x1b[15~\x1b[17~\x1b[24;2~", "\x1b[[A\x1b[[E", "\x1b[2~\x1b[3~\x1b[H\x1b[F\x1b[7~\x1b[8^",
      "\x1bx\x1b\x1b[Z", "a\x13\x03\x7f\x08\r\t", "\xc3\xa9\xc3\xbc\xe2\x82\xac\xc3",
      "\x1b[<0;10;5M\x1b[M !!", "\x1b[12;40R\x1b]0;t\x07", "\xe9\xfc\xa3"};
  int n = 0;
  for (const std::string& input : inputs)
    for (char mode = 0; mode < 4; ++mode) put(out, "keys" + std::to_string(n++), mode + input);
  return true;
}

// Client sessions of the gateway: the first byte is the target's choice of
// authentication, ADHOC and how SEND ends.
bool snpp_seeds(const fs::path& out) {
  const std::vector<std::string> inputs = {
      "PAGE Ann_Example\r\nMESS 555-7777\r\nSEND\r\nQUIT\r\n",
      "LOGI ops pw\r\nPAGE \"Ann Example\" 12\r\nDATA\r\n555\r\n..\r\n.\r\nHOLD 261222113001 -0600\r\nSEND\r\n",
      "PAGE 555-0000\nPAGE 5551212\nPAGE 1\nPAGE 22\nMESS 1*2\nCALL nagios\nLEVE 3\nALER 1\nSUBJ x\nSEND\n",
      "HELP\r\nRESE\r\nCOVE\r\n2WAY\r\nLOGI a b\r\nLOGI a c\r\nLOGI a d\r\n",
      "MESS " + std::string(600, '1') + "\r\nMESS 12\r\nDATA\r\nx\x01\r\n.\r\n"};
  int n = 0;
  for (const std::string& input : inputs)
    for (char mode = 0; mode < 24; mode += 5) put(out, "snpp" + std::to_string(n++), mode + input);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zul_fuzz_seeds DIR\n");
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path work = fuzz::scratch_dir();
  std::error_code ec;
  for (const char* sub : {"dbf", "ntx", "mem", "frm", "keys", "snpp"}) fs::create_directories(root / sub, ec);
  const bool ok = dbf_seeds(root / "dbf", work) && ntx_seeds(root / "ntx", work) &&
                  mem_seeds(root / "mem") && frm_seeds(root / "frm") && key_seeds(root / "keys") &&
                  snpp_seeds(root / "snpp");
  return ok ? 0 : 1;
}
