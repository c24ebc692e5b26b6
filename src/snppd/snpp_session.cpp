/*
 * Runs one SNPP conversation. Each received line enters through line(), which hands it to the open
 * DATA input or to command() and returns the replies and whether to close. Pagers, message, hold
 * moment and caller id gather in t_ until SEND moves them out and gives the host one order for
 * each pager. Error replies go through reply() to be counted, apart from a last refused login,
 * which closes the session anyway. After a closing answer further lines get no reply.
 */
#include "snppd/snpp_session.h"

#include <utility>

#include "runtime/values/value.h"

namespace zp {

namespace {

// The result points into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole number in low..high, nothing else on the line.
bool small_number(std::string_view s, int low, int high, int& out) {
  s = trimmed(s);
  // Three characters at most keep v under 1000, so it cannot overflow. Leading zeros pass: 011
  // reads as 11.
  if (s.empty() || s.size() > 3) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  out = v;
  return true;
}

std::string join_ids(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) out += (out.empty() ? "" : ", ") + id;
  return out;
}

}  // namespace

bool printable_line(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 32 && c != '\t') || b > 126) return false;
  }
  return true;
}

const std::vector<std::string>& help_lines() {
  static const std::vector<std::string> lines = {
      "214 Zulpage SNPP gateway: RFC 1861 levels 1 and 2, numeric pagers",
      "214 PAGEr <name or pager number> [PIN]   (a blank in a name as _)",
      "214 MESSage <digits and *>   or DATA, ended by a line holding only .",
      "214 HOLDuntil YYMMDDHHMMSS [+/-GMT difference]",
      "214 CALLerid <sender>   LOGIn <login> <password>",
      "214 LEVEl, ALERt and SUBJect are accepted and change nothing",
      "214 SEND  RESEt  QUIT  HELP",
  };
  return lines;
}

// Settings and host are held by reference and must outlive the session; the address is its own
// copy.
SnppSession::SnppSession(const SnppSettings& settings, SessionHost& host, std::string address)
    : settings_(settings), host_(host), address_(std::move(address)) {}

void SnppSession::reply(Answer& a, std::string_view text) {
  const bool error = text.starts_with('5');
  a.replies.emplace_back(text);
  // With max_errors 3, the third 5xx text is followed by the 421 and the close. Testing a.close
  // keeps a second 421 out of the same answer.
  if (error && ++errors_ >= settings_.max_errors && !a.close) {
    a.replies.push_back(kTooManyErrors);
    a.close = true;
  }
}

SnppSession::Answer SnppSession::line(std::string_view text, bool too_long) {
  Answer a;
  if (closed_) return a;
  // Comes before any look at a verb: inside DATA a line such as QUIT is content, and only the lone
  // dot leads back to commands.
  if (data_) {
    data_line(a, text, too_long);
  } else if (too_long) {
    reply(a, "500 Command Not Implemented, Try Again");
  } else {
    std::string_view rest = trimmed(text);
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
    // Four letters decide, so PAGER and PAGEXYZ both mean PAGE, while PAG matches nothing. The
    // verb is cut out before the printable check because a bad MESSage has a reply of its own.
    const std::string verb = upper(rest.substr(0, end).substr(0, 4));
    const std::string_view args = trimmed(rest.substr(end));
    if (!printable_line(text))
      reply(a, verb == "MESS" ? "550 ERROR, Invalid Message" : "500 Command Not Implemented, Try Again");
    else
      command(a, verb, args);
  }
  if (a.close) closed_ = true;
  return a;
}

