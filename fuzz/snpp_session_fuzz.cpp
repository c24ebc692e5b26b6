// Fuzz target: a client's bytes through the gateway's line splitter into
// one protocol session, on a host that resolves and queues by fixed rules.
// The first byte chooses the authentication, ADHOC and how SEND ends; the
// rest is what the client sends. Every reply is a three-digit code, a
// blank and printable text; nothing is answered once the session closed; a
// page handed on holds a return number of 1 to 20 digits and '*' and a
// printable sender of at most 31 characters; no line held grows past the
// limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"
#include "snppd/line_splitter.h"
#include "snppd/snpp_session.h"

namespace {

using namespace zp;

bool printable(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return false;
  return true;
}

class RuleHost : public SessionHost {
 public:
  explicit RuleHost(std::uint8_t mode) : mode_(mode) {}
  PagerTarget resolve(const PagerId& id) override {
    PagerTarget t;
    if (id.key.empty()) fuzz::broken("a pager id has a key");
    if (id.kind == PagerId::Kind::Number) {
      for (char c : id.key)
        if (c < '0' || c > '9') fuzz::broken("a number's key holds digits only");
      t.kind = id.key.size() % 2 ? PagerTarget::Kind::Record : PagerTarget::Kind::Number;
    } else {
      t.kind = id.key.size() % 3 ? PagerTarget::Kind::Record : PagerTarget::Kind::Invalid;
    }
    t.recno = static_cast<std::uint32_t>(id.key.size());
    t.beep_phone = id.key;
    t.refusal = "550 Error, Invalid Pager ID";
    return t;
  }
  PageOutcome send(const PageOrder& o) override {
    if (o.return_number.empty() || o.return_number.size() > 20) fuzz::broken("a return number of 1 to 20");
    for (char c : o.return_number)
      if ((c < '0' || c > '9') && c != '*') fuzz::broken("a return number of digits and *");
    if (o.sender.size() > 31 || !printable(o.sender)) fuzz::broken("a printable sender of at most 31");
    if (o.target.kind == PagerTarget::Kind::Invalid) fuzz::broken("no invalid pager is sent");
    switch ((mode_ >> 3) % 3) {
      case 0: return {PageOutcome::Kind::Queued, {}};
      case 1: return {PageOutcome::Kind::Illegal, {}};
      default: return {PageOutcome::Kind::Failed, "pager record busy, try again"};
    }
  }
  bool login_ok(const std::string& login, const std::string& password) override {
    return login == "ops" && password == "pw";
  }
  void login_failed(const std::string&) override {}
  bool page_rate_allows(const std::string&) override { return ++pages_ % 7 != 0; }
  void page_accepted(const std::string&) override {}
  DateTime now() override { return {2026, 12, 22, 10, 0, 0, 0}; }
  int utc_offset_minutes(const DateTime&) override { return 60; }
  void log(const std::string& line) override {
    if (!printable(line)) fuzz::broken("log lines are printable");
  }

 private:
  std::uint8_t mode_;
  int pages_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  SnppSettings settings;
  settings.auth = static_cast<AuthMode>(data[0] % 3);
  settings.adhoc = data[0] & 4;
  settings.max_pagers = 3;
  RuleHost host(data[0]);
  SnppSession session(settings, host, "127.0.0.1");
  LineSplitter lines(kMaxLineBytes);
  bool closed = false;
  lines.feed(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1),
             [&](const std::string& line, bool too_long) {
               if (line.size() > kMaxLineBytes) fuzz::broken("a line is cut at the limit");
               const SnppSession::Answer a = session.line(line, too_long);
               if (closed && !a.replies.empty()) fuzz::broken("nothing is answered after the close");
               for (const std::string& r : a.replies) {
                 if (r.size() < 4 || r[3] != ' ' || r[0] < '2' || r[0] > '5' || !printable(r))
                   fuzz::broken("a reply is a code, a blank and printable text");
               }
               closed = closed || a.close;
               return !closed;
             });
  if (lines.pending() > kMaxLineBytes + 1) fuzz::broken("a line held stays within the limit");
  return 0;
}
