// The wake-up screen on the fakes: its texts, "DATE & TIME" and a number to
// send, the day menu (a day chosen twice, Esc, no day at all) with its tick
// per choice, the time forms and their rule, the lock taken first and let
// go at the end, the busy dialog and the missing record.
#include <gtest/gtest.h>

#include "screens/record_screen_fixture.h"
#include "screens/wakeup.h"
#include "store/other_station.h"

namespace zp {
namespace {

using key::kEnter;
using key::kEsc;
using key::kRight;
using test::kSnapshotKey;
using test::OtherStation;

// Monday first, in step with the flags WD1 to WD7: the name at index n belongs to the flag
// WD(n+1), so "WWED" at index 2 goes with WD3. The expected times in the tests below rely on this
// order.
constexpr const char* kTimes[] = {"WMON", "WTUE", "WWED", "WTHU", "WFRI", "WSAT", "WSUN"};

// The tests queue their keys first and then call wakeup_calls once. The call uses up the queue,
// and the results are read from the snapshots, the tones and the table file. BAKER is the current
// record, and the tests that change its fields go through set_fields, as another station would.
struct WakeupScreen : test::RecordScreenFixture {
  WakeupScreen() {
    make_table({"ADAMS", "BAKER"});
    // Each day starts with the same time, so a time written to the wrong day, or to a day not
    // chosen, shows as something other than 06:15.
    Values old_times;
    for (const char* t : kTimes) old_times.emplace_back(t, Value::text("06:15"));
    set_fields("BAKER", old_times);
    open();
    go("BAKER");
    // Some text has to stand on the screen before the dump is taken; against a blank screen, a
    // command that merely cleared up after itself would pass for one that put the screen back.
    f.console.say(0, 0, "browse");
    browse = f.dump();
  }

  // Keys of the first steps: Enter in the date field, then a choice of what
  // to send.
  void pass_date_and_send(std::initializer_list<int> send_keys) {
    f.keys.push(kEnter);
    f.keys.push(send_keys);
  }
  // Reads the seven day flags from the file through a second work area, not from the station's own
  // memory. Position 0 is Monday, so {1, 0, 1, 0, 0, 0, 0} means Monday and Wednesday.
  std::vector<int> flags(const std::string& record) {
    std::vector<int> d;
    for (int n = 1; n <= 7; ++n) d.push_back(static_cast<int>(stored(record, "WD" + std::to_string(n)).num()));
    return d;
  }
  // Counts the tones of 400 Hz only, each comparison adding 1 or 0, so a tone of another pitch
  // does not disturb the count.
  int ticks_of_400() const {
    int n = 0;
    for (const auto& t : f.speaker.tones) n += t.hz == 400;
    return n;
  }

