// The protocol as sessions: client lines in, exact reply lines out, on the
// fake network and the virtual clock (2026-12-22 10:00:00 at the start)
// over the standard pager table.
#include <gtest/gtest.h>

#include <functional>

#include "snppd/gateway_rig.h"

namespace zp::test {
namespace {

// One conversation: the lines go out together when the clock starts, and the replies must match in
// number, order and wording. The greeting is not listed, as session() checks it and takes it off.
struct SessionCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> replies;
  // Most cases leave this out, and an empty function then means the default settings.
  std::function<void(SnppSettings&)> settings = {};
};

// The table below copies these strings while it is initialised, so they have to be defined before
// it.
const std::string k250Page = "250 Pager ID Accepted";
const std::string k250Mess = "250 Message OK";
const std::string k250Queued = "250 Message Queued for Delivery";
const std::string k221 = "221 OK, Goodbye";
const std::string k500 = "500 Command Not Implemented, Try Again";
const std::string k550Id = "550 Error, Invalid Pager ID";
const std::string k550Mess = "550 ERROR, Invalid Message";
const std::string k550Hold = "550 Error, Invalid Delivery Date/Time";
const std::string k250Hold = "250 Delayed Messaging Selected";

// Takes the help text from the gateway's own help_lines(), so an edit of that text needs no change
// here; only the closing line and the answer to QUIT are fixed.
std::vector<std::string> help_reply() {
  std::vector<std::string> r = help_lines();
  r.push_back("250 End of Help Information");
  r.push_back(k221);
  return r;
}

// The HOLD cases count from the rig's start, 2026-12-22 10:00:00: 09:56 is four minutes back and
// taken, 09:54 is six back and refused; 11 January is 20 days ahead and taken, 22 January is 31
// ahead and refused. Where five errors come first, the 421 follows the fifth and the remaining
// lines get no reply, so a new case must stay below five errors to see its QUIT answered. A
// message may have 20 digits, not 21.
const SessionCase kSessions[] = {
    {"ByName", {"PAGE Ann_Example", "MESS 555-7777", "SEND", "QUIT"}, {k250Page, k250Mess, k250Queued, k221}},
    {"ByQuotedNameWithPin", {"page \"Ann Example\" 1234", "mess 5557777", "send", "quit"},
     {k250Page, k250Mess, k250Queued, k221}},
    {"ByNameOtherCase", {"PAGER ann_EXAMPLE", "MESSAGE 1", "SEND", "QUIT"}, {k250Page, k250Mess, k250Queued, k221}},
    {"ByNumber", {"PAGE (555) 1212", "MESS 1", "QUIT"}, {k550Id, k250Mess, k221}},
    {"ByNumberWithSeparators", {"PAGE 555-1212", "MESS 1", "SEND", "QUIT"}, {k250Page, k250Mess, k250Queued, k221}},
    {"MessageWithStarAndExtension", {"MESS 5557777*12", "QUIT"}, {k250Mess, k221}},
    {"MessageWithLetters", {"MESS CALL ME", "QUIT"}, {k550Mess, k221}},
    {"MessageOf21Digits", {"MESS 123456789012345678901", "MESS 12345678901234567890", "QUIT"},
     {k550Mess, k250Mess, k221}},
    {"EmptyMessage", {"MESS", "MESS -.()", "QUIT"}, {k550Mess, k550Mess, k221}},
    {"SecondMessage", {"MESS 1", "MESS 2", "DATA", "QUIT"},
     {k250Mess, "503 ERROR, Message Already Entered", "503 ERROR, Message Already Entered", k221}},
    {"DataOfTwoLines", {"PAGE Ann_Example", "DATA", "555", "7777", ".", "SEND", "QUIT"},
     {k250Page, "354 Begin Input; End with <CRLF>'.'<CRLF>", k250Mess, k250Queued, k221}},
    {"DataWithStuffedDot", {"DATA", "555", "..", ".", "QUIT"},
     {"354 Begin Input; End with <CRLF>'.'<CRLF>", k250Mess, k221}},
    {"DataWithLetters", {"DATA", "hello", ".", "QUIT"}, {"354 Begin Input; End with <CRLF>'.'<CRLF>", k550Mess, k221}},
    {"DataWithoutDotBeforeIdle", {"DATA", "555"}, {"354 Begin Input; End with <CRLF>'.'<CRLF>", "421 Timeout, Goodbye"}},
    {"SendWithoutPager", {"MESS 1", "SEND", "QUIT"}, {k250Mess, "503 Error, Pager ID or Message Incomplete", k221}},
    {"SendWithoutMessage", {"PAGE Ann_Example", "SEND", "QUIT"},
     {k250Page, "503 Error, Pager ID or Message Incomplete", k221}},
    {"SamePagerTwice", {"PAGE Ann_Example", "PAGE 5551212", "QUIT"},
     {k250Page, "503 ERROR, Pager ID Already Entered", k221}},
    {"ResetDropsTheTransaction", {"PAGE Ann_Example", "MESS 1", "RESE", "SEND", "QUIT"},
     {k250Page, k250Mess, "250 RESET OK", "503 Error, Pager ID or Message Incomplete", k221}},
    {"SendResetsTheTransaction", {"PAGE Ann_Example", "MESS 1", "SEND", "SEND", "QUIT"},
     {k250Page, k250Mess, k250Queued, "503 Error, Pager ID or Message Incomplete", k221}},
    {"TenPagersWithNineAllowed",
     {"PAGE 5550001", "PAGE 5550002", "PAGE 5550003", "PAGE 5550004", "PAGE 5550005", "PAGE 5550006",
      "PAGE 5550007", "PAGE 5550008", "PAGE 5550009", "PAGE 5550010", "QUIT"},
     {k250Page, k250Page, k250Page, k250Page, k250Page, k250Page, k250Page, k250Page, k250Page,
      "552 Maximum Entries Exceeded", k221},
     [](SnppSettings& s) { s.adhoc = true; }},
    {"UnknownAndLevelThreeCommands", {"COVE", "2WAY", "PING 1", "EXPT 1", "NOQU", "ACKR 1", "RTYP", "MCRE", "QUIT"},
     {k500, k500, k500, k500, k500, "421 Too Many Errors, Goodbye (terminate connection)"}},
    {"FifthErrorEndsTheSession", {"FOO", "MESS x", "LEVE 99", "PAGE Nobody", "ALER 7", "QUIT"},
     {k500, k550Mess, "550 Error, Invalid Service Level", k550Id, "550 Error, Invalid Alert Parameter",
      "421 Too Many Errors, Goodbye (terminate connection)"}},
    {"LevelAlertSubjectCallerId",
     {"LEVE 0", "LEVE 11", "LEVE 12", "ALER 1", "ALER 0", "SUBJ disk full", "CALL nagios", "QUIT"},
     {"250 OK, Alternate Service Level Accepted", "250 OK, Alternate Service Level Accepted",
      "550 Error, Invalid Service Level", "250 OK, Alert Override Accepted", "250 OK, Alert Override Accepted",
      "250 Message Subject OK", "250 Caller ID Accepted", k221}},
    {"CallerIdOver26OrWithATab", {"CALL 123456789012345678901234567", "CALL", "CALL nagios\tdown", "QUIT"},
     {"550 ERROR, Invalid Caller ID", "550 ERROR, Invalid Caller ID", "550 ERROR, Invalid Caller ID", k221}},
    {"Help", {"HELP", "QUIT"}, help_reply()},
    {"HoldYesterday", {"HOLD 261221100000", "QUIT"}, {k550Hold, k221}},
    {"HoldFourMinutesAgo", {"HOLD 261222095600", "QUIT"}, {k250Hold, k221}},
    {"HoldSixMinutesAgo", {"HOLD 261222095400", "QUIT"}, {k550Hold, k221}},
    {"Hold20DaysAhead", {"HOLD 270111100000", "QUIT"}, {k250Hold, k221}},
    {"Hold31DaysAhead", {"HOLD 270122100000", "QUIT"}, {k550Hold, k221}},
    {"HoldIn1999", {"HOLD 991231235959", "QUIT"}, {k550Hold, k221}},
    {"HoldWithGmtDifference", {"HOLD 261222100000 -0600", "HOLD 261222100000 +1", "QUIT"},
     {k250Hold, k550Hold, k221}},
    {"HoldOnFebruary30", {"HOLD 260230120000", "QUIT"}, {k550Hold, k221}},
    {"HoldNotTwelveDigits", {"HOLD 2612221000", "QUIT"}, {k550Hold, k221}},
    {"AmbiguousName", {"PAGE Carl_Dup", "QUIT"}, {"550 Error, Invalid Pager ID (2 records have this name)", k221}},
    {"RecordWithoutNumber", {"PAGE \"No Number\"", "QUIT"}, {"550 Error, Invalid Pager ID (no pager number)", k221}},
    {"DeletedRecord", {"PAGE Gone_Person", "PAGE 5559999", "QUIT"}, {k550Id, k550Id, k221}},
    {"UnknownNumberWithoutAdhoc", {"PAGE 555-0000", "QUIT"}, {k550Id, k221}},
    {"UnknownNumberWithAdhoc", {"PAGE 555-0000", "MESS 1", "SEND", "QUIT"}, {k250Page, k250Mess, k250Queued, k221},
     [](SnppSettings& s) { s.adhoc = true; }},
    {"UnclosedQuoteOrTabInQuotes", {"PAGE \"Ann Example", "PAGE \"Ann\tExample\"", "QUIT"}, {k550Id, k550Id, k221}},
    {"AllEntriesArmed", {"PAGE Full_Nine", "MESS 1", "SEND", "QUIT"},
     {k250Page, k250Mess, "554 Error, failed (no free page entry for Full_Nine)", k221}},
    {"SeveralPagersPartly", {"PAGE Ann_Example", "PAGE Full_Nine", "PAGE Dora_Share", "MESS 1", "SEND", "QUIT"},
     {k250Page, k250Page, k250Page, k250Mess, "554 Error, failed (queued for 2 of 3; not: Full_Nine)", k221}},
    {"ControlCharacters", {"PAGE Ann\x01Example", "MESS 55\x7f", "HELP\x1bME", "QUIT"},
     {k500, k550Mess, k500, k221}},
    {"LineOver512Bytes", {"MESS " + std::string(600, '1'), "MESS 1", "QUIT"}, {k500, k250Mess, k221}},
    {"BareLineFeeds", {"MESS 1\nQUIT"}, {k250Mess, k221}},
    {"LoginUncheckedWhenOff", {"LOGI anyone whatever", "LOGI again", "QUIT"},
     {"250 Login Accepted", "503 ERROR, Already Logged In", k221}},
};

// Prints only the name, since some cases hold control bytes or a line of 600 digits that would
// clutter a failure.
void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }

class SnppSessions : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SnppSessions, RepliesExactly) {
  const SessionCase& c = GetParam();
  GatewayRig rig;
  // Each case gets its own directory and table, so an entry armed by one SEND is not taken when
  // the next case runs.
  rig.make_table(standard_records());
  // Has to come before session(), which makes the gateway on its first use. The test guards the
  // empty function, as calling it would throw.
  if (c.settings) c.settings(rig.settings);
  EXPECT_EQ(rig.session(c.lines), c.replies);
}

// The generator turns each case's name into the test's name, so a single conversation can be run
// by filter. Two cases of one name would be rejected.
INSTANTIATE_TEST_SUITE_P(Snpp, SnppSessions, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows one page from the client's lines to both places it is recorded: the record's entry and
// the queue row.
TEST(SnppSend, ArmsTheFirstEmptyEntryAndQueuesIt) {
  GatewayRig rig;
  rig.make_table(standard_records());
  EXPECT_EQ(rig.session({"PAGE Kept_Entries", "MESS 555-7777", "CALL nagios", "SEND", "QUIT"}),
            (std::vector<std::string>{k250Page, k250Mess, "250 Caller ID Accepted", k250Queued, k221}));
  // The two entries an operator kept stay as they were; the third is armed.
  EXPECT_EQ(rig.entry("Kept Entries", 1).dialed, 0);
  EXPECT_EQ(rig.entry("Kept Entries", 1).date, "20270104");
  EXPECT_EQ(rig.entry("Kept Entries", 2).phone, "5550123");
  const GatewayRig::Entry third = rig.entry("Kept Entries", 3);
  EXPECT_EQ(third.dialed, 1);
  // Without a HOLD the page is due at once, so date and time are those of the virtual clock at the
  // start.
  EXPECT_EQ(third.date, "20261222");
  EXPECT_EQ(third.time, "10:00");
  // The hyphen of "555-7777" is gone: the digits alone are stored, in the entry and in the queue
  // row.
  EXPECT_EQ(third.phone, "5557777");
  // The text given with CALL follows "SNPP". Without it the login name or, failing that, the
  // client's address is used, as two later tests show.
  EXPECT_EQ(third.sender, "SNPP nagios");
  const auto rows = rig.queue();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, QueuedPage::Kind::Entry);
  EXPECT_EQ(rows[0].name, "Kept Entries");
  // The row names the entry as well as the record, so it points at the very page that was armed.
  EXPECT_EQ(rows[0].entry, 3);
  // The record number is the place in the table: the ninth in standard_records(), with the deleted
  // record before it still counted.
  EXPECT_EQ(rows[0].recno, 9u);
  EXPECT_EQ(rows[0].send_phone, "5557777");
  EXPECT_EQ(rows[0].due_time, "10:00");
  // No login was given, so the source is the bare address; with a login its name is added after a
  // blank.
  EXPECT_EQ(rows[0].source, "127.0.0.1");
}

