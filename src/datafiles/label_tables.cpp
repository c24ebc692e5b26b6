/*
 * Holds the fixed lists of label tables and delimited fields, and turns such a list of names into
 * table structures by looking each one up among the pager fields.
 */
#include "datafiles/label_tables.h"

#include "store/pager_fields.h"

namespace zp {

const std::vector<LabelTable>& label_tables() {
  // Built at the first call and kept for the whole run, so callers may hold the reference.
  static const std::vector<LabelTable> tables = {
      {"LABELS1.DBF", "Format: Company, Name, Address, City, State, Zip",
       {"FROM", "NAME", "ADDRESS", "CITY", "STATE", "ZIP"}},
      {"LABELS2.DBF", "Format: Name, Address, City, State, Zip",
       {"NAME", "ADDRESS", "CITY", "STATE", "ZIP"}},
      {"LABELS3.DBF", "Format: Name, Pager number", {"NAME", "BEEP_PHONE"}},
  };
  return tables;
}

const std::vector<const char*>& delimited_fields() {
  static const std::vector<const char*> fields = {"FROM", "NAME", "ADDRESS", "CITY",
                                                  "STATE", "ZIP", "BEEP_PHONE"};
  return fields;
}

std::vector<FieldDef> fields_of_pager(const std::vector<const char*>& names) {
  std::vector<FieldDef> fields;
  // The result is dereferenced without a test: each name must be a pager field, spelled as
  // find_pager_field knows it.
  for (const char* name : names) fields.push_back(*find_pager_field(name));
  return fields;
}

}  // namespace zp
