#include "modem/settings_file.h"

#include <string>

#include "platform/files.h"

namespace zp {

namespace {

constexpr std::string_view kSettingsPattern = "MO*";
constexpr std::string_view kInitPattern = "MOPORT*";
constexpr int kMessageRow = 1;
constexpr int kMessageCol = 1;
constexpr std::int64_t kDamageNoticeMs = 3000;

// The rebuild; `write` false keeps whatever file stands and says so.
DbStatus rebuild(Runtime& rt, VarStore& store, ModemSettings& s,
                  const std::string& dir, bool write) {
  rt.con.clear();
  rt.tone(500, 1);
  set_rebuild_values(s, rt.now());
  const DbStatus saved =
      write ? save_modem_settings(store, dir)
            : DbStatus::fail(DbCode::IoError,
                                 std::string(kModemSettingsFile) +
                                     " was left as it is; these settings are not saved.");
  rt.con.say(kMessageRow, kMessageCol,
             "SETUP file reconstructed, please select Program Setup from Menu to configure.");
  if (!saved) rt.con.say(kMessageRow + 1, kMessageCol, saved.message);
  rt.pause_ticks(100);
  return saved;
}

// Moves an unusable settings file aside as ZULMODEM.BAD, replacing an older
// one under any case of the name; false with the reason when it cannot.
bool move_aside(const std::string& dir, std::string& reason) {
  const std::string bad = resolve(dir, std::string(kDamagedSettingsFile));
  if (file_exists(bad)) {
    if (FileResult r = delete_file(bad); !r) {
      reason = r.message;
      return false;
    }
  }
  FileResult r = rename_file(resolve(dir, std::string(kModemSettingsFile)), bad);
  if (!r) reason = r.message;
  return r.ok;
}

void show_problem(Runtime& rt, const DbStatus& problem, bool moved, const std::string& why) {
  const std::string file(kModemSettingsFile);
  const std::string state =
      problem.code == DbCode::Damaged ? " is damaged" : " cannot be read";
  rt.con.clear();
  if (moved) {
    rt.con.say(kMessageRow, kMessageCol,
               file + state + "; it was renamed " + std::string(kDamagedSettingsFile) +
                   " and rebuilt.");
    rt.con.say(kMessageRow + 1, kMessageCol, problem.message);
  } else {
    rt.con.say(kMessageRow, kMessageCol,
               file + state + " and could not be renamed " + std::string(kDamagedSettingsFile) +
                   ".");
    rt.con.say(kMessageRow + 1, kMessageCol, problem.message);
    rt.con.say(kMessageRow + 2, kMessageCol, why);
    rt.con.say(kMessageRow + 3, kMessageCol,
               "It is kept as it is; the settings are rebuilt for this run only.");
  }
  rt.pause_ms(kDamageNoticeMs);
}

}  // namespace

bool modem_settings_exist(const std::string& dir) {
  return file_exists(resolve(dir, std::string(kModemSettingsFile)));
}

DbStatus restore_modem_settings(VarStore& store, const std::string& dir) {
  return store.restore(dir, kModemSettingsFile, kSettingsPattern);
}

DbStatus save_modem_settings(const VarStore& store, const std::string& dir,
                              std::string_view file) {
  return store.save(dir, file, kSettingsPattern);
}

DbStatus save_init_marker(const VarStore& store, const std::string& dir) {
  return store.save(dir, kInitFile, kInitPattern);
}

DbStatus rebuild_modem_settings(Runtime& rt, VarStore& store, ModemSettings& s,
                                 const std::string& dir) {
  return rebuild(rt, store, s, dir, true);
}

bool set_aside_damaged_settings(const std::string& dir, std::string& reason) {
  return move_aside(dir, reason);
}

SettingsStart start_modem_settings(Runtime& rt, VarStore& store, ModemSettings& s,
                                   const std::string& dir) {
  SettingsStart result;
  bool missing = !modem_settings_exist(dir);
  bool writable = true;
  if (!missing) {
    result.problem = restore_modem_settings(store, dir);
    if (result.problem.code == DbCode::NotFound) {
      missing = true;  // removed between the look and the read
      result.problem = {};
    } else if (!result.problem) {
      std::string why;
      writable = move_aside(dir, why);
      show_problem(rt, result.problem, writable, why);
    }
  }
  rt.con.clear();
  if (missing || !result.problem) {
    result.rebuilt = true;
    result.saved = rebuild(rt, store, s, dir, writable);
  }
  return result;
}

}  // namespace zp
