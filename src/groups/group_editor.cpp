// The group editor (GROUPLIST): two forms over the 18 tag groups, first the
// names and return numbers, then the schedules (page date, time, status),
// and the settings file saved after the second form in every case (row 24
// then says so until the next key). The
// forms have no cancel: Esc is not an exit key, so the second form always
// follows the first.
//
// The settings file is read again when the editor opens, so the forms show
// what the file holds, also what another station saved since the start.
#include <string>

#include "groups/group_menu.h"
#include "groups/groups.h"
#include "modem/settings_edit.h"
#include "runtime/widgets/form.h"

namespace zp {

namespace {

constexpr int kBoxTop = 2;
constexpr int kBoxBottom = 21;
constexpr std::size_t kNumberWidth = 20;  // MOTAGn
constexpr int kNoteRow = 24;               // the note of the save, until the next key

constexpr int editor_row(int group) { return group + 2; }

// A field over a text setting, shown in `width` characters.
Field text_field(int row, int col, std::string name, std::string& setting, std::size_t width,
                 std::string picture = {}, std::function<bool(const Value&)> valid = {}) {
  return Field{row, col, std::move(name),
               [&setting, width] { return Value::text(pad_right(setting, width)); },
               [&setting](const Value& v) { setting = v.str(); }, std::move(picture),
               std::move(valid)};
}

void draw_boxes(Console& con, std::initializer_list<std::pair<int, int>> columns) {
  for (const auto& [left, right] : columns) con.frame(kBoxTop, left, kBoxBottom, right, kFrameSingle);
}

void names_and_numbers(Context& ctx) {
  Console& con = ctx.rt.con;
  ModemSettings& mo = ctx.st.mo;
  con.clear();
  draw_boxes(con, {{1, 29}, {35, 58}});
  con.say(1, 9, "Group Names");
  con.say(1, 38, "Return Number");
  ctx.rt.set.confirm = true;
  Form form(ctx.rt);
  for (int n = 1; n <= kTagGroups; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    form.add(text_field(editor_row(n), 3, tag_variable_name(n, "NAM"), mo.MOTAGNAM[i], kGroupNameWidth));
    form.add(text_field(editor_row(n), 37, tag_variable_name(n, ""), mo.MOTAG[i], kNumberWidth,
                        std::string(kNumberWidth, '!')));
  }
  form.read("GROUPLIST");
}

void schedules(Context& ctx) {
  Console& con = ctx.rt.con;
  ModemSettings& mo = ctx.st.mo;
  con.clear();
  draw_boxes(con, {{1, 30}, {33, 46}, {49, 57}, {60, 64}});
  con.say(1, 9, "Group Names");
  con.say(1, 35, "Page Date");
  con.say(1, 51, "Time");
  con.say(1, 60, "Status");
  Form form(ctx.rt);
  for (int n = 1; n <= kTagGroups; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    const int row = editor_row(n);
    con.say(row, 3, pad_right(mo.MOTAGNAM[i], kGroupNameWidth));
    Date& date = mo.MOTAGD[i];
    form.add(Field{row, 35, tag_variable_name(n, "D"), [&date] { return Value::date(date); },
                   [&date](const Value& v) { date = v.dat(); }, "", {}});
    form.add(text_field(row, 51, tag_variable_name(n, "T"), mo.MOTAGT[i], 5, "##:##",
                        [](const Value& v) { return is_group_page_time(v.str()); }));
    double& status = mo.MOTAGS[i];
    form.add(Field{row, 62, tag_variable_name(n, "S"), [&status] { return Value::number(status); },
                   [&status](const Value& v) { status = v.num(); }, "#",
                   [](const Value& v) { return v.num() == 0 || v.num() == 1; }});
  }
  form.read("GROUPLIST");
}

}  // namespace

bool is_group_page_time(const std::string& t) {
  auto digits = [&t](std::size_t at) {
    return t[at] >= '0' && t[at] <= '9' && t[at + 1] >= '0' && t[at + 1] <= '9';
  };
  if (t.size() != 5 || t[2] != ':' || !digits(0) || !digits(3)) return false;
  return t <= "23:59" && t.compare(3, 2, "60") < 0 && t > "00:00";
}

bool GROUPLIST(Context& ctx) {
  ctx.st.HELPME = 17;
  open_settings_edit(ctx);
  names_and_numbers(ctx);
  schedules(ctx);
  if (save_settings_edit(ctx)) ctx.rt.note_until_key(kNoteRow, "Group names and times saved");
  ctx.st.IX2 = 5;
  return true;
}

}  // namespace zp
