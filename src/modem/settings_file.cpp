/*
 * Keeps the "MO" variables in memory and the shared settings file in step by a three-way merge. A
 * read records the values and the file's stamp in SettingsSeen. A save compares memory with that
 * record, takes the lock, restores the file over memory, assigns the station's own differences
 * back on top and writes the whole. The record is renewed only after success, because the next
 * save finds its changes by it. Start-up rebuilds end in the same save.
 */
#include "modem/settings_file.h"

#include <string>

#include "platform/file_lock.h"
#include "platform/files.h"

namespace zp {

namespace {

constexpr std::string_view kSettingsPattern = "MO*";
constexpr std::string_view kInitPattern = "MOPORT*";
constexpr int kMessageRow = 1;
constexpr int kMessageCol = 1;
constexpr std::int64_t kDamageNoticeMs = 3000;
constexpr std::int64_t kLockWaitMs = 5000;
constexpr std::int64_t kLockRetryMs = 100;

// The rebuild; `write` false keeps whatever file stands and says so.
DbStatus rebuild(Runtime& rt, VarStore& store, ModemSettings& s, const std::string& dir,
                 SettingsSeen& seen, bool write) {
  rt.con.clear();
  rt.tone(500, 1);
  // The new values go into s while the save reads store, so both must stand for the same
  // variables.
  set_rebuild_values(s, rt.now());
  // With write false the failure is made here, so that its text reaches row 2 and the caller just
  // as a real write error would.
  const DbStatus saved =
      write ? save_modem_settings(rt, store, dir, seen)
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
    // The older copy goes first; if it cannot be deleted, the rename is not tried and the unusable
    // file keeps its name.
    if (FileResult r = delete_file(bad); !r) {
      reason = r.message;
      return false;
    }
  }
  FileResult r = rename_file(resolve(dir, std::string(kModemSettingsFile)), bad);
  if (!r) reason = r.message;
  return r.ok;
}

// What became of a file that start-up or a save could not use.
struct Outcome {
  const char* moved;  // after "it was renamed ZULMODEM.BAD and "
  const char* kept;   // when it could not be renamed
};
constexpr Outcome kAtStart{"rebuilt.", "It is kept as it is; the settings are rebuilt for this run only."};
constexpr Outcome kAtSave{"written again from this station's settings.",
                          "It is kept as it is; the settings were not saved."};

void show_problem(Runtime& rt, const DbStatus& problem, bool moved, const std::string& why,
                  const Outcome& outcome = kAtStart) {
  const std::string file(kModemSettingsFile);
  const std::string state =
      problem.code == DbCode::Damaged ? " is damaged" : " cannot be read";
  rt.con.clear();
  if (moved) {
    // At start-up a damaged file reads "ZULMODEM.DAT is damaged; it was renamed ZULMODEM.BAD and
    // rebuilt."
    rt.con.say(kMessageRow, kMessageCol,
               file + state + "; it was renamed " + std::string(kDamagedSettingsFile) + " and " +
                   outcome.moved);
    rt.con.say(kMessageRow + 1, kMessageCol, problem.message);
  } else {
    rt.con.say(kMessageRow, kMessageCol,
               file + state + " and could not be renamed " + std::string(kDamagedSettingsFile) +
                   ".");
    rt.con.say(kMessageRow + 1, kMessageCol, problem.message);
    rt.con.say(kMessageRow + 2, kMessageCol, why);
    rt.con.say(kMessageRow + 3, kMessageCol, outcome.kept);
  }
  rt.pause_ms(kDamageNoticeMs);
}


// Every "MO" variable of the store as it stands.
std::vector<MemVar> settings_values(const VarStore& store) {
  std::vector<MemVar> r;
  for (const std::string& name : store.names(kSettingsPattern))
    r.push_back({name, store.get(name)});
  return r;
}

// Null when the name is absent; the pointer holds only while vars is left unchanged.
const MemVar* find_value(const std::vector<MemVar>& vars, const std::string& name) {
  for (const MemVar& v : vars)
    if (v.name == name) return &v;
  return nullptr;
}

// The values this station holds that differ from what it last read: the
// ones it changed since.
std::vector<MemVar> own_changes(const std::vector<MemVar>& now, const std::vector<MemVar>& read) {
  std::vector<MemVar> r;
  for (const MemVar& v : now) {
    const MemVar* was = find_value(read, v.name);
    // A name missing from the record counts as changed, so an empty record makes every value the
    // station's own. A variable that has gone from memory is not listed.
    if (!was || !(was->value == v.value)) r.push_back(v);
  }
  return r;
}

void assign_all(VarStore& store, const std::vector<MemVar>& vars) {
  for (const MemVar& v : vars) store.assign(v.name, v.value);
}

// Waits a few seconds at most for the lock on the settings file.
ReplacedFileLock::Result lock_settings(Runtime& rt, ReplacedFileLock& lock,
                                       const std::string& path, std::string& why) {
  const std::int64_t deadline = rt.clock.steady_ms() + kLockWaitMs;
  for (;;) {
    const ReplacedFileLock::Result r = lock.try_lock(path, &why);
    // Only Busy is worth waiting for; the other results return at once. The deadline is checked
    // after the try, so at least one attempt is made, and about fifty at most with 100 ms between
    // them over 5 seconds.
    if (r != ReplacedFileLock::Result::Busy || rt.clock.steady_ms() >= deadline) return r;
    rt.pause_ms(kLockRetryMs);
  }
}

// Reads the locked file again into the store. A damaged file is moved aside
// as ZULMODEM.BAD and the operator told, so that the station's values
// replace it; the store is left as it was then.
DbStatus reread_locked(Runtime& rt, VarStore& store, const std::string& dir,
                       std::string_view file) {
  const DbStatus read = store.restore(dir, file, kSettingsPattern);
  // A file that has gone by now is no failure: memory still holds the station's values and the
  // save writes them.
  if (read || read.code == DbCode::NotFound) return DbStatus::success();
  // Faults other than damage end the save with the file left in its place.
  if (read.code != DbCode::Damaged) return read;
  std::string why;
  const bool moved = move_aside(dir, why);
  // show_problem clears the screen, and a save can come in the middle of another screen's work.
  const SavedScreen screen = rt.con.save();
  show_problem(rt, read, moved, why, kAtSave);
  rt.con.restore(screen);
  // Failing here stops the caller from writing over a damaged file that could not be kept under
  // the other name.
  if (!moved) return DbStatus::fail(DbCode::IoError, why);
  return DbStatus::success();
}

}  // namespace

