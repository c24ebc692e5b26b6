// Logins, the address bar, the connection limits and the page rate on the
// virtual clock, with the default limits unless a case says otherwise.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/secrets.h"
#include "snppd/gateway_rig.h"
#include "snppd/login_file.h"

namespace zp::test {
namespace {

// These strings must stay above kAuthCases: objects in one source file are initialised in the
// order of their definition, and the table copies them.
const std::string kAccepted = "250 Login Accepted";
const std::string kRefused = "550 Error, Invalid Login ID or Password";
const std::string kLoginRequired = "550 Error, Login Required";
const std::string k250Page = "250 Pager ID Accepted";
const std::string k221 = "221 OK, Goodbye";

// One login policy with one login attempt. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct AuthCase {
  const char* name;
  AuthMode auth;
  const char* login;  // the LOGIn line, or "" for none
  // The replies after the greeting, which session() checks and removes, down to the answer to
  // QUIT.
  std::vector<std::string> replies;
};

// Off accepts a wrong password, Optional refuses it but still lets the client page, and Required
// answers PAGE with an error until a login succeeds. QUIT is answered in each case. An unknown
// login gets the same reply as a wrong password, so the client cannot tell which part was wrong.
const AuthCase kAuthCases[] = {
    {"OffWithoutLogin", AuthMode::Off, "", {k250Page, k221}},
    {"OffGoodLogin", AuthMode::Off, "LOGI ops s3cret", {kAccepted, k250Page, k221}},
    {"OffBadLoginUnchecked", AuthMode::Off, "LOGI ops wrong", {kAccepted, k250Page, k221}},
    {"OptionalWithoutLogin", AuthMode::Optional, "", {k250Page, k221}},
    {"OptionalGoodLogin", AuthMode::Optional, "LOGI ops s3cret", {kAccepted, k250Page, k221}},
    {"OptionalBadLogin", AuthMode::Optional, "LOGI ops wrong", {kRefused, k250Page, k221}},
    {"RequiredWithoutLogin", AuthMode::Required, "", {kLoginRequired, k221}},
    {"RequiredGoodLogin", AuthMode::Required, "LOGI ops s3cret", {kAccepted, k250Page, k221}},
    {"RequiredBadLogin", AuthMode::Required, "LOGI ops wrong", {kRefused, kLoginRequired, k221}},
    {"RequiredUnknownLogin", AuthMode::Required, "LOGI nobody s3cret", {kRefused, kLoginRequired, k221}},
};

// The test framework finds this by argument lookup and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const AuthCase& c, std::ostream* os) { *os << c.name; }

// A rig with the standard table and one login, "ops", already stored. Policy and limits stay at
// their defaults until the test sets them, which it must do before the first session() or run()
// makes the gateway.
struct AuthRig : GatewayRig {
  AuthRig() {
    make_table(standard_records());
    static const std::string hash = hash_password("s3cret");  // made once: a hash takes its time
    // An empty string from store_login means success; otherwise the text it returns shows up in
    // the failure.
    EXPECT_EQ(store_login(login_file(), "ops", hash), "");
  }
};

class SnppAuth : public ::testing::TestWithParam<AuthCase> {};

TEST_P(SnppAuth, LoginMatrix) {
  const AuthCase& c = GetParam();
  AuthRig rig;
  rig.settings.auth = c.auth;
  std::vector<std::string> lines;
  // Tests the first character: the empty string stands for a case that sends no LOGI line.
  if (*c.login) lines.push_back(c.login);
  lines.push_back("PAGE Ann_Example");
  lines.push_back("QUIT");
  EXPECT_EQ(rig.session(lines), c.replies);
  // Neither the right password nor the wrong one may reach the log, whatever the policy.
  for (const std::string& l : rig.log) EXPECT_EQ(l.find("s3cret"), std::string::npos) << l;
  for (const std::string& l : rig.log) EXPECT_EQ(l.find("wrong"), std::string::npos) << l;
}

INSTANTIATE_TEST_SUITE_P(Snpp, SnppAuth, ::testing::ValuesIn(kAuthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SnppLogins, ThreeBadLoginsEndTheSession) {
  AuthRig rig;
  rig.settings.auth = AuthMode::Required;
  // The fourth line has the right password but gets no reply: the session ends right after the
  // third refusal.
  EXPECT_EQ(rig.session({"LOGI ops a", "LOGI ops b", "LOGI ops c", "LOGI ops s3cret"}),
            (std::vector<std::string>{kRefused, kRefused, kRefused,
                                      "421 Gateway Service Unavailable (terminate connection)"}));
}

TEST(SnppLogins, TenBadLoginsBarTheAddressForTenMinutes) {
  AuthRig rig;
  rig.settings.auth = AuthMode::Required;
  // Four sessions of bad logins within a minute: the tenth bars the address.
  std::vector<int> tries;
  // The sessions start at 0, 10, 20 and 30 s with three bad logins each. The first three make
  // nine, so the tenth is the first line of the fourth session, at 30 s.
  for (int s = 0; s < 4; ++s) {
    const int c = rig.net.connect("127.0.0.1", s * 10000);
    rig.net.send_lines(c, s * 10000, {"LOGI ops x", "LOGI ops y", "LOGI ops z"});
    tries.push_back(c);
  }
  // The bar set at 30 s runs to 10 min 30 s. A connection at 9 min falls inside it and one at 11
  // min after it, while the second address is not affected.
  const int barred = rig.net.connect("127.0.0.1", 9 * 60000);
  const int other = rig.net.connect("127.0.0.2", 9 * 60000);
  rig.net.send_lines(other, 9 * 60000, {"QUIT"});
  const int released = rig.net.connect("127.0.0.1", 11 * 60000);
  rig.net.send_lines(released, 11 * 60000, {"LOGI ops s3cret", "QUIT"});
  rig.run();
  EXPECT_EQ(rig.net.reply_lines(tries[3]).back(), "421 Gateway Service Unavailable (terminate connection)");
  // A barred address gets the 421 in place of the greeting, so this is its only line.
  EXPECT_EQ(rig.net.reply_lines(barred),
            (std::vector<std::string>{"421 Gateway Service Unavailable (terminate connection)"}));
  EXPECT_EQ(rig.net.reply_lines(other).front(), "220 Zulpage SNPP Gateway Ready");
  EXPECT_EQ(rig.net.reply_lines(released),
            (std::vector<std::string>{"220 Zulpage SNPP Gateway Ready", kAccepted, k221}));
}

TEST(SnppLogins, WorldReadableLoginFileIsRefused) {
  AuthRig rig;
  EXPECT_EQ(login_file_fault(rig.login_file(), true), "");
  EXPECT_TRUE(login_matches(rig.login_file(), "ops", "s3cret"));
  std::filesystem::permissions(rig.login_file(), std::filesystem::perms::others_read,
                               std::filesystem::perm_options::add);
  EXPECT_NE(login_file_fault(rig.login_file(), true).find("readable by others"), std::string::npos);
  // The right password fails as well: a file that others can read is not used for any login.
  EXPECT_FALSE(login_matches(rig.login_file(), "ops", "s3cret"));
}

TEST(SnppLogins, StoredHashIsACryptHashThatVerifies) {
  TempDir dir;
  const std::string file = dir / "ZULSNPP.PWD";
  ASSERT_EQ(store_login(file, "ops", hash_password("first")), "");
  ASSERT_EQ(store_login(file, "night", hash_password("other")), "");
  // Storing a login again replaces its hash and keeps its place, so "ops" still comes first and
  // "night" second.
  ASSERT_EQ(store_login(file, "ops", hash_password("second")), "");
  std::string text;
  ASSERT_TRUE(read_file(file, text));
  EXPECT_EQ(text.find("first"), std::string::npos);
  // With position 0, rfind only tests whether the text begins with the prefix. "$y$" is the crypt
  // mark for yescrypt.
  EXPECT_EQ(text.rfind("ops:$y$", 0), 0u) << text;
  EXPECT_NE(text.find("\nnight:$y$"), std::string::npos) << text;
  EXPECT_FALSE(login_matches(file, "ops", "first"));
  EXPECT_TRUE(login_matches(file, "ops", "second"));
  EXPECT_TRUE(login_matches(file, "night", "other"));
  EXPECT_FALSE(readable_by_others(file));
  // A SHA-512 hash made elsewhere is read as well.
  const std::string sha = "$6$saltsalt$r8hqjej7NOnHouvfJfEFBdDpaZrlnNF5usBCGaYxz8wqU0E5K7ucoKpaEPPOf8KBXrECOw0mlyQE.Okt04BGB0";
  EXPECT_TRUE(password_matches("toomanysecrets", sha));
  // One letter short of the password accepted above, so a comparison that stops early would show.
  EXPECT_FALSE(password_matches("toomanysecret", sha));
}

TEST(SnppLimits, NinthConnectionIsRefused) {
  GatewayRig rig;
  rig.make_table(standard_records());
  std::vector<int> clients;
  // Nine different addresses, so the limit for a single address is not what refuses the last one.
  // The times, 1 ms apart, fix who comes ninth.
  for (int i = 0; i < 9; ++i) clients.push_back(rig.net.connect("127.0.0." + std::to_string(i + 1), i));
  // None of these clients quits, so the stop request ends the run at 1 s.
  rig.net.stop_at(1000);
  rig.run();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rig.net.reply_lines(clients[i]).front(), "220 Zulpage SNPP Gateway Ready");
  EXPECT_EQ(rig.net.reply_lines(clients[8]),
            (std::vector<std::string>{"421 Gateway Service Unavailable (terminate connection)"}));
  EXPECT_TRUE(rig.net.closed_by_gateway(clients[8]));
  // The stop request says 421 to each client still there.
  EXPECT_EQ(rig.net.reply_lines(clients[0]).back(), "421 Gateway Service Unavailable (terminate connection)");
}

TEST(SnppLimits, FifthConnectionFromOneAddressIsRefused) {
  GatewayRig rig;
  rig.make_table(standard_records());
  std::vector<int> clients;
  for (int i = 0; i < 5; ++i) clients.push_back(rig.net.connect("127.0.0.1", i));
  const int later = rig.net.connect("127.0.0.1", 500);
  // The script goes by its times, not by the order of the calls: the first client leaves at 100
  // ms, before the connection at 500 ms, and so frees a place for it.
  rig.net.hang_up(clients[0], 100);
  rig.net.stop_at(1000);
  rig.run();
  EXPECT_EQ(rig.net.reply_lines(clients[3]).front(), "220 Zulpage SNPP Gateway Ready");
  EXPECT_EQ(rig.net.reply_lines(clients[4]),
            (std::vector<std::string>{"421 Gateway Service Unavailable (terminate connection)"}));
  EXPECT_EQ(rig.net.reply_lines(later).front(), "220 Zulpage SNPP Gateway Ready") << "one had left";
}

TEST(SnppLimits, ThirtyFirstPageInAMinuteIsRefusedAndTheNextMinuteTaken) {
  GatewayRig rig;
  rig.make_table(standard_records());
  // The number has no record. Paging it ad hoc uses up no page entries, so the rate is the only
  // limit met here.
  rig.settings.adhoc = true;
  const int c = rig.net.connect("127.0.0.1", 0);
  // Pages go out at 0, 1, ... 30 s, so the thirty-first comes while the first is still within the
  // minute.
  for (int i = 0; i < 31; ++i) rig.net.send_lines(c, i * 1000, {"PAGE 5550000", "MESS 1", "SEND"});
  // At 61 s the earliest page is more than a minute old and no longer counts.
  rig.net.send_lines(c, 61000, {"PAGE 5550000", "MESS 1", "SEND", "QUIT"});
  rig.run();
  const auto replies = rig.net.reply_lines(c);
  // The greeting, three replies for each of the 32 transactions and the answer to QUIT make 98.
  // The greeting has index 0, so the SEND of transaction n is answered at index 3n.
  ASSERT_EQ(replies.size(), 1u + 32 * 3 + 1);
  EXPECT_EQ(replies[30 * 3], "250 Message Queued for Delivery");
  EXPECT_EQ(replies[31 * 3], "554 Error, failed (too many pages, try again later)");
  EXPECT_EQ(replies[32 * 3], "250 Message Queued for Delivery");
  // Of the 32 sends one was refused, and it left no row.
  EXPECT_EQ(rig.queue().size(), 31u);
}

TEST(SnppLimits, RefusedPagesDoNotCountInTheRate) {
  GatewayRig rig;
  rig.make_table(standard_records());
  rig.settings.adhoc = true;
  // Under the default limit, the fifth of these refusals would end the session before the last
  // page.
  rig.settings.max_errors = 100;  // the refusals below are 5xx replies
  const int c = rig.net.connect("127.0.0.1", 0);
  for (int i = 0; i < 30; ++i) rig.net.send_lines(c, i * 100, {"PAGE Full_Nine", "MESS 1", "SEND"});
  // At 5 s the refusals are still within the minute. If they counted, this page would be the
  // thirty-first and be refused.
  rig.net.send_lines(c, 5000, {"PAGE 5550000", "MESS 1", "SEND", "QUIT"});
  rig.run();
  const auto replies = rig.net.reply_lines(c);
  ASSERT_EQ(replies.size(), 1u + 31 * 3 + 1);
  EXPECT_EQ(replies[30 * 3], "554 Error, failed (no free page entry for Full_Nine)");
  EXPECT_EQ(replies[31 * 3], "250 Message Queued for Delivery");
}

TEST(SnppLimits, IdleSessionEndsAfterIdleSeconds) {
  GatewayRig rig;
  rig.make_table(standard_records());
  const int c = rig.net.connect("127.0.0.1", 0);
  // Sent 1 s before the 120 s of idle time run out, so the session lives on and the count starts
  // again: 119 s + 120 s gives the 239 s checked below.
  rig.net.send_lines(c, 119000, {"RESE"});
  rig.run();
  EXPECT_EQ(rig.net.reply_lines(c),
            (std::vector<std::string>{"220 Zulpage SNPP Gateway Ready", "250 RESET OK", "421 Timeout, Goodbye"}));
  EXPECT_EQ(rig.clock.steady_ms(), 239000) << "IDLE counts from the last line";
}

}  // namespace
}  // namespace zp::test
