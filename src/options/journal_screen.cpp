// The journal screen draws the whole screen at every key from the rows of
// its page, so that the count and the rows are those of the file at that
// moment. The screen under it is saved and put back; it uses no work area
// of the station's, reading through a journal reader of its own.
#include "options/journal_screen.h"

#include <string>
#include <vector>

#include "options/journal_locate.h"
#include "options/journal_report.h"
#include "options/journal_view.h"
#include "platform/cells.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "runtime/values/colour.h"
#include "runtime/values/value.h"
#include "store/store_fault.h"
#include "ui/locate_prompt.h"

namespace zp {

namespace {

constexpr int kJournalHelp = 21;
// Without a key the screen looks at the file again this often, so that the
// rows of other stations come in while it stands open.
constexpr int kRecountMs = 2000;

constexpr const char* kHeading =
    " Date       Time     Kind     Name                 Pager #         Result      R";
constexpr const char* kKeys = "Up/Down PgUp/PgDn Home/End  L=Locate  F=Failures  P=Print  Esc=Exit";

// The text laid at a column of a line, cut to its width.
void place(std::string& line, std::size_t col, std::string_view text, std::size_t width) {
  const std::string cell = pad_right(text.substr(0, width), width);
  line.replace(col, width, cell);
}

class JournalScreen {
 public:
  JournalScreen(Context& ctx, JournalReader& reader)
      : ctx_(ctx), con_(ctx.rt.con), view_(reader, ctx.rt.clock, ctx.dir) {}

  // The key loop, until Esc or a failure of the journal (told as the
  // engine's failures are).
  void run() {
    if (!ok(view_.refresh())) return;
    for (;;) {
      if (!draw()) return;
      const int k = ctx_.rt.wait_key("JOURNAL", {}, kRecountMs);
      DbStatus s;
      switch (k) {
        case 0: break;  // a look at the file: the redraw counts again
        case key::kEsc: return;
        case key::kUp: s = view_.up(); break;
        case key::kDown: s = view_.down(); break;
        case key::kPgUp: s = view_.page_up(); break;
        case key::kPgDn: s = view_.page_down(); break;
        case key::kHome: s = view_.home(); break;
        case key::kEnd: s = view_.end(); break;
        case 'L': case 'l': s = locate(); break;
        case 'F': case 'f': s = view_.set_failures_only(!view_.failures_only()); break;
        case 'P': case 'p': report(); break;
        default: break;
      }
      if (!ok(s) || !ok(view_.refresh())) return;
    }
  }

 private:
  bool ok(const DbStatus& s) {
    if (s.ok()) return true;
    show_store_fault(ctx_, s.message);
    return false;
  }

  bool draw() {
    con_.cursor_on(false);
    con_.clear_region(0, 0, kRows - 1, kCols - 1);
    con_.frame(1, 1, 3, 78, kFrameDouble);
    con_.say(2, 33, std::string("Dial Journal") + (view_.failures_only() ? " - failures" : ""));
    con_.say(4, 0, pad_right(kHeading, kCols), colour_attr("W+/RB"));
    std::vector<std::uint32_t> page;
    if (!ok(view_.page(page))) return false;
    for (std::size_t i = 0; i < page.size(); ++i) {
      const JournalRow* row = nullptr;
      if (!ok(view_.row(page[i], row))) return false;
      const bool lit = page[i] == view_.selected();
      con_.say(5 + static_cast<int>(i), 0, row_line(*row), lit ? con_.enhanced() : con_.standard());
      if (lit) details(*row);
    }
    con_.say(20, 1, std::string(78, '\xC4'));
    con_.say(24, 0, pad_right(kKeys, kCols));
    return true;
  }

  std::string row_line(const JournalRow& r) {
    std::string line(kCols, ' ');
    place(line, 1, date_text(r.dial_date, ctx_.rt.set.century), 10);
    place(line, 12, r.dial_time, 8);
    place(line, 21, r.kind, 8);
    place(line, 30, r.name, 20);
    place(line, 51, r.beep_phone, 15);
    place(line, 67, view_.shown(r), 11);
    place(line, 79, std::to_string(r.retry), 1);
    return line;
  }

  void details(const JournalRow& r) {
    const auto say = [&](int row, const std::string& text) {
      con_.say(row, 1, rtrim(text).substr(0, 78));
    };
    say(21, "Dial command: " + rtrim(r.dial_cmd));
    say(22, "Station: " + rtrim(r.station) + "  Answer: " + rtrim(r.answer));
    std::string note = rtrim(r.note);
    if (!r.next_date.empty())
      note += (note.empty() ? "" : "  ") + std::string("Next try: ") +
              date_text(r.next_date, ctx_.rt.set.century) + " " + rtrim(r.next_time);
    say(23, note);
  }

  DbStatus locate() {
    Runtime& rt = ctx_.rt;
    const std::string typed = ask_locate_text(rt);
    show_locate_searching(con_, typed);
    std::uint32_t hit = 0;
    DbStatus s = DbStatus::success();
    if (view_.selected() != 0)
      s = locate_in_journal(resolve(ctx_.dir, kJournalTable), view_.selected(), rtrim(typed),
                            view_.failures_only(), rt.clock, hit);
    clear_locate_row(con_);
    ZP_TRY(s);
    if (hit == 0) {
      locate_not_found(rt);
      clear_locate_row(con_);
      return DbStatus::success();
    }
    return view_.select(hit);
  }

  void report() {
    JournalReportChoice choice;
    if (ask_journal_report(ctx_, view_.failures_only(), choice)) print_journal_report(ctx_, choice);
  }

  Context& ctx_;
  Console& con_;
  JournalView view_;
};

// Alt-J does nothing while the screen is open, however it was opened: it
// is let go for the screen's length and bound again after it.
class JournalKeyAway {
 public:
  explicit JournalKeyAway(Context& ctx) : ctx_(ctx), bound_(ctx.rt.is_bound(kJournalKey)) {
    if (bound_) ctx_.rt.unbind_key(kJournalKey);
  }
  ~JournalKeyAway() {
    if (bound_) bind_journal_key(ctx_);
  }
  JournalKeyAway(const JournalKeyAway&) = delete;
  JournalKeyAway& operator=(const JournalKeyAway&) = delete;

 private:
  Context& ctx_;
  bool bound_;
};

}  // namespace

void journal_screen(Context& ctx) {
  Runtime& rt = ctx.rt;
  Console& con = rt.con;
  const JournalKeyAway away(ctx);
  const SavedScreen saved = con.save();
  const std::string colour = con.colour();
  const int help = ctx.st.HELPME;
  ctx.st.HELPME = kJournalHelp;
  con.set_colour(ctx.st.VIDEO > 0 ? "W+/B,B/W" : "W/N,N/W");
  JournalReader reader(&rt.clock);
  {
    JournalScreen screen(ctx, reader);
    screen.run();
  }
  reader.close();
  ctx.st.HELPME = help;
  con.set_colour(colour);
  con.restore(saved);
}

void bind_journal_key(Context& ctx) {
  ctx.rt.bind_key(kJournalKey, [&ctx](const std::string&, int, const std::string&) { journal_screen(ctx); });
}

}  // namespace zp
