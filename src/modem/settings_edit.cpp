#include "modem/settings_edit.h"

#include <string>

#include "modem/settings_file.h"
#include "store/store_fault.h"
#include "ui/error_window.h"

namespace zp {

namespace {
constexpr std::string_view kEditorFileName = "zulmodem.dat";
}  // namespace

SettingsEdit open_settings_edit(Context& ctx) {
  SettingsEdit edit;
  if (!modem_settings_exist(ctx.dir)) return edit;
  const DbStatus read = restore_modem_settings(ctx.vars, ctx.dir);
  if (read || read.code == DbCode::NotFound) return edit;
  edit.damaged = true;
  show_store_fault(ctx, read.message + "; the settings in use are kept and saved.");
  return edit;
}

bool save_settings_edit(Context& ctx, const SettingsEdit& edit) {
  for (;;) {
    std::string problem;
    if (edit.damaged && modem_settings_exist(ctx.dir) &&
        !set_aside_damaged_settings(ctx.dir, problem)) {
      problem = std::string(kModemSettingsFile) + " could not be renamed " +
                std::string(kDamagedSettingsFile) + ": " + problem;
    } else {
      const DbStatus saved = save_modem_settings(ctx.vars, ctx.dir, kEditorFileName);
      if (saved) return true;
      problem = saved.message;
    }
    if (runtime_error_window(ctx.rt, problem) == ErrorChoice::Quit) {
      ctx.st.LOOPER = 0;
      return false;
    }
  }
}

}  // namespace zp
