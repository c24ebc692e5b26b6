// Where the imports put the records they have made ready: record images of
// the target table (delete mark and fields), gathered into batches that the
// work area appends each under one hold of its locks, so that every open
// index of the target takes the batch's keys as the records go in. The one
// place that decides how prepared records reach the engine.
#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/xbase/work_area.h"

namespace zp {

class RecordSink {
 public:
  // Records a batch holds before it goes in: large enough that the locks,
  // the header count and each index's root switch are paid once for many
  // records, small enough to hold the locks a short while (about a
  // megabyte of pager records).
  static constexpr std::size_t kBatchRecords = 1024;

  // The run is one bulk of the target (WorkArea::begin_bulk): synced once,
  // at its end.
  explicit RecordSink(WorkArea& target) : target_(target), batch_(target) { target_.begin_bulk(); }
  ~RecordSink() {
    if (!finished_) target_.end_bulk();
  }
  RecordSink(const RecordSink&) = delete;
  RecordSink& operator=(const RecordSink&) = delete;
  // Takes one record image of the target table; a full batch goes in.
  DbStatus add(std::string_view image);
  // Appends what is still gathered and writes back: the status of the run.
  DbStatus finish();

 private:
  DbStatus flush();

  WorkArea& target_;
  RecordBatch batch_;
  bool finished_ = false;
};

}  // namespace zp
