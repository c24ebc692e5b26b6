/*
 * Shows missed pages as a list in which each open row carries a decision, and lets the operator
 * set the house policy that those decisions start from. PageList holds the rows and runs the keys;
 * its answer is a plain list of decisions matched to the pages by position alone, so the order of
 * the open rows must stay that of the items they came from. A scan's decisions go back to the
 * caller, while those of the waiting list are applied here. The policy menus change the settings
 * in memory, between the opening and the saving of a settings edit.
 */
#include "options/missed_pages_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "journal/missed_pages.h"
#include "modem/settings_edit.h"
#include "platform/keys.h"
#include "runtime/values/colour.h"
#include "runtime/values/value.h"
#include "runtime/widgets/menu.h"
#include "ui/ask.h"
#include "ui/boxes.h"
#include "ui/windows.h"

namespace zp {

namespace {

constexpr int kHelpTopic = 23;
constexpr int kHeadRow = 4;
constexpr int kFirstRow = 5;
constexpr int kShownRows = 15;  // rows 5-19
constexpr int kDetailRow = 21;
constexpr int kKeysRow = 23;
constexpr int kMessageRow = 24;
constexpr int kRecentDays = 7;
constexpr const char* kHeadColour = "W+/RB";
constexpr const char* kHead =
    " Kind     Due              Name                      Pager #          Do        ";
constexpr const char* kKeys = "Enter=change  S=all send late  K=all skip  F=all flag  Esc=done";

// The columns of a row and their widths.
constexpr int kKindCol = 1, kKindWidth = 8;
// Each column ends one blank before the next: 10 + 16 is 26, and the name starts at 27. The last
// ends at 70 + 10 = 80, the full row, and kHead is spaced to the same columns.
constexpr int kDueCol = 10, kDueWidth = 16;
constexpr int kNameCol = 27, kNameWidth = 25;
constexpr int kPagerCol = 53, kPagerWidth = 16;
constexpr int kDoCol = 70, kDoWidth = 10;

const char* decision_text(MissedDecision d) {
  switch (d) {
    case MissedDecision::SendLate: return "Send late";
    case MissedDecision::Skip: return "Skip";
    case MissedDecision::Flag: return "Flag";
  }
  return "";
}

// The order in which Enter goes round. The return after the switch serves only a value outside the
// three.
MissedDecision next_decision(MissedDecision d) {
  switch (d) {
    case MissedDecision::SendLate: return MissedDecision::Skip;
    case MissedDecision::Skip: return MissedDecision::Flag;
    case MissedDecision::Flag: return MissedDecision::SendLate;
  }
  return MissedDecision::SendLate;
}

std::string moment_text(const DateTime& t) {
  const Date day = Date::from_ymd(t.year, t.month, t.day);
  // Five characters and the closing null; the % 100 keeps an hour or minute from taking three
  // digits.
  char time[6];
  std::snprintf(time, sizeof time, "%02d:%02d", t.hour % 100, t.minute % 100);
  return date_text(day, true) + " " + time;
}

void place(std::string& line, int col, std::string_view text, int width) {
  // The cell is padded or cut to exactly `width`, so the replace swaps equal lengths and the line
  // stays 80 long as long as the column ends within it.
  std::string cell = rtrim(text);
  cell.resize(static_cast<std::size_t>(width), ' ');
  line.replace(static_cast<std::size_t>(col), cell.size(), cell);
}

// One page of the list: open ones take a decision; the others (decided
// already) are shown with their status.
struct ListRow {
  MissedItem item;
  bool open = true;
  // Counts only while `open` is true; a decided row shows its item's status instead.
  MissedDecision decision = MissedDecision::Flag;
};

std::string row_text(const ListRow& r) {
  std::string line(80, ' ');
  const MissedItem& i = r.item;
  place(line, kKindCol, missed_kind_text(i.kind), kKindWidth);
  place(line, kDueCol, date_text(i.due_date, true) + " " + i.due_time, kDueWidth);
  place(line, kNameCol, i.name, kNameWidth);
  place(line, kPagerCol, i.beep_phone, kPagerWidth);
  place(line, kDoCol, r.open ? decision_text(r.decision) : missed_status_text(i.status), kDoWidth);
  return line;
}

std::string detail_text(const MissedItem& i) {
  // For a group the name is the group's own; other kinds are told by their entry number.
  const std::string where = i.kind == MissedKind::Group ? "   Group: " + rtrim(i.name)
                                                        : "   Entry: " + std::to_string(i.entry);
  return "Return number: " + rtrim(i.send_phone) + where;
}

// The list and its keys, until "Continue?" is answered Yes.
class PageList {
 public:
  PageList(Context& ctx, std::vector<ListRow> rows, std::string first, std::string second)
      : ctx_(ctx), rows_(std::move(rows)), first_(std::move(first)), second_(std::move(second)) {}