// Eve is the fourth record and Dora the fifth, so taking the first match in table order would arm
// the wrong one.
TEST(SnppSend, SharedNumberGoesToTheFirstInNameOrder) {
  GatewayRig rig;
  rig.make_table(standard_records());
  rig.session({"PAGE 5554000", "MESS 1", "SEND", "QUIT"});
  EXPECT_EQ(rig.entry("Dora Share", 1).dialed, 1);
  // Only one of the two records may be armed, or a single page would go out twice to the same
  // number.
  EXPECT_EQ(rig.entry("Eve Share", 1).dialed, 0);
  EXPECT_EQ(rig.entry("Dora Share", 1).sender, "SNPP 127.0.0.1");
}

TEST(SnppSend, HoldIsRoundedUpToTheNextMinute) {
  GatewayRig rig;
  rig.make_table(standard_records());
  // The hold is for 11:30:01, but the entry keeps hours and minutes only. Cutting the second off
  // would make the page due before the time asked for, so it becomes 11:31.
  rig.session({"PAGE Ann_Example", "MESS 1", "HOLD 261222113001", "SEND", "QUIT"});
  EXPECT_EQ(rig.entry("Ann Example", 1).time, "11:31");
  // at() throws on an empty queue, where plain indexing would be undefined.
  EXPECT_EQ(rig.queue().at(0).due_time, "11:31");
}

