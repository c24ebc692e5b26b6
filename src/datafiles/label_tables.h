// The tables that the export and import move pager records through: the
// three label tables for label and mailing programs and the staging table
// of the delimited import. Each holds some of the pager table's fields, by
// the same names and widths, so values pass whole in either direction. The
// build writes them empty when they are missing; the program only fills
// them.
#pragma once

#include <string>
#include <vector>

#include "runtime/xbase/dbf_layout.h"

namespace zp {

struct LabelTable {
  const char* file;
  const char* message;  // the menu message of its choice
  std::vector<const char*> fields;
};

// "LABELS1.DBF" to "LABELS3.DBF", in menu order.
const std::vector<LabelTable>& label_tables();

// The staging table of the delimited import, with the seven values of a
// delimited line in their order.
inline constexpr const char* kStagingTable = "IMPORTED.NGA";
const std::vector<const char*>& delimited_fields();

// The structure of a table of these pager fields, with the pager table's
// types and widths.
std::vector<FieldDef> fields_of_pager(const std::vector<const char*>& names);

}  // namespace zp