  // Each key leads to a full redraw. A message is cleared once drawn, so it stands until the next
  // key. Esc answered with Yes is the only way out; any other answer keeps the list, the highlight
  // and the decisions.
  void run() {
    std::string message;
    for (;;) {
      draw(message);
      message.clear();
      const int key = ctx_.rt.wait_key("MISSEDPAGES");
      const int last = static_cast<int>(rows_.size()) - 1;
      switch (key) {
        case key::kUp: at_ = std::max(0, at_ - 1); break;
        case key::kDown: at_ = std::min(last, at_ + 1); break;
        case key::kPgUp: at_ = std::max(0, at_ - kShownRows); break;
        case key::kPgDn: at_ = std::min(last, at_ + kShownRows); break;
        case key::kHome: at_ = 0; break;
        case key::kEnd: at_ = std::max(0, last); break;
        case key::kEnter: message = change_highlighted(); break;
        case key::kEsc:
          if (ZULASK(ctx_.rt, 2) == 1) return;
          break;
        default:
          // std::toupper is defined only for character values, so codes beyond them, such as 292
          // for Alt-J, are kept away from it.
          if (key > 0 && key < 256) message = decide_all(std::toupper(key));
          break;
      }
    }
  }

  // The decisions of the open rows, in order.
  std::vector<MissedDecision> decisions() const {
    // Decided rows are left out, so the result has one decision for each open row, and its places
    // match the items the caller gave as open.
    std::vector<MissedDecision> out;
    for (const ListRow& r : rows_)
      if (r.open) out.push_back(r.decision);
    return out;
  }

 private:
  std::string change_highlighted() {
    // An empty list has no row to index, so Enter does nothing there.
    if (rows_.empty()) return {};
    ListRow& r = rows_[static_cast<std::size_t>(at_)];
    if (!r.open) return std::string("Decided already: ") + missed_status_text(r.item.status);
    r.decision = next_decision(r.decision);
    return {};
  }

  // Expects an upper-case letter. S, K or F overwrites the decisions already made one by one on
  // open rows; another letter changes nothing and gives no message.
  std::string decide_all(int letter) {
    MissedDecision d;
    if (letter == 'S') d = MissedDecision::SendLate;
    else if (letter == 'K') d = MissedDecision::Skip;
    else if (letter == 'F') d = MissedDecision::Flag;
    else return {};
    for (ListRow& r : rows_)
      if (r.open) r.decision = d;
    return std::string("Every waiting page: ") + decision_text(d);
  }

