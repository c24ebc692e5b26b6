/*
 * Lets the user edit two copies of a name and turns them into prefix limits that the reports test
 * record by record.
 */
#include "reports/name_range.h"

#include "runtime/widgets/form.h"
#include "store/pager_fields.h"

namespace zp {

// With both limits "SM", "SMITH" is cut to "SM" and is in range; an empty limit compares two empty
// strings.
bool NameRange::contains(const std::string& name) const {
  return name.substr(0, start.size()) >= start && name.substr(0, end.size()) <= end;
}

NameRange ask_name_range(Context& ctx, const RangeForm& f) {
  Runtime& rt = ctx.rt;
  const WorkArea& area = ctx.areas.current();
  // Without a current record both limits start blank, and left so they come back empty, which
  // bounds nothing.
  const Value name = area.used() && !area.eof() ? area.get("NAME") : Value::text(std::string(kNameWidth, ' '));
  Value START = name;
  Value END = name;
  const std::string start_label = f.start_label;
  const std::string end_label = f.end_label;
  rt.con.say(f.start_row, 1, start_label);
  rt.con.say(f.end_row, 1, end_label);
  Form form(rt);
  form.add(field_on(f.start_row, 1 + static_cast<int>(start_label.size()), "START", START));
  std::function<bool(const Value&)> end_valid;
  if (f.end_not_below_start)
    end_valid = [&START](const Value& v) { return v.str() >= START.str(); };
  form.add(field_on(f.end_row, 1 + static_cast<int>(end_label.size()), "END", END, {}, end_valid));
  form.read("RANGE");
  return {rtrim(START.str()), rtrim(END.str())};
}

}  // namespace zp
