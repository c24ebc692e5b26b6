// The termios serial ports on a pseudo-terminal: the test holds the master
// side and DEVICES.CFG names the slave side as COM1, so every byte the port
// sends can be read back exactly and the line settings checked; the lock
// directory is the test's own, so the port's lock file can be looked at.
#include "platform/posix/serial_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace zp {
namespace {

using namespace std::literals;

class PtyPort : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    slave_path_ = ::ptsname(master_);
    dir_.write("DEVICES.CFG", "COM1=" + slave_path_ + "\nCOM2=" + (dir_ / "no-such-device") +
                                  "\nLOCKDIR=" + dir_.path() + "\n");
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
  }

  PosixSerialPorts ports(int send_timeout_ms = 2000) {
    return PosixSerialPorts(DeviceMap::load(dir_.path()), send_timeout_ms);
  }

  // The bytes that reached the master side: `expected` of them, or fewer
  // when no more arrive within a bound. Bytes beyond `expected` that are
  // already there are read too, so an excess shows.
  std::string received(std::size_t expected) {
    std::string got;
    char buf[4096];
    pollfd p{master_, POLLIN, 0};
    for (;;) {
      const int wait_ms = got.size() < expected ? 2000 : 0;
      if (::poll(&p, 1, wait_ms) <= 0 || !(p.revents & POLLIN)) break;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  std::string received(std::string_view expected) { return received(expected.size()); }

  // The line settings as the slave side sees them.
  termios slave_settings() {
    termios t{};
    const int fd = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::tcgetattr(fd, &t), 0);
    ::close(fd);
    return t;
  }

  test::TempDir dir_;
  int master_ = -1;
  std::string slave_path_;
};

TEST_F(PtyPort, SendsExactBytesOnA1200Baud8N1RawLine) {
  auto com = ports();
  ASSERT_TRUE(com.open(1, 100, 100));
  ASSERT_TRUE(com.init(1, 1200, 'N', 8, 1));
  const termios t = slave_settings();
  EXPECT_EQ(::cfgetospeed(&t), B1200);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(t.c_cflag & PARENB);
  EXPECT_FALSE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_cflag & CRTSCTS);
  EXPECT_FALSE(t.c_cflag & HUPCL);
  EXPECT_TRUE(t.c_cflag & CLOCAL);

  // Command bytes plus every byte a cooked line would change or swallow.
  const std::string line = "+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3\r\r"s + "\n\x00\x7F\xFF\x11\x13\x03"s +
                           "ATDT555,,,123#\r\r";
  EXPECT_EQ(com.send(1, line), 0);
  EXPECT_EQ(received(line), line);
}

TEST_F(PtyPort, SetsOtherLineParametersAndRefusesWhatTheDeviceDoesNotTake) {
  auto com = ports();
  ASSERT_TRUE(com.open(1, 100, 100));
  ASSERT_TRUE(com.init(1, 9600, 'N', 8, 2));
  termios t = slave_settings();
  EXPECT_EQ(::cfgetospeed(&t), B9600);
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  ASSERT_TRUE(com.init(1, 2400, 'n', 8, 1));
  t = slave_settings();
  EXPECT_EQ(::cfgetospeed(&t), B2400);
  EXPECT_FALSE(t.c_cflag & CSTOPB);

  // A pseudo-terminal keeps 8 bits without parity whatever it is asked, so
  // a request for parity or 7 bits is reported as not set.
  EXPECT_FALSE(com.init(1, 1200, 'E', 7, 1));
  EXPECT_FALSE(com.init(1, 1200, 'O', 8, 1));
  EXPECT_FALSE(com.init(1, 1234, 'N', 8, 1));
  EXPECT_FALSE(com.init(1, 1200, 'X', 8, 1));
  EXPECT_FALSE(com.init(1, 1200, 'N', 9, 1));
  EXPECT_FALSE(com.init(1, 1200, 'N', 8, 3));
  EXPECT_TRUE(com.init(1, 1200, 'N', 8, 1));
}

TEST_F(PtyPort, ClosesWithoutDroppingDtrAndReopens) {
  auto com = ports();
  ASSERT_TRUE(com.open(1, 100, 100));
  ASSERT_TRUE(com.init(1, 1200, 'N', 8, 1));
  EXPECT_EQ(com.send(1, "AT\r\r"), 0);
  com.flush(1);
  com.close(1);
  com.close(1);  // harmless
  EXPECT_FALSE(slave_settings().c_cflag & HUPCL);
  EXPECT_EQ(com.send(1, "lost"), 4);
  EXPECT_FALSE(com.init(1, 1200, 'N', 8, 1));
  ASSERT_TRUE(com.open(1, 100, 100));
  ASSERT_TRUE(com.init(1, 1200, 'N', 8, 1));
  EXPECT_EQ(com.send(1, "~~~+++~~~ATH0\r\r"), 0);
  const std::string both = "AT\r\r~~~+++~~~ATH0\r\r";
  EXPECT_EQ(received(both), both);
}

