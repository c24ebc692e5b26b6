#include "delivered_files.h"

#include "datafiles/label_tables.h"
#include "help_file.h"
#include "journal/claims.h"
#include "journal/dial_journal.h"
#include "journal/holidays.h"
#include "journal/missed_pages.h"
#include "journal/service_presence.h"
#include "journal/page_queue.h"
#include "label_files.h"
#include "pager_files.h"
#include "pictures.h"
#include "platform/devices.h"
#include "platform/picture/pcx.h"
#include "report_form.h"
#include "store/pager_fields.h"

namespace zp::gen {

namespace {

// A delivered text, made by the build from station/NAME.in and taken as it
// stands from the delivered texts by `zulpager --init`.
DeliveredFile text(const char* name, TextBuilder builder) {
  return {name, Upkeep::Refreshed,
          [name = std::string(name)](const Making& m, std::string& bytes) {
            const auto found = m.texts.find(name);
            if (found == m.texts.end()) return FileResult::failure("the delivered text " + name + " is missing");
            bytes = found->second;
            return FileResult::success();
          },
          builder};
}

// A file whose bytes come from code alone.
DeliveredFile from_code(const char* name, Upkeep upkeep, std::function<std::string()> bytes_of) {
  return {name, upkeep, [bytes_of](const Making&, std::string& bytes) {
            bytes = bytes_of();
            return FileResult::success();
          }};
}

// A file that the data engine writes at a path (a table, an index): made
// under a hidden scratch name in the program directory and read back, so
// the file itself is written whole or not at all.
using EngineWrite = std::function<DbStatus(const std::string& path, const Making&)>;
DeliveredFile by_engine(const char* name, Upkeep upkeep, EngineWrite write) {
  return {name, upkeep, [name = std::string(name), write](const Making& m, std::string& bytes) {
            const std::string scratch = resolve(m.program_dir, "." + name + ".new");
            if (file_exists(scratch)) delete_file(scratch);  // left by a run that was stopped
            const DbStatus written = write(scratch, m);
            FileResult r = written.ok() ? read_file(scratch, bytes) : FileResult::failure(written.message);
            if (file_exists(scratch)) delete_file(scratch);
            return r;
          }};
}

std::string logo() { return encode_pcx(logo_picture(), PcxKind::kPlanar16); }
std::string delete_question() { return encode_pcx(delete_picture(), PcxKind::kPlanar16); }

}  // namespace

// One line a file. A delivered text: text(NAME, builder), with its source
// station/NAME.in. Bytes from code: from_code(NAME, upkeep, function giving
// the bytes). A table or index that the data engine writes at a path:
// by_engine(NAME, upkeep, function(path, making) giving a DbStatus).
const std::vector<DeliveredFile>& delivered_files() {
  static const std::vector<DeliveredFile> files = {
      text("HM.DAT", build_help_file),
      text("DEVE21.TXT", build_text),
      text("MEMORY.TXT", build_text),
      from_code("ZULPAGER.DGP", Upkeep::Refreshed, logo),
      from_code("DELPAGE.DGP", Upkeep::Refreshed, delete_question),
      from_code(kBeeperFormName, Upkeep::Refreshed, beeper_form_bytes),
      from_code(kJournalFormName, Upkeep::Refreshed, journal_form_bytes),
      from_code(kDevicesFile, Upkeep::Kept, default_devices_cfg),
      by_engine(kPagerTable, Upkeep::Kept, make_pager_table),
      by_engine(kPagerIndex, Upkeep::Kept, make_pager_index),  // over the table above
      by_engine(kStagingTable, Upkeep::Kept,
                [](const std::string& path, const Making&) { return make_staging_table(path); }),
      // The services' claims: the stations' data once they run, never emptied.
      by_engine(kClaimsTable, Upkeep::Kept,
                [](const std::string& path, const Making&) { return create_claims_table(path); }),
      // The dial journal: every station's dials, operator data, never emptied.
      by_engine(kJournalTable, Upkeep::Kept,
                [](const std::string& path, const Making&) { return create_journal_table(path); }),
      // The services' presence and the list of missed pages, likewise.
      by_engine(kPresenceTable, Upkeep::Kept,
                [](const std::string& path, const Making&) { return create_presence_table(path); }),
      by_engine(kMissedTable, Upkeep::Kept,
                [](const std::string& path, const Making&) { return create_missed_table(path); }),
      // The network gateway's queue of pages for the services: kept likewise.
      by_engine(kPageQueueTable, Upkeep::Kept,
                [](const std::string& path, const Making&) { return create_page_queue(path); }),
      // The holidays and the wake-up rules of the records: the operators' data.
      by_engine(kHolidayTable, Upkeep::Kept,
                [](const std::string& path, const Making&) { return create_holiday_table(path); }),
      by_engine(kWakeRuleTable, Upkeep::Kept,
                [](const std::string& path, const Making&) { return create_wake_rule_table(path); }),
  };
  static const std::vector<DeliveredFile> with_labels = [] {
    std::vector<DeliveredFile> all = files;
    for (std::size_t n = 0; n < label_tables().size(); ++n)
      all.push_back(by_engine(label_tables()[n].file, Upkeep::Kept,
                              [n](const std::string& path, const Making&) {
                                return make_label_table(n, path);
                              }));
    return all;
  }();
  return with_labels;
}

}  // namespace zp::gen
