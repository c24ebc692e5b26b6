// What a dial is, told by the routine that asks for it, and what it came to.
//
// Every call to a pager goes through one dial routine of the modem floor,
// which appends the call's row to the dial journal. The routine that asks
// for the call (the browse screen's Page command, the service, the batch
// dialer, ...) knows what the call is for; it says so by naming the dial
// with a DialAs for the length of the call, and the dial routine reads the
// name from the context. After the hang-up the context holds what the last
// dial came to, for the callers that act on it (the service's retries, the
// self-test page).
//
// Floor: the state. Plain data; no screen, modem or table.
#pragma once

#include <string>

#include "runtime/values/dates.h"

namespace zp {

struct DialTag {
  // PAGE, MANUAL, TELBUG, ENTRY, AUTOPAGE, WAKEUP, GROUP, BATCH, ONESHOT,
  // WIZARD, and the kinds of the station's added parts (HEARTBT, SNPP).
  std::string kind;
  std::string name;  // the pager record's NAME; blank for a typed number
  int entry = 0;     // entry 1-9, group 1-18, weekday 1-7 (Monday = 1), else 0
  std::string note;  // "call 2 of 5", the group's name, "COM3", ...
  int retry = 0;     // 0 for a first attempt, k for the k-th retry
  // A dial of the automatic service: a BUSY or NO DIALTONE answer plans a
  // retry (with modem answers on and retries allowed).
  bool service = false;
};

// One row of the dial journal, as the journal table holds it.
struct JournalRow {
  Date dial_date;
  std::string dial_time;  // HH:MM:SS
  std::string station;
  std::string kind;
  std::string name;
  int entry = 0;
  std::string beep_phone;
  std::string dial_cmd;  // the command without its carriage returns
  std::string result;    // DIALING, SENT, NOT SENT, OK, BUSY, ..., DROPPED, INTERRUPTED
  int retry = 0;
  std::string answer;
  Date next_date;         // a planned retry, else empty
  std::string next_time;  // HH:MM, else blank
  std::string note;
};

// What the last dial came to.
struct DialOutcome {
  bool sent = false;       // every character of the dial command reached the port
  std::string result;      // the journal's RESULT of the call
  std::string answer;      // the modem's answer as the journal shows it
  Date next_date;          // a planned retry, else empty
  std::string next_time;   // HH:MM of the planned retry, else blank
};

}  // namespace zp
