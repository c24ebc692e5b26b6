#include "tools/text_reader.h"

#include <optional>
#include <vector>

#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/widgets/editor.h"
#include "runtime/widgets/form.h"
#include "runtime/widgets/pick_list.h"

namespace zp {

namespace {

constexpr const char* kReaderNotice = "   Esc or Ctrl-W to leave";
constexpr const char* kEditorNotice = "   Ctrl-W saves the file, Esc leaves it as it was";
constexpr int kNameWidth = 60;
constexpr int kRefusalPauseMs = 3000;

// Clears the screen, writes the title and its notice on row 1, frames the
// editing area and edits the text in it.
EditResult edit_in_box(Runtime& rt, const std::string& title, const char* notice,
                       const std::string& text, const std::string& note = {}) {
  Console& con = rt.con;
  con.clear();
  if (!note.empty()) con.say(0, 1, note);
  con.say(1, 1, title + notice);
  con.frame(2, 0, 24, 78, kFrameSingle);
  return edit_text(rt, text, 3, 1, 23, 77, true);
}

// The small single box with "Select" over the list of names; the picked
// name, or nothing after Esc or for an empty list.
std::optional<std::string> pick_text_file(Runtime& rt, const std::vector<std::string>& names) {
  Console& con = rt.con;
  con.frame(2, 1, 9, 14, kFrameSingle);
  con.say(3, 4, "Select");
  con.frame(4, 2, 4, 13, kFrameSingle);
  rt.clear_keyboard();
  const int choice = pick_list(rt, 5, 2, 8, 13, names);
  if (choice < 1 || choice > static_cast<int>(names.size())) return std::nullopt;
  return names[choice - 1];
}

// The native path of a typed name: drive letters through the device map,
// relative names inside the program directory, every part found without
// regard to case. Nothing when the drive is not ready.
std::optional<std::string> typed_path(const Context& ctx, const std::string& typed) {
  const std::optional<std::string> mapped = ctx.devices.map_path(typed);
  if (!mapped || mapped->empty()) return std::nullopt;
  if ((*mapped)[0] == '/') return resolve_path(*mapped);
  return resolve(ctx.dir, *mapped);
}

}  // namespace

bool ZULREAD(Context& ctx, const std::string& default_file) {
  Runtime& rt = ctx.rt;
  rt.con.clear();
  const std::vector<std::string> names = list_files(ctx.dir, "*.TXT");
  const std::string name = pick_text_file(rt, names).value_or(default_file);

  const std::string path = resolve(ctx.dir, name);
  std::string text;
  std::string note;
  if (file_exists(path) || directory_exists(path)) {
    if (FileResult r = read_file(path, text, kEditLimit); !r) note = r.message;
  }
  edit_in_box(rt, "Reading: " + name, kReaderNotice, text, note);
  rt.con.set_pos(24, 0);
  return true;
}

bool ZULMODIFY(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  con.clear();
  con.say(10, 1, "You can press Cntrl-W to Save,  ESC to Abort");
  con.say(1, 1, "Enter file to edit:  EXAMPLE:  C:\\AUTOEXEC.BAT  or  C:\\WORK\\LETTER.TXT");
  Value typed = Value::text(std::string(kNameWidth, ' '));
  {
    Form form(rt);
    form.add(field_on(2, 1, "FILENAME", typed));
    form.read("ZULMODIFY");
  }
  const std::string name = rtrim(typed.str());

  auto refuse = [&](const std::string& message) {
    con.qout(message);
    rt.pause_ms(kRefusalPauseMs);
    return true;
  };
  const std::optional<std::string> path = name.empty() ? std::nullopt : typed_path(ctx, name);
  if (!path || (!file_exists(*path) && !directory_exists(*path)))
    return refuse("File not found: " + name);
  std::string text;
  if (FileResult r = read_file(*path, text, kEditLimit); !r)
    return refuse("Can not edit " + name + ": " + r.message);

  const EditResult edited = edit_in_box(rt, "Editing: " + name, kEditorNotice, text);
  if (!edited.saved) {
    con.say(24, 0, "File save Aborted.");
    return true;
  }
  const FileResult written = write_file(*path, edited.text);
  if (written) {
    con.say(24, 0, "File Saved.");
  } else {
    con.say(24, 0, "File save Aborted. " + written.message);
  }
  return true;
}

}  // namespace zp
