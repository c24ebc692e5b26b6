/*
 * Searches the journal through a read-only, shared table of its own, so the caller's position is
 * not moved. A matcher tests the text over the listed fields, and for failures only a second test
 * works out each row's shown result from its raw bytes. Both go to one backward search that wraps
 * round.
 */
#include "options/journal_locate.h"

#include "journal/dial_journal.h"
#include "options/journal_rows.h"
#include "runtime/values/dates.h"
#include "runtime/values/value.h"
#include "runtime/xbase/dbf_table.h"
#include "runtime/xbase/text_match.h"

namespace zp {

namespace {

constexpr const char* kSearched[] = {"NAME", "BEEP_PHONE", "DIALCMD", "RESULT", "STATION", "NOTE"};

// A view into the record, not a copy, so it is good only as long as the record's bytes are.
std::string_view field_bytes(std::string_view rec, const FieldInfo& f) {
  return rec.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
}

}  // namespace

DbStatus locate_in_journal(const std::string& path, std::uint32_t from, const std::string& text,
                           bool failures_only, Clock& clock, std::uint32_t& hit) {
  // Cleared first, so that a failure on the way also leaves 0, no row found.
  hit = 0;
  DbfTable table;
  TableOptions options;
  options.mode = OpenMode::Shared;
  options.read_only = true;
  options.clock = &clock;
  ZP_TRY(table.open(path, options));
  TextScan scan;
  scan.ignore_case = true;
  for (const char* name : kSearched) scan.fields.push_back(table.field_index(name));
  const TextMatcher matcher(table.fields(), text, scan);
  std::function<bool(std::string_view)> accept;
  if (failures_only) {
    const int date = table.field_index("DIALDATE"), time = table.field_index("DIALTIME"),
              result = table.field_index("RESULT");
    // The failure test cannot work without these three fields, so a table lacking one is refused
    // before any row is read.
    if (date < 0 || time < 0 || result < 0)
      return DbStatus::fail(DbCode::Damaged, path + " is not a dial journal");
    const auto& fields = table.fields();
    // Taken once, so that one search judges all rows against the same moment.
    const DateTime now = clock.now();
    accept = [&, date, time, result, now](std::string_view rec) {
      JournalRow row;
      row.dial_date = date_from_dtos(field_bytes(rec, fields[static_cast<std::size_t>(date)]));
      row.dial_time = std::string(field_bytes(rec, fields[static_cast<std::size_t>(time)]));
      row.result = rtrim(field_bytes(rec, fields[static_cast<std::size_t>(result)]));
      return is_failure_result(shown_result(row, now));
    };
  }
  // `accept` stays empty unless only failures are wanted.
  return find_text_backward_round(table, from, matcher, hit, accept);
}

}  // namespace zp
