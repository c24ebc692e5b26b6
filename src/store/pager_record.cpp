#include "store/pager_record.h"

#include <utility>
#include <vector>

#include "store/pager_fields.h"

namespace zp {

namespace {

Value blank_value(const FieldDef& f) {
  switch (f.type) {
    case 'N': return Value::number(0);
    case 'D': return Value::date(Date{});
    case 'L': return Value::logical(false);
    default: return Value::text(std::string(static_cast<std::size_t>(f.width), ' '));
  }
}

// The field's value in the current record (the blank record at the end of
// the table); its blank value with no table or when the table's field has
// another type.
Value field_value(WorkArea& area, const std::string& name) {
  const FieldDef& def = *find_pager_field(name);
  Value v = area.used() ? area.get(name) : Value();
  return v.type_letter() == def.type && v.type() != Value::Type::Undefined ? v : blank_value(def);
}

}  // namespace

bool MEMDEC(Context& ctx) {
  WorkArea& area = ctx.areas.current();
  WorkingCopy& wc = ctx.st.wc;
  for (const WorkingCopyMember& c : kWorkingCopyMembers) wc.*c.member = field_value(area, c.field);
  for (const WorkingCopySeries& c : kWorkingCopySeries)
    for (int n = 1; n <= kEntries; ++n)
      (wc.*c.members)[static_cast<std::size_t>(n - 1)] = field_value(area, numbered(c.field, n));
  return true;
}

PagerLine pager_line(Context& ctx) {
  WorkArea& area = ctx.areas.current();
  return {field_value(area, "BEEP_PHONE").str(), field_value(area, "PDELAY").str(),
          field_value(area, "NAME").str()};
}

DbStatus append_pager_record(Context& ctx) {
  std::vector<std::pair<std::string, Value>> zeros;
  for (const FieldDef& f : pager_fields())
    if (f.type == 'N') zeros.emplace_back(f.name, Value::number(0));
  return ctx.areas.current().append_record(zeros);
}

}  // namespace zp
