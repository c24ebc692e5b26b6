// Where the imports put the records they have made ready: record images of
// the target table (delete mark and fields), each appended through the work
// area, so that every open index of the target takes its key as the record
// goes in. The one place that decides how prepared records reach the
// engine.
#pragma once

#include <string_view>

#include "runtime/xbase/work_area.h"

namespace zp {

class RecordSink {
 public:
  explicit RecordSink(WorkArea& target) : target_(target) {}
  // Appends one record image of the target table.
  DbStatus add(std::string_view image);
  // Writes back what is still pending: the status of the run.
  DbStatus finish();

 private:
  WorkArea& target_;
};

}  // namespace zp
