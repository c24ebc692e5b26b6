// The service's look at the page queue (journal/page_queue.h) that the
// network gateway fills: before each record of the records pass, every
// waiting row whose moment has come is dialed, oldest first, and made done.
//
// The queue is read again only when its size or modification time changed
// or the moment of a waiting row seen before has come, and its file is
// looked at most once a second of the pass, so a service on an idle queue
// costs next to nothing.
//
// A row is locked without waiting (not had: another service is dialing it)
// and read again under the lock; only a row still waiting is dialed. An
// ENTRY row names its pager record by number: the record must still hold
// the row's NAME and BEEP_PHONE (two records may share either, so the
// record is not sought by name), otherwise the row is done with the note
// "record changed" and nothing is dialed. Its entry is then paged as the
// service pages entries, under the record lock, and only while it is still
// armed with the row's date, time and return number; the regular pass then
// finds it disarmed. A NUMBER row is dialed as the service dials, with the
// row's delay. Either way the row becomes done with the date, time and the
// station; a row whose page could not leave (the record busy, the command
// not sent) stays waiting for the next look.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_lock.h"
#include "state/context.h"

namespace zp {

struct QueueHooks {
  // Before a dial, once the page is claimed: who is paged (a name or a
  // number) and the sender, for row 17, with the tone and the pause.
  std::function<void(const std::string& who, const std::string& from)> announce;
  // A note for the note row ("SNPP page to ...: record changed").
  std::function<void(const std::string&)> note;
};

class QueuePass {
 public:
  QueuePass(std::string dir, std::string station) : dir_(std::move(dir)), station_(std::move(station)) {}

  static constexpr std::int64_t kLookEveryMs = 1000;
  // Whether the queue is worth reading now (`steady_ms`: the clock's
  // steady milliseconds, which space the looks at the file).
  bool worth_reading(std::int64_t now_moment, std::int64_t steady_ms);
  // Dials the due waiting rows. The pager table stays open in the current
  // work area, which is left on some record: the caller goes back to its own.
  void serve(Context& ctx, std::int64_t now_moment, const QueueHooks& hooks);

 private:
  std::string dir_, station_;
  std::string path_;             // the queue's file as found in the directory
  std::int64_t looked_up_ = -1;  // the moment of the last look for it
  std::int64_t last_look_ms_ = -1;
  FileStamp seen_;
  bool read_once_ = false;
  std::int64_t next_waiting_ = -1;  // the earliest moment of a waiting row not yet due; -1 none
};

}  // namespace zp
