/*
 * Moves whole pager tables between directories through a marked transfer file. Both entries ask
 * for two directories and check them before anything is copied, then make the transfer file by
 * snapshot, count and mark, in that order. Export ends there with the count of live records, while
 * import goes on to clear the mark on a private copy and append from that. Each step reports its
 * own failure, so the callers just stop.
 */
#include "datafiles/transfer.h"

#include <optional>
#include <string>

#include "datafiles/cleanup.h"
#include "datafiles/datafiles_screen.h"
#include "datafiles/drive.h"
#include "datafiles/progress_line.h"
#include "datafiles/record_append.h"
#include "datafiles/secure.h"
#include "datafiles/table_snapshot.h"
#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/widgets/form.h"
#include "store/pager_store.h"
#include "ui/windows.h"

namespace zp {

namespace {

constexpr int kDirWidth = 45;
constexpr const char* kTransferFile = "PAGER.ZUL";
constexpr const char* kPrivateCopy = "ZULXFER.TMP";

struct Transfer {
  std::string source;    // the first directory's pager table
  std::string transfer;  // the second directory's transfer file
  std::string from_dir, to_dir;  // the two directories as typed, for the notes
};

// The two directories; nothing unless the source table exists and the
// second directory is ready (the operator is told which is not).
std::optional<Transfer> ask_directories(Context& ctx, std::string_view title) {
  Console& con = ctx.rt.con;
  con.clear();
  ZULTITLE(ctx.rt, title, 1);
  con.say(5, 1, "Please specify drive\\directory where data is located:");
  con.say(7, 1, "Please specify where you would like to copy file to :");
  Value from = Value::text(pad_right("C:\\ZULMARK\\ZULPAGER", kDirWidth));
  Value to = Value::text(pad_right("C:\\ZULMARK\\ZULPAGE2", kDirWidth));
  {
    Form form(ctx.rt);
    form.add(field_on(6, 1, "FROMDIR", from));
    form.add(field_on(8, 1, "TODIR", to));
    form.read();
  }
  const std::string from_dir = typed_directory(from.str());
  const std::string to_dir = typed_directory(to.str());
  const std::optional<std::string> source = mapped_file(ctx, from_dir, kPagerTable);
  if (!source || !file_exists(*source)) {
    report_file_fault(ctx, "File not found: " + from_dir + kPagerTable);
    return std::nullopt;
  }
  const std::optional<std::string> transfer = mapped_file(ctx, to_dir, kTransferFile);
  // The drive is asked about only once the path could be mapped; either failure gives the same
  // message.
  if (!transfer || !ZULISDRIVE(ctx, to_dir)) {
    report_file_fault(ctx, "The drive is not ready - " + to_dir + "*.*");
    return std::nullopt;
  }
  return Transfer{*source, *transfer, from_dir, to_dir};
}

// The source copied to the transfer file and marked; the live records of
// the copy in `live`.
bool make_transfer_file(Context& ctx, const Transfer& t, std::uint32_t& live) {
  // The record count that the snapshot returns is not used, since it includes deleted records:
  // with 60 records and 3 of them deleted, `live` becomes 57.
  if (!copy_table_snapshot(ctx, t.source, t.transfer, t.to_dir)) return false;
  live = 0;
  // Counts in the copy and not in the source, which other stations may change again once the
  // snapshot has let go of its lock. The count also comes before the mark changes the table-format
  // byte.
  look_at_table(ctx, t.transfer, {}, [&live](WorkArea& copy) {
    const std::uint32_t n = copy.reccount();
    for (std::uint32_t r = 1; r <= n; ++r)
      if (copy.go_to(r).ok() && !copy.deleted()) ++live;
  });
  return copy_or_report(
      ctx,
      [&] {
        // C_SECURE gives just true or false, so its answer is turned into a FileResult that
        // copy_or_report can show.
        return C_SECURE(t.transfer, true)
                   ? FileResult::success()
                   : FileResult::failure("Cannot write " + t.transfer + ": the mark cannot be set");
      },
      t.to_dir + kTransferFile);
}

}  // namespace

void export_all_data(Context& ctx) {
  const std::optional<Transfer> t = ask_directories(ctx, "EXPORT ALL DATA TO PAGER TRANSFER FILE");
  std::uint32_t live = 0;
  if (!t || !make_transfer_file(ctx, *t, live)) return;
  Console& con = ctx.rt.con;
  con.clear();
  con.say(1, 1, "Total records at destination: " + std::to_string(live));
  con.say(3, 1, "Press any key");
  ctx.rt.wait_key();
  con.clear();
  note_done(ctx, "Transfer file written: " + grouped(live) + " records to " + t->to_dir);
}

void import_all_data(Context& ctx) {
  rebuild_pager_index(ctx);
  const std::optional<Transfer> t = ask_directories(ctx, "IMPORT ALL DATA TO PAGER FILE FROM ZUL FILE");
  if (!t) return;
  // Checked before the transfer file is written. Without it the station would append its own
  // records to its own table a second time.
  if (same_file(t->source, resolve(ctx.dir, kPagerTable))) {
    tell_and_wait(ctx, 10, "Source is this station's own table");
    return;
  }
  std::uint32_t live = 0;
  if (!make_transfer_file(ctx, *t, live)) return;
  const std::string private_copy = resolve(ctx.dir, kPrivateCopy);
  // The mark is cleared on the private copy alone, so the transfer file stays marked as an export
  // leaves it. The second step runs only when the copy succeeded.
  const bool unmarked =
      copy_or_report(ctx, [&] { return copy_file(t->transfer, private_copy); }, kPrivateCopy,
                     t->transfer) &&
      copy_or_report(
          ctx,
          [&] {
            return C_SECURE(private_copy, false)
                       ? FileResult::success()
                       : FileResult::failure("Cannot write " + private_copy + ": the mark cannot be cleared");
          },
          kPrivateCopy);
  std::uint32_t added = 0;
  // Nothing is appended unless the copy was made and unmarked; `added` then carries the number for
  // the closing note.
  const bool imported =
      unmarked && append_to_pager_table(ctx, private_copy, "Network error", SourceText::Outside,
                                        &added);
  // Reached after success and failure alike, so no private copy is left behind by a refused mark
  // or a failed append.
  delete_file(private_copy);
  ctx.rt.con.clear();
  if (imported) note_done(ctx, "Imported " + grouped(added) + " records from " + t->from_dir);
}

}  // namespace zp
