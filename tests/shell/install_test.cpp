// The installation into a directory behind a drive letter of the device
// map: declining, installing twice, keeping the data that stands at the
// target, and reporting a copy that fails.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/keys.h"
#include "shell/install.h"
#include "support/station_fixture.h"

namespace zp {
namespace {

using test::TempDir;

// A program directory with the program, a text, the pager table and the
// first-time marker; drive D: is a temporary directory, E: is not ready and
// F: names a directory that does not exist. The display keeps every screen
// it was shown.
struct InstallFixture : test::StationFixture {
  TempDir& program = dir;
  TempDir drive;
  std::string target = drive / "ZULPAGER";

  InstallFixture() : StationFixture(test::kRecordingStation) {
    ctx.devices = DeviceMap::parse("D:=" + drive.path() + "\nF:=" + drive.path() + "/missing\n");
    f.rt.set.confirm = true;
    f.rt.set.escape = false;
    f.rt.set.wrap = true;
    program.write("ZULPAGER", "program");
    program.write("HM.DAT", "help v1");
    program.write("ZULPAGER.NGA", "empty table");
    program.write("INIT.DAT", "marker");
  }
  // Chooses the drive, answers the question, and has the keys that follow.
  InstallOutcome run(char letter, int answer, std::initializer_list<int> later = {}) {
    f.keys.push(letter);
    f.keys.push(key::kEnter);
    f.keys.push(answer);
    f.keys.push(later);
    return INSTALL(ctx);
  }
  std::string row(int n) const { return rtrim(f.console.cells().row_text(n)); }
  // True when some screen shown showed the text at the start of the row.
  bool shown(int n, const std::string& text) const {
    for (const auto& frame : f.display.frames)
      if (rtrim(frame.cells.row_text(n)) == text) return true;
    return false;
  }
  std::string installed(const std::string& name) const {
    std::string out;
    read_file(target + "/" + name, out);
    return out;
  }
};

TEST(Install, NoAndEscDeclineAndCopyNothing) {
  for (int answer : {int('n'), key::kEsc}) {
    InstallFixture t;
    EXPECT_EQ(t.run('d', answer), InstallOutcome::Declined);
    EXPECT_EQ(t.row(1), " Select drive to install program to: D");
    EXPECT_EQ(t.row(3), " Are you sure?" + std::string(11, ' ') + " Yes  No");
    EXPECT_FALSE(directory_exists(t.target));
  }
}

TEST(Install, TheDriveFieldTakesOnlyCToZ) {
  InstallFixture t;
  for (int refused : {'a', 'b', '1', '['}) t.f.keys.push({refused, key::kEnter});
  EXPECT_EQ(t.run('d', key::kEnter), InstallOutcome::Installed);
  EXPECT_EQ(t.installed("ZULPAGER"), "program");
}

TEST(Install, TwiceRefreshesTheProgramAndKeepsTheData) {
  InstallFixture t;
  EXPECT_EQ(t.run('d', key::kEnter), InstallOutcome::Installed);
  EXPECT_TRUE(t.shown(6, "Directory created"));
  EXPECT_TRUE(t.shown(7, "Copying files..."));
  EXPECT_EQ(t.row(1), " To start program, type:  ZULPAGER   at D:\\ZULPAGER");
  EXPECT_EQ(t.row(3), " Read documentation    :  ZULPAGER READ");
  EXPECT_EQ(t.installed("ZULPAGER"), "program");
  EXPECT_EQ(t.installed("ZULPAGER.NGA"), "empty table");  // nothing stood there yet
  EXPECT_EQ(t.installed("INIT.DAT"), "marker");

  // The installed station is used; then a new delivery is installed over it.
  t.drive.write("ZULPAGER/ZULPAGER.NGA", "the owners' pagers");
  t.drive.write("ZULPAGER/zulmodem.dat", "their modem");
  t.drive.write("ZULPAGER/DEVICES.CFG", "COM1=/dev/ttyUSB0\n");
  t.program.write("DEVICES.CFG", "COM1=/dev/ttyS0\n");
  t.program.write("HM.DAT", "help v2");
  t.program.write("ZULMODEM.DAT", "delivered modem");
  t.program.write("INIT.DAT", "delivered marker");
  t.f.display.frames.clear();

  EXPECT_EQ(t.run('d', key::kEnter), InstallOutcome::Installed);
  EXPECT_TRUE(t.shown(6, "Directory already exists"));
  EXPECT_FALSE(t.shown(6, "Directory created"));
  EXPECT_EQ(t.installed("HM.DAT"), "help v2");
  EXPECT_EQ(t.installed("ZULPAGER.NGA"), "the owners' pagers");
  EXPECT_EQ(t.installed("zulmodem.dat"), "their modem");
  EXPECT_EQ(t.installed("DEVICES.CFG"), "COM1=/dev/ttyUSB0\n");
  EXPECT_EQ(t.installed("INIT.DAT"), "marker");
  EXPECT_EQ(t.row(1), " To start program, type:  ZULPAGER   at D:\\ZULPAGER");
}

TEST(Install, AFailedCopyIsReportedInsteadOfTheStartInstructions) {
  const struct {
    char drive;
    const char* failure;  // the start of the report
  } cases[] = {{'e', "Copy failed: drive E: is not ready"}, {'f', "Copy failed: "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drive);
    InstallFixture t;
    EXPECT_EQ(t.run(c.drive, key::kEnter, {'x'}), InstallOutcome::Failed);
    EXPECT_EQ(t.row(6), "Directory already exists");
    EXPECT_EQ(t.row(7), "Copying files...");
    EXPECT_EQ(t.row(8).rfind(c.failure, 0), 0u) << t.row(8);
    EXPECT_EQ(t.row(1), " Select drive to install program to: " + std::string(1, c.drive - 32));
    EXPECT_TRUE(t.f.keys.empty());  // the report waited for the key
    // What stood on the screen during the wait: the request on the row
    // after the report (which may take more than one row).
    const Cells& shown = t.f.display.last;
    int row = 9;
    while (row < kRows - 1 && shown.row_text(row).rfind("Press any key", 0) != 0) ++row;
    EXPECT_EQ(shown.row_text(row), "Press any key" + std::string(80 - 13, ' '));
    EXPECT_NE(shown.row_text(row - 1), std::string(80, ' ')) << "directly after the report";
  }
}

}  // namespace
}  // namespace zp
