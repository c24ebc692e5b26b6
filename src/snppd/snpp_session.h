// One client's conversation with the gateway as a state machine: lines in,
// reply lines out, with no socket, table or clock of its own. What it needs
// from outside (resolving a pager id, queueing a page, checking a login,
// the page rate, the time) it asks of a SessionHost, so the protocol is
// tested on its own and the gateway's loop only moves bytes.
//
// Commands: one a line, only their first four letters count, in any case.
// A transaction gathers pagers, one message (MESSage or DATA), a delivery
// moment, a caller id and the LEVEl, ALERt and SUBJect (kept and unused:
// a numeric page has no priority, alert or subject); SEND queues it pager
// by pager and resets it, RESEt drops it; a login outlives both. Every 5xx
// reply counts as an error, and the session ends with 421 at MAXERRORS of
// them; three refused logins end it too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "snppd/page_terms.h"
#include "snppd/snpp_settings.h"

namespace zp {

// What a pager id stands for in the pager table.
struct PagerTarget {
  enum class Kind { Record, Number, Invalid };
  Kind kind = Kind::Invalid;
  std::uint32_t recno = 0;  // Record: the pager record
  std::string name;         // Record: its NAME without trailing blanks
  std::string beep_phone;   // Record: its BEEP_PHONE; Number: the digits
  std::string refusal;      // Invalid: the 550 reply
};

// One pager's page of a SEND.
struct PageOrder {
  PagerId id;
  PagerTarget target;
  std::string return_number;  // digits and '*'
  std::string sender;         // the entry's SENDNAME
  DateTime when;              // the hold moment, or now
  std::string source;         // client address and login
};

struct PageOutcome {
  enum class Kind { Queued, Illegal, Failed };
  Kind kind = Kind::Failed;
  std::string reason;  // Failed: "pager record busy, try again", ...
};

class SessionHost {
 public:
  virtual ~SessionHost() = default;
  virtual PagerTarget resolve(const PagerId& id) = 0;
  virtual PageOutcome send(const PageOrder& order) = 0;
  virtual bool login_ok(const std::string& login, const std::string& password) = 0;
  // A refused login from this address (the gateway bars an address that
  // fails too often).
  virtual void login_failed(const std::string& address) = 0;
  // Whether one more page of this sender (address, or login when logged
  // in) fits in the rate of pages accepted; and the count of one accepted.
  virtual bool page_rate_allows(const std::string& sender_key) = 0;
  virtual void page_accepted(const std::string& sender_key) = 0;
  virtual DateTime now() = 0;
  virtual int utc_offset_minutes(const DateTime& local) = 0;
  virtual void log(const std::string& line) = 0;
};

inline constexpr std::size_t kMaxLineBytes = 512;
inline constexpr int kMaxDataLines = 64;
inline constexpr std::size_t kMaxDataBytes = 4096;
inline constexpr int kMaxBadLogins = 3;

inline constexpr const char* kGreeting = "220 Zulpage SNPP Gateway Ready";
inline constexpr const char* kUnavailable = "421 Gateway Service Unavailable (terminate connection)";
inline constexpr const char* kTooManyErrors = "421 Too Many Errors, Goodbye (terminate connection)";
inline constexpr const char* kTimeout = "421 Timeout, Goodbye";

// The HELP text, without its closing "250 End of Help Information".
const std::vector<std::string>& help_lines();

class SnppSession {
 public:
  SnppSession(const SnppSettings& settings, SessionHost& host, std::string address);

  struct Answer {
    std::vector<std::string> replies;  // each without its CR LF
    bool close = false;
  };
  // One line as received, without its line end; `too_long` for a line cut
  // at kMaxLineBytes (the rest of it discarded).
  Answer line(std::string_view text, bool too_long = false);

  bool in_data() const { return data_.has_value(); }
  bool closed() const { return closed_; }
  const std::string& login() const { return login_; }

 private:
  struct Transaction {
    std::vector<PageOrder> pagers;
    std::optional<std::string> message;
    std::optional<DateTime> hold;
    std::string caller_id, subject;
    int level = 1, alert = 0;
  };
  struct DataInput {
    std::string text;
    int lines;
    bool over;  // past the limits: read to the dot, then refused
  };

  // Takes a view, so each reply text stays whole in the program's data.
  void reply(Answer& a, std::string_view text);
  void command(Answer& a, std::string_view verb, std::string_view args);
  void data_line(Answer& a, std::string_view text, bool too_long);
  void page(Answer& a, std::string_view args);
  void message(Answer& a, std::string_view text);
  void send(Answer& a);
  void log_in(Answer& a, std::string_view args);
  std::string sender_key() const;

  const SnppSettings& settings_;
  SessionHost& host_;
  std::string address_;
  std::string login_;
  bool logged_in_ = false;
  int errors_ = 0, bad_logins_ = 0;
  bool closed_ = false;
  Transaction t_;
  std::optional<DataInput> data_;
};

// Whether a line holds only printable ASCII (TAB allowed).
bool printable_line(std::string_view text);

}  // namespace zp