bool modem_settings_exist(const std::string& dir) {
  return file_exists(resolve(dir, std::string(kModemSettingsFile)));
}

DbStatus restore_modem_settings(VarStore& store, const std::string& dir) {
  return store.restore(dir, kModemSettingsFile, kSettingsPattern);
}

DbStatus read_modem_settings(VarStore& store, const std::string& dir, SettingsSeen& seen) {
  // The stamp is taken before the read. If another station replaces the file in between, the older
  // stamp makes modem_settings_changed report it; the other order could hide that change.
  const FileStamp stamp = file_stamp(resolve(dir, std::string(kModemSettingsFile)));
  const DbStatus read = stamp.exists ? restore_modem_settings(store, dir)
                                     : DbStatus::fail(DbCode::NotFound,
                                                      std::string(kModemSettingsFile) + " is missing");
  if (read) {
    seen = {settings_values(store), stamp};
  } else if (read.code == DbCode::NotFound) {
    // With memory recorded as read, a file that another station creates before the next save wins
    // over these values, except where this station changes them later.
    seen = {settings_values(store), FileStamp{}};
  }
  return read;
}

DbStatus read_modem_settings(Context& ctx) {
  return read_modem_settings(ctx.vars, ctx.dir, ctx.st.mo_seen);
}

bool modem_settings_changed(const std::string& dir, const SettingsSeen& seen) {
  return file_stamp(resolve(dir, std::string(kModemSettingsFile))) != seen.stamp;
}

