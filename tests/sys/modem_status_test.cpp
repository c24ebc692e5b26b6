// The modem-status byte and C_ISDEVICE on scripted modem lines.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "sys/modem_status.h"

namespace zp {
namespace {

// Serial ports whose modem lines follow a script, one entry per look; the
// port is never opened or written to by the presence test.
class ScriptedLines : public SerialPorts {
 public:
  bool open(int, int, int) override { return false; }
  bool init(int, int, char, int, int) override { return false; }
  int send(int, std::string_view bytes) override { return static_cast<int>(bytes.size()); }
  std::string read(int, int) override { return {}; }
  void flush(int) override {}
  void close(int) override {}
  std::optional<ModemLines> modem_lines(int port) override {
    ++looks[port];
    auto& q = script[port];
    if (q.empty()) return std::nullopt;
    auto lines = q.front();
    q.pop_front();
    return lines;
  }
  std::string refusal(int) const override { return {}; }
  std::map<int, std::deque<std::optional<ModemLines>>> script;
  std::map<int, int> looks;
};

ModemLines lines_of(int status) {
  return {(status & 0x10) != 0, (status & 0x20) != 0, (status & 0x40) != 0, (status & 0x80) != 0};
}

TEST(ModemStatusByte, LinesAndChangeBits) {
  struct Case {
    int now;
    std::optional<int> before;
    int status;
  } cases[] = {
      {0x30, std::nullopt, 48},   // first look: no change counted
      {0xB0, std::nullopt, 176},  // carrier detect on
      {0xF0, std::nullopt, 240},
      {0x30, 0x30, 48},
      {0x30, 0x20, 48 | 0x01},    // CTS came on
      {0x10, 0x30, 16 | 0x02},    // DSR went off
      {0x30, 0x70, 48 | 0x04},    // ring ended: trailing edge
      {0x70, 0x30, 112},          // ring began: no bit for the leading edge
      {0xB0, 0x30, 176 | 0x08},   // carrier came on
      {0x00, 0xF0, 0x01 | 0x02 | 0x04 | 0x08},
  };
  for (const auto& c : cases) {
    std::optional<ModemLines> before;
    if (c.before) before = lines_of(*c.before);
    EXPECT_EQ(modem_status_byte(lines_of(c.now), before), c.status) << c.now;
  }
}

TEST(IsDevice, TrueOnlyForCtsAndDsrWithoutChange) {
  ScriptedLines ports;
  ModemStatusWatch watch;
  ports.script[1] = {lines_of(0x30), lines_of(0x30), lines_of(0xB0), lines_of(0xB0),
                     lines_of(0x10), lines_of(0x30), lines_of(0x30)};
  const bool expected[] = {true, true, false /* DCD on, changed */, false /* DCD on: 176 */,
                           false, false /* CTS back: changed */, true};
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(C_ISDEVICE(ports, watch, 1), expected[i]) << "look " << i;

  ports.script[2] = {lines_of(0xB0)};
  EXPECT_FALSE(C_ISDEVICE(ports, watch, 2));  // 176 on the first look
}

TEST(IsDevice, KeepsTheLastLookPerPortAndForgetsItWhenTheLinesVanish) {
  ScriptedLines ports;
  ModemStatusWatch watch;
  ports.script[1] = {lines_of(0x70), lines_of(0x30)};
  ports.script[3] = {lines_of(0x30), std::nullopt, lines_of(0x30)};
  EXPECT_FALSE(C_ISDEVICE(ports, watch, 1));  // ringing
  EXPECT_TRUE(C_ISDEVICE(ports, watch, 3));   // port 1's look does not count here
  EXPECT_FALSE(C_ISDEVICE(ports, watch, 1));  // trailing edge of the ring
  EXPECT_FALSE(C_ISDEVICE(ports, watch, 3));  // no modem lines: false
  EXPECT_TRUE(C_ISDEVICE(ports, watch, 3));   // a first look again
  EXPECT_FALSE(C_ISDEVICE(ports, watch, 4));  // nothing there at all
}

TEST(IsDevice, PortsOutsideOneToFourAreNeverLookedAt) {
  ScriptedLines ports;
  ModemStatusWatch watch;
  for (int port : {0, 5, 9, -1}) {
    ports.script[port] = {lines_of(0x30)};
    EXPECT_FALSE(C_ISDEVICE(ports, watch, port)) << port;
    EXPECT_EQ(ports.looks[port], 0) << port;
  }
}

}  // namespace
}  // namespace zp
