/*
 * Checks how a save of the modem settings merges with a file that two stations share, how long it
 * waits for the file's lock, and what it does with a damaged or missing file. Two stations work on
 * one directory: ctx, and a second set of variables with its own record of what it last read. That
 * record decides the merge: a value that differs from it goes into the file, while an unchanged
 * one is taken from the file. A station therefore has to read or save before its changes can be
 * told apart from the other's. Results are checked in the file as well as in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "modem/settings_file.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

// This station (ctx) and another one on the same program directory.
struct SettingsUpdate : ::testing::Test, test::StationFixture {
  // The other station's store is bound to its own ModemSettings before a read fills it. The save
  // gives each test a file to start from and ctx a record that matches it.
  SettingsUpdate() {
    bind_modem_settings(other_vars, other);
    EXPECT_TRUE(save_modem_settings(ctx));
  }
  // The other station reads the file, changes what it likes and saves.
  void other_station_saves(const std::function<void(ModemSettings&)>& change) {
    // Reading first refreshes other_seen, so just what change() touches counts as this station's
    // edit. A failed ASSERT leaves this helper, not the calling test.
    ASSERT_TRUE(read_modem_settings(other_vars, ctx.dir, other_seen));
    change(other);
    ASSERT_TRUE(save_modem_settings(f.rt, other_vars, ctx.dir, other_seen));
  }
  // Reads the file into fresh variables, bound to neither station, so a test sees what was stored.
  // A name that is not in the file gives a default Value.
  Value in_file(const std::string& name) {
    std::vector<MemVar> vars;
    EXPECT_TRUE(read_mem_file(ctx.dir, kModemSettingsFile, vars));
    for (const MemVar& v : vars)
      if (v.name == name) return v.value;
    return {};
  }
  std::string path() { return resolve(ctx.dir, std::string(kModemSettingsFile)); }

  // Declared before other_vars, which is bound to it, and so destroyed after it.
  ModemSettings other;
  VarStore other_vars;
  SettingsSeen other_seen;
};

TEST_F(SettingsUpdate, ASaveKeepsWhatAnotherStationChangedMeanwhile) {
  ASSERT_TRUE(read_modem_settings(ctx));  // the editor opens
  other_station_saves([](ModemSettings& mo) {
    mo.MOTAGNAM[0] = "Changed elsewhere";
    mo.MOTAGS[3] = 0;
  });
  ctx.st.mo.MOPORT = 2;  // what this station's operator changed
  // The array counts from 0 and the names in the file from 1: MOTAGS[4] is MOTAG5S.
  ctx.st.mo.MOTAGS[4] = 1;
  ASSERT_TRUE(save_modem_settings(ctx));
  EXPECT_EQ(in_file("MOPORT").num(), 2);
  EXPECT_EQ(in_file("MOTAG5S").num(), 1);
  EXPECT_EQ(in_file("MOTAG1NAM").str(), "Changed elsewhere");
  EXPECT_EQ(ctx.st.mo.MOTAGNAM[0], "Changed elsewhere") << "the station's values equal the file";
  // The save has to refresh mo_seen too, or the station's own write would look like a change made
  // elsewhere.
  EXPECT_FALSE(modem_settings_changed(ctx.dir, ctx.st.mo_seen));
}

TEST_F(SettingsUpdate, AStatusClearedElsewhereStaysClearedUnlessChangedHere) {
  ctx.st.mo.MOTAGS[0] = 1;
  ctx.st.mo.MOTAGS[1] = 1;
  ASSERT_TRUE(save_modem_settings(ctx));
  other_station_saves([](ModemSettings& mo) {  // a service claims both groups
    mo.MOTAGS[0] = 0;
    mo.MOTAGS[1] = 0;
  });
  // Group 2's status goes from 1 to 0 and back to 1 with no save between. The comparison sees the
  // end value alone, equal to the recorded 1, so the file's 0 stays while the new time is written.
  ctx.st.mo.MOTAGT[1] = "11:00";  // the operator re-arms group 2 for another time
  ctx.st.mo.MOTAGS[1] = 0;
  ctx.st.mo.MOTAGS[1] = 1;
  ctx.st.mo.MOTAGNAM[2] = "Day shift";
  ASSERT_TRUE(save_modem_settings(ctx, "zulmodem.dat"));
  EXPECT_EQ(in_file("MOTAG1S").num(), 0) << "not changed here: the claim stands";
  EXPECT_EQ(in_file("MOTAG2S").num(), 0)
      << "1 was what this station read: setting it again is no change";
  EXPECT_EQ(in_file("MOTAG2T").str(), "11:00");
  EXPECT_EQ(in_file("MOTAG3NAM").str(), "Day shift");
  EXPECT_EQ(ctx.st.mo.MOTAGS[0], 0);
}

TEST_F(SettingsUpdate, AFileHeldByAnotherStationIsLeftAsItIs) {
  const std::vector<MemVar> before = [&] {
    std::vector<MemVar> v;
    EXPECT_TRUE(read_mem_file(ctx.dir, kModemSettingsFile, v));
    return v;
  }();
  ReplacedFileLock held;
  ASSERT_EQ(held.try_lock(path()), ReplacedFileLock::Result::Locked);
  ctx.st.mo.MOPORT = 4;
  // The save tries for at least 5 s and less than 6 s, then gives up with LockFailed and writes
  // nothing.
  const std::int64_t start = now_ms();
  const DbStatus s = save_modem_settings(ctx);
  EXPECT_EQ(s.code, DbCode::LockFailed) << s.message;
  EXPECT_GE(now_ms() - start, 5000);
  EXPECT_LT(now_ms() - start, 6000) << "a bounded wait";
  EXPECT_EQ(in_file("MOPORT").num(), before[0].name == "MOPORT" ? before[0].value.num() : 1);
  EXPECT_EQ(ctx.st.mo.MOPORT, 4) << "the operator's value stays for a second try";
  held.unlock();
  // The retry works without a new read because the failed save left the record as it was. Had it
  // recorded 4 as seen, the port would no longer count as changed.
  EXPECT_TRUE(save_modem_settings(ctx));
  EXPECT_EQ(in_file("MOPORT").num(), 4);
}

TEST_F(SettingsUpdate, TheLockFollowsTheNameWhenAWriterRenamedANewFileOverIt) {
  // A lock belongs to the opened file, not to its name. After the rename, first holds a file that
  // the name no longer leads to, so second has to open the name again to lock the new one.
  ReplacedFileLock first;
  ASSERT_EQ(first.try_lock(path()), ReplacedFileLock::Result::Locked);
  ReplacedFileLock second;
  EXPECT_EQ(second.try_lock(path()), ReplacedFileLock::Result::Busy);
  const FileStamp old = file_stamp(path());
  ASSERT_TRUE(write_file(path(), std::string(1, '\x1a')));  // a writer's rename over the name
  ASSERT_NE(file_stamp(path()), old);
  EXPECT_EQ(second.try_lock(path()), ReplacedFileLock::Result::Locked)
      << "the old file's lock does not guard the new one";
}

TEST_F(SettingsUpdate, ADamagedFileIsKeptAsBadAndReplacedByTheStationsValues) {
  ctx.st.mo.MOPORT = 2;
  ctx.st.mo.MOTAGNAM[5] = "Kept";
  ASSERT_TRUE(write_file(path(), "not a memory file"));
  keys().push_after_ms(100, 'x');
  ASSERT_TRUE(save_modem_settings(ctx));
  EXPECT_TRUE(std::filesystem::exists(dir / "ZULMODEM.BAD"));
  EXPECT_EQ(in_file("MOPORT").num(), 2) << "the station's values, not the defaults";
  EXPECT_EQ(in_file("MOTAG6NAM").str(), "Kept");
}

TEST_F(SettingsUpdate, AMissingFileIsWrittenWhole) {
  // With no file to take unchanged values from, the save writes those as well: MODHANG is not
  // touched here and must still be stored.
  ASSERT_TRUE(std::filesystem::remove(path()));
  EXPECT_TRUE(modem_settings_changed(ctx.dir, ctx.st.mo_seen));
  ctx.st.mo.MOAUTOSPED = 0;
  ASSERT_TRUE(save_modem_settings(ctx));
  EXPECT_EQ(in_file("MOAUTOSPED").num(), 0);
  EXPECT_EQ(in_file("MODHANG").str(), "~~~+++~~~ATH0");
}

TEST_F(SettingsUpdate, AnEditThatChangesNothingLeavesTheFileAlone) {
  const FileStamp before = file_stamp(path());
  bool ran = false;
  // The callback makes the edit and returns whether anything changed. The comma expression notes
  // the call and returns false, upon which the file must not be rewritten, not even with equal
  // content.
  ASSERT_TRUE(save_modem_settings(ctx.rt, ctx.vars, ctx.dir, ctx.st.mo_seen, kModemSettingsFile,
                                  [&] { return ran = true, false; }));
  EXPECT_TRUE(ran);
  EXPECT_EQ(file_stamp(path()), before);
}

}  // namespace
}  // namespace zp
