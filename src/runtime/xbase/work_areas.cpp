/*
 * Keeps a fixed set of work areas and resolves a letter or a 1-based number to a slot in it. A
 * rejected choice leaves the selection alone, and the bulk operations visit the areas in letter
 * order, carrying on past failures.
 */
#include "runtime/xbase/work_areas.h"

namespace zp {

namespace {
// Folds lower case first, so 'c' and 'C' both give 2; -1 stands for anything that is not a letter
// A to Z.
int letter_number(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return -1;
  return letter - 'A';
}
}  // namespace

WorkAreas::WorkAreas(Clock* clock, const RunSettings* settings) {
  for (auto& a : areas_) a = std::make_unique<WorkArea>(clock, settings);
}

bool WorkAreas::select(char letter) {
  const int n = letter_number(letter);
  if (n < 0) return false;
  current_ = n;
  return true;
}

bool WorkAreas::select_number(int n) {
  if (n < 1 || n > kCount) return false;
  current_ = n - 1;
  return true;
}

WorkArea* WorkAreas::area(char letter) {
  const int n = letter_number(letter);
  return n < 0 ? nullptr : areas_[static_cast<std::size_t>(n)].get();
}

DbStatus WorkAreas::close(char letter) {
  WorkArea* a = area(letter);
  if (!a) return DbStatus::fail(DbCode::BadArgument, "no work area " + std::string(1, letter));
  return a->close();
}

DbStatus WorkAreas::close_all() {
  DbStatus first;
  for (auto& a : areas_) {
    DbStatus s = a->close();
    // Only the first failure is kept, and the loop still goes on to close the remaining areas.
    if (!s.ok() && first.ok()) first = s;
  }
  return first;
}

DbStatus WorkAreas::unlock_all() {
  DbStatus first;
  for (auto& a : areas_) {
    if (!a->used()) continue;
    DbStatus s = a->unlock();
    if (!s.ok() && first.ok()) first = s;
  }
  return first;
}

}  // namespace zp
