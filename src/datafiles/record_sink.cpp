/*
 * Gathers record images and appends them to the target in batches.
 */
#include "datafiles/record_sink.h"

namespace zp {

DbStatus RecordSink::add(std::string_view image) {
  ZP_TRY(batch_.add_image(image));
  return batch_.size() >= kBatchRecords ? flush() : DbStatus::success();
}

DbStatus RecordSink::flush() {
  const DbStatus s = target_.append_records(batch_);
  // Emptied even after a failure, so finish() does not append the same batch again.
  batch_.clear();
  return s;
}

DbStatus RecordSink::finish() {
  finished_ = true;
  const DbStatus s = flush();
  // The bulk ends even when the flush failed; the flush's fault is reported first.
  const DbStatus synced = target_.end_bulk();
  ZP_TRY(s);
  return synced;
}

}  // namespace zp