TEST_F(PtyPort, ReadsWhatTheModemSendsBackAndNothingFromAClosedPort) {
  auto com = ports();
  ASSERT_TRUE(com.open(1, 100, 100));
  ASSERT_TRUE(com.init(1, 1200, 'N', 8, 1));
  EXPECT_EQ(com.read(1, 0), "") << "nothing there";
  const std::string answer = "\r\nBUSY\r\n\x00\xFF"s;
  ASSERT_EQ(::write(master_, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
  // The read returns as the bytes come, long before its bound.
  std::string got;
  while (got.size() < answer.size()) {
    const std::string part = com.read(1, 5000);
    if (part.empty()) break;
    got += part;
  }
  EXPECT_EQ(got, answer) << "raw bytes, none changed";
  com.close(1);
  EXPECT_EQ(com.read(1, 5000), "") << "at once";
  EXPECT_EQ(com.read(7, 5000), "") << "a port without a device";
}

TEST_F(PtyPort, UnopenablePortsFailAndCountEveryCharacterUnsent) {
  auto com = ports();
  for (int port : {2, 0, 10, -1, 1000}) {
    EXPECT_FALSE(com.open(port, 100, 100)) << port;
    EXPECT_FALSE(com.init(port, 1200, 'N', 8, 1)) << port;
    EXPECT_EQ(com.send(port, "ATDT1#\r"), 7) << port;
    com.flush(port);
    com.close(port);
    EXPECT_EQ(com.modem_lines(port), std::nullopt) << port;
  }
  dir_.write("PLAIN", "not a device");
  PosixSerialPorts plain(DeviceMap::parse("COM3=" + (dir_ / "PLAIN") + "\nLOCKDIR=" + dir_.path()));
  EXPECT_FALSE(plain.open(3, 100, 100));
}

TEST_F(PtyPort, APseudoTerminalHasNoModemLines) {
  auto com = ports();
  EXPECT_EQ(com.modem_lines(1), std::nullopt);  // opened briefly
  ASSERT_TRUE(com.open(1, 100, 100));
  EXPECT_EQ(com.modem_lines(1), std::nullopt);  // while open
  EXPECT_EQ(com.send(1, "X"), 0);  // still open afterwards
  EXPECT_EQ(received(1), "X");
}

// The lock file of the slave side, as the lock directory names it.
std::string lock_name(const std::string& device) { return "LCK.." + device.substr(device.rfind('/') + 1); }

std::string lock_text(pid_t pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
  return text;
}

// Whether the device is in exclusive mode, seen through a descriptor of
// its own.
int exclusive(const std::string& device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  int on = -1;
  if (fd >= 0) {
    if (::ioctl(fd, TIOCGEXCL, &on) != 0) on = -1;
    ::close(fd);
  }
  return on;
}

TEST_F(PtyPort, HoldsThePortFromItsFirstOpenToCloseDown) {
  const std::string lock = lock_name(slave_path_);
  {
    auto com = ports();
    EXPECT_EQ(dir_.read(lock), "");
    ASSERT_TRUE(com.open(1, 100, 100));
    EXPECT_EQ(dir_.read(lock), lock_text(::getpid()));
    EXPECT_EQ(exclusive(slave_path_), 1);  // while the station has it open
    EXPECT_EQ(com.refusal(1), "");
    // The close and reopen around every command keep the lock, and the
    // close leaves exclusive mode so that the reopen is not refused.
    com.close(1);
    EXPECT_EQ(exclusive(slave_path_), 0);
    EXPECT_EQ(dir_.read(lock), lock_text(::getpid()));
    ASSERT_TRUE(com.open(1, 100, 100));
    EXPECT_EQ(exclusive(slave_path_), 1);
    EXPECT_EQ(com.send(1, "AT\r"), 0);
    EXPECT_EQ(received(3), "AT\r");
  }
  // Close-down gives it back.
  EXPECT_FALSE(std::filesystem::exists(dir_ / lock));
  EXPECT_EQ(exclusive(slave_path_), 0);

  // Two ports that name one device share the station's one lock.
  {
    PosixSerialPorts com(DeviceMap::parse("COM1=" + slave_path_ + "\nCOM3=" + slave_path_ +
                                          "\nLOCKDIR=" + dir_.path()));
    ASSERT_TRUE(com.open(1, 100, 100));
    com.close(1);
    ASSERT_TRUE(com.open(3, 100, 100));
    EXPECT_EQ(dir_.read(lock), lock_text(::getpid()));
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / lock));

  // A first look at the modem lines takes the port too.
  {
    auto com = ports();
    EXPECT_EQ(com.modem_lines(1), std::nullopt);
    EXPECT_EQ(dir_.read(lock), lock_text(::getpid()));
    EXPECT_EQ(exclusive(slave_path_), 0);  // the brief open is closed again
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / lock));
}

