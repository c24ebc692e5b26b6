// The range of names that the detail report and the labels print: both
// limits start as the current person's name; a record is in range when the
// leading characters of its NAME, as many as each limit has (trailing
// blanks removed), compare at least the start and at most the end. An empty
// limit sets no bound.
#pragma once

#include <string>

#include "state/context.h"

namespace zp {

struct NameRange {
  std::string start;
  std::string end;
  bool contains(const std::string& name) const;
};

// Where the form of the two limits stands and what it says.
struct RangeForm {
  int start_row;
  const char* start_label;
  int end_row;
  const char* end_label;
  bool end_not_below_start;  // the end is refused while it compares less than the start
};

// Runs the form at column 1 (each field directly after its label) over the
// current record's NAME and gives the limits without trailing blanks.
NameRange ask_name_range(Context& ctx, const RangeForm& form);

}  // namespace zp
