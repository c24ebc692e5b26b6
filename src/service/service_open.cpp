#include "service/service_open.h"

#include <string>

#include "service/note_row.h"
#include "store/pager_store.h"

namespace zp {

namespace {

constexpr double kRetrySeconds = 60.0;
constexpr const char* kRebuiltElsewhere = "Index being rebuilt elsewhere; waiting";

}  // namespace

bool open_for_service(Context& ctx, bool unattended) {
  PagerOpenWay way;
  way.unattended = unattended;
  way.note = [&ctx](std::string_view text) { show_service_note(ctx, text); };
  for (;;) {
    std::string reason;
    std::string waiting;
    switch (open_pager_table(ctx, way, &reason)) {
      case PagerOpen::Ready:
        return true;
      case PagerOpen::Quit:
        ctx.st.LOOPER = 0;  // the operator chose to end the program
        ctx.close_tables();
        return false;
      case PagerOpen::Busy:
        if (!unattended) return false;  // the busy-file window has said so
        waiting = reason + "; waiting";
        break;
      case PagerOpen::IndexHeld:
        waiting = kRebuiltElsewhere;
        break;
      case PagerOpen::IndexMissing:
        if (!unattended) {
          show_index_missing(ctx);
          return false;
        }
        waiting = reason + "; waiting";
        break;
      case PagerOpen::TableFault:
        waiting = reason + "; waiting";
        break;
    }
    ctx.close_tables();
    show_service_note(ctx, waiting);
    if (ctx.rt.inkey(kRetrySeconds) != 0) {
      clear_service_note(ctx);
      return false;
    }
  }
}

bool reopen_after_fault(Context& ctx, std::string_view fault) {
  ctx.close_tables();
  show_service_note(ctx, std::string(fault) + "; waiting");
  if (ctx.rt.inkey(kRetrySeconds) != 0) {
    clear_service_note(ctx);
    return false;
  }
  return open_for_service(ctx, true);
}

}  // namespace zp
