#include "datafiles/delimited_import.h"

#include <optional>
#include <string>
#include <vector>

#include "datafiles/datafiles_screen.h"
#include "datafiles/delimited_text.h"
#include "datafiles/delimiter_choice.h"
#include "datafiles/file_names.h"
#include "datafiles/label_tables.h"
#include "datafiles/record_append.h"
#include "datafiles/record_sink.h"
#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/field_codec.h"
#include "runtime/widgets/form.h"
#include "store/pager_store.h"
#include "store/store_fault.h"
#include "ui/ask.h"
#include "ui/error_window.h"

namespace zp {

namespace {

std::string ask_file_name(Context& ctx) {
  return ask_plain_name(ctx, "Enter name of the SOURCE ASCII file  :", "Please provide file extension",
                        12, true);
}

// Reads the opened text through to its end and goes back to its start.
FileResult read_through(LineReader& text) {
  std::string_view line;
  while (text.next(line)) {
  }
  if (!text.status()) return text.status();
  return text.rewind();
}

// The text opened and read through once, so that a file that cannot be
// read is named in the run-time error window before anything changes;
// false when the operator gave up on it (Quit).
bool open_source(Context& ctx, const std::string& name, LineReader& text) {
  for (;;) {
    const std::optional<std::string> path = station_file(ctx, name);
    FileResult r = path ? text.open(*path) : FileResult::failure(name + ": the drive is not ready");
    if (r) r = read_through(text);
    if (r) return true;
    if (runtime_error_window(ctx.rt, r.message) == ErrorChoice::Quit) {
      ctx.st.LOOPER = 0;
      return false;
    }
  }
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

// The staging table emptied and filled with one record a line, the values
// by position into its fields (cut to their widths, missing ones blank,
// extra ones ignored).
DbStatus stage_lines(WorkArea& staging, LineReader& text, char quote) {
  // Emptied and filled anew by every import, and read into the pager table
  // right after: the disk is not waited for.
  staging.mark_scratch();
  ZP_TRY(staging.zap());
  const std::vector<FieldInfo>& fields = staging.fields();
  const std::string blank = staging.table().blank_image();
  std::string image;                     // kept for its capacity
  std::vector<std::string_view> values;  // likewise
  RecordSink sink(staging);
  std::string_view line;
  while (next_import_line(text, line)) {
    split_import_line(line, quote, values);
    image = blank;
    for (std::size_t i = 0; i < values.size() && i < fields.size(); ++i)
      ZP_TRY(put_staged_value(fields[i], values[i], image));
    ZP_TRY(sink.add(image));
  }
  if (!text.status()) return DbStatus::fail(DbCode::IoError, text.status().message);
  return sink.finish();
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
  if (!open_source(ctx, name, text)) return;
  ctx.areas.select('A');
  if (!ZULNETUSE(ctx, kStagingTable, true, 5)) {
    con.clear();
    return;
  }
  const DbStatus staged = stage_lines(ctx.areas.current(), text, quote);
  const std::string staging = ctx.areas.current().table().path();
  ctx.close_tables();
  if (!staged.ok()) {
    show_store_fault(ctx, staged.message);
  } else {
    append_to_pager_table(ctx, staging, "Network error during transfer, try again");
  }
  con.clear();
}

}  // namespace zp