  void draw(const std::string& message) {
    Console& con = ctx_.rt.con;
    const std::uint8_t standard = con.colours().standard;
    const std::uint8_t enhanced = con.colours().enhanced;
    // The top moves only as far as the highlight forces it. With the highlight at 20 and the top
    // at 0, the limits are 6 and 20, so the top becomes 6 and rows 6 to 20 are shown.
    top_ = std::clamp(top_, std::max(0, at_ - kShownRows + 1), at_);
    con.clear();
    con.say(1, 1, first_);
    con.say(2, 1, second_);
    con.say(kHeadRow, 0, kHead, colour_attr(kHeadColour));
    for (int n = 0; n < kShownRows; ++n) {
      const int i = top_ + n;
      if (i >= static_cast<int>(rows_.size())) break;
      con.say(kFirstRow + n, 0, row_text(rows_[static_cast<std::size_t>(i)]),
              i == at_ ? enhanced : standard);
    }
    if (rows_.empty())
      con.say(kFirstRow, 1, "No pages wait for a decision.");
    else
      con.say(kDetailRow, 1, detail_text(rows_[static_cast<std::size_t>(at_)].item));
    con.say(kKeysRow, 1, kKeys);
    std::string row24 = message;
    row24.resize(80, ' ');
    con.say(kMessageRow, 0, row24);
    // The cursor goes to the highlighted line: index 20 under top 6 is screen row 19, the last of
    // the list.
    con.set_pos(kFirstRow + at_ - top_, 0);
  }

  Context& ctx_;
  std::vector<ListRow> rows_;
  std::string first_, second_;
  int at_ = 0, top_ = 0;
};

// The help topic of the missed pages while `ctx` shows them.
class HelpTopic {
 public:
  // before_ takes the old topic before the body sets the new one, and the destructor puts it back
  // on every way out, early returns included. These objects nest: a screen opened from the options
  // menu restores that menu's topic, and the menu then restores its caller's.
  explicit HelpTopic(Context& ctx) : ctx_(ctx), before_(ctx.st.HELPME) { ctx.st.HELPME = kHelpTopic; }
  ~HelpTopic() { ctx_.st.HELPME = before_; }
  // A copy would put the old topic back a second time, at the wrong moment.
  HelpTopic(const HelpTopic&) = delete;
  HelpTopic& operator=(const HelpTopic&) = delete;

