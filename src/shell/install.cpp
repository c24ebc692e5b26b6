// The installation screen and the in-process copy of the program directory.
#include "shell/install.h"

#include <optional>
#include <system_error>

#include "gen/delivered_files.h"
#include "modem/settings_file.h"
#include "platform/files.h"
#include "runtime/widgets/form.h"
#include "runtime/widgets/menu.h"
#include "sys/system_routines.h"

namespace zp {

namespace {

bool is_kept(const std::string& name) {
  for (const auto& kept : install_kept_files())
    if (upper(name) == kept) return true;
  return false;
}

bool same_directory(const std::string& a, const std::string& b) {
  return same_file(a.empty() ? "." : a, b);
}

// Copies every file of `from` into the directory `to`, keeping the names
// and the kept files that stand there already. The failure message of the
// first copy that failed, or nothing.
std::optional<std::string> copy_program(const std::string& from, const std::string& to) {
  if (same_directory(from, to)) return std::nullopt;  // the files are there already
  for (const std::string& name : list_files(from, "*.*")) {
    const std::string target = resolve(to, name);
    if (is_kept(name) && file_exists(target)) continue;
    const FileResult copied = copy_file(resolve(from, name), target);
    if (!copied) return name + ": " + copied.message;
  }
  return std::nullopt;
}

}  // namespace

const std::vector<std::string>& install_kept_files() {
  // The delivered files that become the operator's data (the tables, the
  // index, the device map), and the two files the station makes itself.
  static const std::vector<std::string> kept = [] {
    std::vector<std::string> names = {std::string(kModemSettingsFile), std::string(kInitFile)};
    for (const gen::DeliveredFile& f : gen::delivered_files())
      if (f.upkeep == gen::Upkeep::Kept) names.push_back(upper(f.name));
    return names;
  }();
  return kept;
}

InstallOutcome INSTALL(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  con.clear();
  Value drive = Value::text("C");
  ctx.st.I = 1;

  const std::string question = "Select drive to install program to: ";
  con.say(1, 1, question);
  {
    Form form(rt);
    form.add(field_on(1, 1 + static_cast<int>(question.size()), "DRIVE", drive, "!",
                      [](const Value& v) { return v.str() >= "C" && v.str() <= "Z"; }));
    form.read("INSTALL");
  }
  con.say(3, 1, "Are you sure?");
  const std::vector<Prompt> prompts = {{3, 25, " Yes ", ""}, {3, 30, " No ", ""}};
  const int choice = menu_to(rt, prompts, 1);
  con.set_pos(5, 0);
  if (choice != 1) return InstallOutcome::Declined;

  const std::string letter = drive.str().substr(0, 1);
  const std::string typed = letter + ":\\ZULPAGER";
  con.qout(C_MKDIR(ctx.devices, typed) ? "Directory created" : "Directory already exists");
  con.qout("Copying files...");
  con.refresh();  // shown while the files are copied
  const auto target = ctx.devices.map_path(typed);
  const auto failure = target ? copy_program(ctx.dir, *target)
                              : std::optional<std::string>("drive " + letter + ": is not ready");
  if (failure) {
    con.qout("Copy failed: " + *failure);
    con.qout("Press any key");  // says what the wait is for
    rt.wait_key("INSTALL");
    return InstallOutcome::Failed;
  }

  con.clear();
  con.say(1, 1, "To start program, type:  ZULPAGER   at " + typed);
  con.say(3, 1, "Read documentation    :  ZULPAGER READ");
  con.refresh();
  return InstallOutcome::Installed;
}

}  // namespace zp
