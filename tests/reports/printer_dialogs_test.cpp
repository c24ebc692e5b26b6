// The printer readiness window and the print destination menu on the
// fakes: the status rule, a print server's reason, the menu with its
// message, Esc, the ports through the device map, " FILE " with refused
// names and the station's own files, and the return to LPT1.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/keys.h"
#include "platform/posix/printer_posix.h"
#include "reports/print_destination.h"
#include "reports/reports.h"
#include "reports/reports_fixture.h"

namespace zp {
namespace {

using key::kDown;
using key::kEnter;
using key::kEsc;
using key::kHome;
using test::kSnapshotKey;

// Window text with the window's fill shown as blanks, trailing blanks removed.
std::string unfilled(std::string s) {
  for (char& c : s)
    if (c == '\xB0') c = ' ';
  return rtrim(s);
}

struct PrinterDialogs : ::testing::Test, test::StationFixture {
  PrinterDialogs() : test::StationFixture(test::kScreenStation) {
    ctx.devices = DeviceMap::parse("LPT1=/dev/usb/lp0\nCOM3=cups:Office\n");
  }
};

TEST_F(PrinterDialogs, ReadinessFollowsTheStatusByte) {
  const struct {
    std::uint8_t status;
    const char* reason;
    bool ready;
    const char* text;
  } cases[] = {
      {0x90, "", true, "Printer is ON-LINE and READY"},
      {0xB0, "", false, "Printer is NOT ready to print"},  // out of paper
      {0x10, "", false, "Printer is NOT ready to print"},  // busy
      {0x98, "", false, "Printer is NOT ready to print"},  // I/O error
      {0x08, "Printer queue stopped", false, "Printer is NOT ready to print"},
  };
  for (const auto& c : cases) {
    printer.status = c.status;
    printer.reason = c.reason;
    snapshots.clear();
    const std::string before = f.dump();
    f.keys.push({kSnapshotKey, kEnter});
    EXPECT_EQ(ZULCHKPRN(ctx, 2), c.ready) << int(c.status);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(unfilled(text(snapshots[0], 12, 12, 29)), c.text);
    EXPECT_EQ(text(snapshots[0], 12, 42, 4), " OK ");
    EXPECT_EQ(unfilled(text(snapshots[0], 13, 12, 36)), c.reason);
    EXPECT_EQ(text(snapshots[0], 10, 10, 1), "\xDA");  // the window's corners
    EXPECT_EQ(text(snapshots[0], 14, 48, 1), "\xD9");
    EXPECT_EQ(f.dump(), before);
  }
  // The first test of the run sets LPT1, as the device map names it.
  ASSERT_FALSE(printer.destinations.empty());
  EXPECT_EQ(printer.destinations[0], (PrintTarget{PrintKind::Port, "/dev/usb/lp0"}));
  EXPECT_EQ(printer.destinations.size(), 1u);
}

TEST_F(PrinterDialogs, MenuChoosesPorts) {
  const struct {
    std::vector<int> keys;
    PrintTarget target;
  } cases[] = {
      {{kEsc}, {PrintKind::Port, "/dev/usb/lp0"}},
      {{kEnter}, {PrintKind::Port, "/dev/usb/lp0"}},
      {{kDown, kEnter}, {PrintKind::Port, "/dev/lp1"}},
      {{kDown, kDown, kDown, kDown, kEnter}, {PrintKind::Cups, "Office"}},
      {{kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kEnter},
       {PrintKind::Port, "/dev/ttyS7"}},
  };
  for (const auto& c : cases) {
    for (int k : c.keys) f.keys.push(k);
    const std::string before = f.dump();
    EXPECT_TRUE(ZULPRINTER(ctx));
    ASSERT_FALSE(printer.destinations.empty());
    EXPECT_EQ(printer.destinations.back(), c.target) << c.target.where;
    EXPECT_EQ(f.dump(), before);
  }
}

TEST_F(PrinterDialogs, MenuScreen) {
  f.keys.push({kSnapshotKey, 'F', kSnapshotKey});
  f.keys.push_text("OUT.TXT");
  f.keys.push(kEnter);
  EXPECT_TRUE(ZULPRINTER(ctx));
  ASSERT_EQ(snapshots.size(), 2u);
  const char* ports[] = {" LPT1 ", " LPT2 ", " COM1 ", " COM2 ", " COM3 ", " COM4 ",
                         " COM5 ", " COM6 ", " COM7 ", " COM8 ", " FILE "};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(text(snapshots[0], 7 + i, 12, 6), ports[i]);
  EXPECT_EQ(rtrim(text(snapshots[0], 24, 0, 80)), "Normal");
  EXPECT_EQ(text(snapshots[0], 5, 10, 1), "\xDA");
  EXPECT_EQ(text(snapshots[0], 19, 20, 1), "\xD9");
  EXPECT_EQ(text(snapshots[1], 12, 12, 7), "Name  :");
  EXPECT_EQ(text(snapshots[1], 10, 10, 1), "\xDA");
  EXPECT_EQ(text(snapshots[1], 14, 45, 1), "\xD9");
  EXPECT_EQ(printer.destinations.back(), (PrintTarget{PrintKind::File, dir / "OUT.TXT"}));
}

TEST_F(PrinterDialogs, FileNamesAreNames) {
  const struct {
    const char* typed;
    bool ok;
  } cases[] = {
      {"REPORT.TXT", true},    {"A:REPORT.TXT", true}, {"R_1-2", true},     {"", true},
      {"report.txt  ", true},  {"OUT.PDF", true},
      {"../X", false},         {"A/B", false},         {"A\\B", false},     {"A..B", false},
      {"A.B.C", false},        {"MY FILE", false},     {" LEAD", false},    {".TXT", false},
      {"A:", false},           {"ZULPAGER.NGA", false}, {"zulpager.srt", false},
      {"ZULMODEM.DAT", false}, {"INIT.DAT", false},    {"LABELS1.DBF", false}, {"ZULPAGE2.FRM", false},
      {"PAG2BKUP.FIL", false}, {"ZUL00002.000", false}, {"DEVE21.TXT", false}, {"HM.DAT", false},
      {"ZULPAGER", false},     {"DEVICES.CFG", false}, {"C:ZULPAGER.NGA", false},
  };
  for (const auto& c : cases) EXPECT_EQ(print_file_name_ok(c.typed), c.ok) << c.typed;
}

TEST_F(PrinterDialogs, RefusedNameKeepsTheCursorInTheField) {
  test::TempDir other;
  ctx.devices = DeviceMap::parse("A:=" + other.path() + "\n");
  f.keys.push('F');
  f.keys.push_text("ZULPAGER.NGA");
  f.keys.push({kEnter, kHome});
  f.keys.push_text("A:OUT2.TXT  ");
  f.keys.push(kEnter);
  EXPECT_TRUE(ZULPRINTER(ctx));
  EXPECT_EQ(printer.destinations.back(), (PrintTarget{PrintKind::File, other / "OUT2.TXT"}));
  EXPECT_TRUE(f.keys.empty());
}

TEST_F(PrinterDialogs, EmptyNameGivesLpt1AndResetReturnsToIt) {
  f.keys.push({'F', kEnter});
  EXPECT_TRUE(ZULPRINTER(ctx));
  EXPECT_EQ(printer.destinations.back(), (PrintTarget{PrintKind::Port, "/dev/usb/lp0"}));
  f.keys.push({kDown, kEnter});
  EXPECT_TRUE(ZULPRINTER(ctx));
  reset_print_destination(ctx);
  EXPECT_EQ(printer.destinations.back(), (PrintTarget{PrintKind::Port, "/dev/usb/lp0"}));
}

TEST_F(PrinterDialogs, FileThatCannotBeMadeIsShown) {
  printer.refuse_destination = "Permission denied";
  f.keys.push('F');
  f.keys.push_text("OUT.TXT");
  f.keys.push({kEnter, kSnapshotKey, kEnter});
  EXPECT_TRUE(ZULPRINTER(ctx));
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(rtrim(text(snapshots[0], 24, 0, 80)), "Cannot print to OUT.TXT: Permission denied");
}

}  // namespace
}  // namespace zp