 private:
  Context& ctx_;
  int before_;
};

// One policy menu: the three choices after the label, the highlight on the
// setting in force; Esc keeps it.
void choose_policy(Context& ctx, int row, const char* label, MissedKind kind, double& setting) {
  static constexpr int kColumns[3] = {30, 42, 49};
  static constexpr const char* kPrompts[3] = {" Send late ", " Skip ", " Flag "};
  static constexpr const char* kMessages[3] = {
      "Paged as soon as a service runs; its journal row says how late",
      "Not paged; the journal records it as SKIPPED",
      "Held by every service until someone decides in Waiting pages"};
  ctx.rt.con.say(row, 1, label);
  std::vector<Prompt> prompts;
  for (int i = 0; i < 3; ++i) {
    std::string message = kMessages[i];
    message.resize(80, ' ');
    prompts.push_back({row, kColumns[i], kPrompts[i], message});
  }
  // The decision's number serves as the place of its prompt, and the chosen place is stored as the
  // setting, so the prompts must stand in the order of MissedDecision's numbers, from 1. The
  // caller must pass the setting that belongs to `kind`, or the highlight would show one policy
  // and the choice change another.
  const int now = static_cast<int>(missed_policy(ctx.st.mo, kind));
  const int chosen = menu_to(ctx.rt, prompts, now);
  if (chosen != 0) setting = chosen;
}

}  // namespace

std::vector<MissedDecision> missed_pages_screen(Context& ctx, const MissedScan& scan) {
  const HelpTopic help(ctx);
  std::vector<ListRow> rows;
  // Every row is open and in the scan's order, so the decisions returned match scan.waiting one
  // for one.
  for (const MissedItem& item : scan.waiting)
    rows.push_back({item, true, missed_policy(ctx.st.mo, item.kind)});
  PageList list(ctx, std::move(rows),
                "No paging service ran from " + moment_text(scan.from) + " to " + moment_text(scan.to) + ".",
                "These pages fell due in that time. Enter changes what happens to the highlighted page.");
  list.run();
  return list.decisions();
}

void waiting_pages_screen(Context& ctx) {
  const HelpTopic help(ctx);
  Console& con = ctx.rt.con;
  MissedList table(ctx.dir, ctx.rt.clock);
  std::vector<MissedItem> items;
  // A failed read means one of two things: a fault text tells of a real failure, and an empty one
  // that there is no list yet, which goes on to show an empty screen.
  if (!table.read_all(items)) {
    const std::string fault = table.take_fault();
    if (!fault.empty()) {
      con.clear();
      ctx.rt.note_until_key(kMessageRow, fault);
      // Without this wait the options menu would put its own screen back before the fault could be
      // read.
      ctx.rt.wait_key("MISSEDPAGES");
      return;
    }
    items.clear();  // no list yet: nothing waits
  }
  // The limit day itself still counts: on day 100, rows from day 93 on are shown. A row without a
  // done date is judged by its due date.
  const Date since{ctx.rt.today().jdn - kRecentDays};
  std::vector<ListRow> rows, decided;
  std::vector<MissedItem> waiting;
  for (const MissedItem& item : items) {
    if (item.status == MissedStatus::Waiting) {
      rows.push_back({item, true, MissedDecision::Flag});
      // Filled in step with the open rows, since apply_missed_decisions() gets the two lists side
      // by side.
      waiting.push_back(item);
    } else if ((item.done_date.empty() ? item.due_date : item.done_date) >= since) {
      decided.push_back({item, false, MissedDecision::Flag});
    }
  }
  // Decided rows follow the waiting ones, whatever their order in the table.
  rows.insert(rows.end(), decided.begin(), decided.end());
  PageList list(ctx, std::move(rows),
                "Missed pages that wait for a decision, and those of the last 7 days.",
                "Enter changes what happens to the highlighted waiting page.");
  list.run();
  if (!waiting.empty()) apply_missed_decisions(ctx, waiting, list.decisions());
}

void missed_policy_screen(Context& ctx) {
  const HelpTopic help(ctx);
  Console& con = ctx.rt.con;
  ModemSettings& mo = ctx.st.mo;
  con.clear();
  // The edit is opened before the menus so that they start from the settings it leaves in `mo`, a
  // reference to the live ones. The save comes after all three, and only its success brings the
  // note.
  open_settings_edit(ctx);
  con.say(1, 1, "MISSED PAGES");
  con.say(3, 1, "What happens to a page that fell due while no paging service ran:");
  choose_policy(ctx, 5, "Entries and their retries:", MissedKind::Entry, mo.MOMISSENT);
  choose_policy(ctx, 8, "Wake-up calls:", MissedKind::WakeUp, mo.MOMISSWAK);
  choose_policy(ctx, 11, "Group pages:", MissedKind::Group, mo.MOMISSGRP);
  if (save_settings_edit(ctx)) ctx.rt.note_until_key(kMessageRow, "Missed-pages policy saved");
}

void missed_pages_options(Context& ctx) {
  const HelpTopic help(ctx);
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const SavedScreen under = con.save();
  const std::vector<Prompt> prompts = {
      {12, 33, " Waiting pages   ", ""},
      {13, 33, " Policy per kind ", ""},
  };
  // Keeps the last choice, so the highlight returns to it; Esc gives 0 and leaves the loop before
  // it could be used as a place.
  int choice = 1;
  for (;;) {
    C_EXPLODE(rt, 9, 30, 15, 53, {}, {}, 100);
    C_BCENTER(rt, 10, 30, 53, {}, "Missed Pages");
    for (const Prompt& p : prompts) con.say(p.row, p.col, p.text);
    choice = menu_to(rt, prompts, choice);
    if (choice == 0) break;
    if (choice == 1) waiting_pages_screen(ctx);
    if (choice == 2) missed_policy_screen(ctx);
    // The screens called clear the display, so the picture beneath is put back before the box is
    // drawn again.
    con.restore(under);
    if (ctx.st.LOOPER != 1) break;  // a settings save the operator gave up ends the run
  }
  con.restore(under);
}

}  // namespace zp
