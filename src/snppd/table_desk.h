// The gateway's pages against the pager table: resolving a pager id, and a
// SEND arming the first empty page entry of the record (or, where allowed,
// queueing a dial of a bare number), then appending the queue row.
//
// The table is opened shared for each call and closed after, so the
// clean-up, restore and import, which need it to themselves, run while the
// gateway listens. A table that cannot be opened (held exclusively,
// damaged, its index damaged) is "not available" and is never written.
//
// An id of digits matches the digits of a live record's BEEP_PHONE, the
// first in name order; a name matches NAME without its trailing blanks,
// case ignored, and exactly one live record may match.
//
// An empty entry is unarmed, with an empty date and a blank return number:
// an unarmed entry that holds a date or a number was disarmed or prepared
// by an operator and is kept.
#pragma once

#include <string>

#include "platform/clock.h"
#include "snppd/gateway.h"

namespace zp {

class TableDesk : public PageDesk {
 public:
  static constexpr int kOpenAttempts = 4;
  static constexpr int kOpenRetryMs = 200;
  static constexpr int kLockRetryMs = 100;

  TableDesk(std::string dir, const SnppSettings& settings, Clock& clock, LogSink log = {});
  PagerTarget resolve(const PagerId& id) override;
  PageOutcome send(const PageOrder& order) override;

 private:
  PageOutcome arm_entry(const PageOrder& order);
  PageOutcome queue_number(const PageOrder& order);
  void queue(const PageOrder& order, int entry);

  std::string dir_;
  const SnppSettings& settings_;
  Clock& clock_;
  LogSink log_;
};

}  // namespace zp
