#include "reports/print_destination.h"

#include <array>

#include "platform/cells.h"
#include "platform/files.h"
#include "runtime/values/value.h"
#include "store/store_fault.h"

namespace zp {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_name_char(char c) {
  return is_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The files of the station in its program directory, and the extensions of
// its tables, indexes, variable files, forms and pictures: printing over
// one of them would destroy it.
constexpr std::array<const char*, 18> kStationFiles = {
    "ZULPAGER.NGA", "IMPORTED.NGA", "ZULPAGER.SRT", "ZULMODEM.DAT", "INIT.DAT", "HM.DAT",
    "DEVICES.CFG",  "DEVE21.TXT",   "MEMORY.TXT",   "PAGEHELP.ASC", "MEMORY.ASC", "ZULPAGER.XEX",
    "ZULPAGER",     "PAG2BKUP.FIL", "ZUL00002.000", "PAGER.ZUL",  "ZULPAGER.DGP", "DELPAGE.DGP"};
constexpr std::array<const char*, 7> kStationExtensions = {"DBF", "NGA", "NTX", "SRT", "MEM", "FRM", "DGP"};

// Compares exactly, so the name must come in upper case and without its drive. The extension is
// what follows the first dot.
bool station_file(const std::string& name) {
  for (const char* f : kStationFiles)
    if (name == f) return true;
  const auto dot = name.find('.');
  if (dot == std::string::npos) return false;
  const std::string ext = name.substr(dot + 1);
  for (const char* e : kStationExtensions)
    if (ext == e) return true;
  return false;
}

// "Printing failed: " and the reason on the message row. A reason that
// begins with the destination's path and runs past the row's end keeps its
// words whole: the path is shortened from the left ("...lp.fifo").
std::string printing_failed(const std::string& where, const std::string& error) {
  constexpr std::string_view kLead = "Printing failed: ";
  constexpr std::string_view kCut = "...";
  const std::string text = std::string(kLead) + error;
  constexpr auto kWidth = static_cast<std::size_t>(kCols);
  if (text.size() <= kWidth || where.empty() || !error.starts_with(where)) return text;
  const std::string_view reason = std::string_view(error).substr(where.size());  // ": ..."
  if (kLead.size() + kCut.size() + reason.size() >= kWidth) return text;  // no path would fit
  const std::size_t kept = kWidth - kLead.size() - kCut.size() - reason.size();
  return std::string(kLead) + std::string(kCut) + where.substr(where.size() - kept) + std::string(reason);
}

}  // namespace

void set_port_destination(Context& ctx, const std::string& port) {
  const std::string value = ctx.devices.printer_device(port).value_or(std::string());
  std::string error;
  // A port whose back end is missing is reported by the readiness test.
  ctx.print.printer().set_destination(port_target(value), error);
}

void reset_print_destination(Context& ctx) { set_port_destination(ctx, "LPT1"); }

// A file, or a port with a device behind it, is kept; a port target with an empty place counts as
// not set.
void ensure_print_destination(Context& ctx) {
  const PrintTarget& t = ctx.print.printer().destination();
  if (t.kind == PrintKind::Port && t.where.empty()) reset_print_destination(ctx);
}

bool print_file_name_ok(std::string_view typed) {
  const std::string name = upper(rtrim(typed));
  if (name.empty()) return true;
  std::string_view rest = name;
  if (rest.size() >= 2 && is_letter(rest[0]) && rest[1] == ':') rest.remove_prefix(2);
  const auto dot = rest.find('.');
  const std::string_view base = rest.substr(0, dot);
  if (base.empty()) return false;
  // Only the first dot is let through: "A.B.C" fails at its second one. Without a dot, `dot` is
  // npos, which no index here equals.
  for (std::size_t i = 0; i < rest.size(); ++i)
    if (!is_name_char(rest[i]) && i != dot) return false;
  // Tested without the drive letter, so "C:HM.DAT" is refused like "HM.DAT".
  return !station_file(std::string(rest));
}

void set_file_destination(Context& ctx, const std::string& typed) {
  const std::string name = rtrim(typed);
  std::string path;
  if (name.size() >= 2 && name[1] == ':') {
    const auto mapped = ctx.devices.map_path(name);
    if (!mapped) {
      // Without the drive there is no path to open, so output goes to LPT1 rather than staying on
      // the earlier destination.
      show_store_fault(ctx, "The drive is not ready: " + name.substr(0, 2));
      reset_print_destination(ctx);
      return;
    }
    path = resolve_path(*mapped);
  } else {
    path = resolve(ctx.dir, name);
  }
  std::string error;
  if (!ctx.print.printer().set_destination(file_target(path), error))
    show_store_fault(ctx, "Cannot print to " + name + ": " + error);
}

bool finish_print_job(Context& ctx) {
  std::string error;
  if (ctx.print.end_job(error)) return true;
  show_store_fault(ctx, printing_failed(ctx.print.printer().destination().where, error));
  return false;
}

}  // namespace zp
