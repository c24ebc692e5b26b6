/*
 * Turns the results of reading and saving the settings into what an editor's operator sees: a
 * missing file passes quietly, other faults are shown.
 */
#include "modem/settings_edit.h"

#include <string>

#include "modem/settings_file.h"
#include "store/store_fault.h"
#include "ui/error_window.h"

namespace zp {

namespace {
constexpr std::string_view kEditorFileName = "zulmodem.dat";
}  // namespace

void open_settings_edit(Context& ctx) {
  const DbStatus read = read_modem_settings(ctx);
  if (read || read.code == DbCode::NotFound) return;
  show_store_fault(ctx, read.message + "; the settings in use are kept and saved.");
}

bool save_settings_edit(Context& ctx) {
  for (;;) {
    const DbStatus saved = save_modem_settings(ctx, kEditorFileName);
    if (saved) return true;
    // Any answer but Quit goes round again with a fresh save.
    if (runtime_error_window(ctx.rt, saved.message) == ErrorChoice::Quit) {
      ctx.st.LOOPER = 0;
      return false;
    }
  }
}

}  // namespace zp
