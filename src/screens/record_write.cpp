#include "screens/record_write.h"

#include "store/store_fault.h"

namespace zp {

bool write_fields(Context& ctx, const std::vector<std::pair<std::string, Value>>& fields) {
  WorkArea& area = ctx.areas.current();
  DbStatus s;
  for (const auto& [name, value] : fields) {
    s = area.put(name, value);
    if (!s.ok()) break;
  }
  if (s.ok()) s = area.commit();
  if (s.ok()) return true;
  area.refresh();  // drop what was put: the buffer shows the file again
  show_store_fault(ctx, s.message);
  return false;
}

}  // namespace zp
