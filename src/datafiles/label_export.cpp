/*
 * Runs the export as one pass through work area A: the operator picks a label table and append or
 * create, the table is opened, zapped if it is to start anew, and filled from the pager table by
 * the engine. The two menu helpers only return choices; no file is touched before both are
 * answered. Failures up to the open return early with a message, while later ones still reach the
 * close and the total.
 */
#include "datafiles/label_export.h"

#include <string>
#include <vector>

#include "datafiles/datafiles_screen.h"
#include "datafiles/label_tables.h"
#include "datafiles/progress_line.h"
#include "platform/files.h"
#include "runtime/widgets/menu.h"
#include "store/pager_store.h"
#include "store/store_fault.h"

namespace zp {

namespace {

constexpr int kCreate = 2;

// Gives the 1-based place in label_tables(), or 0 when the menu is left without a choice.
int choose_table(Context& ctx) {
  ctx.rt.con.say(3, 1, "To    :");
  std::vector<Prompt> prompts;
  int row = 3;
  for (const LabelTable& t : label_tables())
    prompts.push_back({row++, 10, " " + std::string(t.file) + "  ", t.message});
  return menu_to(ctx.rt, prompts, 1);
}

// Only the second choice erases: leaving the menu gives 0, which counts as append.
bool create_anew(Context& ctx) {
  ctx.rt.con.say(10, 1, "Action to perform on destination file:");
  const std::vector<Prompt> prompts = {
      {10, 40, " Append to file  ", "Leave existing records intact, add new ones"},
      {10, 58, " Create new file ", "Erase existing information and then add new data"}};
  return menu_to(ctx.rt, prompts, kCreate) == kCreate;
}

// The records of the table at `path` (0 when it cannot be read), the
// measure of the export's progress.
std::uint32_t records_in(const std::string& path) {
  DbfTable table;
  TableOptions o;
  o.read_only = true;
  std::uint32_t n = 0;
  // With 0 as its total, ProgressLine stays silent, so an unreadable count costs the display and
  // not the export.
  if (!table.open(path, o).ok() || !table.count(n).ok()) return 0;
  return n;
}

// A message on the next screen line, then a key.
void say_and_wait(Context& ctx, const std::string& text) {
  ctx.rt.con.qout(text);
  ctx.rt.wait_key();
}

}  // namespace

void export_to_label_table(Context& ctx) {
  Console& con = ctx.rt.con;
  con.clear();
  const int which = choose_table(ctx);
  if (which == 0) return;
  const std::string file = label_tables()[static_cast<std::size_t>(which - 1)].file;
  const bool anew = create_anew(ctx);
  if (!file_exists(resolve(ctx.dir, file))) return say_and_wait(ctx, "File missing: " + file);
  ctx.areas.select('A');
  DbStatus why;
  if (!ZULNETUSE(ctx, file, true, 5, &why)) return say_and_wait(ctx, "File busy: " + file);
  WorkArea& area = ctx.areas.current();
  DbStatus done = anew ? area.zap() : DbStatus::success();
  // Counted after the zap, so the closing difference is right both ways: 200 records grown to 250
  // note 50 exported, and a table started anew counts from 0.
  const std::uint32_t before = area.reccount();
  if (done.ok()) {
    const std::string pager = resolve(ctx.dir, kPagerTable);
    ProgressLine progress(ctx, "Copying record", records_in(pager));
    done = area.append_from(pager, [&](std::uint32_t r) { progress.at(r); });
  }
  const bool exported = done.ok() && !area.net_error();
  if (area.net_error()) say_and_wait(ctx, "Network error during transfer, try again");
  else if (!done.ok()) show_store_fault(ctx, done.message);
  // Read while the table is still open, and also after a failure, when it shows what the table
  // holds now.
  const std::uint32_t total = area.reccount();
  ctx.close_tables();
  con.clear();
  con.say(1, 1, "Total records at DBF: " + std::to_string(total));
  con.say(3, 1, "Press any key");
  ctx.rt.wait_key();
  if (exported) note_done(ctx, "Exported " + grouped(total - before) + " records to " + file);
}

}  // namespace zp