TEST(SnppSend, AdhocNumberIsQueuedWithItsDelay) {
  GatewayRig rig;
  rig.make_table(standard_records());
  rig.settings.adhoc = true;
  rig.settings.adhoc_delay = ",,,,";
  // The default policy does not check logins, so "ops" is accepted though no login file exists.
  // Its name then serves as the sender, because no CALL was sent.
  rig.session({"PAGE 555-0000", "MESS 42", "LOGI ops x", "SEND", "QUIT"});
  const auto rows = rig.queue();
  ASSERT_EQ(rows.size(), 1u);
  // No record carries this number, so the row is of kind Number and must hold the number and its
  // delay itself.
  EXPECT_EQ(rows[0].kind, QueuedPage::Kind::Number);
  EXPECT_EQ(rows[0].beep_phone, "5550000");
  // Comes from the setting; for a page to a record the delay would stand in the record's own
  // PDELAY field.
  EXPECT_EQ(rows[0].pdelay, ",,,,");
  EXPECT_EQ(rows[0].send_name, "SNPP ops");
  EXPECT_EQ(rows[0].source, "127.0.0.1 ops");
}

// PAGE looks the record up and SEND has to find it again. The deletion falls between the two, so
// an accepted pager ID alone is not enough to queue the page.
TEST(SnppSend, RecordDeletedBetweenPageAndSend) {
  GatewayRig rig;
  rig.make_table(standard_records());
  const int c = rig.net.connect("127.0.0.1", 0);
  rig.net.send_lines(c, 0, {"PAGE Ann_Example", "MESS 1"});
  // The 5 s gap leaves room to stop the gateway at 1 s, with the pager and message accepted and
  // SEND still to come.
  rig.net.send_lines(c, 5000, {"SEND", "QUIT"});
  rig.run_until(1000);
  {
    // A second opening of the table, as another program would have it. The block ends its life
    // before the gateway goes on.
    WorkArea a(&rig.clock);
    ASSERT_TRUE(a.use(rig.table(), OpenMode::Shared).ok());
    // Record 1 is Ann Example, the first of standard_records().
    ASSERT_TRUE(a.go_to(1).ok());
    // The table is open as shared, so the record is locked before it is changed; make_table()
    // holds it exclusively and takes no lock.
    ASSERT_TRUE(a.lock_record().ok());
    ASSERT_TRUE(a.delete_record().ok());
    ASSERT_TRUE(a.close().ok());
  }
  rig.run();
  const auto replies = rig.net.reply_lines(c);
  ASSERT_EQ(replies.size(), 5u);
  // Index 3 is the answer to SEND: the greeting, PAGE and MESS come before it and QUIT after it,
  // five lines in all.
  EXPECT_EQ(replies[3], "550 Failed, Illegal Pager ID");
  // A refused page must leave no row, or it could still be dialled from the queue.
  EXPECT_TRUE(rig.queue().empty());
}

}  // namespace
}  // namespace zp::test
