#include "datafiles/delimited_import.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/datafiles_screen.h"
#include "datafiles/delimited_text.h"
#include "datafiles/delimiter_choice.h"
#include "datafiles/file_names.h"
#include "datafiles/label_tables.h"
#include "datafiles/record_append.h"
#include "platform/files.h"
#include "runtime/values/value.h"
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

// The whole text of the file; nothing when the operator gave up on it
// (Quit in the run-time error window).
std::optional<std::string> read_source(Context& ctx, const std::string& name) {
  for (;;) {
    std::string text;
    const std::optional<std::string> path = station_file(ctx, name);
    const FileResult r = path ? read_file(*path, text)
                              : FileResult::failure(name + ": the drive is not ready");
    if (r) return text;
    if (runtime_error_window(ctx.rt, r.message) == ErrorChoice::Quit) {
      ctx.st.LOOPER = 0;
      return std::nullopt;
    }
  }
}

// The staging table emptied and filled with one record a line, the values
// by position into its fields (cut to their widths, missing ones blank,
// extra ones ignored).
DbStatus stage_lines(WorkArea& staging, const std::string& text, char quote) {
  ZP_TRY(staging.zap());
  const std::vector<FieldInfo>& fields = staging.fields();
  for (std::string_view line : text_lines(text)) {
    const std::vector<std::string> values = parse_import_line(line, quote);
    std::vector<std::pair<std::string, Value>> record;
    for (std::size_t i = 0; i < values.size() && i < fields.size(); ++i)
      record.push_back({fields[i].name,
                        Value::text(values[i].substr(0, static_cast<std::size_t>(fields[i].width)))});
    ZP_TRY(staging.append_record(record));
  }
  return staging.commit();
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
  const std::optional<std::string> text = read_source(ctx, name);
  if (!text) return;
  ctx.areas.select('A');
  if (!ZULNETUSE(ctx, kStagingTable, true, 5)) {
    con.clear();
    return;
  }
  const DbStatus staged = stage_lines(ctx.areas.current(), *text, quote);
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
