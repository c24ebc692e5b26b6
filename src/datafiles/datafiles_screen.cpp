/*
 * Holds the screen steps and the retry loop that the Data Files entries share. copy_with_retry
 * turns a file result into an engine status through file_status and hands it to write_with_retry,
 * so copies and table writes go through the same loop and the same error window.
 */
#include "datafiles/datafiles_screen.h"

#include "runtime/values/value.h"
#include "runtime/widgets/form.h"
#include "ui/error_window.h"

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
  // Padding gives the operator room to type: "A:\" with a width of 40 becomes 3 characters and 37
  // blanks.
  Value text = Value::text(pad_right(std::string(initial), static_cast<std::size_t>(width)));
  Form form(ctx.rt);
  form.add(field_on(row, col, std::string(name), text, picture));
  form.read();
  return rtrim(text.str());
}

std::string typed_directory(std::string_view typed) {
  std::string dir = rtrim(std::string(typed));
  // "C:\DATA" becomes "C:\DATA\", while "A:\" stays as it is; an empty entry becomes "\".
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

std::optional<std::string> mapped_file(const Context& ctx, std::string_view typed_dir,
                                       const std::string& name) {
  std::optional<std::string> dir = ctx.devices.map_path(typed_dir);
  if (!dir) return std::nullopt;
  return resolve(*dir, name);
}

DbStatus write_with_retry(Context& ctx, const std::function<DbStatus()>& attempt) {
  for (;;) {
    const DbStatus s = attempt();
    // Success and failures other than IoError leave at once. A retry calls attempt again from its
    // beginning, so it must be repeatable.
    if (s.code != DbCode::IoError) return s;
    if (runtime_error_window(ctx.rt, s.message) == ErrorChoice::Quit) {
      ctx.st.LOOPER = 0;
      return s;
    }
  }
}

DbStatus file_status(const FileResult& r) {
  return r ? DbStatus::success() : DbStatus::fail(DbCode::IoError, r.message);
}

bool copy_with_retry(Context& ctx, const std::function<FileResult()>& attempt) {
  return write_with_retry(ctx, [&] { return file_status(attempt()); }).ok();
}

}  // namespace zp
