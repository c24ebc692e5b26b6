// The detail report: one person's block a page, for every person in a
// range of names. Each block after the first begins at a row above the one
// the print head stands on, so the print position starts a new page; the
// last page is ejected too, so that it leaves the printer.
#include <array>

#include "reports/name_range.h"
#include "reports/print_destination.h"
#include "reports/report_steps.h"
#include "reports/reports.h"
#include "runtime/widgets/form.h"
#include "runtime/widgets/menu.h"
#include "store/pager_fields.h"
#include "ui/ask.h"
#include "ui/cell_routines.h"

namespace zp {

namespace {

constexpr int kRangeHelp = 18;
constexpr const char* kPhonePicture = "(###) ###-####";

// One printed row of the phone table: print_block puts the left pair at columns 1 and 20 and the
// right pair at columns 40 and 60. Without a right label the right field is never read, so it may
// be null as well.
struct PhoneRow {
  int row;
  const char* left_label;
  const char* left_field;
  const char* right_label;  // nullptr: none
  const char* right_field;
};
constexpr std::array<PhoneRow, 5> kPhoneRows = {{
    {11, "Home phone 1  :", "HOMEPHONE1", "Home phone 2  :", "HOMEPHONE2"},
    {12, "Work phone 1  :", "WORKPHONE1", "Work phone 2  :", "WORKPHONE2"},
    {13, "Car phone     :", "CARPHONE", "Portable phone:", "PORTPHONE"},
    {14, "Fax phone     :", "FAXPHONE", "Modem phone   :", "MODPHONE"},
    {15, "Alpha Pager   :", "ALPHAPHONE", nullptr, nullptr},
}};

constexpr std::array<const char*, kWeekdays> kDayLabels = {
    "Monday    : ", "Tuesday   : ", "Wednesday : ", "Thursday  : ",
    "Friday    : ", "Saturday  : ", "Sunday    : "};

// The groups of rows 30 to 38: the left place (column 1) and the right one
// (column 40). From row 34 on the even group stands on the left.
constexpr std::array<std::array<int, 2>, 9> kGroupPlaces = {{
    {1, 2}, {3, 4}, {5, 6}, {7, 8}, {10, 9}, {12, 11}, {14, 13}, {16, 15}, {18, 17}}};

// Formats the number ten wide without decimals, then drops the leading blanks, so what follows it
// on the line shifts with the count of digits.
std::string number_text(const WorkArea& a, const std::string& field) {
  return ltrim(num_text(a.get(field).num(), 10, 0));
}

void print_block(Context& ctx, bool first) {
  PrintHead& p = ctx.print;
  const WorkArea& a = ctx.areas.current();
  Runtime& rt = ctx.rt;
  auto text = [&](const char* field) { return a.get(field).str(); };
  // A field is printed through the picture it is entered with, by the one
  // routine that shows a value through a picture: what the address screen
  // stored ("(217) 555-0101") prints as it stands.
  auto pictured = [&](const char* field, const char* picture) {
    return transform(a.get(field), picture);
  };
  auto phone = [&](const char* field) { return pictured(field, kPhonePicture); };

  if (first) p.say(1, 9, "Zulmark Pager - Detail Report " + rt.today_text());
  p.say(3, 1, "Name: " + text("NAME"));
  p.say(4, 1, "From: " + text("FROM"));
  p.say(5, 1, "Pager Number: " + text("BEEP_PHONE") + " Delay: " + text("SECDELAY") +
                  ctx.st.DELTIME.str());
  p.say(7, 1, "Address:");
  p.say(7, 10, text("ADDRESS"));
  p.say(8, 1, "City   :");
  p.say(8, 10, text("CITY"));
  p.say(9, 1, "State  :");
  p.say(9, 10, pictured("STATE", "!!"));
  p.say(9, 14, "Zip  :");
  p.say(9, 21, pictured("ZIP", "#####-####"));
  for (const PhoneRow& r : kPhoneRows) {
    p.say(r.row, 1, r.left_label);
    p.say(r.row, 20, phone(r.left_field));
    if (r.right_label) {
      p.say(r.row, 40, r.right_label);
      p.say(r.row, 60, phone(r.right_field));
    }
  }
  p.say(17, 1, "# Stat Page-date  Time   Send Phone            Sender's Name");
  for (int n = 1; n <= kEntries; ++n) {
    p.say(18 + n, 1,
          std::to_string(n) + "  " + number_text(a, numbered("DIALED", n)) + "   " +
              rt.date_text(a.get(numbered("DATE2CALL", n)).dat()) + " " +
              a.get(numbered("TIME2CALL", n)).str() + "  " + a.get(numbered("SENDPHONE", n)).str() +
              "  " + a.get(numbered("SENDNAME", n)).str());
  }
  p.say(29, 1, "Groups belonged to:");
  for (std::size_t r = 0; r < kGroupPlaces.size(); ++r) {
    for (int side = 0; side < 2; ++side) {
      const int group = kGroupPlaces[r][static_cast<std::size_t>(side)];
      if (a.get(numbered("PAGE_TAG", group)).num() != 1) continue;
      p.say(30 + static_cast<int>(r), side == 0 ? 1 : 40,
            pad_right(ctx.st.mo.MOTAGNAM[static_cast<std::size_t>(group - 1)], 25));
    }
  }
  p.say(40, 1, "Wake-up   Stat   Time");
  for (int d = 1; d <= kWeekdays; ++d)
    p.say(40 + d, 1,
          std::string(kDayLabels[static_cast<std::size_t>(d - 1)]) + number_text(a, numbered("WD", d)) +
              ":  " + a.get(kWakeTimeFields[static_cast<std::size_t>(d - 1)]).str());
}

}  // namespace

bool DETAILREP(Context& ctx) {
  Runtime& rt = ctx.rt;
  WorkArea& area = ctx.areas.current();
  rt.con.clear();
  ctx.st.HELPME = kRangeHelp;
  // The end may compare below the start here. Start "M" with end "A" then matches no name, and the
  // report stops at the message below.
  const NameRange range =
      ask_name_range(ctx, {3, "Starting Name: ", 4, "Ending Name  : ", false});
  const auto in_range = [&range](WorkArea& a) { return range.contains(a.get("NAME").str()); };
  if (store_failed(ctx, area.locate(in_range))) return false;
  ctx.st.HELPME = 0;
  if (!area.found()) {
    store_failed(ctx, area.go_top());
    rt.con.say(10, 1, "The specified data does not exist");
    menu_to(rt, {{10, 45, " OK ", ""}}, 1);
    return false;
  }
  // The first match is kept by record number, so that printing starts there wherever the dialogs
  // in between leave the table.
  const std::uint32_t first = area.recno();
  // The handler holds ctx by reference, so ctx has to live as long as the key stays bound.
  rt.bind_key(C_ALT("O"), [&ctx](const std::string&, int, const std::string&) { ZULPRINTER(ctx); });
  if (ZULASK(rt, ctx.st.SPEAK) == 0) return false;
  if (!ZULCHKPRN(ctx, ctx.st.SPEAK)) return false;

  bool printed_one = false;
  DbStatus s = area.go_to(first);
  if (s.ok())
    s = print_names_in_range(ctx, range, [&] {
      print_block(ctx, !printed_one);
      printed_one = true;
    });
  // Reached after a store fault too: the page begun is ejected and the job closed before the fault
  // is shown.
  ctx.print.eject();
  const bool printed = finish_print_job(ctx);
  store_failed(ctx, s);
  store_failed(ctx, area.go_top());
  return printed && s.ok();
}

}  // namespace zp
