// The device map: parsing DEVICES.CFG, the defaults, and typed DOS paths.
#include "platform/devices.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace zp {
namespace {

using namespace std::literals;

// Checks how DeviceMap turns DOS names for ports, printers and drives into native paths. A map
// starts from built-in defaults, and parsed lines replace single entries, so a line that is not
// understood must leave the default in force. A drive without a mapping gives nullopt. The home
// directory, which stands for drive C, is taken from the user's password entry and not from the
// HOME variable.
std::string home() { return ::getpwuid(::getuid())->pw_dir; }

TEST(DeviceMap, DefaultsWithoutAnEntry) {
  const DeviceMap map;
  // COM numbers count from 1 and the devices from 0, so COM9 is ttyS8. Numbers 0 and 10 are
  // outside the range and give nothing.
  EXPECT_EQ(map.com_device(1), "/dev/ttyS0");
  EXPECT_EQ(map.com_device(9), "/dev/ttyS8");
  EXPECT_EQ(map.com_device(0), std::nullopt);
  EXPECT_EQ(map.com_device(10), std::nullopt);
  EXPECT_EQ(map.printer_device("LPT1"), "/dev/lp0");
  EXPECT_EQ(map.printer_device("lpt2"), "/dev/lp1");
  // A COM name is also accepted for a printer and leads to that serial port's device.
  EXPECT_EQ(map.printer_device("COM3"), "/dev/ttyS2");
  EXPECT_EQ(map.printer_device("LPT3"), std::nullopt);
  EXPECT_EQ(map.drive_path('C'), home());
  EXPECT_EQ(map.drive_path('c'), home());
  EXPECT_EQ(map.drive_path('A'), std::nullopt);
  EXPECT_EQ(map.drive_path('D'), std::nullopt);
  EXPECT_EQ(map.lock_directory(), "/var/lock");
}

TEST(DeviceMap, TheLockDirectory) {
  EXPECT_EQ(DeviceMap::parse("lockdir = /run/lock/ # the dial-out programs' locks\n").lock_directory(),
            "/run/lock");
  EXPECT_EQ(DeviceMap::parse("LOCKDIR=/tmp/station-locks\n").lock_directory(), "/tmp/station-locks");
  // An empty value does not clear the directory, and the commented line does not set one.
  EXPECT_EQ(DeviceMap::parse("LOCKDIR=\n#LOCKDIR=/elsewhere\n").lock_directory(), "/var/lock");
}

TEST(DeviceMap, ParsesCommentsCaseBlanksAndIgnoresGarbage) {
  // The sv suffix keeps the length of the literal, which a plain C string would lose at the \x00
  // line, and COM7 after it would never be read. The \x01 stands in a literal of its own because
  // the e of "evil" would otherwise count as another hex digit.
  const DeviceMap map = DeviceMap::parse(
      "# the station's devices\r\n"
      "  com1 =  /dev/ttyUSB0   # the modem\r\n"
      "COM2=/dev/ttyS1\n"
      "Lpt1\t=\t/dev/usb/lp0\n"
      "a:=/media/floppy\n"
      "D = /media/usb\n"
      "this line means nothing\n"
      "=/dev/null\n"
      "COM3=\n"
      "COM4 = # only a comment\n"
      "CO M5=/dev/x\n"
      "E:=/media/\x01" "evil\n"
      "\x00\xFF==\n"
      "#COM6=/dev/ttyUSB1\n"
      "COM7=/dev/ttyACM0"sv);  // no newline at the end
  EXPECT_EQ(map.com_device(1), "/dev/ttyUSB0");
  EXPECT_EQ(map.com_device(2), "/dev/ttyS1");
  // COM3 has an empty value and COM4 nothing but a comment, so both keep their defaults.
  EXPECT_EQ(map.com_device(3), "/dev/ttyS2");
  EXPECT_EQ(map.com_device(4), "/dev/ttyS3");
  EXPECT_EQ(map.com_device(5), "/dev/ttyS4");
  EXPECT_EQ(map.com_device(6), "/dev/ttyS5");
  EXPECT_EQ(map.com_device(7), "/dev/ttyACM0");
  EXPECT_EQ(map.printer_device("LPT1"), "/dev/usb/lp0");
  // A printer on COM1 follows the port's new device, not the default one.
  EXPECT_EQ(map.printer_device("COM1"), "/dev/ttyUSB0");
  EXPECT_EQ(map.drive_path('A'), "/media/floppy");
  EXPECT_EQ(map.drive_path('d'), "/media/usb");
  // The control character in its path makes the whole E: line void.
  EXPECT_EQ(map.drive_path('E'), std::nullopt);
  EXPECT_EQ(map.drive_path('C'), home());
}

TEST(DeviceMap, LoadsTheFileOfTheProgramDirectory) {
  test::TempDir dir;
  EXPECT_EQ(DeviceMap::load(dir.path()).com_device(1), "/dev/ttyS0");  // no file: defaults
  // Written in lower case, and load must still find it.
  dir.write("devices.cfg", "COM1=/dev/ttyUSB3\nC:=/srv/station\n");
  const DeviceMap map = DeviceMap::load(dir.path());
  EXPECT_EQ(map.com_device(1), "/dev/ttyUSB3");
  EXPECT_EQ(map.drive_path('C'), "/srv/station");
}

TEST(DeviceMap, MapsTypedPaths) {
  const DeviceMap map = DeviceMap::parse("A:=/media/floppy\nD:=/media/usb/\nR:=/\n");
  struct Case {
    std::string typed;
    std::optional<std::string> native;
  } cases[] = {
      {"A:\\", "/media/floppy/"},
      {"A:", "/media/floppy"},
      {"a:\\PAG2BKUP.FIL", "/media/floppy/PAG2BKUP.FIL"},
      {"A:\\*.*", "/media/floppy/*.*"},
      {"C:\\ZULPAGER", home() + "/ZULPAGER"},
      {"c:work\\x.txt", home() + "/work/x.txt"},
      {"D:\\SAVE\\", "/media/usb/SAVE/"},
      {"R:\\etc", "/etc"},
      {"\\ZULPAGER", home() + "/ZULPAGER"},
      {"/media/usb/", "/media/usb/"},
      {"/odd\\name", "/odd\\name"},
      {"SAVE\\PAGER.ZUL", "SAVE/PAGER.ZUL"},
      {"", ""},
      {"B:\\", std::nullopt},
      {"Q:\\ZULPAGER", std::nullopt},
  };
  // A path without a drive that begins with a backslash belongs to C:. One that begins with a
  // slash is native already and keeps even its backslashes, while a relative one only has them
  // turned round.
  for (const auto& c : cases) EXPECT_EQ(map.map_path(c.typed), c.native) << c.typed;
}

TEST(DeviceMap, TheDeliveredFileSaysTheDefaults) {
  const std::string text = default_devices_cfg();
  const DeviceMap delivered = DeviceMap::parse(text);
  const DeviceMap defaults;
  // Runs from 0 to 10 to include the numbers just outside the valid range on both sides.
  for (int n = 0; n <= 10; ++n) EXPECT_EQ(delivered.com_device(n), defaults.com_device(n)) << n;
  for (const char* lpt : {"LPT1", "LPT2", "LPT3"})
    EXPECT_EQ(delivered.printer_device(lpt), defaults.printer_device(lpt)) << lpt;
  for (char drive = 'A'; drive <= 'Z'; ++drive)
    EXPECT_EQ(delivered.drive_path(drive), defaults.drive_path(drive)) << drive;
  // With a newline at the end, a line added to the file later starts on a row of its own.
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text.find("#A:=/media/floppy"), std::string::npos);
  EXPECT_EQ(delivered.lock_directory(), defaults.lock_directory());
  // The leading newline in the search text makes sure that the entry stands at the start of a
  // line.
  EXPECT_NE(text.find("\n#LOCKDIR=/var/lock\n"), std::string::npos);
}

}  // namespace
}  // namespace zp