namespace zp {
namespace {

// The readiness test on the real printer looks at the destination in
// force: a file is ready, a FIFO nobody reads is not, and a file chosen
// with " FILE " is ready whatever stands behind LPT1.
TEST(PrinterReadiness, FollowsTheCurrentDestination) {
  test::StationFixture s(test::kScreenStation);
  const std::string fifo = s.dir / "lp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  PosixPrinter printer;
  Context ctx(s.f.rt, s.serial, printer, DeviceMap::parse("LPT1=" + fifo + "\nLPT2=" + (s.dir / "LPT2.TXT") + "\n"),
              s.dir.path());
  const struct {
    std::vector<int> menu;  // keys for ZULPRINTER first; empty: none
    bool ready;
  } cases[] = {
      {{}, false},                       // LPT1: a FIFO nobody reads
      {{key::kDown, key::kEnter}, true},  // LPT2: a file
      {{'F', 'O', 'U', 'T', key::kEnter}, true},
      {{key::kEsc}, false},              // back to LPT1
  };
  for (const auto& c : cases) {
    for (int k : c.menu) s.f.keys.push(k);
    if (!c.menu.empty()) {
      EXPECT_TRUE(ZULPRINTER(ctx));
    }
    s.f.keys.push(key::kEnter);
    EXPECT_EQ(ZULCHKPRN(ctx, 2), c.ready) << printer.destination().where;
  }
  EXPECT_TRUE(file_exists(s.dir / "OUT"));
}

}  // namespace
}  // namespace zp
