/*
 * Builds the field list of the pager table once and answers questions about it: the whole list,
 * one field by name, or whether an opened table matches. The lookup and the structure check both
 * go through the same list, so a field added to make_fields is covered by both without further
 * change.
 */
#include "store/pager_fields.h"

#include "runtime/values/value.h"

namespace zp {

namespace {

std::vector<FieldDef> make_fields() {
  std::vector<FieldDef> f = {
      {"NAME", 'C', kNameWidth, 0},       {"FROM", 'C', kFromWidth, 0},
      {"BEEP_PHONE", 'C', 22, 0},         {"PDELAY", 'C', kPdelayWidth, 0},
      {"SECDELAY", 'C', kSecdelayWidth, 0}, {"ADDRESS", 'C', 40, 0},
      {"CITY", 'C', 25, 0},               {"STATE", 'C', 2, 0},
      {"ZIP", 'C', 10, 0},
  };
  for (const char* phone : {"HOMEPHONE1", "HOMEPHONE2", "WORKPHONE1", "WORKPHONE2", "CARPHONE",
                            "PORTPHONE", "FAXPHONE", "MODPHONE", "ALPHAPHONE"})
    f.push_back({phone, 'C', 14, 0});
  // Each entry adds its five fields side by side, so n = 2 gives DIALED2, DATE2CALL2, TIME2CALL2,
  // SENDPHONE2 and SENDNAME2 before entry 3 begins.
  for (int n = 1; n <= kEntries; ++n) {
    f.push_back({numbered("DIALED", n), 'N', 1, 0});
    f.push_back({numbered("DATE2CALL", n), 'D', 8, 0});
    f.push_back({numbered("TIME2CALL", n), 'C', 5, 0});
    f.push_back({numbered("SENDPHONE", n), 'C', 20, 0});
    f.push_back({numbered("SENDNAME", n), 'C', kSendNameWidth, 0});
  }
  f.push_back({"WAKEDATE", 'D', 8, 0});
  f.push_back({"WAKENUMB", 'C', 20, 0});
  for (int d = 1; d <= kWeekdays; ++d) f.push_back({numbered("WD", d), 'N', 1, 0});
  for (const char* time : kWakeTimeFields) f.push_back({time, 'C', 5, 0});
  for (int g = 1; g <= kTagGroups; ++g) f.push_back({numbered("PAGE_TAG", g), 'N', 1, 0});
  return f;
}

}  // namespace

const std::vector<FieldDef>& pager_fields() {
  // Built on the first call and kept until the program ends, so the pointers that find_pager_field
  // hands out stay valid.
  static const std::vector<FieldDef> fields = make_fields();
  return fields;
}

const FieldDef* find_pager_field(std::string_view name) {
  // Only the wanted name is folded, because the names in the list are written in upper case
  // already.
  const std::string wanted = upper(name);
  for (const FieldDef& f : pager_fields())
    if (f.name == wanted) return &f;
  return nullptr;
}

std::string numbered(std::string_view base, int n) { return std::string(base) + std::to_string(n); }

std::string pager_structure_fault(const std::vector<FieldInfo>& fields) {
  // Walks the wanted list, not the table's, so extra fields, another order or other widths pass;
  // only a missing name or a different type is reported.
  for (const FieldDef& want : pager_fields()) {
    const FieldInfo* found = nullptr;
    for (const FieldInfo& f : fields)
      if (f.name == want.name) found = &f;
    if (!found) return "the field " + want.name + " is missing";
    if (found->type != want.type)
      return "the field " + want.name + " is of type " + found->type + ", not " + want.type;
  }
  return {};
}

}  // namespace zp
