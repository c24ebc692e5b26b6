/*
 * Runs the Data Files menu as a loop: draw the prompts, take a choice, run its entry, close the
 * tables and draw again. The choice is a position in the prompt list, which run_entry turns into a
 * call. The loop and the entries share the state in ctx.st: datafiles_choice keeps the highlight,
 * and a LOOPER other than 1 after an entry ends the menu.
 */
#include "datafiles/datafiles.h"

#include <vector>

#include "datafiles/backup.h"
#include "datafiles/cleanup.h"
#include "datafiles/datafiles_screen.h"
#include "datafiles/delimited_export.h"
#include "datafiles/delimited_import.h"
#include "datafiles/label_export.h"
#include "datafiles/restore.h"
#include "datafiles/transfer.h"
#include "runtime/widgets/menu.h"
#include "store/pager_fields.h"

namespace zp {

namespace {

constexpr int kMenuColumn = 28;
// The place of "Return to main menu" in the prompt list, counted from 1. A prompt added or moved
// shifts this number and the cases of run_entry with it.
constexpr int kLeave = 9;
constexpr int kMainMenuChoice = 4;  // the main menu's "Data Files"
constexpr const char* kBackupName = "PAG2BKUP.FIL";
constexpr const char* kHiddenName = "ZUL00002.000";

const std::vector<Prompt>& menu_prompts() {
  static const std::vector<Prompt> prompts = {
      {6, kMenuColumn, " Clean-up data file    ", ""},
      {7, kMenuColumn, " Backup data file      ", ""},
      {8, kMenuColumn, " Restore data file     ", ""},
      {9, kMenuColumn, " Export to .DBF file   ",
       "DBASE III compatible file for use in programs like Avery(R) LabelPro(TM)."},
      {10, kMenuColumn, " Export to DELIMITED   ",
       "Exports Company name, Name, Address, City, State, Zip Code and Pager Number"},
      {11, kMenuColumn, " Import from DELIMITED ",
       "Import Company name, Name, Address, City, State, Zip Code and Pager Number"},
      {12, kMenuColumn, " Export ZULPAGER Data  ",
       "Exports all data for use on another machine using Zulpage"},
      {13, kMenuColumn, " Import from ZULPAGER  ",
       "Imports all records and data from any version of Zulpage"},
      {14, kMenuColumn, " Return to main menu   ", ""},
  };
  return prompts;
}

// Results are dropped here, so a declined or failed entry comes back to the menu just as a
// finished one does.
void run_entry(Context& ctx, int choice) {
  const int lang = ctx.st.SPEAK;
  switch (choice) {
    case 1:
      ZULFILEPAK(ctx, kPagerTable, lang);
      break;
    case 2:
      ZULBACKUPS(ctx, kPagerTable, kBackupName, lang);
      break;
    case 3:
      ZULRESTORE(ctx, kPagerTable, kBackupName, kHiddenName, lang);
      break;
    case 4:
      export_to_label_table(ctx);
      break;
    case 5:
      export_delimited(ctx);
      break;
    case 6:
      import_delimited(ctx);
      break;
    case 7:
      export_all_data(ctx);
      break;
    case 8:
      import_all_data(ctx);
      break;
    default:
      break;
  }
}

}  // namespace

bool DATAFILES(Context& ctx) {
  for (;;) {
    draw_maintenance_box(ctx, "DATA FILE MAINTENANCE");
    for (const Prompt& p : menu_prompts()) ctx.rt.con.say(p.row, p.col, p.text);
    const int choice = menu_to(ctx.rt, menu_prompts(), ctx.st.datafiles_choice);
    if (choice == 0 || choice == kLeave) {
      // Esc gives 0 and leaves the remembered choice alone, so the highlight never points at an
      // entry that does not exist.
      if (choice == kLeave) ctx.st.datafiles_choice = choice;
      return true;
    }
    ctx.st.datafiles_choice = choice;
    ctx.rt.con.clear();
    run_entry(ctx, choice);
    // Runs after every entry, so a table left open on an early return is not carried into the next
    // one.
    ctx.close_tables();
    if (ctx.st.LOOPER != 1) return true;
    ctx.st.IX2 = kMainMenuChoice;
    ctx.rt.con.clear();
  }
}

}  // namespace zp
