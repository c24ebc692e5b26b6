// Pages at their moment whatever the size of the table: the due list pages
// an entry, a wake-up call and a group within a minute of its time while the
// visible pass, at the default pacing, is far from the record; a change made
// by another station is paged within a minute; several items due together go
// out back to back; a busy record is passed over without a dialog and paged
// after its release; nothing due leaves the screens and pauses as they were.
#include <gtest/gtest.h>

#include <functional>

#include "journal/claims.h"
#include "platform/files.h"
#include "service/service.h"
#include "service_fixture.h"

namespace zp {
namespace {

using test::FakeSerial;
using test::ServiceFixture;

struct OnTime;

struct OnTimeCase {
  const char* name;
  std::function<void(OnTime&)> arrange;  // the table, the settings, the clock
  int until_hour, until_minute;          // the run ends at this time of today
  std::function<void(OnTime&)> check;
};

// The names P0001 .. P`count`, in name order as in record order.
std::vector<std::string> people(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    std::string n = std::to_string(i);
    names.push_back("P" + std::string(4 - n.size(), '0') + n);
  }
  return names;
}

struct OnTime : ServiceFixture, ::testing::WithParamInterface<OnTimeCase> {
  // Runs `action` once, at the first wait of the station at or after hh:mm:ss.
  void at(int hour, int minute, int second, std::function<void()> action) {
    const std::int64_t when = ms_at(hour, minute) + second * 1000LL;
    f.clock.on_sleep = [this, when, action, done = false]() mutable {
      if (done || now_ms() < when) return;
      done = true;
      action();
    };
  }
  // The dial commands of this pager number, with their times.
  std::vector<FakeSerial::Event> dials_to(const std::string& pager) const {
    std::vector<FakeSerial::Event> r;
    for (const auto& e : dials())
      if (e.data.rfind("ATDT" + pager, 0) == 0) r.push_back(e);
    return r;
  }
  // The time of the first send after `ms` that is not a dial (the hang-up).
  std::int64_t hang_up_after(std::int64_t ms) const {
    for (const auto& e : serial.sends())
      if (e.at_ms > ms && e.data.rfind("ATDT", 0) != 0) return e.at_ms;
    return -1;
  }
  bool shown_anywhere(std::string_view text) const {
    for (const auto& frame : frames())
      for (int row = 0; row < 25; ++row)
        if (frame.cells.row_text(row).find(text) != std::string::npos) return true;
    return false;
  }
  // Expects exactly one dial to this pager, in [hh:mm, hh:mm + 60 s).
  void dialed_once_within_the_minute(const std::string& pager, int hour, int minute) {
    const auto sent = dials_to(pager);
    ASSERT_EQ(sent.size(), 1u) << pager << "\n" << f.dump();
    EXPECT_GE(sent[0].at_ms, start_ + ms_from_start(hour, minute)) << "not before its time";
    EXPECT_LT(sent[0].at_ms, start_ + ms_from_start(hour, minute) + 60'000) << "within the minute";
  }
  std::int64_t ms_from_start(int hour, int minute) const {
    return (hour * 3600 + minute * 60) * 1000LL - start_of_day_ms_;
  }

  std::int64_t start_ = 0, start_of_day_ms_ = 0;  // elapsed ms and time of day at the run's start
  std::int64_t hours_ms(int hour, int minute) { return ms_at(hour, minute) - now_ms(); }
};

// A table of `count` people at the default pacing, the clock at hh:mm.
void big_table(OnTime& t, int count, int hour, int minute) {
  t.make_table(people(count));
  t.ctx.st.mo.MOAUTOSPED = 1000;
  t.clock_at(hour, minute);
}

const OnTimeCase kCases[] = {
    {"AnEntryOnRecord900IsPagedAtItsMinute",
     [](OnTime& t) {
       big_table(t, 1000, 14, 20);
       t.pager("P0900", "5550900");
       t.arm("P0900", 4, t.today(), "14:30");
     },
     14, 36,
     [](OnTime& t) {
       t.dialed_once_within_the_minute("5550900", 14, 30);
       EXPECT_EQ(t.field("P0900", "DIALED4").num(), 0);
       EXPECT_TRUE(t.shown_anywhere("Ready to call: P0900, from: "));
       EXPECT_TRUE(t.shown_anywhere("Record entry  : 4"));
     }},
    {"AWakeUpCallOnTheLastRecordIsPlacedAtItsMinute",
     [](OnTime& t) {
       big_table(t, 1000, 10, 0);
       t.pager("P1000", "5551000");  // 12/22/2026 is a Tuesday
       t.set("P1000", {{"WD2", Value::number(1)}, {"WTUE", Value::text("10:07")},
                       {"WAKENUMB", Value::text("4444")}});
     },
     10, 30,
     [](OnTime& t) {
       t.dialed_once_within_the_minute("5551000", 10, 7);
       EXPECT_EQ(t.dials_to("5551000")[0].data, "ATDT5551000,,       4444#\r\r");
       EXPECT_TRUE(t.shown_anywhere("WAKE-UP"));
     }},
    {"AGroupIsPagedAtItsMomentMembersInNameOrder",
     [](OnTime& t) {
       big_table(t, 1000, 10, 0);
       for (const char* p : {"P0950", "P0100", "P0500"}) {
         t.pager(p, std::string("555") + (p + 1));
         t.set(p, {{"PAGE_TAG6", Value::number(1)}});
       }
       t.write_settings_elsewhere(
           [&](ModemSettings& mo) { OnTime::arm_group(mo, 5, "666", t.today(), "10:10"); });
       ASSERT_TRUE(read_modem_settings(t.ctx));
     },
     10, 20,
     [](OnTime& t) {
       const auto sent = t.dials();
       ASSERT_EQ(sent.size(), 3u) << t.f.dump();
       EXPECT_EQ(sent[0].data, "ATDT5550100,,       666#\r\r");
       EXPECT_EQ(sent[1].data, "ATDT5550500,,       666#\r\r");
       EXPECT_EQ(sent[2].data, "ATDT5550950,,       666#\r\r");
       t.dialed_once_within_the_minute("5550100", 10, 10);
       EXPECT_EQ(t.setting("MOTAG6S").num(), 0) << "saved after the group's page";
       EXPECT_EQ(t.ctx.st.mo.MOTAGS[5], 0);
     }},
    {"AnEntryArmedElsewhereHalfAMinuteAheadIsPagedByTheNextMinute",
     [](OnTime& t) {
       big_table(t, 1000, 10, 0);
       t.pager("P0800", "5550800");
       t.at(10, 9, 30, [&t] {
         WorkArea other(&t.f.clock);
         ASSERT_TRUE(other.use(t.table(), OpenMode::Shared).ok());
         ASSERT_TRUE(other.go_to(800).ok());
         ASSERT_TRUE(other.lock_record().ok());
         ASSERT_TRUE(other.put("DIALED2", Value::number(1)).ok());
         ASSERT_TRUE(other.put("DATE2CALL2", Value::date(t.today())).ok());
         ASSERT_TRUE(other.put("TIME2CALL2", Value::text("10:10")).ok());
         ASSERT_TRUE(other.put("SENDPHONE2", Value::text("22")).ok());
         ASSERT_TRUE(other.unlock().ok());
       });
     },
     10, 15,
     [](OnTime& t) {
       const auto sent = t.dials_to("5550800");
       ASSERT_EQ(sent.size(), 1u) << t.f.dump();
       EXPECT_GE(sent[0].at_ms, t.start_ + t.ms_from_start(10, 10));
       EXPECT_LT(sent[0].at_ms, t.start_ + t.ms_from_start(10, 11));
     }},
    {"TwoEntriesOfOneMomentGoOutBackToBack",
     [](OnTime& t) {
       big_table(t, 1000, 10, 0);
       t.pager("P0300", "5550300");
       t.pager("P0700", "5550700");
       t.arm("P0700", 1, t.today(), "10:10");
       t.arm("P0300", 9, t.today(), "10:10");
     },
     10, 15,
     [](OnTime& t) {
       const auto sent = t.dials();
       ASSERT_EQ(sent.size(), 2u) << t.f.dump();
       EXPECT_EQ(sent[0].data.substr(0, 11), "ATDT5550300") << "by record at one moment";
       EXPECT_EQ(sent[1].data.substr(0, 11), "ATDT5550700");
       t.dialed_once_within_the_minute("5550300", 10, 10);
       EXPECT_LT(sent[1].at_ms, t.hang_up_after(sent[0].at_ms) + 60'000);
     }},
};

TEST_P(OnTime, IsPagedWithinAMinuteOfItsMoment) {
  const OnTimeCase& c = GetParam();
  c.arrange(*this);
  if (HasFatalFailure()) return;
  const DateTime now = f.clock.now();
  start_ = now_ms();
  start_of_day_ms_ = (now.hour * 3600 + now.minute * 60 + now.second) * 1000LL;
  run_for(hours_ms(c.until_hour, c.until_minute));
  c.check(*this);
  EXPECT_FALSE(shown_anywhere("RE-TRY")) << "no busy dialog";
}

INSTANTIATE_TEST_SUITE_P(Service, OnTime, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct Pacing : ServiceFixture {};

// Nothing due: a pass of three records costs the wake-up checks' two
// seconds a record and the key looks of the entry checks (two of 10 ms an
// entry) and nothing more, and the note row stays blank.
TEST_F(Pacing, NothingDueKeepsTheScreensAndPausesOfThePass) {
  make_table({"Anna", "Bert", "Carl"});
  run_for(5'900);
  EXPECT_TRUE(dials().empty());
  EXPECT_EQ(now_ms(), 3 * (2'000 + 18 * 10)) << "the key ends the run after the first pass";
  for (const auto& frame : frames())
    EXPECT_EQ(frame.cells.row_text(18), std::string(80, ' '));
}

// Another station holds Anna's record for 90 s: the service passes it over
// (naming it once it has been busy a minute), pages Bert meanwhile, and
// pages Anna within a minute of the release.
TEST_F(Pacing, ARecordHeldElsewhereIsPassedOverAndPagedAfterItsRelease) {
  make_table({"Anna", "Bert"});
  pager("Anna", "5550001");
  pager("Bert", "5550002");
  for (const char* p : {"Anna", "Bert"})
    set(p, {{"DIALED1", Value::number(1)}, {"DATE2CALL1", Value::date(today())},
            {"TIME2CALL1", Value::text("09:00")}, {"SENDPHONE1", Value::text("11")}});
  ctx.st.mo.MOAUTOSPED = 1000;
  WorkArea other(&f.clock);
  ASSERT_TRUE(other.use(table(), OpenMode::Shared).ok());
  ASSERT_TRUE(other.go_to(1).ok());
  ASSERT_TRUE(other.lock_record().ok());
  f.clock.on_sleep = [&] {
    if (now_ms() >= 90'000 && other.is_locked(1)) other.unlock();
  };
  run_for(300'000);
  f.clock.on_sleep = nullptr;
  const auto sent = dials();
  ASSERT_EQ(sent.size(), 2u) << f.dump();
  EXPECT_EQ(sent[0].data.substr(0, 11), "ATDT5550002") << "Bert while Anna is busy";
  EXPECT_EQ(sent[1].data.substr(0, 11), "ATDT5550001");
  EXPECT_GE(sent[1].at_ms, 90'000);
  EXPECT_LT(sent[1].at_ms, 90'000 + 60'000);
  EXPECT_EQ(field("Anna", "DIALED1").num(), 0);
  bool named = false, dialog = false;
  for (const auto& frame : frames()) {
    named = named || frame.cells.row_text(18).rfind("Record busy: Anna (tried again in a minute)", 0) == 0;
    for (int row = 0; row < 25; ++row)
      dialog = dialog || frame.cells.row_text(row).find("RE-TRY") != std::string::npos;
  }
  EXPECT_TRUE(named);
  EXPECT_FALSE(dialog);
}

// A record without a pager number: its entry, its wake-up call and its
// group page are passed over with the note, no call's waits, and the entry
// stays armed; a number added later pages it.
TEST_F(Pacing, ARecordWithoutAPagerNumberIsPassedOverWithANote) {
  make_table({"Anna"});
  set("Anna", {{"DIALED1", Value::number(1)}, {"DATE2CALL1", Value::date(day(-1))},
               {"TIME2CALL1", Value::text("09:00")}, {"WD2", Value::number(1)},
               {"WTUE", Value::text("10:00")}, {"PAGE_TAG4", Value::number(1)}});
  write_settings_elsewhere([&](ModemSettings& mo) { arm_group(mo, 3, "444", day(-1), "09:00"); });
  ASSERT_TRUE(read_modem_settings(ctx));
  run_for(10'000);
  EXPECT_TRUE(serial.sends().empty()) << "no dial and no hang-up";
  EXPECT_TRUE(f.speaker.tones.empty());
  EXPECT_LT(now_ms(), 15'000) << "none of the call's waits";
  EXPECT_TRUE(shown_at(18, 0, "No pager number: Anna" + std::string(59, ' ')));
  EXPECT_FALSE(shown("Ready to call"));
  ctx.close_tables();
  EXPECT_EQ(field("Anna", "DIALED1").num(), 1);
  pager("Anna", "5550001");
  run_for(60'000);
  EXPECT_EQ(dials().size(), 3u) << "the entry, the wake-up call and the group once the number is there\n"
                                << f.dump();
}

}  // namespace
}  // namespace zp

namespace zp {
namespace {

// A second station on the same program directory, with its own clock
// (started at the same time of day), keys and modem.
struct TwoServices : ServiceFixture {
  test::StationFixture second;

  TwoServices() { second.ctx.dir = ctx.dir; }

  // An entry due at 10:05, a wake-up call at 10:07 and group 2 (Anna, Bert
  // and Carl) at 10:10.
  void three_items() {
    make_table({"Anna", "Bert", "Carl", "Dora"});
    for (const char* p : {"Anna", "Bert", "Carl"}) {
      pager(p, std::string("555000") + static_cast<char>('1' + (p[0] - 'A')));
      set(p, {{"PAGE_TAG2", Value::number(1)}});
    }
    pager("Dora", "5550009");
    set("Dora", {{"DIALED3", Value::number(1)}, {"DATE2CALL3", Value::date(today())},
                 {"TIME2CALL3", Value::text("10:05")}, {"SENDPHONE3", Value::text("33")},
                 {"WD2", Value::number(1)}, {"WTUE", Value::text("10:07")},
                 {"WAKENUMB", Value::text("4444")}});
    write_settings_elsewhere([&](ModemSettings& mo) { arm_group(mo, 1, "222", today(), "10:10"); });
    ASSERT_TRUE(read_modem_settings(ctx));
    ASSERT_TRUE(read_modem_settings(second.ctx));
  }
  static std::vector<std::string> dialed(const test::FakeSerial& modem) {
    std::vector<std::string> r;
    for (const auto& e : modem.sends())
      if (e.data.rfind("ATDT", 0) == 0) r.push_back(e.data.substr(0, 11));
    return r;
  }
  void run_second_for(std::int64_t ms) {
    second.ctx.st.mo.MOAUTOSPED = 0;
    second.keys().push_after_ms(second.now_ms() + ms, 'x');
    EXPECT_TRUE(PAGESERVIC(second.ctx));
  }
};

// The second service runs over the same minutes after the first: the
// disarmed entry, the claimed wake-up call and the group saved as paged
// leave it nothing to page.
TEST_F(TwoServices, ServicesStartedTogetherPageEachItemOnce) {
  three_items();
  run_for(20 * 60'000);
  const std::vector<std::string> first_calls = {"ATDT5550009", "ATDT5550009", "ATDT5550001",
                                                "ATDT5550002", "ATDT5550003"};
  EXPECT_EQ(dialed(serial), first_calls) << f.dump();
  run_second_for(20 * 60'000);
  EXPECT_EQ(dialed(second.serial), std::vector<std::string>{}) << second.f.dump();
  EXPECT_EQ(setting("MOTAG2S").num(), 0);
}

struct Killed {};

// The first service dies after paging Anna, the group's first member; a
// service started six minutes later takes the group's claim over and pages
// Bert and Carl, once each.
TEST_F(TwoServices, AGroupLeftByADeadServiceIsFinishedByTheNext) {
  three_items();
  set("Dora", {{"DIALED3", Value::number(0)}, {"WD2", Value::number(0)}});
  f.clock.on_sleep = [&] {
    if (dialed(serial).size() != 1) return;
    WorkArea claims(&f.clock);
    if (!claims.use(resolve(ctx.dir, kClaimsTable), OpenMode::Shared).ok()) return;
    if (claims.go_top().ok() && !claims.eof() && rtrim(claims.get("LASTNAME").str()) == "Anna")
      throw Killed{};
  };
  clock_at(10, 9);
  EXPECT_THROW(run_for(5 * 60'000), Killed);
  f.clock.on_sleep = nullptr;
  ctx.close_tables();
  EXPECT_EQ(dialed(serial), std::vector<std::string>{"ATDT5550001"});
  EXPECT_EQ(setting("MOTAG2S").num(), 1) << "not saved by the dead service";
  second.f.clock.advance_ms((16 * 60 + 30) * 1000LL);  // 10:16:30
  run_second_for(3 * 60'000);
  const std::vector<std::string> rest = {"ATDT5550002", "ATDT5550003"};
  EXPECT_EQ(dialed(second.serial), rest) << second.f.dump();
  EXPECT_EQ(setting("MOTAG2S").num(), 0);
}

}  // namespace
}  // namespace zp
