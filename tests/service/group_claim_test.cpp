/*
 * Checks how a station takes a due group for itself before paging it. A claim sets the group's
 * status to 0 in the settings file, and the file rather than the station's own copy decides who
 * gets the group. The fixture arms the group in the file and reads it back, and reset() begins a
 * new pass.
 */
#include "service/group_claim.h"

#include <gtest/gtest.h>

#include "platform/file_lock.h"
#include "platform/files.h"
#include "service_fixture.h"

namespace zp {
namespace {

// Group 2 armed and due, as this station last read the settings file.
struct GroupClaim : test::ServiceFixture {
  GroupClaim() {
    write_settings_elsewhere([&](ModemSettings& mo) {
      mo.MOTAGS[1] = 1;
      mo.MOTAG[1] = "222";
      mo.MOTAGD[1] = day(-1);
    });
    EXPECT_TRUE(read_modem_settings(ctx));
    claims.reset();
  }
  GroupClaims claims;
};

TEST_F(GroupClaim, AClaimWritesTheStatusBeforeAnyMemberIsPaged) {
  EXPECT_TRUE(claims.claim(ctx, 1));
  EXPECT_EQ(setting("MOTAG2S").num(), 0);
  EXPECT_EQ(ctx.st.mo.MOTAGS[1], 0);
  EXPECT_TRUE(claims.claim(ctx, 1)) << "the group stays this pass's for its other members";
}

TEST_F(GroupClaim, AGroupAnotherStationClaimedMeanwhileIsNotPaged) {
  write_settings_elsewhere([](ModemSettings& mo) { mo.MOTAGS[1] = 0; });
  ctx.st.mo.MOTAGS[1] = 1;  // what this station still holds
  EXPECT_FALSE(claims.claim(ctx, 1));
  EXPECT_EQ(ctx.st.mo.MOTAGS[1], 0) << "the file's values taken";
}

// While the settings file is locked the status stays 1 in memory and in the file, so the group is
// still armed for the next pass.
TEST_F(GroupClaim, AClaimThatCannotBeWrittenPagesNothingAndIsTriedAgain) {
  ReplacedFileLock held;
  ASSERT_EQ(held.try_lock(resolve(ctx.dir, "ZULMODEM.DAT")), ReplacedFileLock::Result::Locked);
  EXPECT_FALSE(claims.claim(ctx, 1));
  EXPECT_EQ(f.text(24, 0, 40), "Settings file busy: group page postponed");
  EXPECT_EQ(ctx.st.mo.MOTAGS[1], 1);
  EXPECT_EQ(setting("MOTAG2S").num(), 1);
  EXPECT_FALSE(claims.claim(ctx, 1)) << "not again in the same pass";
  held.unlock();
  claims.reset();  // the next pass
  EXPECT_TRUE(claims.claim(ctx, 1));
  EXPECT_EQ(setting("MOTAG2S").num(), 0);
}

TEST_F(GroupClaim, AGroupWithoutAReturnNumberIsNeverClaimed) {
  // Blanks count as no number. Only this station's copy is changed; the file still holds "222".
  ctx.st.mo.MOTAG[1] = std::string(20, ' ');
  EXPECT_FALSE(claims.claim(ctx, 1));
  EXPECT_EQ(setting("MOTAG2S").num(), 1);
}

}  // namespace
}  // namespace zp
