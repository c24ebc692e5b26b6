// The printer on real files and device nodes in a temporary directory: a
// regular file appended and created, the menu's file emptied, a FIFO
// nobody reads (not ready) and one that is read (ready, no parallel port),
// a pseudo-terminal, the LPT status byte through an injected status
// request, a missing device node, and the targets of DEVICES.CFG values.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "platform/files.h"
#include "platform/posix/printer_posix.h"
#include "support/temp_dir.h"

namespace zp {
namespace {

// Reads in binary so that CR, LF and form feed are compared as written. A file that cannot be
// opened gives an empty string.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream is a temporary, so the bytes are flushed and the
// file closed before the function returns.
void put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A port target is opened for appending. The three writes make two jobs, and neither the second
// write nor the second job may drop what is already there: "old", "AB", "C" and "D" end up in that
// order.
TEST(PosixPrinter, RegularFileIsAppendedAndCreated) {
  test::TempDir dir;
  const std::string path = dir / "LPT1.TXT";
  PosixPrinter p;
  std::string error;
  ASSERT_TRUE(p.set_destination(port_target(path), error));
  EXPECT_EQ(p.readiness().status, kPrinterReady);  // created when missing
  // Written after the readiness check has created the file, so the jobs below meet existing
  // contents and must go behind them.
  put(path, "old");
  ASSERT_TRUE(p.write("AB", error)) << error;
  ASSERT_TRUE(p.write("C", error)) << error;
  ASSERT_TRUE(p.end_job(error)) << error;
  ASSERT_TRUE(p.write("D", error)) << error;
  ASSERT_TRUE(p.end_job(error));
  EXPECT_EQ(contents(path), "oldABCD");

  // A file that cannot be opened is not ready: I/O error.
  ASSERT_TRUE(p.set_destination(port_target(dir / "missing/LPT1.TXT"), error));
  // Setting a port target succeeds even when its directory is missing. The fault shows up only
  // here and in the write, so a caller has to check one of them.
  EXPECT_EQ(p.readiness().status, kPrinterIoError);
  EXPECT_FALSE(p.write("X", error));
  EXPECT_FALSE(error.empty());
}

TEST(PosixPrinter, MenuFileIsCreatedAnew) {
  test::TempDir dir;
  const std::string path = dir / "OUT.TXT";
  put(path, "old contents");
  PosixPrinter p;
  std::string error;
  // A file target is emptied at once, before any job is written. Jobs after that append to each
  // other, which is why the second one below does not wipe out "one".
  ASSERT_TRUE(p.set_destination(file_target(path), error)) << error;
  EXPECT_EQ(contents(path), "");
  ASSERT_TRUE(p.write("one", error));
  ASSERT_TRUE(p.end_job(error));
  ASSERT_TRUE(p.write(" two", error));
  ASSERT_TRUE(p.end_job(error));
  EXPECT_EQ(contents(path), "one two");
  // Unlike a port target, a file target that cannot be created fails right when it is set. The
  // printer is then not ready, rather than still pointing at OUT.TXT.
  EXPECT_FALSE(p.set_destination(file_target(dir / "no/such/dir.TXT"), error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(p.readiness().status, kPrinterIoError);
}

TEST(PosixPrinter, FifoIsReadyOnlyWhileSomebodyReads) {
  test::TempDir dir;
  const std::string fifo = dir / "lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  PosixPrinter p;
  std::string error;
  ASSERT_TRUE(p.set_destination(port_target(fifo), error));
  // Opening a FIFO for writing without blocking fails with ENXIO while no process has it open for
  // reading. A blocking open would hang the test here.
  EXPECT_EQ(p.readiness().status, kPrinterIoError);  // ENXIO: nobody reads
  EXPECT_FALSE(p.write("X", error));

  // O_NONBLOCK is needed on this side too, since a plain open for reading would wait for a writer
  // that this single thread could never supply.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(p.readiness().status, kPrinterReady);  // no parallel port: ENOTTY
  ASSERT_TRUE(p.write("\f\r", error)) << error;
  ASSERT_TRUE(p.end_job(error));
  char buf[8] = {};
  // Exactly the two bytes of the job arrive: nothing is added at its end, and the readiness check
  // before it sent nothing into the FIFO.
  EXPECT_EQ(::read(reader, buf, sizeof buf), 2);
  EXPECT_EQ(std::string(buf, 2), "\f\r");
  ::close(reader);
}

TEST(PosixPrinter, PseudoTerminalCountsAsReady) {
  // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process. The
  // master stays open to the end, because the device goes away with it.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) GTEST_SKIP() << "no pseudo-terminal";
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // Copied into a string because ptsname returns a static buffer that a later call may overwrite.
  const std::string device = ::ptsname(master);
  PosixPrinter p;
  std::string error;
  ASSERT_TRUE(p.set_destination(port_target(device), error));
  EXPECT_EQ(p.readiness().status, kPrinterReady);
  ASSERT_TRUE(p.write("AB", error)) << error;
  ASSERT_TRUE(p.end_job(error));
  ::close(master);
}

// The expected bytes follow from clearing the low three bits of the driver's value and flipping
// the bits of 0x48. So 0xD8 becomes 0x90, 0x58 becomes 0x10, and 0xDF is first cut to 0xD8 and
// then also gives 0x90.
TEST(PosixPrinter, LptStatusByteIsTranslated) {
  test::TempDir dir;
  const std::string fifo = dir / "lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Without a reader the FIFO could not be opened for writing, and the injected status request
  // would not decide the result.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const struct {
    int lp_status;  // as the lp driver gives it
    int error;      // errno of the request, 0: it succeeded
    std::uint8_t status;
  } cases[] = {
      {0xD8, 0, 0x90},       // not busy, selected, no error: ready
      {0xF8, 0, 0xB0},       // out of paper
      {0x58, 0, 0x10},       // busy
      {0x18, 0, 0x50},       // busy, acknowledge clear
      {0xDF, 0, 0x90},       // the low bits never count
      {0, ENOTTY, 0x90},     // no parallel port
      {0, EIO, 0x08},        // the request failed
  };
  for (const auto& c : cases) {
    // The injected request behaves like a system call: it returns -1 and leaves the cause in
    // errno. ENOTTY still counts as ready because the device merely has no status to give, while
    // EIO gives 0x08.
    PosixPrinter p([&](int, int& status) {
      status = c.lp_status;
      errno = c.error;
      return c.error ? -1 : 0;
    });
    std::string error;
    ASSERT_TRUE(p.set_destination(port_target(fifo), error));
    EXPECT_EQ(p.readiness().status, c.status) << std::hex << c.lp_status;
  }
  ::close(reader);
}

// A missing regular file is created, but a missing node under /dev must not be: a plain file there
// would swallow the print jobs unnoticed.
TEST(PosixPrinter, MissingDeviceNodeIsNotReadyAndNotCreated) {
  PosixPrinter p;
  std::string error;
  const std::string node = "/dev/zulpager-no-such-printer";
  ASSERT_TRUE(p.set_destination(port_target(node), error));
  EXPECT_EQ(p.readiness().status, kPrinterIoError);
  EXPECT_FALSE(p.write("X", error));
  EXPECT_NE(::access(node.c_str(), F_OK), 0);
}

// The prefix is matched without regard to case and cut off, while the case of the rest is kept:
// "CUPS-RAW:Labels" gives "Labels". A value without a known prefix is taken as a path.
TEST(PrintTargets, FromDeviceValuesAndFileNames) {
  const struct {
    const char* value;
    PrintTarget target;
  } ports[] = {
      {"/dev/lp0", {PrintKind::Port, "/dev/lp0"}},
      {"/tmp/print.txt", {PrintKind::Port, "/tmp/print.txt"}},
      {"cups:Office", {PrintKind::Cups, "Office"}},
      {"CUPS-RAW:Labels", {PrintKind::CupsRaw, "Labels"}},
      {"pdf:/tmp/out.pdf", {PrintKind::Pdf, "/tmp/out.pdf"}},
  };
  for (const auto& c : ports) EXPECT_EQ(port_target(c.value), c.target) << c.value;
  EXPECT_EQ(file_target("/d/REPORT.PDF"), (PrintTarget{PrintKind::Pdf, "/d/REPORT.PDF"}));
  EXPECT_EQ(file_target("/d/report.pdf").kind, PrintKind::Pdf);
  EXPECT_EQ(file_target("/d/REPORT.TXT"), (PrintTarget{PrintKind::File, "/d/REPORT.TXT"}));
  // The name is PDF but it has no such extension, so it stays a plain file.
  EXPECT_EQ(file_target("/d/PDF").kind, PrintKind::File);
}

TEST(PrintTargets, APdfDestinationWritesEveryJobIntoOneDocument) {
  test::TempDir dir;
  const std::string path = dir / "OUT.PDF";
  PosixPrinter p;
  std::string error;
  ASSERT_TRUE(p.set_destination(port_target("pdf:" + path), error)) << error;
  EXPECT_TRUE(p.readiness().ready());
  EXPECT_FALSE(file_exists(path)) << "the first job writes the file";
  ASSERT_TRUE(p.write("FIRST JOB\r\n\f", error)) << error;
  ASSERT_TRUE(p.end_job(error)) << error;
  std::string first;
  ASSERT_TRUE(read_file(path, first));
  EXPECT_EQ(first.substr(0, 5), "%PDF-");
  ASSERT_TRUE(p.write("SECOND JOB\r\n", error)) << error;
  ASSERT_TRUE(p.end_job(error)) << error;
  std::string both;
  ASSERT_TRUE(read_file(path, both));
  // Every job writes the whole document again, so the size grows with the second one. That rewrite
  // must not count the first job's output as an old file, or a copy ending in "~" would appear.
  EXPECT_GT(both.size(), first.size()) << "the file holds both jobs";
  EXPECT_FALSE(file_exists(path + "~")) << "a new file has no old copy to keep";
}

TEST(PrintTargets, APdfDestinationInADirectoryThatCannotTakeAFileIsNotReady) {
  test::TempDir dir;
  PosixPrinter p;
  std::string error;
  // The result is not checked, because what matters here is that readiness reports the fault and
  // gives a reason for it.
  p.set_destination(port_target("pdf:" + (dir / "missing") + "/OUT.PDF"), error);
  const PrintReadiness r = p.readiness();
  EXPECT_EQ(r.status, kPrinterIoError);
  EXPECT_FALSE(r.reason.empty());
}

}  // namespace
}  // namespace zp