void SnppSession::command(Answer& a, std::string_view verb, std::string_view args) {
  if (verb == "PAGE") {
    page(a, args);
  } else if (verb == "MESS") {
    if (t_.message) return reply(a, "503 ERROR, Message Already Entered");
    message(a, args);
  } else if (verb == "DATA") {
    // Refused before data_ is set, so what the client sends next is read as commands and not as
    // text.
    if (t_.message) return reply(a, "503 ERROR, Message Already Entered");
    data_ = DataInput{{}, 0, false};
    reply(a, "354 Begin Input; End with <CRLF>'.'<CRLF>");
  } else if (verb == "RESE") {
    t_ = Transaction{};
    reply(a, "250 RESET OK");
  } else if (verb == "SEND") {
    send(a);
  } else if (verb == "QUIT") {
    reply(a, "221 OK, Goodbye");
    a.close = true;
  } else if (verb == "HELP") {
    for (const std::string& l : help_lines()) a.replies.push_back(l);
    reply(a, "250 End of Help Information");
  } else if (verb == "LOGI") {
    log_in(a, args);
  } else if (verb == "LEVE") {
    // small_number writes only on success, so a refused value leaves the earlier level in place.
    if (!small_number(args, 0, 11, t_.level)) return reply(a, "550 Error, Invalid Service Level");
    reply(a, "250 OK, Alternate Service Level Accepted");
  } else if (verb == "ALER") {
    if (!small_number(args, 0, 1, t_.alert)) return reply(a, "550 Error, Invalid Alert Parameter");
    reply(a, "250 OK, Alert Override Accepted");
  } else if (verb == "HOLD") {
    // One clock reading serves both the offset and the range check, so the two cannot disagree. A
    // refused moment leaves an earlier one standing.
    const DateTime now = host_.now();
    const auto when = hold_moment(args, now, settings_.max_hold_days, host_.utc_offset_minutes(now));
    if (!when) return reply(a, "550 Error, Invalid Delivery Date/Time");
    t_.hold = when;
    reply(a, "250 Delayed Messaging Selected");
  } else if (verb == "CALL") {
    // The caller id becomes the entry's sender: printable, no TAB either.
    if (args.empty() || args.size() > 26 || args.find('\t') != std::string_view::npos)
      return reply(a, "550 ERROR, Invalid Caller ID");
    // The 26 characters allowed and the 5 of "SNPP " make the 31 that sender_name keeps, so an
    // accepted caller id is not cut.
    t_.caller_id = std::string(args);
    reply(a, "250 Caller ID Accepted");
  } else if (verb == "SUBJ") {
    t_.subject = std::string(args);
    reply(a, "250 Message Subject OK");
  } else {
    reply(a, "500 Command Not Implemented, Try Again");
  }
}

void SnppSession::data_line(Answer& a, std::string_view text, bool too_long) {
  DataInput& d = *data_;
  if (!too_long && text == ".") {
    // Both values are taken out before reset() destroys the object d refers to. The session reads
    // commands again from then on, even when the text is refused, and the pagers entered so far
    // stay.
    const bool over = d.over;
    const std::string body = std::move(d.text);
    data_.reset();
    if (over) return reply(a, "550 ERROR, Invalid Message");
    return message(a, body);
  }
  if (text.starts_with('.')) text.remove_prefix(1);  // ".." stands for "."
  // Reading goes on past a limit so that the remaining text is not taken for commands. The 1
  // stands for the joining blank: with 4000 bytes held, a line of 95 makes 4096 and fits, one of
  // 96 does not. Empty lines count towards the line limit.
  if (too_long || ++d.lines > kMaxDataLines || d.text.size() + text.size() + 1 > kMaxDataBytes) {
    d.over = true;
    return;
  }
  // Lines "555" and "1212" become "555 1212", and return_number later drops the blank.
  if (!d.text.empty()) d.text.push_back(' ');
  d.text.append(text);
}

void SnppSession::message(Answer& a, std::string_view text) {
  // DATA lines do not pass the printable check in line(), so it is made here for both ways of
  // giving a message.
  const auto number = printable_line(text) ? return_number(text) : std::nullopt;
  if (!number) return reply(a, "550 ERROR, Invalid Message");
  t_.message = *number;
  reply(a, "250 Message OK");
}

void SnppSession::page(Answer& a, std::string_view args) {
  // Asking for the login here also covers SEND, which stops when no pager has been entered.
  if (settings_.auth == AuthMode::Required && !logged_in_) return reply(a, "550 Error, Login Required");
  const auto id = read_pager_id(args);
  if (!id) return reply(a, "550 Error, Invalid Pager ID");
  // Tested before the host is asked, so a full list costs no lookup.
  if (static_cast<int>(t_.pagers.size()) >= settings_.max_pagers)
    return reply(a, "552 Maximum Entries Exceeded");
  PagerTarget target = host_.resolve(*id);
  if (target.kind == PagerTarget::Kind::Invalid) {
    host_.log("zulsnppd: " + address_ + ": pager id " + id->shown + " refused: " + target.refusal);
    return reply(a, target.refusal);
  }
  // Compares what the ids resolve to and not how they were written, so two spellings that lead to
  // one record count as the same pager. A Record and a Number stay different even with equal
  // phones.
  for (const PageOrder& o : t_.pagers) {
    const bool same = o.target.kind == target.kind &&
                      (target.kind == PagerTarget::Kind::Record ? o.target.recno == target.recno
                                                                : o.target.beep_phone == target.beep_phone);
    if (same) return reply(a, "503 ERROR, Pager ID Already Entered");
  }
  PageOrder order;
  order.id = *id;
  order.target = std::move(target);
  t_.pagers.push_back(std::move(order));
  reply(a, "250 Pager ID Accepted");
}

