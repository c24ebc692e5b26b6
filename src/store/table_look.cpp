#include "store/table_look.h"

#include <string>

#include "platform/files.h"

namespace zp {

namespace {

// The last work area, from Z down, that holds no table; 0 when all do.
char free_area(WorkAreas& areas) {
  for (char letter = 'Z'; letter >= 'A'; --letter)
    if (!areas.area(letter)->used()) return letter;
  return 0;
}

// Selects the area that was selected before, whatever the look did.
class SelectionKept {
 public:
  explicit SelectionKept(WorkAreas& areas) : areas_(areas), was_(areas.selected()) {}
  ~SelectionKept() { areas_.select(was_); }
  SelectionKept(const SelectionKept&) = delete;
  SelectionKept& operator=(const SelectionKept&) = delete;

 private:
  WorkAreas& areas_;
  char was_;
};

// A name in the program directory, or a path of its own.
std::string path_of(const Context& ctx, const std::string& file) {
  return file.starts_with('/') ? resolve_path(file) : resolve(ctx.dir, file);
}

}  // namespace

DbStatus look_at_table(Context& ctx, const std::string& file, const std::string& index,
                       const std::function<void(WorkArea&)>& look) {
  const char letter = free_area(ctx.areas);
  if (letter == 0) return DbStatus::fail(DbCode::NotFound, "no free work area to read " + file);
  const SelectionKept kept(ctx.areas);
  ctx.areas.select(letter);
  WorkArea& area = ctx.areas.current();
  DbStatus s = area.use(path_of(ctx, file), OpenMode::Shared, true);
  if (s.ok() && !index.empty()) {
    s = area.set_index({path_of(ctx, index)});
    if (s.ok()) s = area.go_top();
  }
  if (s.ok()) look(area);
  const DbStatus closed = area.close();
  return s.ok() ? closed : s;
}

}  // namespace zp