TEST_F(PtyPort, APortAnotherProgramHoldsIsRefusedWithItsProcess) {
  const std::string lock = lock_name(slave_path_);
  const pid_t other = ::getppid();
  dir_.write(lock, lock_text(other));
  {
    auto com = ports();
    EXPECT_FALSE(com.open(1, 100, 100));
    EXPECT_EQ(com.refusal(1), "COM1 is in use by process " + std::to_string(other));
    EXPECT_EQ(com.send(1, "ATDT5551212\r"), 12);
    EXPECT_EQ(com.modem_lines(1), std::nullopt);
    EXPECT_EQ(com.refusal(1), "COM1 is in use by process " + std::to_string(other));
    EXPECT_EQ(received(0), "");
    // Once the other program has let go, the port opens.
    ASSERT_TRUE(std::filesystem::remove(dir_ / lock));
    ASSERT_TRUE(com.open(1, 100, 100));
    EXPECT_EQ(com.refusal(1), "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / lock));
  dir_.write(lock, lock_text(other));
  ports();  // the other's lock outlives a station that never had the port
  EXPECT_EQ(dir_.read(lock), lock_text(other));
}

TEST_F(PtyPort, AMissingDeviceOrLockDirectoryLeavesNoLockBehind) {
  auto com = ports();
  EXPECT_FALSE(com.open(2, 100, 100));
  EXPECT_EQ(com.refusal(2), "");  // no device: the failure the modem layer always showed
  EXPECT_FALSE(std::filesystem::exists(dir_ / "LCK..no-such-device"));

  PosixSerialPorts nowhere(DeviceMap::parse("COM1=" + slave_path_ + "\nLOCKDIR=" + (dir_ / "gone")));
  EXPECT_FALSE(nowhere.open(1, 100, 100));
  EXPECT_EQ(nowhere.refusal(1), "Cannot lock COM1: " + (dir_ / "gone") + ": No such file or directory");
}

// A device the user may not open names the group that may. Run as another
// user when the tests run as root, who may open anything.
TEST_F(PtyPort, ADeviceWithoutPermissionNamesTheDialoutGroup) {
  char shared[] = "/tmp/zulperm.XXXXXX";
  ASSERT_NE(::mkdtemp(shared), nullptr);
  const std::string locks = shared;
  ASSERT_EQ(::chmod(locks.c_str(), 01777), 0);
  const std::string device = locks + "/ttyDENIED";
  { std::ofstream(device) << ""; }
  ASSERT_EQ(::chmod(device.c_str(), 0), 0);
  int answer[2];
  ASSERT_EQ(::pipe(answer), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    PosixSerialPorts com(DeviceMap::parse("COM1=" + device + "\nLOCKDIR=" + locks));
    const bool opened = com.open(1, 100, 100);
    const std::string refusal = opened ? "opened" : com.refusal(1);
    (void)::write(answer[1], refusal.data(), refusal.size());
    ::_exit(0);
  }
  ::close(answer[1]);
  std::string said;
  char buf[256];
  for (ssize_t n; (n = ::read(answer[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
  ::close(answer[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  std::filesystem::remove_all(locks);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(said, "Permission denied: add your user to the dialout group");
}

TEST_F(PtyPort, UnsentCharactersAreThoseTheDriverDidNotTake) {
  auto com = ports(0);  // no waiting: take what the driver holds now
  ASSERT_TRUE(com.open(1, 100, 100));
  ASSERT_TRUE(com.init(1, 1200, 'N', 8, 1));
  std::string big(1 << 21, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('A' + i % 26);
  const int unsent = com.send(1, big);
  ASSERT_GT(unsent, 0);
  ASSERT_LT(static_cast<std::size_t>(unsent), big.size());
  const std::string got = received(big.size() - static_cast<std::size_t>(unsent));
  EXPECT_EQ(got.size() + static_cast<std::size_t>(unsent), big.size());
  EXPECT_TRUE(got == big.substr(0, got.size()));
}

}  // namespace
}  // namespace zp
