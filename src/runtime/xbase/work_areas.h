// The work areas of a program: tables chosen by letter (A to Z), one of
// them selected. The program context owns one WorkAreas; there is no
// global table state.
#pragma once

#include <array>
#include <memory>

#include "runtime/xbase/work_area.h"

namespace zp {

class WorkAreas {
 public:
  static constexpr int kCount = 26;  // A .. Z

  explicit WorkAreas(Clock* clock = nullptr, const RunSettings* settings = nullptr);

  // Selects an area by letter (any case) or by number (1 = A); false, and
  // the selection unchanged, for anything else.
  bool select(char letter);
  bool select_number(int n);
  char selected() const { return static_cast<char>('A' + current_); }
  WorkArea& current() { return *areas_[static_cast<std::size_t>(current_)]; }
  // The area of a letter; nullptr for a letter outside A .. Z.
  WorkArea* area(char letter);

  DbStatus close(char letter);
  DbStatus close_all();
  // Writes back and releases the record and file locks of every area.
  DbStatus unlock_all();

 private:
  std::array<std::unique_ptr<WorkArea>, kCount> areas_;
  int current_ = 0;
};

}  // namespace zp
