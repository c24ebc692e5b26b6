/*
 * Draws the messages and prompts of the data file screens and turns typed paths and file results
 * into what the callers use. A failed copy takes one path: copy_or_report words it,
 * report_file_fault clears the rows, and tell_and_wait holds the screen until a key. No state is
 * kept here between calls.
 */
#include "datafiles/datafiles_screen.h"

#include "runtime/values/value.h"
#include "runtime/widgets/form.h"

namespace zp {

void draw_maintenance_box(Context& ctx, std::string_view title) {
  Console& con = ctx.rt.con;
  con.clear();
  con.frame(1, 0, 3, 78, kFrameSingle);
  con.say(2, 28, title);
}

void press_any_key(Context& ctx, int row) {
  ctx.rt.con.say(row, 1, "Press any key to continue...");
  ctx.rt.wait_key();
}

void tell_and_wait(Context& ctx, int row, std::string_view message) {
  ctx.rt.con.say(row, 1, message);
  press_any_key(ctx, row + 1);
}

std::string edit_text(Context& ctx, int row, int col, std::string_view name,
                      std::string_view initial, int width, const std::string& picture) {
  // The form edits this local value, so the result is taken from it after read().
  Value text = Value::text(pad_right(std::string(initial), static_cast<std::size_t>(width)));
  Form form(ctx.rt);
  form.add(field_on(row, col, std::string(name), text, picture));
  form.read();
  return rtrim(text.str());
}

std::string typed_directory(std::string_view typed) {
  std::string dir = rtrim(std::string(typed));
  // The first character decides: "A:" becomes "A:\", and an empty entry becomes "\".
  const char separator = !dir.empty() && dir.front() == '/' ? '/' : '\\';
  if (dir.empty() || dir.back() != separator) dir += separator;
  return dir;
}

std::optional<std::string> mapped_file(const Context& ctx, std::string_view typed_dir,
                                       const std::string& name) {
  std::optional<std::string> dir = ctx.devices.map_path(typed_dir);
  if (!dir) return std::nullopt;
  return resolve(*dir, name);
}

void report_file_fault(Context& ctx, std::string_view text) {
  // Two rows are cleared because the key prompt goes on the row below the message.
  ctx.rt.con.clear_region(kFaultRow, 0, kFaultRow + 1, 79);
  tell_and_wait(ctx, kFaultRow, text.substr(0, 79));
}

std::string system_reason(std::string_view message) {
  // The last ": " is sought, so colons earlier in the message, as in a path, do not cut the reason
  // short.
  const auto colon = message.rfind(": ");
  return std::string(colon == std::string_view::npos ? message : message.substr(colon + 2));
}

bool copy_or_report(Context& ctx, const std::function<FileResult()>& attempt,
                    std::string_view target, const std::string& source) {
  const FileResult r = attempt();
  if (r) return true;
  // An empty source is ruled out first, since find("") matches at 0 and would make every failure
  // look like a source fault.
  if (!source.empty() && r.message.find(source) != std::string::npos)
    report_file_fault(ctx, r.message);  // the source could not be read
  else
    report_file_fault(ctx, "Cannot write " + std::string(target) + ": " + system_reason(r.message));
  return false;
}

DbStatus file_status(const FileResult& r) {
  return r ? DbStatus::success() : DbStatus::fail(DbCode::IoError, r.message);
}

void note_done(Context& ctx, std::string text) { ctx.rt.note_until_key(kNoteRow, std::move(text)); }

}  // namespace zp