// The prefix keeps a login spelt like an address apart from that address in the page rate.
std::string SnppSession::sender_key() const { return logged_in_ ? "login " + login_ : address_; }

void SnppSession::send(Answer& a) {
  // An incomplete SEND returns before anything is moved, so the client can add the missing part
  // and send again.
  if (t_.pagers.empty() || !t_.message) return reply(a, "503 Error, Pager ID or Message Incomplete");
  Transaction t = std::move(t_);
  // A moved-from optional still holds a value, so without this assignment the old message and hold
  // moment would count as set in the next transaction.
  t_ = Transaction{};
  const DateTime when = t.hold ? *t.hold : host_.now();
  const std::string sender = sender_name(t.caller_id, login_, address_);
  const std::string source = (address_ + (login_.empty() ? "" : " " + login_)).substr(0, 40);
  std::vector<std::string> refused;
  std::string single_reply;
  for (PageOrder& o : t.pagers) {
    o.return_number = *t.message;
    o.sender = sender;
    o.when = when;
    o.source = source;
    PageOutcome out;
    // Asked again for each pager, because every queued page is counted below and may use up the
    // rate. The first pagers of a SEND can be queued and the later ones refused.
    if (!host_.page_rate_allows(sender_key())) {
      out.reason = "too many pages, try again later";
    } else {
      out = host_.send(o);
    }
    const std::string what = "zulsnppd: " + source + ": page to " + o.id.shown + " from \"" + sender + "\"";
    if (out.kind == PageOutcome::Kind::Queued) {
      host_.page_accepted(sender_key());
      host_.log(what + " queued");
      continue;
    }
    refused.push_back(o.id.shown);
    if (out.kind == PageOutcome::Kind::Illegal) {
      host_.log(what + " refused: the pager id no longer resolves");
      single_reply = "550 Failed, Illegal Pager ID";
    } else {
      host_.log(what + " refused: " + out.reason);
      single_reply = "554 Error, failed (" + out.reason + ")";
    }
  }
  // However many pagers fail, a SEND gives one reply and so at most one counted error. Three
  // pagers with 555 refused give "queued for 2 of 3; not: 555".
  if (refused.empty()) return reply(a, "250 Message Queued for Delivery");
  if (t.pagers.size() == 1) return reply(a, single_reply);
  reply(a, "554 Error, failed (queued for " + std::to_string(t.pagers.size() - refused.size()) + " of " +
               std::to_string(t.pagers.size()) + "; not: " + join_ids(refused) + ")");
}

void SnppSession::log_in(Answer& a, std::string_view args) {
  if (logged_in_) return reply(a, "503 ERROR, Already Logged In");
  std::string_view rest = trimmed(args);
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
  const std::string id(rest.substr(0, end));
  // All that follows the id is the password, inner blanks included: "LOGIn bob two words" gives
  // "two words".
  const std::string password(trimmed(rest.substr(end)));
  const bool checked = settings_.auth != AuthMode::Off;
  // With AUTH=off any id that is not empty is taken and the host is not asked.
  if (id.empty() || (checked && !host_.login_ok(id, password))) {
    host_.log("zulsnppd: " + address_ + ": login " + (id.empty() ? std::string("(none)") : id) + " refused");
    host_.login_failed(address_);
    if (++bad_logins_ >= kMaxBadLogins) {
      // Pushed past reply(), so that the error count cannot add a 421 of its own ahead of the one
      // below.
      a.replies.push_back("550 Error, Invalid Login ID or Password");
      a.replies.push_back(kUnavailable);
      a.close = true;
      return;
    }
    return reply(a, "550 Error, Invalid Login ID or Password");
  }
  // Set only on success, so a refused id does not reach the sender's name or the rate key.
  login_ = id;
  logged_in_ = true;
  host_.log("zulsnppd: " + address_ + ": login " + id + (checked ? " accepted" : " taken unchecked"));
  reply(a, "250 Login Accepted");
}

}  // namespace zp