DbStatus save_modem_settings(Runtime& rt, VarStore& store, const std::string& dir,
                              SettingsSeen& last_read, std::string_view file,
                              const SettingsEdit& edit) {
  const std::string path = resolve(dir, std::string(file));
  // Must be taken before the reread overwrites the store; it yields the station's own changes and
  // is also what a failed save puts back.
  const std::vector<MemVar> before = settings_values(store);
  const std::vector<MemVar> changed = own_changes(before, last_read.vars);

  // Stands at function scope so that the lock covers the reread, the edit, the write and the new
  // stamp.
  ReplacedFileLock lock;
  std::string why;
  const ReplacedFileLock::Result locked = lock_settings(rt, lock, path, why);
  switch (locked) {
    case ReplacedFileLock::Result::Busy:
      return DbStatus::fail(DbCode::LockFailed,
                            std::string(kModemSettingsFile) + " is in use by another station");
    case ReplacedFileLock::Result::Failed:
      return DbStatus::fail(DbCode::IoError, why);
    case ReplacedFileLock::Result::Missing:
      break;  // nothing to read again: the station's values make the file
    case ReplacedFileLock::Result::Locked:
      if (DbStatus read = reread_locked(rt, store, dir, file); !read) {
        assign_all(store, before);
        return read;
      }
      // Say the last read gave MOPORT 1 and MOVOLUME "M1L2", this station then set MOPORT to 2 and
      // another saved "M0": the reread brings port 1 and "M0", and this line makes it port 2 with
      // "M0".
      assign_all(store, changed);
      break;
  }
  // Runs after the merge, so the edit judges the newest values and not those of the last read.
  const bool edited = edit && edit();
  // Without an edit, a save writes even when nothing changed.
  if (edit && !edited && changed.empty() && locked == ReplacedFileLock::Result::Locked) {
    const FileStamp stands = file_stamp(path);
    if (stands.exists) {  // not moved aside as damaged: it holds what the station holds
      // The reread may have brought in another station's values; recording them keeps the next
      // save from taking them for this station's changes.
      last_read = {settings_values(store), stands};
      return DbStatus::success();
    }
  }
  const DbStatus written = store.save(dir, file, kSettingsPattern);
  if (!written) {
    // Memory holds merged and edited values by now; the copy from the start replaces them.
    assign_all(store, before);
    return written;
  }
  // Stamped while the lock is still held, so the record describes the file just written.
  last_read = {settings_values(store), file_stamp(resolve(dir, std::string(file)))};
  return written;
}

DbStatus save_modem_settings(Context& ctx, std::string_view file) {
  return save_modem_settings(ctx.rt, ctx.vars, ctx.dir, ctx.st.mo_seen, file);
}

DbStatus save_init_marker(const VarStore& store, const std::string& dir) {
  return store.save(dir, kInitFile, kInitPattern);
}

DbStatus rebuild_modem_settings(Runtime& rt, VarStore& store, ModemSettings& s,
                                 const std::string& dir, SettingsSeen& seen) {
  return rebuild(rt, store, s, dir, seen, true);
}

SettingsStart start_modem_settings(Runtime& rt, VarStore& store, ModemSettings& s,
                                   const std::string& dir, SettingsSeen& seen) {
  SettingsStart result;
  bool missing = !modem_settings_exist(dir);
  bool writable = true;
  if (!missing) {
    result.problem = read_modem_settings(store, dir, seen);
    if (result.problem.code == DbCode::NotFound) {
      missing = true;  // removed between the look and the read
      result.problem = {};
    } else if (!result.problem) {
      std::string why;
      // A file that could not be moved must not be overwritten, so the rebuild then stays in
      // memory.
      writable = move_aside(dir, why);
      show_problem(rt, result.problem, writable, why);
    }
  }
  rt.con.clear();
  // The problem stays set after a rebuild, so the caller can tell a damaged file from a missing
  // one.
  if (missing || !result.problem) {
    result.rebuilt = true;
    result.saved = rebuild(rt, store, s, dir, seen, writable);
  }
  return result;
}

}  // namespace zp
