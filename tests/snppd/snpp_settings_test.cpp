// The settings file: every name, comments and case, and the lines refused
// with the line's number.
#include <gtest/gtest.h>

#include "snppd/snpp_settings.h"

namespace zp {
namespace {

// Parses settings text held in string literals and checks the resulting values or the exact
// refusal, so no file on disk is involved. A result carries the settings and an error text
// together; the tests that look at fields assert ok() first, because fields after a refusal prove
// nothing. The refused texts sit in one table and run through a single test body, so a new refusal
// needs only a new row.
TEST(SnppSettings, DefaultsWithoutAFile) {
  const SettingsResult r = parse_snpp_settings("");
  ASSERT_TRUE(r.ok()) << r.error;
  const SnppSettings& s = r.settings;
  ASSERT_EQ(s.listen.size(), 1u);
  EXPECT_EQ(net_address_text(s.listen[0]), "127.0.0.1:444");
  EXPECT_EQ(s.auth, AuthMode::Off);
  EXPECT_EQ(s.passwords, "ZULSNPP.PWD");
  EXPECT_FALSE(s.allow_open);
  EXPECT_FALSE(s.adhoc);
  EXPECT_EQ(s.adhoc_delay, ",,,,,,");
  EXPECT_EQ(s.max_clients, 8);
  EXPECT_EQ(s.max_per_addr, 4);
  EXPECT_EQ(s.max_rate, 30);
  EXPECT_EQ(s.max_errors, 5);
  EXPECT_EQ(s.idle_seconds, 120);
  EXPECT_EQ(s.max_pagers, 9);
  EXPECT_EQ(s.max_hold_days, 30);
  EXPECT_EQ(s.lock_wait_seconds, 2);
}

TEST(SnppSettings, EveryNameInAnyCase) {
  // The text mixes CR LF with bare LF, blanks around the equals sign and a comment after a value;
  // none of these may end up in a value.
  const SettingsResult r = parse_snpp_settings(
      "# the gateway\n"
      "listen=127.0.0.1:0\r\n"
      "LISTEN = [::1]:2444   # IPv6 too\n"
      "Auth=Required\nPASSWORDS=/etc/zul.pwd\nallow_open=yes\nADHOC=YES\nADHOC_DELAY=@\n"
      "MAXCLIENTS=20\nMAXPERADDR=10\nMAXRATE=600\nMAXERRORS=3\nIDLE=30\nMAXPAGERS=2\nMAXHOLD=7\nLOCKWAIT=0\n");
  ASSERT_TRUE(r.ok()) << r.error;
  const SnppSettings& s = r.settings;
  ASSERT_EQ(s.listen.size(), 2u);
  EXPECT_EQ(net_address_text(s.listen[0]), "127.0.0.1:0");
  EXPECT_EQ(net_address_text(s.listen[1]), "[::1]:2444");
  EXPECT_TRUE(s.listen[1].ipv6);
  EXPECT_EQ(s.auth, AuthMode::Required);
  EXPECT_EQ(s.passwords, "/etc/zul.pwd");
  EXPECT_TRUE(s.allow_open && s.adhoc);
  EXPECT_EQ(s.adhoc_delay, "@");
  // The defaults would give 8 + 4 + 30 + 5 + 120 = 167 against 663 here, so one ignored name
  // already changes the sum.
  EXPECT_EQ(s.max_clients + s.max_per_addr + s.max_rate + s.max_errors + s.idle_seconds, 20 + 10 + 600 + 3 + 30);
  EXPECT_EQ(s.max_pagers + s.max_hold_days + s.lock_wait_seconds, 2 + 7 + 0);
}

struct BadLine {
  const char* text;
  const char* error;
};

class SnppSettingsRefused : public ::testing::TestWithParam<BadLine> {};

TEST_P(SnppSettingsRefused, NamesTheLine) {
  const SettingsResult r = parse_snpp_settings(GetParam().text);
  EXPECT_EQ(r.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Snpp, SnppSettingsRefused,
    ::testing::Values(
        BadLine{"# ok\nPORT=444\n", "ZULSNPP.CFG line 2: unknown setting PORT"},
        BadLine{"AUTH\n", "ZULSNPP.CFG line 1: NAME=value expected"},
        BadLine{"AUTH=maybe\n", "ZULSNPP.CFG line 1: AUTH must be off, optional or required"},
        BadLine{"LISTEN=127.0.0.1\n", "ZULSNPP.CFG line 1: LISTEN must be ADDRESS:PORT or [IPV6]:PORT"},
        BadLine{"LISTEN=127.0.0.1:70000\n", "ZULSNPP.CFG line 1: LISTEN must be ADDRESS:PORT or [IPV6]:PORT"},
        BadLine{"MAXRATE=lots\n", "ZULSNPP.CFG line 1: MAXRATE must be a number from 1 to 1000000"},
        BadLine{"IDLE=0\n", "ZULSNPP.CFG line 1: IDLE must be a number from 1 to 86400"},
        BadLine{"ADHOC_DELAY=,\n", "ZULSNPP.CFG line 1: ADHOC_DELAY must be 2 to 9 commas or @"},
        BadLine{"ADHOC_DELAY=,,,,,,,,,,\n", "ZULSNPP.CFG line 1: ADHOC_DELAY must be 2 to 9 commas or @"},
        BadLine{"ALLOW_OPEN=1\n", "ZULSNPP.CFG line 1: ALLOW_OPEN must be yes or no"},
        BadLine{"LISTEN=0.0.0.0:444\n", "LISTEN=0.0.0.0:444 needs AUTH=required or ALLOW_OPEN=yes"},
        BadLine{"LISTEN=[::]:444\nAUTH=optional\n", "LISTEN=[::]:444 needs AUTH=required or ALLOW_OPEN=yes"}));

TEST(SnppSettings, OpenAddressWithAuthenticationOrLeave) {
  EXPECT_TRUE(parse_snpp_settings("LISTEN=0.0.0.0:444\nAUTH=required\n").ok());
  EXPECT_TRUE(parse_snpp_settings("LISTEN=192.0.2.7:444\nALLOW_OPEN=yes\n").ok());
  EXPECT_TRUE(parse_snpp_settings("LISTEN=127.0.0.2:444\nLISTEN=[::1]:444\n").ok());
}

}  // namespace
}  // namespace zp
