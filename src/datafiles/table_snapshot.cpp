/*
 * Copies a table file while holding its file lock, retrying the open and the lock when other
 * stations are in the way. The count and layout are read from the locked table, then drive the
 * progress line during the byte copy. The work area has to outlive the copy.
 */
#include "datafiles/table_snapshot.h"

#include <algorithm>

#include "datafiles/datafiles_screen.h"
#include "datafiles/progress_line.h"
#include "platform/files.h"
#include "store/pager_store.h"
#include "store/store_fault.h"

namespace zp {

namespace {

constexpr int kTries = 5;
constexpr const char* kBusyName = "Zulmark Pager File";

// Runs the step up to five times, a second apart, while it fails.
template <typename Step>
bool with_tries(Context& ctx, Step step) {
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    if (step()) return true;
    // No wait follows the last try, so five failures pause four times.
    if (attempt < kTries) ctx.rt.inkey(1.0);
  }
  return false;
}

}  // namespace

std::optional<std::uint32_t> copy_table_snapshot(Context& ctx, const std::string& source,
                                                 const std::string& target,
                                                 std::string_view target_shown) {
  WorkArea table(&ctx.rt.clock);
  DbStatus why;
  const bool opened = with_tries(ctx, [&] {
    why = table.use(source, OpenMode::Shared);  // the file lock needs a writable open
    // True also ends the tries on a fault that waiting cannot cure; `why` keeps it for the report
    // below.
    return why.ok() || why.code != DbCode::SharingConflict;
  });
  if (opened && !why.ok()) {
    show_store_fault(ctx, why.message);
    return std::nullopt;
  }
  if (!opened || !with_tries(ctx, [&] { return table.lock_file().ok(); })) {
    ZULNOUSE(ctx, kBusyName, ctx.st.SPEAK);
    return std::nullopt;
  }
  const std::string& path = table.table().path();
  const std::uint32_t records = table.reccount();
  const std::uint64_t header = table.table().header_length();
  const std::uint64_t width = table.table().record_length();
  ProgressLine progress(ctx, "Copying record", records);
  const auto copied = [&](std::uint64_t bytes, std::uint64_t) {
    // With a header of 1000 bytes and records of 100, 1350 bytes copied show record 3.
    if (bytes > header) progress.at(std::min<std::uint64_t>(records, (bytes - header) / width));
  };
  if (!copy_or_report(ctx, [&] { return copy_file(path, target, copied); }, target_shown, path))
    return std::nullopt;
  return records;
}

}  // namespace zp
