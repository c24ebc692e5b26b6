/*
 * Draws the browse screen in layers: fixed labels and heading, then the record's values, then the
 * grid lines. REFRESH must run before show_record, because it sets the DELTIME text that
 * show_record appends to the delay. The values come from the working copy, so that has to be
 * loaded first; the delay alone is read straight from the current work area.
 */
#include "screens/browse_layout.h"

#include <array>

#include "runtime/values/value.h"
#include "store/pager_fields.h"

namespace zp {

namespace {

constexpr const char* kTitle = "Zulmark Pager Database";
constexpr const char* kHeading =
    " # Stat Page-date  Time   Phone # to send       Sender's Name                   ";
constexpr const char* kDelayText = " seconds       ";
constexpr int kDelayLabelColumn = 40;
constexpr int kDelayColumn = 47;
constexpr int kAutoPageColumn = 65;
constexpr int kHeadingRow = 9;
constexpr int kGridTop = 10;
constexpr int kGridBottom = 20;
constexpr int kLineColumn = 8;  // the vertical line between labels and values

// The boxes of the grid, left and right column of each.
constexpr std::array<std::pair<int, int>, 6> kGridBoxes = {
    {{0, 2}, {2, 7}, {7, 18}, {18, 25}, {25, 47}, {47, 79}}};

constexpr std::uint8_t kTopJunction = 194;
constexpr std::uint8_t kBottomJunction = 193;

}  // namespace

bool REFRESH(Context& ctx) {
  Console& con = ctx.rt.con;
  con.frame(1, 1, 3, 78, kFrameDouble);
  con.say(2, 28, kTitle);
  con.say(kNameRow, 1, "Name");
  // "No " is padded to the length of "Yes", so switching off leaves no stray letter behind.
  con.say(kNameRow, kAutoPageColumn,
          std::string("Auto Page: ") + (ctx.st.AUTOPAGE == 1 ? "Yes" : "No "));
  con.say(kFromRow, 1, "From");
  con.say(kPagerRow, 1, "Pager #");
  con.say(kPagerRow, kDelayLabelColumn, "Delay:");
  // Left and right columns are equal, which reduces the frame to a vertical line.
  con.frame(kNameRow, kLineColumn, kPagerRow, kLineColumn, kFrameSingle);
  const std::string saved = con.colour();
  con.set_colour("W+/RB");
  con.say(kHeadingRow, 0, kHeading);
  con.set_colour(saved);
  ctx.st.DELTIME = Value::text(kDelayText);
  return true;
}

bool MATRIX(Context& ctx) {
  Console& con = ctx.rt.con;
  for (const auto& [left, right] : kGridBoxes) con.frame(kGridTop, left, kGridBottom, right, kFrameSingle);
  // Starts at 1 because column 0 is the outer edge; the shared columns 2, 7, 18, 25 and 47 get
  // junctions over the corners the frames left there.
  for (std::size_t i = 1; i < kGridBoxes.size(); ++i) {
    const int column = kGridBoxes[i].first;
    con.put(kGridTop, column, kTopJunction, con.standard());
    con.put(kGridBottom, column, kBottomJunction, con.standard());
  }
  return true;
}

// n counts from 1, so entry 3 reads index 2 of the arrays. The blanks leave room for the grid:
// with the text starting at column 1, the mark lands in column 4 and the date in column 8, leaving
// columns 2 and 7 blank for the lines MATRIX draws.
std::string entry_row_text(const Context& ctx, int n) {
  const WorkingCopy& wc = ctx.st.wc;
  const std::size_t i = static_cast<std::size_t>(n - 1);
  // MDIALEDnC: the check mark for an armed entry, else a blank.
  const std::string mark = wc.MDIALED[i].num() == 1 ? ctx.st.CHECKMARK : " ";
  return std::to_string(n) + "  " + mark + "   " + ctx.rt.date_text(wc.D2CALL[i].dat()) + " " +
         wc.T2CALL[i].str() + "  " + wc.SP[i].str() + "  " + wc.SN[i].str();
}

void show_record(Context& ctx) {
  Console& con = ctx.rt.con;
  const WorkingCopy& wc = ctx.st.wc;
  WorkArea& area = ctx.areas.current();
  con.say(kNameRow, kValueColumn, wc.MNAME.str());
  con.say(kFromRow, kValueColumn, wc.MFROM.str());
  con.say(kPagerRow, kValueColumn, wc.MBEEP_PHON.str());
  const Value secdelay = area.used() ? area.get("SECDELAY") : Value();
  // A missing or non-text delay becomes blanks of the full field width, so the text after it keeps
  // its column.
  const std::string delay =
      secdelay.is_text() ? secdelay.str() : std::string(kSecdelayWidth, ' ');
  con.say(kPagerRow, kDelayColumn, delay + ctx.st.DELTIME.str());
  for (int n = 1; n <= kEntries; ++n) con.say(kEntryRowOffset + n, 1, entry_row_text(ctx, n));
}

}  // namespace zp
