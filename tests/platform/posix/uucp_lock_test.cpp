// The UUCP lock of a serial device: its name and text, a lock held by a
// live process, a stale one, a lock that names no process, dropping only
// one's own, and takers racing for one name in processes of their own.
#include "platform/posix/uucp_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "support/temp_dir.h"

namespace zp {
namespace {

std::string lock_text(pid_t pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
  return text;
}

// The id of a process that has just ended.
pid_t ended_process() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

struct UucpLock : ::testing::Test {
  test::TempDir dir;
  std::string lock = uucp_lock_path(dir.path(), "/dev/ttyS0");

  // Nothing but the named files is left in the lock directory (no
  // temporary file).
  void expect_only(std::vector<std::string> names) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(found, names);
  }
};

TEST_F(UucpLock, IsNamedAfterTheDeviceItself) {
  EXPECT_EQ(uucp_lock_path("/var/lock", "/dev/ttyS0"), "/var/lock/LCK..ttyS0");
  EXPECT_EQ(uucp_lock_path("/var/lock", "/dev/no-such-port"), "/var/lock/LCK..no-such-port");
  // A link is locked under the device it leads to, as other programs lock it.
  std::filesystem::create_symlink("/dev/null", dir / "modem");
  EXPECT_EQ(uucp_lock_path("/run/lock", dir / "modem"), "/run/lock/LCK..null");
}

TEST_F(UucpLock, AFreshLockHoldsTheProcessIdInTenColumns) {
  const UucpLockResult r = take_uucp_lock(lock, 4321);
  EXPECT_EQ(r.state, UucpLockResult::State::Taken) << r.reason;
  EXPECT_TRUE(r.made);
  EXPECT_EQ(dir.read("LCK..ttyS0"), "      4321\n");
  struct stat st {};
  ASSERT_EQ(::stat(lock.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);  // other programs read the holder
  expect_only({"LCK..ttyS0"});
  // The holder taking it again keeps it, without making it anew.
  const UucpLockResult again = take_uucp_lock(lock, 4321);
  EXPECT_EQ(again.state, UucpLockResult::State::Taken);
  EXPECT_FALSE(again.made);
  EXPECT_EQ(dir.read("LCK..ttyS0"), "      4321\n");
}

TEST_F(UucpLock, TheLockOfALiveProcessIsLeftAlone) {
  const pid_t live = ::getppid();
  dir.write("LCK..ttyS0", lock_text(live));
  const UucpLockResult r = take_uucp_lock(lock, ::getpid());
  EXPECT_EQ(r.state, UucpLockResult::State::Held);
  EXPECT_EQ(r.holder, live);
  EXPECT_EQ(dir.read("LCK..ttyS0"), lock_text(live));
  expect_only({"LCK..ttyS0"});
}

TEST_F(UucpLock, AStaleLockIsReplaced) {
  for (const std::string& text : {lock_text(ended_process()), std::to_string(ended_process()) + "\n"}) {
    dir.write("LCK..ttyS0", text);
    const UucpLockResult r = take_uucp_lock(lock, ::getpid());
    EXPECT_EQ(r.state, UucpLockResult::State::Taken) << text << r.reason;
    EXPECT_EQ(dir.read("LCK..ttyS0"), lock_text(::getpid()));
    expect_only({"LCK..ttyS0"});
  }
}

TEST_F(UucpLock, ALockThatNamesNoProcessIsLeftForTheOperator) {
  for (const char* text : {"", "hello\n", "0\n", "-5\n", "12 34\n", "99999999999\n"}) {
    dir.write("LCK..ttyS0", text);
    EXPECT_EQ(take_uucp_lock(lock, ::getpid()).state, UucpLockResult::State::Unusable) << text;
    EXPECT_EQ(dir.read("LCK..ttyS0"), text);
  }
}

TEST_F(UucpLock, AMissingDirectoryIsAFailureWithItsReason) {
  const UucpLockResult r = take_uucp_lock(uucp_lock_path(dir / "gone", "/dev/ttyS0"), ::getpid());
  EXPECT_EQ(r.state, UucpLockResult::State::Failed);
  EXPECT_EQ(r.reason, (dir / "gone") + ": No such file or directory");
}

TEST_F(UucpLock, OnlyTheHolderDropsIt) {
  dir.write("LCK..ttyS0", lock_text(::getppid()));
  drop_uucp_lock(lock, ::getpid());
  EXPECT_EQ(dir.read("LCK..ttyS0"), lock_text(::getppid()));
  ASSERT_EQ(take_uucp_lock(uucp_lock_path(dir.path(), "/dev/ttyS1"), ::getpid()).state,
            UucpLockResult::State::Taken);
  drop_uucp_lock(uucp_lock_path(dir.path(), "/dev/ttyS1"), ::getpid());
  expect_only({"LCK..ttyS0"});
  drop_uucp_lock(uucp_lock_path(dir.path(), "/dev/ttyS1"), ::getpid());  // harmless when gone
}

// Takers in processes of their own, started at one moment: the link makes
// the name for exactly one of them, and every other finds that one holding
// it.
TEST_F(UucpLock, OfTakersRacingForOneNameExactlyOneWins) {
  constexpr int kTakers = 8;
  for (int round = 0; round < 5; ++round) {
    int go[2], results[2], done[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(results), 0);
    ASSERT_EQ(::pipe(done), 0);
    std::vector<pid_t> takers;
    for (int i = 0; i < kTakers; ++i) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(go[1]);
        ::close(done[1]);
        char c;
        (void)::read(go[0], &c, 1);  // returns when the parent closes its end
        const UucpLockResult r = take_uucp_lock(lock, ::getpid());
        const char state = r.state == UucpLockResult::State::Taken ? 'T'
                           : r.state == UucpLockResult::State::Held ? 'H'
                                                                     : '?';
        (void)::write(results[1], &state, 1);
        (void)::read(done[0], &c, 1);  // alive until every taker has looked
        ::_exit(0);
      }
      takers.push_back(child);
    }
    ::close(go[0]);
    ::close(results[1]);
    ::close(done[0]);
    ::close(go[1]);  // start
    std::string states;
    char c;
    while (states.size() < kTakers && ::read(results[0], &c, 1) == 1) states += c;
    const std::string held = dir.read("LCK..ttyS0");
    ::close(done[1]);
    for (pid_t t : takers) ::waitpid(t, nullptr, 0);
    ::close(results[0]);
    EXPECT_EQ(std::count(states.begin(), states.end(), 'T'), 1) << states;
    EXPECT_EQ(std::count(states.begin(), states.end(), 'H'), kTakers - 1) << states;
    bool names_a_taker = false;
    for (pid_t t : takers) names_a_taker = names_a_taker || held == lock_text(t);
    EXPECT_TRUE(names_a_taker) << held;
    expect_only({"LCK..ttyS0"});
    std::filesystem::remove(lock);
  }
}

}  // namespace
}  // namespace zp
