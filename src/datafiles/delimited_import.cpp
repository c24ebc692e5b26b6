#include "datafiles/delimited_import.h"

#include <optional>
#include <string>
#include <vector>

#include "datafiles/datafiles_screen.h"
#include "datafiles/delimited_text.h"
#include "datafiles/delimiter_choice.h"
#include "datafiles/file_names.h"
#include "datafiles/label_tables.h"
#include "datafiles/progress_line.h"
#include "datafiles/record_append.h"
#include "datafiles/record_sink.h"
#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/field_codec.h"
#include "runtime/widgets/form.h"
#include "store/pager_store.h"
#include "store/store_fault.h"
#include "ui/ask.h"

namespace zp {

namespace {

std::string ask_file_name(Context& ctx) {
  return ask_plain_name(ctx, "Enter name of the SOURCE ASCII file  :", "Please provide file extension",
                        12, true);
}

// Reads the opened text through to its end, counting the lines that hold
// something, and goes back to its start.
FileResult read_through(LineReader& text, std::uint64_t& lines) {
  std::string_view line;
  lines = 0;
  while (next_import_line(text, line)) ++lines;
  if (!text.status()) return text.status();
  return text.rewind();
}

// The text opened and read through once, so that a file that is missing
// or cannot be read is told at row 22 before anything changes; false then.
bool open_source(Context& ctx, const std::string& name, LineReader& text, std::uint64_t& lines) {
  const std::optional<std::string> path = station_file(ctx, name);
  if (!path) {
    report_file_fault(ctx, "The drive is not ready - " + name);
    return false;
  }
  if (!file_exists(*path)) {
    report_file_fault(ctx, "File not found: " + name);
    return false;
  }
  FileResult r = text.open(*path);
  if (r) r = read_through(text, lines);
  if (r) return true;
  report_file_fault(ctx, "Cannot read " + name + ": " + system_reason(r.message));
  return false;
}

// A value of the text into a field of the staging record. A field that is
// not a character field refuses text (the engine says why).
DbStatus put_staged_value(const FieldInfo& f, std::string_view value, std::string& image) {
  const auto width = static_cast<std::size_t>(f.width);
  if (f.type == 'C') {
    put_import_value(value, image.data() + f.offset, width);
    return DbStatus::success();
  }
  std::string text(value.substr(0, width));
  put_import_value(text, text.data(), text.size());
  return encode_field(f, Value::text(text), image.data() + f.offset);
}

// True when no value of the line holds anything but blanks: such a line
// (",,,,,," or a line of blanks) names nobody and is not read.
bool names_nobody(const std::vector<std::string_view>& values) {
  for (std::string_view v : values)
    if (v.find_first_not_of(' ') != std::string_view::npos) return false;
  return true;
}

// The staging table emptied and filled with one record a line, the values
// by position into its fields (cut to their widths, missing ones blank,
// extra ones ignored); the lines that name nobody are counted in
// `not_read`. `lines` is the measure of the progress on row 23.
DbStatus stage_lines(Context& ctx, WorkArea& staging, LineReader& text, char quote,
                     std::uint64_t lines, std::uint32_t& not_read) {
  // Emptied and filled anew by every import, and read into the pager table
  // right after: the disk is not waited for.
  staging.mark_scratch();
  ZP_TRY(staging.zap());
  const std::vector<FieldInfo>& fields = staging.fields();
  const std::string blank = staging.table().blank_image();
  std::string image;                     // kept for its capacity
  std::vector<std::string_view> values;  // likewise
  RecordSink sink(staging);
  ProgressLine progress(ctx, "Reading line", lines);
  std::uint64_t seen = 0;
  std::string_view line;
  while (next_import_line(text, line)) {
    progress.at(++seen);
    split_import_line(line, quote, values);
    if (names_nobody(values)) {
      ++not_read;
      continue;
    }
    image = blank;
    for (std::size_t i = 0; i < values.size() && i < fields.size(); ++i)
      ZP_TRY(put_staged_value(fields[i], values[i], image));
    ZP_TRY(sink.add(image));
  }
  if (!text.status()) return DbStatus::fail(DbCode::IoError, text.status().message);
  return sink.finish();
}

// "Imported 57 records", with "(2 lines not read)" when some named nobody.
std::string import_note(std::uint32_t added, std::uint32_t not_read) {
  std::string note = "Imported " + grouped(added) + " records";
  if (not_read > 0)
    note += " (" + grouped(not_read) + (not_read == 1 ? " line" : " lines") + " not read)";
  return note;
}

}  // namespace

void import_delimited(Context& ctx) {
  Console& con = ctx.rt.con;
  con.clear();
  con.say(1, 1, "Import Delimited");
  const char quote = choose_delimiter(ctx);
  const std::string name = ask_file_name(ctx);
  if (ZULASK(ctx.rt, ctx.st.SPEAK) != 1) {
    con.clear();
    return;
  }
  LineReader text;
  std::uint64_t lines = 0;
  if (!open_source(ctx, name, text, lines)) {
    con.clear();
    return;
  }
  ctx.areas.select('A');
  if (!ZULNETUSE(ctx, kStagingTable, true, 5)) {
    con.clear();
    return;
  }
  std::uint32_t not_read = 0;
  const DbStatus s = stage_lines(ctx, ctx.areas.current(), text, quote, lines, not_read);
  const std::string staging = ctx.areas.current().table().path();
  ctx.close_tables();
  std::uint32_t added = 0;
  if (!s.ok()) {
    show_store_fault(ctx, s.message);
  } else if (append_to_pager_table(ctx, staging, "Network error during transfer, try again",
                                   SourceText::Cp437, &added)) {
    note_done(ctx, import_note(added, not_read));
  }
  con.clear();
}

}  // namespace zp
