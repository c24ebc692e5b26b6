#include "datafiles/delimited_export.h"

#include <optional>
#include <string>
#include <vector>

#include "datafiles/datafiles_screen.h"
#include "datafiles/delimited_text.h"
#include "datafiles/delimiter_choice.h"
#include "datafiles/file_names.h"
#include "datafiles/label_tables.h"
#include "reports/reports_links.h"
#include "runtime/values/value.h"
#include "runtime/widgets/form.h"
#include "store/pager_store.h"
#include "store/store_fault.h"
#include "ui/ask.h"

namespace zp {

namespace {

std::string ask_base_name(Context& ctx) {
  return ask_plain_name(ctx, "Text file to create:        ", "File extension will be .DLM", 8, false);
}

struct Written {
  std::string text;
  std::uint32_t lines = 0;
  std::uint32_t with_commas = 0;  // values that hold a comma
};

constexpr std::int64_t kEchoEveryMs = 40;

// The lines of the live records in index order, each shown as it is made.
// The screen is brought up to date at the first line, then at most every
// 40 ms and after the last, so a long export is not held up by the
// terminal.
DbStatus write_lines(Context& ctx, char quote, Written& out) {
  std::int64_t shown_at = 0;
  WorkArea& area = ctx.areas.current();
  std::vector<int> fields;
  for (const char* name : delimited_fields()) fields.push_back(area.field_index(name));
  ZP_TRY(area.go_top());
  std::vector<std::string_view> values(fields.size());
  while (!area.eof()) {
    for (std::size_t i = 0; i < fields.size(); ++i) values[i] = area.raw(fields[i]);
    bool comma = false;
    const std::string line = delimited_export_line(values, quote, comma);
    if (comma) {
      for (std::string_view v : values)
        if (v.find(',') != std::string_view::npos) ++out.with_commas;
    }
    out.text += "\r\n";
    out.text += line;
    ++out.lines;
    ctx.rt.con.qout(line);
    const std::int64_t now = ctx.rt.clock.steady_ms();
    if (out.lines == 1 || now - shown_at >= kEchoEveryMs) {
      ctx.rt.con.refresh();
      shown_at = now;
    }
    ZP_TRY(area.skip());
  }
  ctx.rt.con.refresh();
  return DbStatus::success();
}

void show_total(Context& ctx, const Written& w, char quote) {
  Console& con = ctx.rt.con;
  con.clear();
  con.say(1, 1, "Total records at destination: " + std::to_string(w.lines));
  if (quote == '\0' && w.with_commas > 0)
    con.say(2, 1, "Values with commas: " + std::to_string(w.with_commas));
  con.say(3, 1, "Press any key");
  ctx.rt.wait_key();
}

}  // namespace

void export_delimited(Context& ctx) {
  Console& con = ctx.rt.con;
  con.clear();
  con.say(1, 1, "Export Delimited");
  const char quote = choose_delimiter(ctx);
  const std::string file = ask_base_name(ctx) + ".DLM";
  if (ZULASK(ctx.rt, ctx.st.SPEAK) != 1) {
    con.clear();
    return;
  }
  switch (open_pager_table(ctx)) {
    case PagerOpen::Ready: break;
    case PagerOpen::IndexMissing:
      show_index_missing(ctx);
      con.clear();
      return;
    case PagerOpen::Quit:
      ctx.st.LOOPER = 0;
      [[fallthrough]];
    case PagerOpen::Busy:
      ctx.close_tables();
      con.clear();
      return;
  }
  const std::optional<std::string> path = station_file(ctx, file);
  con.clear();
  Written written;
  const DbStatus s = write_lines(ctx, quote, written);
  ctx.close_tables();
  if (!s.ok()) {
    show_store_fault(ctx, s.message);
  } else if (!path) {
    tell_and_wait(ctx, 1, "The drive is not ready - " + file);
  } else if (copy_with_retry(ctx, [&] { return write_file(*path, written.text); })) {
    show_total(ctx, written, quote);
  }
  reset_print_destination(ctx);
  con.clear();
}

}  // namespace zp
