#include "store/pager_record.h"

#include <utility>
#include <vector>

#include "store/pager_fields.h"

namespace zp {

namespace {

// Which field each copy of the working copy mirrors.
struct OwnerCopy {
  const char* field;
  Value WorkingCopy::*copy;
};
constexpr OwnerCopy kOwnerCopies[] = {
    {"NAME", &WorkingCopy::MNAME},          {"FROM", &WorkingCopy::MFROM},
    {"BEEP_PHONE", &WorkingCopy::MBEEP_PHON}, {"ADDRESS", &WorkingCopy::MADDRESS},
    {"CITY", &WorkingCopy::MCITY},          {"STATE", &WorkingCopy::MSTATE},
    {"ZIP", &WorkingCopy::MZIP},            {"HOMEPHONE1", &WorkingCopy::MHOMEPHON1},
    {"HOMEPHONE2", &WorkingCopy::MHOMEPHON2}, {"WORKPHONE1", &WorkingCopy::MWORKPHON1},
    {"WORKPHONE2", &WorkingCopy::MWORKPHON2}, {"CARPHONE", &WorkingCopy::MCARPHONE},
    {"PORTPHONE", &WorkingCopy::MPORTPHONE}, {"FAXPHONE", &WorkingCopy::MFAXPHONE},
    {"ALPHAPHONE", &WorkingCopy::MALPHAPHON}, {"MODPHONE", &WorkingCopy::MMODPHONE},
};

using EntrySeries = std::array<Value, kEntries>;
struct EntryCopy {
  const char* base;
  EntrySeries WorkingCopy::*copies;
};
constexpr EntryCopy kEntryCopies[] = {
    {"DIALED", &WorkingCopy::MDIALED},   {"DATE2CALL", &WorkingCopy::D2CALL},
    {"TIME2CALL", &WorkingCopy::T2CALL}, {"SENDPHONE", &WorkingCopy::SP},
    {"SENDNAME", &WorkingCopy::SN},
};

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
  for (const OwnerCopy& c : kOwnerCopies) wc.*c.copy = field_value(area, c.field);
  for (const EntryCopy& c : kEntryCopies)
    for (int n = 1; n <= kEntries; ++n)
      (wc.*c.copies)[static_cast<std::size_t>(n - 1)] = field_value(area, numbered(c.base, n));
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
