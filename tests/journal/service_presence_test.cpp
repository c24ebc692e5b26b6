// The presence table of the services: a row per station, written at the
// start, at most once a minute while running and after every dial, and at
// the end; a row is live while its end is blank and it was seen within three
// minutes. Two tables on one directory stand for two stations.
#include "journal/service_presence.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "runtime/values/value.h"
#include "runtime/xbase/work_area.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

using test::TempDir;
using test::VirtualClock;

struct Presence : ::testing::Test {
  TempDir dir;
  VirtualClock clock;  // 12/22/2026 10:00:00
  ServicePresence desk1{dir.path(), clock, {"desk1/pts/1", 100}};
  ServicePresence desk2{dir.path(), clock, {"desk2/pts/4", 200}};

  // STATION SEENTIME ENDTIME of every row.
  std::vector<std::string> rows() {
    WorkArea a(&clock);
    EXPECT_TRUE(a.use(resolve(dir.path(), kPresenceTable), OpenMode::Shared).ok());
    std::vector<std::string> out;
    for (DbStatus s = a.go_top(); s.ok() && !a.eof(); s = a.skip(1))
      out.push_back(rtrim(a.get("STATION").str()) + " " + rtrim(a.get("SEENTIME").str()) + " " +
                    rtrim(a.get("ENDTIME").str()));
    return out;
  }
};

TEST_F(Presence, AServiceWritesItsRowAtItsStartAtMostOnceAMinuteAndAtItsEnd) {
  desk1.started();
  clock.advance_ms(30'000);
  desk1.seen();  // half a minute: not written
  EXPECT_EQ(rows(), std::vector<std::string>{"desk1/pts/1 10:00:00 "});
  clock.advance_ms(31'000);
  desk1.seen();
  EXPECT_EQ(rows(), std::vector<std::string>{"desk1/pts/1 10:01:01 "});
  clock.advance_ms(5'000);
  desk1.seen(true);  // after a dial
  EXPECT_EQ(rows(), std::vector<std::string>{"desk1/pts/1 10:01:06 "});
  clock.advance_ms(60'000);
  desk1.ended();
  EXPECT_EQ(rows(), std::vector<std::string>{"desk1/pts/1 10:02:06 10:02:06"});
  // The next start of the station takes the same row again.
  desk1.started();
  EXPECT_EQ(rows(), std::vector<std::string>{"desk1/pts/1 10:02:06 "});
}

TEST_F(Presence, AnotherStationsRowIsLiveWhileItRunsAndWasSeenWithinThreeMinutes) {
  desk2.started();
  PresenceLook look = desk1.look();
  EXPECT_TRUE(look.read);
  EXPECT_TRUE(look.other_live);
  EXPECT_FALSE(desk2.look().other_live) << "its own row is not another's";
  clock.advance_ms(3 * 60'000);
  EXPECT_TRUE(desk1.look().other_live) << "seen three minutes ago";
  clock.advance_ms(1'000);
  EXPECT_FALSE(desk1.look().other_live) << "killed: not seen for over three minutes";
  desk2.seen();
  EXPECT_TRUE(desk1.look().other_live);
  desk2.ended();
  look = desk1.look();
  EXPECT_FALSE(look.other_live);
  ASSERT_TRUE(look.latest_seen.has_value());
  EXPECT_EQ(look.latest_seen->minute, 3);
}

TEST_F(Presence, NoTableMeansNoServiceWasSeen) {
  const PresenceLook look = desk1.look();
  EXPECT_TRUE(look.read);
  EXPECT_FALSE(look.latest_seen.has_value());
  EXPECT_FALSE(look.other_live);
}

TEST_F(Presence, ADamagedTableIsToldOnceAndNotWritten) {
  ASSERT_TRUE(write_file(resolve(dir.path(), kPresenceTable), "garbage"));
  EXPECT_FALSE(desk1.look().read);
  const std::string fault = desk1.take_fault();
  EXPECT_EQ(fault.rfind("Missed-pages list damaged: ", 0), 0u) << fault;
  EXPECT_EQ(desk1.take_fault(), "");
  desk1.started();
  std::string bytes;
  ASSERT_TRUE(read_file(resolve(dir.path(), kPresenceTable), bytes));
  EXPECT_EQ(bytes, "garbage");
}

}  // namespace
}  // namespace zp
