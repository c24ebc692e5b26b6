#include "datafiles/delimited_export.h"

#include <optional>
#include <string>
#include <vector>

#include "datafiles/datafiles_screen.h"
#include "datafiles/delimited_text.h"
#include "datafiles/delimiter_choice.h"
#include "datafiles/file_names.h"
#include "datafiles/label_tables.h"
#include "datafiles/line_echo.h"
#include "platform/files.h"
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
  std::uint32_t lines = 0;
  std::uint32_t with_commas = 0;  // values that hold a comma
};

constexpr std::int64_t kEchoEveryMs = 40;

// The lines of the live records in index order into `out` (nowhere when
// the drive is not ready), each shown as it is made. The screen is brought
// up to date at the first line, then at most every 40 ms and after the
// last, so a long export is not held up by the terminal. The walk goes in
// batches under the index's read lock and lets go of it before the screen
// is brought up to date and before a full buffer goes to the file.
DbStatus write_lines(Context& ctx, char quote, FileWriter* out, Written& w) {
  std::int64_t shown_at = 0;
  WorkArea& area = ctx.areas.current();
  std::vector<int> fields;
  for (const char* name : delimited_fields()) fields.push_back(area.field_index(name));
  std::vector<std::string_view> values(fields.size());
  std::string line;  // CR LF and the line, kept for its capacity
  LineEcho echo(ctx.rt.con);
  DbStatus s;
  {
    BatchedWalk walk(area);
    s = area.go_top();
    while (s.ok() && !area.eof()) {
      for (std::size_t i = 0; i < fields.size(); ++i) values[i] = area.raw(fields[i]);
      line.assign("\r\n");
      w.with_commas += static_cast<std::uint32_t>(append_export_line(line, values, quote));
      ++w.lines;
      if (out) {
        if (out->would_flush(line.size())) walk.pause();
        out->write(line);
      }
      echo.add(std::string_view(line).substr(2));
      const std::int64_t now = ctx.rt.clock.steady_ms();
      if (w.lines == 1 || now - shown_at >= kEchoEveryMs) {
        walk.pause();
        echo.flush();
        ctx.rt.con.refresh();
        shown_at = now;
      }
      s = area.skip();
    }
  }
  echo.flush();
  if (s.ok()) ctx.rt.con.refresh();
  return s;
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

// The pager table open with its index for the export; false when it cannot
// be used (the operator has been told, or chose Quit).
bool open_for_export(Context& ctx) {
  switch (open_pager_table(ctx)) {
    case PagerOpen::Ready: return true;
    case PagerOpen::IndexMissing:
    case PagerOpen::IndexHeld: show_index_missing(ctx); return false;
    case PagerOpen::Quit: ctx.st.LOOPER = 0; [[fallthrough]];
    case PagerOpen::Busy:
    case PagerOpen::TableFault: ctx.close_tables(); return false;
  }
  return false;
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
  const std::optional<std::string> path = station_file(ctx, file);
  // The lines go to a new version of the file while the table is read; a
  // failed write leaves the old file whole and is told at row 22.
  if (!open_for_export(ctx)) {
    con.clear();
    return;
  }
  con.clear();
  Written written;
  FileWriter out;
  FileResult w = path ? out.open(*path) : FileResult::success();
  const DbStatus s = write_lines(ctx, quote, path && w ? &out : nullptr, written);
  ctx.close_tables();
  if (!s.ok()) {
    show_store_fault(ctx, s.message);
  } else if (!path) {
    tell_and_wait(ctx, 1, "The drive is not ready - " + file);
  } else if (w && (w = out.commit())) {
    show_total(ctx, written, quote);
  } else {
    report_file_fault(ctx, "Cannot write " + file + ": " + system_reason(w.message));
  }
  reset_print_destination(ctx);
  con.clear();
}

}  // namespace zp