  std::string browse;
};

TEST_F(WakeupScreen, DateAndTimeForTwoDays) {
  f.keys.push(kSnapshotKey);
  f.keys.push_text("01152027");
  f.keys.push({kEnter, kSnapshotKey, 'S'});  // " System Date & Time "
  // One snapshot before the first choice and one after two of them; then " Done " leads to a time
  // form for each day switched on, here Monday and Wednesday in that order.
  f.keys.push({kSnapshotKey, 'M', 'W', kSnapshotKey, 'D'});
  f.keys.push(kSnapshotKey);
  f.keys.push_text("0730");
  f.keys.push(kEnter);
  f.keys.push(kSnapshotKey);
  f.keys.push_text("2359");
  f.keys.push(kEnter);
  EXPECT_TRUE(wakeup_calls(ctx));

  // Stops the test here if a screen is missing, since the snapshots are read by index below.
  ASSERT_EQ(snapshots.size(), 6u);
  // The first two lines are cut at the right edge.
  const Cells& date = snapshots[0];
  EXPECT_EQ(date.row_text(1),
            " The call is activated through the Automatic Service on the date and time specif");
  EXPECT_EQ(date.row_text(2),
            " begin the Wake-Up calls must be a date greater than or equal to today's date.  ");
  EXPECT_EQ(rtrim(date.row_text(3)),
            " the week in which to activate the Wake-Up call and the time for that day.");
  EXPECT_EQ(text(date, 12, 1, 15), "Date to begin :");
  EXPECT_EQ(text(date, 12, 18, 10), "  /  /    ");
  EXPECT_EQ(cursors[0].col, 18);
  EXPECT_EQ(text(snapshots[1], 14, 1, 11), "Send what?:");
  EXPECT_EQ(text(snapshots[1], 14, 20, 10), " A Number ");
  EXPECT_EQ(text(snapshots[1], 14, 30, 20), " System Date & Time ");

  const Cells& days = snapshots[2];
  EXPECT_EQ(rtrim(days.row_text(14)), "");
  EXPECT_EQ(rtrim(days.row_text(16)), " Select the days that the Wake-Up calls will be made:");
  // The mark stands under the first letter of its choice, one column right of the choice's leading
  // blank: " Tuesday " starts at 9 and its mark at 10. The choices follow one another without a
  // gap up to " Sunday ", which ends at column 64.
  const struct {
    const char* choice;
    int col;
    int mark_col;
  } menu[] = {{" Monday ", 1, 2},   {" Tuesday ", 9, 10}, {" Wednesday ", 18, 19},
              {" Thursday ", 29, 30}, {" Friday ", 39, 40}, {" Saturday ", 47, 48},
              {" Sunday ", 57, 58}};
  for (const auto& m : menu) {
    EXPECT_EQ(text(days, 18, m.col, static_cast<int>(std::string(m.choice).size())), m.choice);
    EXPECT_EQ(text(days, 19, m.mark_col, 3), "No ") << m.choice;
  }
  EXPECT_EQ(text(days, 18, 67, 6), " Done ");
  EXPECT_EQ(text(snapshots[3], 19, 2, 3), "Yes");
  EXPECT_EQ(text(snapshots[3], 19, 19, 3), "Yes");
  EXPECT_EQ(text(snapshots[3], 19, 10, 3), "No ");

  const Cells& monday = snapshots[4];
  EXPECT_EQ(rtrim(monday.row_text(1)),
            " Enter the time you would like the program to call on the specified day.");
  EXPECT_EQ(rtrim(monday.row_text(16)), " Enter Wake-Up time for Monday   :  06:15");
  // The day's name is padded to nine characters, the length of "Wednesday", so the time field
  // starts at column 36 for either day.
  EXPECT_EQ(cursors[4].col, 36);
  EXPECT_EQ(rtrim(snapshots[5].row_text(16)), " Enter Wake-Up time for Wednesday:  06:15");

  EXPECT_EQ(stored("BAKER", "WAKEDATE").dat(), Date::from_ymd(2027, 1, 15));
  // The stored field is compared with its trailing blanks, 20 characters in all.
  EXPECT_EQ(stored_text("BAKER", "WAKENUMB"), pad_right("DATE & TIME", 20));
  EXPECT_EQ(flags("BAKER"), (std::vector<int>{1, 0, 1, 0, 0, 0, 0}));
  const char* want[] = {"07:30", "06:15", "23:59", "06:15", "06:15", "06:15", "06:15"};
  for (int n = 0; n < 7; ++n) EXPECT_EQ(stored_text("BAKER", kTimes[n]), want[n]) << kTimes[n];
  EXPECT_EQ(ticks_of_400(), 3);  // Monday, Wednesday, Done

  EXPECT_EQ(f.dump(), browse);
  EXPECT_EQ(ctx.st.IX, 10);
  EXPECT_EQ(ctx.st.HELPME, 10);
  EXPECT_TRUE(f.rt.set.confirm) << "the mode of start-up, as before the command";
  // Tried from a second work area, because only another station's attempt can show that the lock
  // was let go.
  EXPECT_TRUE(free_for_others(area().recno()));
  EXPECT_TRUE(f.keys.empty());
}

TEST_F(WakeupScreen, ANumberAfterDateAndTimeStartsEmpty) {
  set_fields("BAKER", {{"WAKENUMB", Value::text("DATE & TIME")}});
  pass_date_and_send({kEnter});  // " A Number "
  f.keys.push(kSnapshotKey);
  // The letters are typed in lower case and expected back in capitals, "555AB12".
  f.keys.push_text("555ab12");
  f.keys.push({kEnter, 'D'});
  EXPECT_TRUE(wakeup_calls(ctx));
  EXPECT_EQ(rtrim(snapshots.at(0).row_text(14)), " Number to send:");
  EXPECT_EQ(cursors.at(0).col, 18);
  EXPECT_EQ(stored_text("BAKER", "WAKENUMB"), pad_right("555AB12", 20));
}

TEST_F(WakeupScreen, EscapeInTheSendChoiceKeepsTheStoredNumber) {
  set_fields("BAKER", {{"WAKENUMB", Value::text("5551234")}});
  pass_date_and_send({kEsc});
  f.keys.push('D');
  EXPECT_TRUE(wakeup_calls(ctx));
  EXPECT_EQ(rtrim(stored_text("BAKER", "WAKENUMB")), "5551234");
}

TEST_F(WakeupScreen, ADayChosenTwiceKeepsItsFlagAndEscapeDoesNothing) {
  // Both days start switched on, so two choices take each flag from 1 to 0 and back to 1. The
  // snapshots in between are what prove that the choices did anything, as the flags end as they
  // began.
  set_fields("BAKER", {{"WD2", Value::number(1)}, {"WD5", Value::number(1)}});
  pass_date_and_send({'S'});
  // Tuesday twice, Esc, Friday (off), Enter on the last choice (Friday
  // again, on), Done.
  f.keys.push({kSnapshotKey, 'T', kSnapshotKey, 'T', kSnapshotKey, kEsc, 'F', kSnapshotKey,
               kEnter, kSnapshotKey, 'D'});
  // Two days are on at the end, so two time forms follow, and an Enter in each keeps the 06:15
  // already there.
  f.keys.push({kSnapshotKey, kEnter, kEnter});  // the stored times are good ones
  EXPECT_TRUE(wakeup_calls(ctx));
  ASSERT_EQ(snapshots.size(), 6u);
  EXPECT_EQ(text(snapshots[0], 19, 10, 3), "Yes");
  EXPECT_EQ(text(snapshots[0], 19, 40, 3), "Yes");
  EXPECT_EQ(text(snapshots[1], 19, 10, 3), "No ");
  EXPECT_EQ(text(snapshots[2], 19, 10, 3), "Yes");
  EXPECT_EQ(text(snapshots[3], 19, 40, 3), "No ");
  EXPECT_EQ(text(snapshots[4], 19, 40, 3), "Yes");
  EXPECT_EQ(rtrim(text(snapshots[5], 16, 1, 40)), "Enter Wake-Up time for Tuesday  :  06:15");
  EXPECT_EQ(flags("BAKER"), (std::vector<int>{0, 1, 0, 0, 1, 0, 0}));
  EXPECT_EQ(ticks_of_400(), 6);  // T, T, Esc, F, Enter, Done
}

TEST_F(WakeupScreen, NoDayAsksNoTimeAndKeepsTheTimes) {
  pass_date_and_send({'S'});
  f.keys.push('D');
  EXPECT_TRUE(wakeup_calls(ctx));
  EXPECT_TRUE(f.keys.empty());
  for (const char* t : kTimes) EXPECT_EQ(stored_text("BAKER", t), "06:15") << t;
  // The parentheses matter: they make seven zeros, where braces would make a list of the two
  // numbers 7 and 0.
  EXPECT_EQ(flags("BAKER"), (std::vector<int>(7, 0)));
}

TEST_F(WakeupScreen, ATimeMustBeHoursAndMinutesOfTheDay) {
  // With Monday already on, " Done " alone leads to its time form, and the blank time gives the
  // first Enter something to refuse.
  set_fields("BAKER", {{"WD1", Value::number(1)}, {"WMON", Value::text("")}});
  pass_date_and_send({'S'});
  f.keys.push('D');
  // Blank, 24:00, 07:60 and " 9:30" each keep the cursor in the field; each
  // try is typed over the last from the field's first position.
  f.keys.push(kEnter);
  // The four characters fill the places around the colon, so "12 5" is tried as "12: 5", a blank
  // in the minutes. Had one of these been taken, the form would have closed early and 00:00 would
  // not be the time stored.
  for (const char* refused : {"2400", "0760", " 930", "12 5"}) {
    f.keys.push_text(refused);
    f.keys.push(kEnter);
  }
  f.keys.push_text("0000");
  f.keys.push(kEnter);
  EXPECT_TRUE(wakeup_calls(ctx));
  EXPECT_EQ(stored_text("BAKER", "WMON"), "00:00");
  EXPECT_TRUE(f.keys.empty());
}

TEST_F(WakeupScreen, ReadsTheRecordUnderTheLock) {
  MEMDEC(ctx);  // the browse screen's copy, drawn before the change below
  set_fields("BAKER", {{"WAKENUMB", Value::text("5550000")}, {"FROM", Value::text("ACME")}});
  pass_date_and_send({kEnter});
  f.keys.push({kSnapshotKey, kEnter, 'D'});
  EXPECT_TRUE(wakeup_calls(ctx));
  EXPECT_EQ(rtrim(text(snapshots.at(0), 14, 18, 20)), "5550000");
  // No step of the command asks for FROM, so "ACME" can only have come from reading the record
  // again after the other station's change.
  EXPECT_EQ(rtrim(ctx.st.wc.MFROM.str()), "ACME");
  EXPECT_EQ(rtrim(stored_text("BAKER", "WAKENUMB")), "5550000");
}

TEST_F(WakeupScreen, QuitInTheBusyDialogChangesNothing) {
  OtherStation other = OtherStation::locking(table(), area().recno());
  // A completed run leaves IX at 10, so a starting value of 4 shows whether the command went on
  // after the refusal.
  ctx.st.IX = 4;
  f.rt.set.confirm = true;
  f.keys.push({kSnapshotKey, 'Q'});
  EXPECT_TRUE(wakeup_calls(ctx));
  EXPECT_EQ(text(snapshots.at(0), 12, 12, 7), "BUSY !:");
  EXPECT_TRUE(f.keys.empty());
  EXPECT_EQ(ctx.st.IX, 4);
  EXPECT_TRUE(f.rt.set.confirm) << "the mode of start-up, as before the command";
  // The day menu ticks at each choice, so silence here means that it was not reached.
  EXPECT_EQ(ticks_of_400(), 0);
  other.release();
  EXPECT_EQ(flags("BAKER"), (std::vector<int>(7, 0)));
}

TEST_F(WakeupScreen, NoRecordSelectedAtTheEndOfTheTable) {
  // The table has two records, so going to 99 leaves the area past the last one with no record
  // current.
  ASSERT_TRUE(area().go_to(99).ok());
  f.keys.push({kSnapshotKey, 'x'});
  EXPECT_TRUE(wakeup_calls(ctx));
  EXPECT_EQ(text(snapshots.at(0), 24, 0, 18), "No record selected");
  // The 'x' was taken by the message and not left over for the next screen.
  EXPECT_TRUE(f.keys.empty());
}

}  // namespace
}  // namespace zp
